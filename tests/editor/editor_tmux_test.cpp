// The editor in a real terminal (tmux): a bracketed paste arrives as typed text without its
// indentation doubled by auto-indent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/tmux.h"
#include "tests/editor/editor_run.h"

namespace zk::test {
namespace {

class EditorTmux : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    Serve("zkedit", "e");
    tree.Mkdir("WORK");
    tree.Write("DOC.TXT", "");
    std::string env = "env -u ZKCONSOLE -u ZKKEYS -u ZKSCREEN 'ZKDRIVES=C=" + tree.Root() +
                      ";E=" + ZK_DIST_DIR + "' ZKCODEPAGE=437";
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s e \"cd " + tree.Root() + " && " + env + " " +
       ZK_DIST_DIR + "/ZKERUN.EXE 'C:\\WORK' DOC.TXT; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  TempTree tree;
};

TEST_F(EditorTmux, APasteKeepsItsOwnIndentation) {
  ASSERT_TRUE(WaitFor("Alt+X=Exit")) << Screen();
  Tm("set-buffer -b p 'if x:\n    keep four\n        and eight\nend'");
  Tm("paste-buffer -p -b p -t e");
  ASSERT_TRUE(WaitFor("end")) << Screen();
  // Typed by hand, Enter indents the next line like this one (auto-indent is on).
  Tm("send-keys -t e Enter x F2");
  ASSERT_TRUE(WaitFor("x")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tm("send-keys -t e M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  EXPECT_EQ(tree.Read("DOC.TXT"), "if x:\r\n    keep four\r\n        and eight\r\nend\r\nx\r\n");
}

TEST_F(EditorTmux, TypedEnterStillIndents) {
  ASSERT_TRUE(WaitFor("Alt+X=Exit")) << Screen();
  Tm("send-keys -t e Space Space a Enter b F2");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tm("send-keys -t e M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  EXPECT_EQ(tree.Read("DOC.TXT"), "  a\r\n  b\r\n");
}

}  // namespace
}  // namespace zk::test
