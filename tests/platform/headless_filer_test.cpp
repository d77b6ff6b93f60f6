// The headless console through the file manager: saver, clock and mouse as a script sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run.h"

namespace {

using zk::test::ParseDump;
using zk::test::RunResult;
using zk::test::ScreenDump;
using zk::test::TempTree;

class FilerHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_ << " not built";
    tree_.Mkdir("c/WORK");
    tree_.Write("c/WORK/A.TXT", "a");
  }
  RunResult Run(const std::string& keys) {
    std::map<std::string, std::string> env = {
        {"ZKDRIVES", "C=" + tree_.Path("c") + ";E=" + ZK_DIST_DIR},
        {"ZKCLOCK", "1992-12-21T12:00:00"},
        {"ZKCODEPAGE", "437"}};
    return zk::test::RunProgram(exe_, {"C:\\WORK"}, env, tree_.Path("c/WORK"), keys);
  }
  ScreenDump Dump(const std::string& name) { return ParseDump(tree_.Read(name)); }
  std::string DumpLine(const std::string& name) { return "dump " + tree_.Path(name) + "\n"; }
  TempTree tree_;
  std::string exe_;
};

TEST_F(FilerHeadless, SaverWipesTheScreenAndTheKeyThatEndsItIsLost) {
  // The saver starts at the sixth minute of one wait; ten seconds later it has wiped the
  // top rows cell by cell. F10 ends it and opens no menu.
  RunResult r = Run(DumpLine("before") + "wait 310000\n" + DumpLine("saver") + "F10\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  ScreenDump before = Dump("before"), saver = Dump("saver");
  ASSERT_EQ(before.rows.size(), 25u);
  ASSERT_EQ(saver.rows.size(), 25u);
  EXPECT_EQ(saver.Row(24).substr(0, 28), ">Screen saver: press any key") << saver.Text();
  EXPECT_EQ(saver.Attr(1, 24) & 0x80, 0x80);  // the busy marker blinks
  EXPECT_EQ(saver.Row(1), std::string(80, ' ')) << saver.Text();
  EXPECT_EQ(saver.Attr(40, 1), 7);
  EXPECT_NE(before.Row(1), saver.Row(1));
  // Back as it was, apart from the clock, which moved on.
  EXPECT_EQ(r.screen.Row(1).substr(0, 60), before.Row(1).substr(0, 60));
  EXPECT_NE(r.screen.Row(1).find("12:05"), std::string::npos) << r.screen.Row(1);
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(r.screen.Row(row), before.Row(row)) << row;
  EXPECT_EQ(r.screen.attrs, before.attrs);
}

TEST_F(FilerHeadless, RightButtonIsEscAndTheClockKeepsVirtualTime) {
  RunResult open = Run("F10\nDown\n");
  RunResult esc = Run("F10\nDown\nEsc\n");
  RunResult right = Run("F10\nDown\nclick 40 12 right\n");
  for (const RunResult* r : {&open, &esc, &right}) ASSERT_EQ(r->exitCode, 124) << r->output;
  EXPECT_NE(esc.screen.rows, open.screen.rows);  // the pull-down closed
  EXPECT_EQ(right.screen.rows, esc.screen.rows) << right.screen.Text();
  EXPECT_EQ(right.screen.attrs, esc.screen.attrs);
  // The clock turns over at the moment the last wait line ends, before the script ends.
  for (auto [wait, shown] : {std::pair{"wait 59999\n", "12:00"}, {"wait 120000\n", "12:02"}}) {
    RunResult r = Run(wait);
    EXPECT_NE(r.screen.Row(1).find(shown), std::string::npos) << wait << r.screen.Row(1);
  }
}

}  // namespace
