// The menu cycle in a real terminal (tmux): the shell drawn, an entry run by COMMAND.COM,
// the shell back with the same entry current, and the terminal restored at the end.
#include <gtest/gtest.h>

#include "support/tmux.h"
#include "tests/menu/menu_run.h"

namespace zk::test {
namespace {

class MenuTmux : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    Serve("zkmenu", "m");
    tree.Mkdir("WORK");
    tree.Mkdir("BAT");
    tree.Write("WORK/ZKM.MEN", MenuHeader("Main menu", 25, 10) +
                                   MenuEntry({"Nothing", "*REM", "", "", "", ""}) +
                                   MenuEntry({"Listing", "*ECHO listed+PAUSE", "", "", "", "LST"}));
    tree.Write("BAT/M.BAT", "@ECHO OFF\r\nC:\\BAT\\ZKM\r\n");
    tree.Write("BAT/ZKM.BAT", "@ECHO OFF\r\nE:\\ZKMRUN C:\\WORK\r\nC:\\WORK\\ZKMDO\r\n");
    std::string env = "env -u ZKCONSOLE -u ZKKEYS -u ZKSCREEN -u ZKFLAGS -u ZKM";
    for (const auto& [k, v] : MenuEnv(tree, {{"ZKPATH", "C:\\BAT;E:\\"}})) {
      if (!v.empty()) env += " '" + k + "=" + v + "'";
    }
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s m \"" + env + " " + ZK_DIST_DIR +
       "/COMMAND.COM /C 'C:\\BAT\\M.BAT'; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  TempTree tree;
};

TEST_F(MenuTmux, AnEntryRunsAndTheShellComesBack) {
  ASSERT_TRUE(WaitFor("Alt+X=Exit  F4=Filer")) << Screen();
  EXPECT_TRUE(WaitFor("│ Listing")) << Screen();
  Tm("send-keys -t m Down Enter");
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  EXPECT_NE(Screen().find("listed"), std::string::npos) << Screen();
  Tm("send-keys -t m x");
  ASSERT_TRUE(WaitFor("Alt+X=Exit  F4=Filer")) << Screen();
  EXPECT_EQ(tree.Read("WORK/LST.TML"), "9212211200I\r\n9212211200O\r\n");
  // The same entry is current again: Enter runs Listing once more.
  Tm("send-keys -t m Enter");
  ASSERT_TRUE(WaitFor("Press any key to continue")) << Screen();
  Tm("send-keys -t m x");
  ASSERT_TRUE(WaitFor("Alt+X=Exit  F4=Filer")) << Screen();
  Tm("send-keys -t m M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  EXPECT_NE(Screen().find("ZKmenu has ended."), std::string::npos) << Screen();
  // The end line stands alone on its row: nothing of "Starting ZKmenu..." shows after it.
  EXPECT_NE(("\n" + Screen() + "\n").find("\nZKmenu has ended.\n"), std::string::npos) << Screen();
  EXPECT_EQ(Screen().find("Alt+X=Exit"), std::string::npos) << "the normal screen is back";
}

}  // namespace
}  // namespace zk::test
