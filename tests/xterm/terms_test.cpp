// The suite in real terminal emulators: xterm and kitty on a virtual X server, real key
// press and release events from xdotool, and the program's own screen dumped at exit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

bool Have(const char* tool) {
  return !Shell(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One virtual X server for the whole set, on a display nobody uses.
class XServer {
 public:
  static XServer& Get() {
    static XServer server;
    return server;
  }
  bool Up() const { return pid_ > 0; }
  const std::string& Display() const { return display_; }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  XServer() {
    if (!Have("Xvfb")) return;
    // Xvfb picks a free display itself and writes its number: parallel runs never meet.
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::freopen("/dev/null", "w", stderr);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid < 0) return;
    if (number.empty()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    pid_ = pid;
    display_ = ":" + number;
  }
  pid_t pid_ = -1;
  std::string display_;
};

enum class Term { Xterm, Kitty };

// What a program saw in a terminal: its screen at exit, its exit code, the line mode after.
struct Seen {
  bool started = false;
  std::string screen, rc, stty;
};

class Terminals : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "xdotool"}) {
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (./zk test installs it)";
    }
    if (!XServer::Get().Up()) GTEST_SKIP() << "the virtual X server (Xvfb) did not start";
    setenv("DISPLAY", XServer::Get().Display().c_str(), 1);
  }
  std::string X(const std::string& args) { return Shell("xdotool " + args + " 2>/dev/null"); }

  // Starts prog in the terminal; keys() sends the events; the result once the program ended.
  Seen Run(Term term, const std::string& prog, const std::function<void()>& keys,
           const std::string& env = "", const std::string& dir = "/tmp") {
    static int serial = 0;
    Seen seen;
    fs::path out;
    std::string window;
    // A terminal that never maps its window (a virtual X server still settling) is started
    // again under a new title; the program only ever runs in the window that came up.
    for (int attempt = 0; attempt < 3 && window.empty(); ++attempt) {
      const std::string title =
          "ZKTERM" + std::to_string(getpid()) + "_" + std::to_string(++serial);
      out = tmp_.Path(title);
      fs::create_directories(out);
      const std::string script = "cd '" + dir + "'; " + env + " ZKSCREEN='" +
                                 (out / "screen.txt").string() + "' " + prog + "; echo $? > '" +
                                 (out / "rc").string() + "'; stty -a > '" +
                                 (out / "stty").string() + "'";
      std::string cmd;
      if (term == Term::Xterm) {
        cmd = "xterm -title " + title + " -geometry 80x25 -e sh -c \"" + script + "\"";
      } else {
        cmd = "LIBGL_ALWAYS_SOFTWARE=1 kitty --title " + title +
              " -o initial_window_width=900 -o initial_window_height=520 -o remember_window_size=no"
              " sh -c \"" +
              script + "\"";
      }
      Shell("(" + cmd + " >/dev/null 2>&1 &)");
      // A cold kitty start under software rendering takes seconds.
      for (int i = 0; i < 150 && window.empty(); ++i) {
        window = X("search --name " + title);
        if (window.empty()) std::this_thread::sleep_for(100ms);
      }
    }
    if (window.empty()) return seen;
    seen.started = true;
    window_ = window.substr(0, window.find('\n'));
    // The program inside must be reading keys before they come (slower under the sanitizers).
    std::this_thread::sleep_for(term == Term::Kitty ? 3000ms : 2000ms);
    // Without a window manager the keyboard follows the pointer.
    X("mousemove --window " + window_ + " 100 100");
    keys();
    for (int i = 0; i < 100 && !fs::exists(out / "stty"); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(100ms);
    seen.screen = ReadAll(out / "screen.txt");
    seen.rc = ReadAll(out / "rc");
    seen.stty = ReadAll(out / "stty");
    return seen;
  }
  // A modifier pressed and released alone: a tap.
  void Tap(const std::string& key) {
    X("keydown " + key);
    X("keyup " + key);
    std::this_thread::sleep_for(100ms);
  }
  void Keys(const std::string& keys) {
    X("key --delay 40 " + keys);
    std::this_thread::sleep_for(150ms);
  }
  void AltX() {
    X("keydown alt");
    X("key x");
    X("keyup alt");
  }
  bool KittyStarts() {
    static int state = -1;
    if (state < 0) {
      state = 0;
      if (Have("kitty")) {
        Seen s = Run(Term::Kitty, "true", [] {});
        state = s.started && s.rc == "0\n" ? 1 : 0;
      }
      if (state == 0) std::printf("kitty cannot start on this machine: its cases are skipped\n");
    }
    return state == 1;
  }
  static bool Restored(const Seen& s) {
    return s.stty.find(" icanon") != std::string::npos && s.stty.find(" echo") != std::string::npos;
  }
  // The top left of the terminal window as raw pixels (menu bar and first pull-down).
  std::string Shot() {
    return Shell("import -window " + window_ + " -crop 240x140+0+0 rgb:- 2>/dev/null");
  }
  std::string Filer() {
    tree_.Mkdir("c/WORK");
    return std::string("'") + ZK_DIST_DIR + "/ZKFRUN.EXE' 'C:\\\\WORK'";
  }
  std::string FilerEnv() {
    return "ZKDRIVES='C=" + tree_.Path("c") + ";E=" + ZK_DIST_DIR +
           "' ZKCLOCK=2026-12-22T10:00:00 ZKCODEPAGE=437";
  }
  zk::test::TempTree tmp_, tree_;
  std::string window_;
};

