// The key viewer and the file manager in a real terminal (tmux): keys in, screen out, restore.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"
#include "support/tmux.h"

namespace {

#ifdef ZK_KEYVIEW

std::string Shell(const std::string& cmd) { return zk::test::HostOutput(cmd); }

class Tmux : public zk::test::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    Serve("zkcon", "kv");
    // After the viewer: its exit code and whether line mode and echo came back.
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s kv \"" + std::string(ZK_KEYVIEW) +
       "; echo EXIT=\\$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e "
       "-echo"
       " | tr '\\n' ' '; echo; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  // Bytes as the terminal would send them (single-quoted for the shell).
  void Literal(const std::string& bytes) { Tm("send-keys -t kv -l '" + bytes + "'"); }
};

TEST_F(Tmux, KeysShowTheirCodesAndTwoEscapesLeaveAndRestore) {
  ASSERT_TRUE(WaitFor("Esc Esc or Alt+X leaves")) << Screen();
  EXPECT_TRUE(WaitFor("\xe2\x95\x94"));  // box drawing arrives as UTF-8
  const std::array<std::pair<const char*, const char*>, 7> keys = {{
      {"F5", "   319  F5"},
      {"S-Up", "  -328"},
      {"C-Left", "   371"},
      {"M-a", "   286  Alt+A"},
      {"F10", "   324  F10"},
      {"Enter", "    13  Enter"},
      {"q", "   113  q"},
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
  for (int i = 0; i < 300 && Screen().find("Esc Esc or Alt+X leaves") != std::string::npos; ++i) {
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
  // Keys typed while the notice shows are dropped: this one comes once the screen is back.
  EXPECT_TRUE(WaitFor("Esc Esc or Alt+X leaves"));
  Tm("send-keys -t kv F2");
  EXPECT_TRUE(WaitFor("   316  F2")) << Screen();
  Tm("send-keys -t kv M-x");
  EXPECT_TRUE(WaitFor("EXIT=0")) << Screen();
}

#endif  // ZK_KEYVIEW

// --- The file manager: what the terminal shows is what the headless dump shows ---------

// One cell as the terminal shows it: its character and its SGR colours.
struct ShownCell {
  std::string ch = " ";
  int fg = 39, bg = 49;
};

// capture-pane -p -e -N: rows of characters with the SGR changes between them.
std::vector<std::vector<ShownCell>> ParseCapture(const std::string& text) {
  std::vector<std::vector<ShownCell>> rows(1);
  int fg = 39, bg = 49;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      rows.emplace_back();
      ++i;
    } else if (b == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHJKSTfmqhl", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::string params = text.substr(i + 2, end - i - 2);
        if (params.empty()) params = "0";
        std::size_t at = 0;
        while (at <= params.size()) {
          std::size_t semi = params.find(';', at);
          if (semi == std::string::npos) semi = params.size();
          int v = std::atoi(params.substr(at, semi - at).c_str());
          if (v == 0) fg = 39, bg = 49;
          else if ((v >= 30 && v <= 39) || (v >= 90 && v <= 97)) fg = v;
          else if ((v >= 40 && v <= 49) || (v >= 100 && v <= 107)) bg = v;
          at = semi + 1;
        }
      }
      i = end + 1;
    } else {
      std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
      rows.back().push_back({text.substr(i, len), fg, bg});
      i += len;
    }
  }
  return rows;
}

std::vector<std::string> Utf8Chars(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    out.push_back(s.substr(i, len));
    i += len;
  }
  return out;
}

// The first difference between the terminal and the dump, or empty when they agree: every
// character, and every colour (DOS blue is bit 0, ANSI red is).
std::string Difference(const std::string& capture, const zk::test::ScreenDump& dump) {
  auto shown = ParseCapture(capture);
  auto sgr = [](int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); };
  for (int r = 1; r <= static_cast<int>(dump.rows.size()); ++r) {
    std::vector<std::string> want = Utf8Chars(dump.Row(r));
    if (r > static_cast<int>(shown.size()) || shown[static_cast<std::size_t>(r - 1)].size() < 80)
      return "row " + std::to_string(r) + " is short";
    const auto& row = shown[static_cast<std::size_t>(r - 1)];
    for (int c = 1; c <= 80; ++c) {
      const ShownCell& cell = row[static_cast<std::size_t>(c - 1)];
      int attr = dump.Attr(c, r);
      std::string where = " at " + std::to_string(c) + "," + std::to_string(r);
      if ((attr & 0x80) == 0 && cell.ch != want[static_cast<std::size_t>(c - 1)])
        return "'" + cell.ch + "' instead of '" + want[static_cast<std::size_t>(c - 1)] + "'" +
               where;
      int fg = ((attr & 8) ? 90 : 30) + sgr(attr & 7), bg = 40 + sgr((attr >> 4) & 7);
      if (cell.fg != fg || cell.bg != bg)
        return "colours " + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) +
               " instead of " + std::to_string(fg) + "/" + std::to_string(bg) + where;
    }
  }
  return {};
}

