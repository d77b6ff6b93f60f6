// The X-terminal test fixture: a virtual X server, xterm or kitty started on it, real key
// and pointer events from xdotool, and what the program inside saw.
#pragma once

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

}  // namespace zk::test
