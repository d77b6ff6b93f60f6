// ZKtumble in a real terminal (tmux): it plays, survives a resize during play, and leaves
// the terminal as it found it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/run.h"
#include "support/tmux.h"

namespace {

class GameTmux : public zk::test::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    tree.Mkdir("WORK");
    Serve("zkgame", "g");
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s g \"ZKDRIVES='C=" + tree.Root() + ";E=" +
       ZK_DIST_DIR + "' " + ZK_DIST_DIR + "/ZKTRUN.EXE 'C:\\WORK'; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  // Cells of settled pieces on the screen.
  size_t Settled() {
    const std::string screen = Screen();
    size_t n = 0;
    for (size_t at = screen.find("\u2593"); at != std::string::npos;
         at = screen.find("\u2593", at + 1))
      ++n;
    return n;
  }
  zk::test::TempTree tree;
};

TEST_F(GameTmux, PlaysThroughAResizeAndLeavesWithAltX) {
  ASSERT_TRUE(WaitFor("Best scores")) << Screen();
  Tm("send-keys -t g Left Left Up");
  Tm("resize-window -t g -x 60 -y 20");
  EXPECT_TRUE(WaitFor("Terminal too small")) << Screen();
  Tm("resize-window -t g -x 80 -y 25");
  EXPECT_TRUE(WaitFor("Best scores")) << Screen();
  EXPECT_TRUE(WaitFor("Alt+X=Exit")) << Screen();
  // Still playing: a drop settles the piece, shown as more of the chequer's shaded blocks
  // (on a loaded machine gravity may have settled one already).
  const size_t before = Settled();
  Tm("send-keys -t g Space");
  bool more = false;
  for (int i = 0; i < 300 && !more; ++i) {
    more = Settled() > before;
    if (!more) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  EXPECT_TRUE(more) << Screen();
  Tm("send-keys -t g M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

}  // namespace
