// The file manager in a terminal too short for its rows (tmux): it waits, and the keys
// typed meanwhile do nothing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "support/tree.h"

namespace {

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class TerminalSize : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Shell("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
    exe_ = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_ << " not built";
    sock_ = "zksize" + std::to_string(getpid());
    tree_.Mkdir("c/WORK");
    // The common settings: language UK, mouse and many rows on.
    tree_.Write("c/WORK/ZK_30.CNF", std::string("\x02UK\x01\x01\x01\x00\x00\x01\x00\x08\x00", 12));
    tree_.Write("run.sh", "cd " + tree_.Path("c/WORK") + "\nZKDRIVES='C=" + tree_.Path("c") + ";E=" +
                              ZK_DIST_DIR + "' ZKCODEPAGE=437 '" + exe_ + "' 'C:\\WORK'\nsleep 60\n");
  }
  void TearDown() override {
    if (!sock_.empty()) Tm("kill-server");
  }
  std::string Tm(const std::string& args) { return Shell("tmux -L " + sock_ + " " + args + " 2>&1"); }
  std::string Plain() { return Tm("capture-pane -p -t zs"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (Plain().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  zk::test::TempTree tree_;
  std::string exe_, sock_;
};

TEST_F(TerminalSize, ATerminalTooShortForManyRowsWaitsAndDropsTheKeysTypedMeanwhile) {
  Tm("-f /dev/null new-session -d -x 80 -y 40 -s zs \"sh " + tree_.Path("run.sh") + "\"");
  Tm("set -s escape-time 0");
  // Not 25 rows: the program waits for a terminal that holds its 50.
  ASSERT_TRUE(WaitFor("Terminal too small: 80 x 50 needed.")) << Plain();
  Tm("send-keys -t zs M-f");  // would open the File menu unseen
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tm("resize-window -t zs -x 80 -y 52");
  ASSERT_TRUE(WaitFor("F10=Menu")) << Plain();
  std::string screen = Plain();
  EXPECT_EQ(screen.find("Make directory"), std::string::npos) << screen;
  // The key bar stands on row 50.
  size_t row = 1;
  for (size_t at = 0; at < screen.find("F10=Menu"); ++at) row += screen[at] == '\n';
  EXPECT_EQ(row, 50u) << screen;
  // Keys count again once the screen is seen.
  Tm("send-keys -t zs M-f");
  EXPECT_TRUE(WaitFor("Make directory")) << Plain();
}

}  // namespace