TEST_F(Terminals, XtermFunctionKeysWithEveryModifierAltLettersAndAClick) {
  const std::string kv = ZK_KEYVIEW;
  // KEYVIEW shows its nine last keys: one run for each modifier.
  struct Group {
    const char* mod;
    int base;  // key code of F1 with it
  };
  for (Group g : {Group{"", 315}, Group{"shift+", 340}, Group{"ctrl+", 350}, Group{"alt+", 360}}) {
    Seen s = Run(Term::Xterm, kv, [&] {
      std::string keys;
      for (int f = 3; f <= 10; ++f) keys += std::string(g.mod) + "F" + std::to_string(f) + " ";
      Keys(keys);
      Keys(std::string(g.mod) + "F11 " + g.mod + "F12");  // no PC code: dropped
      AltX();
    });
    ASSERT_TRUE(s.started) << "xterm did not start";
    EXPECT_EQ(s.rc, "0\n") << g.mod;
    for (int f = 3; f <= 10; ++f) {
      const std::string line = std::to_string(g.base + f - 1) + "  ";
      EXPECT_NE(s.screen.find(line), std::string::npos) << g.mod << "F" << f << "\n" << s.screen;
    }
    EXPECT_NE(s.screen.find("301  Alt+X"), std::string::npos) << s.screen;
    EXPECT_TRUE(Restored(s)) << s.stty;
  }
  // F1 and F2 with each modifier, and a click on the Quit button (row 5, columns 66-72).
  Seen s = Run(Term::Xterm, kv, [&] {
    Keys("F1 shift+F1 ctrl+F1 alt+F1 F2 shift+F2 ctrl+F2 alt+F2");
    // xterm's cells are 6x13 pixels with its default font here; the pointer goes back in.
    X("mousemove --window " + window_ + " " + std::to_string(68 * 6) + " " +
      std::to_string(4 * 13 + 6) + " click 1");
  });
  ASSERT_TRUE(s.started);
  for (const char* line : {"315  F1", "340  Shift+F1", "350  Ctrl+F1", "360  Alt+F1", "316  F2",
                           "341  Shift+F2", "351  Ctrl+F2", "361  Alt+F2"}) {
    EXPECT_NE(s.screen.find(line), std::string::npos) << line << "\n" << s.screen;
  }
  EXPECT_EQ(s.rc, "0\n") << "the click on Quit did not end KEYVIEW\n" << s.screen;
  EXPECT_TRUE(Restored(s));
}

