// The file manager in a terminal too short for its rows (tmux): it waits, and the keys
// typed meanwhile do nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/tmux.h"
#include "support/tree.h"

namespace {

class TerminalSize : public zk::test::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    exe_ = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_ << " not built";
    Serve("zksize", "zs");
    tree_.Mkdir("c/WORK");
    // The common settings: language UK, mouse and many rows on.
    tree_.Write("c/WORK/ZK_30.CNF", std::string("\x02UK\x01\x01\x01\x00\x00\x01\x00\x08\x00", 12));
    tree_.Write("run.sh", "cd " + tree_.Path("c/WORK") + "\nZKDRIVES='C=" + tree_.Path("c") +
                              ";E=" + ZK_DIST_DIR + "' ZKCODEPAGE=437 '" + exe_ +
                              "' 'C:\\WORK'\nsleep 60\n");
  }
  zk::test::TempTree tree_;
  std::string exe_;
};

TEST_F(TerminalSize, ATerminalTooShortForManyRowsWaitsAndDropsTheKeysTypedMeanwhile) {
  Tm("-f /dev/null new-session -d -x 80 -y 40 -s zs \"sh " + tree_.Path("run.sh") + "\"");
  Tm("set -s escape-time 0");
  // Not 25 rows: the program waits for a terminal that holds its 50.
  ASSERT_TRUE(WaitFor("Terminal too small: 80 x 50 needed.")) << Screen();
  Tm("send-keys -t zs M-f");  // would open the File menu unseen
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tm("resize-window -t zs -x 80 -y 52");
  ASSERT_TRUE(WaitFor("F10=Menu")) << Screen();
  std::string screen = Screen();
  EXPECT_EQ(screen.find("Make directory"), std::string::npos) << screen;
  // The key bar stands on row 50.
  size_t row = 1;
  for (size_t at = 0; at < screen.find("F10=Menu"); ++at) row += screen[at] == '\n';
  EXPECT_EQ(row, 50u) << screen;
  // Keys count again once the screen is seen.
  Tm("send-keys -t zs M-f");
  EXPECT_TRUE(WaitFor("Make directory")) << Screen();
}

}  // namespace
