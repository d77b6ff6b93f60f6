// PressEnter in every state of the console: piped input, and a terminal held in raw mode.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/child.h"

namespace {

using zk::test::ReadBytes;

TEST(PressEnter, ReadsOneLineAndLeavesTheRestForTheKeyboard) {
  struct Case {
    const char* console;
    std::string input, rest;
  } cases[] = {
      {"", "abc\nF10\n", "F10\n"},
      {"headless", "\nnext", "next"},
      {"", "no line end", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    zk::test::TempDir dir;
    std::string out = (dir / "out.txt").string();
    auto r = zk::test::RunChild(ZK_STARTUP_PROBE, {},
                                {"ZKDRIVES=C=" + dir.str(), std::string("ZKCONSOLE=") + c.console,
                                 "PROBE_PRESS=plain", "PROBE_OUT=" + out},
                                dir.str(), c.input);
    EXPECT_EQ(r.out, "Press Enter") << c.input;
    EXPECT_EQ(r.exitCode, 0) << c.input;
    EXPECT_EQ(ReadBytes(out), "pressed\nrest=" + c.rest) << c.input;
  }
}

// A pseudo-terminal the probe runs on as on a user's terminal.
struct Pty {
  int master = -1;
  pid_t pid = -1;
  std::string seen;

  bool Start(const std::vector<std::string>& env) {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    std::string slave = ptsname(master);
    pid = fork();
    if (pid == 0) {
      setsid();
      int fd = open(slave.c_str(), O_RDWR);
      if (fd < 0) _exit(126);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      close(master);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      execl(ZK_STARTUP_PROBE, ZK_STARTUP_PROBE, nullptr);
      _exit(127);
    }
    return pid > 0;
  }

  // Reads what the program writes until text appears or the time is up.
  bool WaitFor(const std::string& text, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (seen.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[512];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Exit code, or -1 when the program had to be killed.
  int Finish(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid)
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      // Keep the terminal drained so the program never blocks writing to it.
      if (!WaitFor("\x01never", 10)) usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }

  ~Pty() {
    if (master >= 0) close(master);
  }
};

TEST(PressEnter, OnAHeldTerminalPromptsOnTheNormalScreenAndTakesTheScreenBack) {
  zk::test::TempDir dir;
  std::string out = (dir / "out.txt").string();
  std::vector<std::string> env = {"ZKDRIVES=C=" + dir.str(), "ZKCONSOLE=terminal", "TERM=xterm",
                                  "PROBE_PRESS=drawn", "PROBE_OUT=" + out};
  Pty pty;
  ASSERT_TRUE(pty.Start(env));
  ASSERT_TRUE(pty.WaitFor("Press Enter", 5000)) << pty.seen;
  size_t prompt = pty.seen.find("Press Enter");
  // The alternate screen was left before the prompt.
  size_t left = pty.seen.rfind("\x1b[?1049l", prompt);
  ASSERT_NE(left, std::string::npos) << pty.seen;
  EXPECT_LT(pty.seen.rfind("\x1b[?1049h", prompt), left);
  // Enter as the terminal sends it: CR, which only the terminal's line mode makes a line end.
  ASSERT_EQ(write(pty.master, "\r", 1), 1);
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h", 5000)) << pty.seen.substr(prompt);
  EXPECT_EQ(pty.Finish(5000), 0);
  EXPECT_EQ(ReadBytes(out), "pressed\n");
}

}  // namespace