TEST_F(Terminals, XtermAltLetterOpensTheFileManagersPullDown) {
  if (!Have("import"))
    GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
  std::string before, open, closed;
  Seen s = Run(
      Term::Xterm, Filer(),
      [&] {
        std::this_thread::sleep_for(700ms);
        before = Shot();
        X("keydown alt");
        X("key f");
        X("keyup alt");
        std::this_thread::sleep_for(500ms);
        open = Shot();
        Keys("Escape");
        std::this_thread::sleep_for(200ms);
        Keys("Escape");
        std::this_thread::sleep_for(500ms);
        closed = Shot();
        AltX();
      },
      FilerEnv(), tree_.Path("c/WORK"));
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  ASSERT_FALSE(before.empty());
  EXPECT_NE(open, before) << "Alt+F drew no pull-down";
  EXPECT_EQ(closed, before) << "Esc Esc did not close the menu again";
  EXPECT_NE(s.screen.find("File   Directory"), std::string::npos) << s.screen;
  EXPECT_TRUE(Restored(s)) << s.stty;
}

TEST_F(Terminals, KittyAltTapLeftAndRightShiftCtrlInsAndCtrlSpace) {
  if (!KittyStarts()) GTEST_SKIP() << "kitty cannot start on this machine";
  Seen s = Run(Term::Kitty, ZK_KEYVIEW, [&] {
    Tap("alt");
    // By key code: xdotool sends the keysym Shift_R on the left Shift's key.
    Tap("50");
    Tap("62");
    Keys("ctrl+Insert ctrl+space");
    Keys("alt+Up alt+Delete ctrl+Up");  // no PC codes: no key and no tap
    Tap("ctrl");
    AltX();
  });
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  // Newest first: Alt+X, Ctrl tap, Ctrl+Space, Ctrl+Ins, right Shift, left Shift, Alt.
  const std::vector<std::string> order = {"301  Alt+X", "    -4", "   -32", "   -16  Ctrl+Ins",
                                          "    -1",     "    -2", "    -8"};
  std::size_t at = 0;
  for (const std::string& line : order) {
    std::size_t found = s.screen.find(line, at);
    EXPECT_NE(found, std::string::npos) << "'" << line << "' missing or out of order\n" << s.screen;
    if (found != std::string::npos) at = found;
  }
  // Alt+Up, Alt+Del and Ctrl+Up made no tap of their own.
  for (const char* tap : {"    -8  ", "    -4  "}) {
    std::size_t n = 0;
    for (std::size_t i = s.screen.find(tap); i != std::string::npos; i = s.screen.find(tap, i + 1))
      ++n;
    EXPECT_EQ(n, 1u) << "'" << tap << "'\n" << s.screen;
  }
  EXPECT_TRUE(Restored(s)) << s.stty;
}

TEST_F(Terminals, KittyAltTapOpensTheFileManagersMenuBar) {
  if (!KittyStarts()) GTEST_SKIP() << "kitty cannot start on this machine";
  if (!Have("import"))
    GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
  std::string before, bar, closed;
  Seen s = Run(
      Term::Kitty, Filer(),
      [&] {
        std::this_thread::sleep_for(800ms);
        before = Shot();
        Tap("alt");
        std::this_thread::sleep_for(500ms);
        bar = Shot();
        Tap("alt");  // a second tap closes the bar
        std::this_thread::sleep_for(500ms);
        closed = Shot();
        AltX();
      },
      FilerEnv(), tree_.Path("c/WORK"));
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  ASSERT_FALSE(before.empty());
  EXPECT_NE(bar, before) << "the Alt tap did not open the menu bar";
  EXPECT_EQ(closed, before) << "the second tap did not close it";
  EXPECT_TRUE(Restored(s)) << s.stty;
}

}  // namespace
