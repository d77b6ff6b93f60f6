// ZKtumble in a real terminal (tmux): it plays, survives a resize during play, and leaves
// the terminal as it found it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "support/run.h"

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

class GameTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Shell("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
    tree.Mkdir("WORK");
    sock_ = "zkgame" + std::to_string(getpid());
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s g \"ZKDRIVES='C=" + tree.Root() + ";E=" +
       ZK_DIST_DIR + "' " + ZK_DIST_DIR + "/ZKTRUN.EXE 'C:\\WORK'; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  void TearDown() override { Tm("kill-server"); }
  std::string Tm(const std::string& args) { return Shell("tmux -L " + sock_ + " " + args + " 2>&1"); }
  std::string Screen() { return Tm("capture-pane -p -t g"); }
  // A bounded wait for text on the screen.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  zk::test::TempTree tree;
  std::string sock_;
};

TEST_F(GameTmux, PlaysThroughAResizeAndLeavesWithAltX) {
  ASSERT_TRUE(WaitFor("Best scores")) << Screen();
  Tm("send-keys -t g Left Left Up");
  Tm("resize-window -t g -x 60 -y 20");
  EXPECT_TRUE(WaitFor("Terminal too small")) << Screen();
  Tm("resize-window -t g -x 80 -y 25");
  EXPECT_TRUE(WaitFor("Best scores")) << Screen();
  EXPECT_TRUE(WaitFor("Alt+X=Exit")) << Screen();
  // Still playing: a drop settles the piece, shown as the chequer's shaded blocks.
  EXPECT_EQ(Screen().find("\u2593"), std::string::npos) << Screen();
  Tm("send-keys -t g Space");
  EXPECT_TRUE(WaitFor("\u2593")) << Screen();
  Tm("send-keys -t g M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

}  // namespace
