// The key viewer in a real terminal (tmux): keys in, screen out, resize, restore on exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

#ifdef ZK_KEYVIEW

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

class Tmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux not installed";
    // A server of its own per test: a server being killed must not take the next session.
    static int serial = 0;
    sock_ = "zkcon" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    // After the viewer: its exit code and whether line mode and echo came back.
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s kv \"" + std::string(ZK_KEYVIEW) +
       "; echo EXIT=\\$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo"
       " | tr '\\n' ' '; echo; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  void TearDown() override {
    if (!sock_.empty()) Tm("kill-server");
  }
  std::string Tm(const std::string& args) { return Shell("tmux -L " + sock_ + " " + args + " 2>&1"); }
  // Bytes as the terminal would send them (single-quoted for the shell).
  void Literal(const std::string& bytes) { Tm("send-keys -t kv -l '" + bytes + "'"); }
  std::string Screen() { return Tm("capture-pane -p -t kv"); }
  // Waits until the screen shows text; a bounded wait, never a hang.
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  std::string sock_;
};

TEST_F(Tmux, KeysShowTheirCodesAndTwoEscapesLeaveAndRestore) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  EXPECT_TRUE(WaitFor("\xe2\x95\x94"));  // box drawing arrives as UTF-8
  const std::array<std::pair<const char*, const char*>, 7> keys = {{
      {"F5", "   319  F5"}, {"S-Up", "  -328"}, {"C-Left", "   371"}, {"M-a", "   286  Alt+A"},
      {"F10", "   324  F10"}, {"Enter", "    13  Enter"}, {"q", "   113  q"},
  }};
  for (auto [key, shown] : keys) {
    Tm(std::string("send-keys -t kv ") + key);
    EXPECT_TRUE(WaitFor(shown)) << key << "\n" << Screen();
  }
  Tm("send-keys -t kv Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  Tm("send-keys -t kv Escape");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  // Back on the normal screen, in line mode: the viewer's frame is gone.
  EXPECT_TRUE(WaitFor("icanon echo")) << Screen();
  EXPECT_EQ(Screen().find("Esc Esc or Alt+X leaves"), std::string::npos) << Screen();
}

TEST_F(Tmux, ChildProgramGetsTheTerminalAndTheScreenComesBack) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  Tm("send-keys -t kv F3");
  ASSERT_TRUE(WaitFor("   317  F3"));
  Tm("send-keys -t kv M-s");
  EXPECT_TRUE(WaitFor("CHILD RUNS")) << Screen();
  EXPECT_EQ(Screen().find("Esc Esc or Alt+X leaves"), std::string::npos) << Screen();
  EXPECT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();  // repainted whole
  EXPECT_NE(Screen().find("   317  F3"), std::string::npos) << Screen();
  Tm("send-keys -t kv F4");
  EXPECT_TRUE(WaitFor("   318  F4")) << Screen();
}

TEST_F(Tmux, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  std::string pid = Shell("pgrep -P " + Tm("list-panes -t kv -F '#{pane_pid}'"));
  ASSERT_FALSE(pid.empty());
  Shell("kill -TSTP " + pid);
  for (int i = 0; i < 100 && Screen().find("Esc Esc or Alt+X leaves") != std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  EXPECT_EQ(Screen().find("Esc Esc or Alt+X leaves"), std::string::npos) << Screen();
  Shell("kill -CONT " + pid);
  EXPECT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  Tm("send-keys -t kv F6");
  EXPECT_TRUE(WaitFor("   320  F6")) << Screen();
}

TEST_F(Tmux, TerminalIsRestoredWhenTheProgramIsKilled) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  std::string shellPid = Tm("list-panes -t kv -F '#{pane_pid}'");
  std::string pid = Shell("pgrep -P " + shellPid);
  ASSERT_FALSE(pid.empty());
  Shell("kill -TERM " + pid);
  EXPECT_TRUE(WaitFor("EXIT=143")) << Screen();
  EXPECT_TRUE(WaitFor("icanon echo")) << Screen();
  EXPECT_EQ(Screen().find("Esc Esc or Alt+X leaves"), std::string::npos) << Screen();
}

TEST_F(Tmux, MouseReportsPasteAndUtf8ArriveAsKeys) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  Literal("\x1b[<0;67;7M\x1b[<0;67;7m");  // left click on the Beep button
  EXPECT_TRUE(WaitFor("   304  Alt+B")) << Screen();
  Literal("\x1b[<2;30;20M\x1b[<2;30;20m");  // right button anywhere
  EXPECT_TRUE(WaitFor("    27  Esc")) << Screen();
  // A paste is typed text only: its Ctrl+C and ESC never become keys.
  Literal("\x1b[200~hi\x03\x1b\r\x1b[201~");
  EXPECT_TRUE(WaitFor("    13  Enter")) << Screen();
  EXPECT_TRUE(WaitFor("   104  h"));
  EXPECT_EQ(Screen().find("     3  Ctrl+C"), std::string::npos);
  Literal("\xc3\xa5");
  EXPECT_TRUE(WaitFor("   134  ")) << Screen();
}

TEST_F(Tmux, SmallTerminalShowsANoticeUntilResized) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  Tm("resize-window -t kv -x 60 -y 20");
  EXPECT_TRUE(WaitFor("Terminal too small")) << Screen();
  Tm("resize-window -t kv -x 90 -y 30");
  Tm("send-keys -t kv F2");
  EXPECT_TRUE(WaitFor("   316  F2")) << Screen();
  EXPECT_TRUE(WaitFor("Esc Esc or Alt+X leaves"));
  Tm("send-keys -t kv M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

#endif  // ZK_KEYVIEW

}  // namespace