class TmuxFiler : public zk::test::TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    exe_ = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_ << " not built";
    Serve("zkfiler", "zf");
    term_.Mkdir("c/WORK");
    FixTimes(term_);
    std::string script = term_.Path("run.sh");
    term_.Write("run.sh",
                "cd " + term_.Path("c/WORK") + "\n" + Env(term_) + " '" + exe_ +
                    "' 'C:\\WORK'\necho EXIT=$?\n"
                    "stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo"
                    " | tr '\\n' ' '; echo\nsleep 60\n");
    Tm("-f /dev/null new-session -d -x 80 -y 25 -s zf \"sh " + script + "\"");
    Tm("set -s escape-time 0");
  }
  // Both trees show the same directory times, whatever minute each was made in.
  static void FixTimes(const zk::test::TempTree& tree) {
    struct timespec ts[2] = {{1'766'400'000, 0}, {1'766'400'000, 0}};
    for (const char* d : {"c", "c/WORK"}) utimensat(AT_FDCWD, tree.Path(d).c_str(), ts, 0);
  }
  static std::string Env(const zk::test::TempTree& tree) {
    return "ZKDRIVES='C=" + tree.Path("c") + ";E=" + ZK_DIST_DIR +
           "' ZKCLOCK=2026-12-22T10:00:00 ZKCODEPAGE=437";
  }
  std::string Capture() { return Tm("capture-pane -p -e -N -t zf"); }
  // The same keys headless, in a tree of its own laid out alike.
  zk::test::ScreenDump Headless(const std::string& keys) {
    zk::test::TempTree tree;
    tree.Mkdir("c/WORK");
    FixTimes(tree);
    std::map<std::string, std::string> env = {
        {"ZKDRIVES", "C=" + tree.Path("c") + ";E=" + ZK_DIST_DIR},
        {"ZKCLOCK", "2026-12-22T10:00:00"},
        {"ZKCODEPAGE", "437"}};
    auto run = zk::test::RunProgram(exe_, {"C:\\WORK"}, env, tree.Path("c/WORK"), keys);
    EXPECT_EQ(run.exitCode, 124) << run.output;
    return run.screen;
  }
  // Waits (bounded) until the terminal agrees with the dump; the last difference otherwise.
  std::string AgreesWith(const zk::test::ScreenDump& dump) {
    std::string diff = "nothing captured";
    for (int i = 0; i < 300 && !diff.empty(); ++i) {
      diff = Difference(Capture(), dump);
      if (!diff.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return diff;
  }
  zk::test::TempTree term_;
  std::string exe_;
};

TEST_F(TmuxFiler, MenuShowsAsTheHeadlessDumpAndTheTerminalComesBackOnExit) {
  struct Step {
    std::string tmux;  // send-keys arguments
    std::string keys;  // the script that leads to the same screen headless
  };
  const std::vector<Step> steps = {
      {"", ""},
      {"F10", "F10\n"},
      {"Down", "F10\nDown\n"},
      {"Escape", "F10\nDown\nEsc\n"},
      {"-l '\x1b[<0;22;1M\x1b[<0;22;1m'", "F10\nDown\nEsc\nclick 22 1\n"},  // Options
  };
  for (const Step& st : steps) {
    zk::test::ScreenDump want = Headless(st.keys);
    ASSERT_EQ(want.rows.size(), 25u) << st.keys;
    if (!st.tmux.empty()) Tm("send-keys -t zf " + st.tmux);
    EXPECT_EQ(AgreesWith(want), "") << st.keys << "\n" << Screen();
  }
  // The pull-downs are framed in single lines, the desktop in double ones.
  EXPECT_NE(Screen().find("\xe2\x94\x8c"), std::string::npos) << Screen();  // ┌
  EXPECT_NE(Screen().find("\xe2\x95\x94"), std::string::npos) << Screen();  // ╔
  Tm("send-keys -t zf Escape");
  Tm("send-keys -t zf Escape");
  Tm("send-keys -t zf M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  EXPECT_TRUE(WaitFor("icanon echo")) << Screen();
  EXPECT_EQ(Tm("display -p -t zf '#{alternate_on} #{cursor_flag} #{mouse_any_flag}'"), "0 1 0\n");
  EXPECT_EQ(Screen().find("F10=Menu"), std::string::npos) << Screen();
}

// Keys typed while the program starts and reads a big directory are acted on once it
// shows: taking the terminal over does not throw them away.
TEST_F(TmuxFiler, KeysTypedBeforeTheFirstFrameArrive) {
  term_.Mkdir("c/BIG");
  term_.Mkdir("c/W2");
  for (int i = 0; i < 3000; ++i) term_.Write("c/BIG/F" + std::to_string(i) + ".TXT", "x");
  std::string script = term_.Path("late.sh");
  term_.Write("late.sh", "cd " + term_.Path("c/BIG") + "\nsleep 1\n" + Env(term_) + " '" + exe_ +
                             "' 'C:\\W2'\nsleep 60\n");
  Tm("new-session -d -x 80 -y 25 -s late \"sh " + script + "\"");
  // During the sleep: the terminal is still in line mode.
  for (int i = 0; i < 3; ++i) Tm("send-keys -t late Down");
  bool shown = false;
  std::string screen;
  for (int i = 0; i < 300 && !shown; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    screen = Tm("capture-pane -p -t late");
    shown = screen.find("  3:999") != std::string::npos;
  }
  EXPECT_TRUE(shown) << screen;
}

}  // namespace
