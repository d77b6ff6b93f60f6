// A big copy in a real terminal (tmux): the percentage shows, Esc stops it, nothing is left.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "filer/layout.h"
#include "support/run.h"
#include "support/tmux.h"

namespace {

using zk::filer::LayoutRecord;
using zk::test::TempTree;

std::string Shell(const std::string& cmd) { return zk::test::HostOutput(cmd); }

class BigCopy : public zk::test::TmuxTest {
 protected:
  void SetUp() override { poll_ = std::chrono::milliseconds(20); }
  TempTree tree;
};

TEST_F(BigCopy, EscInsideALargeFileStopsAndRemovesThePartialTarget) {
  ASSERT_FALSE(Shell("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
  tree.Mkdir("WORK");
  tree.Mkdir("DST");
  tree.Mkdir("SRC");
  {
    // 1 GiB of data (no holes, so the copy has to move every byte).
    std::ofstream big(tree.Path("SRC/BIG.DAT"), std::ios::binary);
    std::string block(1 << 20, 'z');
    for (int i = 0; i < 1024; ++i)
      big.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  std::string raw;
  int16_t seq = 0;
  for (const char* p : {"C:\\SRC\\", "C:\\DST\\"}) {
    LayoutRecord r{seq++, 2, 0, p, "BIG.DAT", 2};
    std::string rec(zk::filer::kLayoutRecordBytes, '\0');
    zk::filer::EncodeLayoutRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
    raw += rec;
  }
  tree.Write("WORK/ZKF.WIN", raw);
  Serve("zkfo", "fo");
  std::string run = "cd " + tree.Root() + " && ZKDRIVES='C=" + tree.Root() + ";E=" + ZK_DIST_DIR +
                    "' ZKCODEPAGE=437 " + ZK_DIST_DIR +
                    "/ZKFRUN.EXE 'C:\\WORK'; echo EXIT=$?; sleep 60";
  Tm("-f /dev/null new-session -d -x 80 -y 25 -s fo \"" + run + "\"");
  Tm("set -s escape-time 0");
  ASSERT_TRUE(WaitFor("BIG")) << Screen();
  Tm("send-keys -t fo M-F6");
  ASSERT_TRUE(WaitFor("Type a path")) << Screen();
  Tm("send-keys -t fo Enter");
  ASSERT_TRUE(WaitFor("Copy as")) << Screen();
  Tm("send-keys -t fo Enter");
  // The percentage after the progress text, then Esc while the copy runs.
  ASSERT_TRUE(WaitFor("%", 500)) << Screen();
  Tm("send-keys -t fo Escape");
  ASSERT_TRUE(WaitFor("Files copied:", 500)) << Screen();
  if (Screen().find("Files copied: 1") != std::string::npos) {
    // A file system that copies by reference finishes before Esc arrives: then the copy
    // must be whole.
    EXPECT_EQ(
        Shell("cmp " + tree.Path("SRC/BIG.DAT") + " " + tree.Path("DST/BIG.DAT") + " && echo same"),
        "same\n");
    Shell("rm -f " + tree.Path("DST/BIG.DAT"));
  } else {
    EXPECT_TRUE(WaitFor("Files copied: none")) << Screen();
    EXPECT_FALSE(tree.Exists("DST/BIG.DAT"));
  }
  // Nothing of the copy is left beside the target either.
  EXPECT_EQ(Shell("ls -A " + tree.Path("DST")), "");
  Tm("send-keys -t fo M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

// The source's directory removed under its open window: the copy blames the source.
TEST_F(BigCopy, ASourceDirectoryRemovedUnderItsWindowIsReportedAsTheSource) {
  ASSERT_FALSE(Shell("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
  tree.Mkdir("WORK");
  tree.Mkdir("DST");
  tree.Mkdir("SRC");
  tree.Write("SRC/F1.TXT", "one");
  std::string raw;
  int16_t seq = 0;
  for (const char* p : {"C:\\SRC\\", "C:\\DST\\"}) {
    LayoutRecord r{seq++, 2, 0, p, "F1.TXT", 1};
    std::string rec(zk::filer::kLayoutRecordBytes, '\0');
    zk::filer::EncodeLayoutRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
    raw += rec;
  }
  tree.Write("WORK/ZKF.WIN", raw);
  Serve("zkfg", "fg");
  std::string run = "cd " + tree.Root() + " && ZKDRIVES='C=" + tree.Root() + ";E=" + ZK_DIST_DIR +
                    "' ZKCODEPAGE=437 " + ZK_DIST_DIR +
                    "/ZKFRUN.EXE 'C:\\WORK'; echo EXIT=$?; sleep 60";
  Tm("-f /dev/null new-session -d -x 80 -y 25 -s fg \"" + run + "\"");
  Tm("set -s escape-time 0");
  ASSERT_TRUE(WaitFor("F1")) << Screen();
  Shell("rm -r " + tree.Path("SRC"));
  Tm("send-keys -t fg M-F6");
  ASSERT_TRUE(WaitFor("Type a path")) << Screen();
  Tm("send-keys -t fg Enter");
  ASSERT_TRUE(WaitFor("Copy as")) << Screen();
  Tm("send-keys -t fg Enter");
  ASSERT_TRUE(WaitFor("Unable to")) << Screen();
  EXPECT_EQ(Screen().find("Unable to write"), std::string::npos) << Screen();
  EXPECT_EQ(Shell("ls -A " + tree.Path("DST")), "");
  Tm("send-keys -t fg Escape");
  Tm("send-keys -t fg M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

}  // namespace
