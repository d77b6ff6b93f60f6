// Benchmark support: COMMAND.COM running a batch file in a pseudo-terminal, as a user's
// terminal would, with its output watched for markers.
#pragma once
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace zk::bench {

inline void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Drive C on root, E the distribution, the batch files' folder on the path, a real terminal.
inline void Environment(const std::string& root) {
  const std::string drives = "C=" + root + ";E=" + ZK_DIST_DIR;
  setenv("ZKDRIVES", drives.c_str(), 1);
  setenv("ZKCWD", "C:\\", 1);
  setenv("ZKPATH", "C:\\BAT;E:\\", 1);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("ZKCONSOLE");
  unsetenv("ZKKEYS");
  unsetenv("ZKFLAGS");
}

struct Pty {
  int fd = -1;
  pid_t pid = -1;
  std::string seen;

  // COMMAND.COM /C command line, in an 80 x 25 terminal.
  void Start(const std::string& root, const char* commandLine) {
    winsize ws{25, 80, 0, 0};
    pid = forkpty(&fd, nullptr, nullptr, &ws);
    if (pid == 0) {
      Environment(root);
      const std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
      execl(shell.c_str(), shell.c_str(), "/C", commandLine, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Reads until marker appears and drops what came up to it, answering the terminal
  // queries as a plain VT220 does (device attributes only).
  bool WaitFor(const std::string& marker, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t q;
      while ((q = seen.find("\x1b[c")) != std::string::npos) {
        seen.erase(q, 3);
        const char reply[] = "\x1b[?62;c";
        if (::write(fd, reply, sizeof reply - 1) < 0) return false;
      }
      if (size_t at = seen.find(marker); at != std::string::npos) {
        seen.erase(0, at + marker.size());
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[8192];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
  }
  bool Send(const std::string& keys) {
    return ::write(fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }
  // Alt+X, two seconds for the program to end, then it is ended regardless.
  void Stop() {
    Send("\x1bx");
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i) WaitFor("\x01never", 10);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ::close(fd);
  }
};

}  // namespace zk::bench
