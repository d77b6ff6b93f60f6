// The menu cycle in a real terminal (tmux): the shell drawn, an entry run by COMMAND.COM,
// the shell back with the same entry current, and the terminal restored at the end.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/menu/menu_run.h"

namespace zk::test {
namespace {

std::string Host(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class MenuTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Host("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
    static int serial = 0;
    sock_ = "zkmenu" + std::to_string(getpid()) + "_" + std::to_string(++serial);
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
  void TearDown() override { Tm("kill-server"); }
  std::string Tm(const std::string& args) { return Host("tmux -L " + sock_ + " " + args + " 2>&1"); }
  std::string Screen() { return Tm("capture-pane -p -t m"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  std::string sock_;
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
  EXPECT_EQ(Screen().find("Alt+X=Exit"), std::string::npos) << "the normal screen is back";
}

}  // namespace
}  // namespace zk::test
