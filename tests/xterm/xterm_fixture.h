// The X-terminal test fixture: a virtual X server, xterm or kitty started on it, real key
// and pointer events from xdotool, and what the program inside saw.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

namespace zk::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

inline bool Have(const char* tool) {
  return !Shell(std::string("command -v ") + tool + " 2>/dev/null").empty();
}

inline std::string ReadAll(const fs::path& p) {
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

// What a program saw in a terminal: its screen at exit, its exit code, the line mode after,
// and the line typed in the terminal after the program ended (a run that waits for one).
struct Seen {
  bool started = false;
  std::string screen, rc, stty, after;
};

// Where the cells of a terminal window lie, in pixels.
struct CellGrid {
  int width = 0, height = 0, left = 0, top = 0, columns = 0, rows = 0;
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
  // prog and env are shell words, as written in a script. With afterExit the terminal stays
  // open after the program: afterExit() looks at it and may type a line, which is kept.
  Seen Run(Term term, const std::string& prog, const std::function<void()>& keys,
           const std::string& env = "", const std::string& dir = "/tmp",
           const std::function<void()>& afterExit = nullptr) {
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
      auto at = [&](const char* name) { return "'" + (out / name).string() + "'"; };
      // The script's own shell writes its number and becomes the program, so a test can
      // signal the program itself.
      std::ofstream(out / "run.sh")
          << "cd '" << dir << "' || exit 1\n"
          << "tty > " << at("tty") << "\n"
          << "sh -c 'echo $$ > \"$0\"; exec \"$@\"' " << at("pid") << " env " << env
          << " ZKSCREEN=" << at("screen.txt") << " " << prog << "\n"
          << "echo $? > " << at("rc") << "\n"
          << "stty -a > " << at("stty") << "\n"
          << (afterExit ? "IFS= read -r line; printf %s \"$line\" > " + at("after") + "\n" : "");
      std::string cmd;
      if (term == Term::Xterm) {
        cmd = "xterm -title " + title + " -geometry 80x25 -e sh " + at("run.sh");
      } else {
        cmd = "LIBGL_ALWAYS_SOFTWARE=1 kitty --title " + title +
              " -o initial_window_width=900 -o initial_window_height=520 -o remember_window_size=no"
              " -o cursor_blink_interval=0 sh " +
              at("run.sh");
      }
      const pid_t terminal = static_cast<pid_t>(
          std::atoi(Shell("(" + cmd + " >" + at("terminal.log") + " 2>&1 & echo $!)").c_str()));
      // A cold kitty start under software rendering takes seconds; xterm is up in one. A
      // terminal that is gone without a window is started again at once.
      const int tries = term == Term::Kitty ? 150 : 50;
      for (int i = 0; i < tries && window.empty(); ++i) {
        window = X("search --name " + title);
        if (!window.empty()) break;
        if (terminal > 0 && kill(terminal, 0) != 0) break;
        std::this_thread::sleep_for(100ms);
      }
    }
    if (window.empty()) return seen;
    seen.started = true;
    window_ = window.substr(0, window.find('\n'));
    out_ = out;
    // The program has the terminal once the line mode is off; keys before that would be
    // read as lines. The protocol and key-mode answers of the terminal follow at once.
    bool raw = false;
    for (int i = 0; i < 300 && !raw && !fs::exists(out / "stty"); ++i) {
      termios t{};
      raw = TtyModes(t) && (t.c_lflag & ICANON) == 0;
      if (!raw) std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(!raw ? 2000ms : term == Term::Kitty ? 700ms : 300ms);
    // Without a window manager the keyboard follows the pointer.
    X("mousemove --window " + window_ + " 100 100");
    keys();
    for (int i = 0; i < 100 && !fs::exists(out / "stty"); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(100ms);
    seen.screen = ReadAll(out / "screen.txt");
    seen.rc = ReadAll(out / "rc");
    seen.stty = ReadAll(out / "stty");
    if (afterExit && fs::exists(out / "stty")) {
      afterExit();
      for (int i = 0; i < 30 && !fs::exists(out / "after"); ++i) {
        if (i == 10) X("key Return");
        std::this_thread::sleep_for(100ms);
      }
      seen.after = ReadAll(out / "after");
    }
    return seen;
  }
  // The line modes and the size of the terminal the program runs in.
  bool TtyModes(termios& t) {
    const std::string tty = TtyName();
    if (tty.empty()) return false;
    int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    bool ok = tcgetattr(fd, &t) == 0;
    close(fd);
    return ok;
  }
  bool TtySize(int& columns, int& rows) {
    const std::string tty = TtyName();
    if (tty.empty()) return false;
    int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    winsize ws{};
    bool ok = ioctl(fd, TIOCGWINSZ, &ws) == 0;
    close(fd);
    columns = ws.ws_col;
    rows = ws.ws_row;
    return ok;
  }
  // Waits (bounded) until the terminal's size satisfies fits(columns, rows).
  bool WaitTtySize(const std::function<bool(int, int)>& fits) {
    for (int i = 0; i < 100; ++i) {
      int c = 0, r = 0;
      if (TtySize(c, r) && fits(c, r)) return true;
      std::this_thread::sleep_for(30ms);
    }
    return false;
  }
  // The process number of the program running in the terminal (0 when unknown).
  pid_t ProgramPid() {
    for (int i = 0; i < 50; ++i) {
      std::string pid = ReadAll(out_ / "pid");
      if (!pid.empty() && pid.back() == '\n') return static_cast<pid_t>(std::atoi(pid.c_str()));
      std::this_thread::sleep_for(20ms);
    }
    return 0;
  }
  // The cell grid from the window's size in pixels and the terminal's columns and rows:
  // the terminal centres the grid in its window, with the slack left over as a border.
  CellGrid Grid() {
    CellGrid g;
    const std::string geo = X("getwindowgeometry --shell " + window_);
    auto value = [&](const char* key) {
      std::size_t at = geo.find(key);
      return at == std::string::npos ? 0 : std::atoi(geo.c_str() + at + std::strlen(key));
    };
    g.width = value("WIDTH=");
    g.height = value("HEIGHT=");
    if (!TtySize(g.columns, g.rows) || g.columns <= 0 || g.rows <= 0) return g;
    g.left = (g.width - g.columns * (g.width / g.columns)) / 2;
    g.top = (g.height - g.rows * (g.height / g.rows)) / 2;
    return g;
  }
  // xdotool's arguments for the pointer at the middle of a cell (1-based column and row).
  std::string Cell(int column, int row) {
    CellGrid g = Grid();
    const int w = g.columns > 0 ? g.width / g.columns : 6;
    const int h = g.rows > 0 ? g.height / g.rows : 13;
    return "--window " + window_ + " " + std::to_string(g.left + (column - 1) * w + w / 2) + " " +
           std::to_string(g.top + (row - 1) * h + h / 2);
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
    return Shell("timeout 10 import -window " + window_ + " -crop 240x140+0+0 rgb:- 2>/dev/null");
  }
  std::string Filer() {
    tree_.Mkdir("c/WORK");
    return std::string("'") + ZK_DIST_DIR + "/ZKFRUN.EXE' 'C:\\WORK'";
  }
  std::string FilerEnv() {
    return "ZKDRIVES='C=" + tree_.Path("c") + ";E=" + ZK_DIST_DIR +
           "' ZKCLOCK=2026-12-22T10:00:00 ZKCODEPAGE=437";
  }
  // The terminal window as raw pixels, whole or from the given cell row down.
  // Nothing for a window that is gone (import would wait for a window to be picked).
  std::string WindowShot(int fromRow = 1) {
    CellGrid g = Grid();
    if (g.width <= 0 || g.rows <= 0) return "";
    std::string crop;
    if (fromRow > 1) {
      const int y = g.top + (fromRow - 1) * (g.height / g.rows);
      crop = " -crop " + std::to_string(g.width) + "x" + std::to_string(g.height - y) + "+0+" +
             std::to_string(y);
    }
    return Shell("timeout 10 import -window " + window_ + crop + " -depth 8 rgb:- 2>/dev/null");
  }
  std::string TtyName() {
    std::string tty = ReadAll(out_ / "tty");
    if (tty.empty() || tty[0] != '/') return "";
    return tty.substr(0, tty.find('\n'));
  }
  zk::test::TempTree tmp_, tree_;
  std::string window_;
  fs::path out_;  // the files of the run in progress
};

}  // namespace zk::test
