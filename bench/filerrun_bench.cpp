// The file manager's round trip in a pseudo-terminal: Enter on a one-line batch file, the
// parameters dialog confirmed, ZKFRUN ends, ZKFDO.BAT runs the batch file through
// COMMAND.COM, ZKF.BAT starts ZKFRUN again on three windows (one a logged tree) and its
// first frame appears. Beside it: COMMAND.COM running the same batch file alone.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Record(int sequence, int kind, const std::string& path, const std::string& current) {
  std::string r(170, '\0');
  r[0] = static_cast<char>(sequence);
  r[2] = static_cast<char>(kind);
  r[6] = static_cast<char>(path.size());
  r.replace(7, path.size(), path);
  r[87] = static_cast<char>(current.size());
  r.replace(88, current.size(), current);
  r[168] = 1;
  return r;
}

std::string MakeDrive() {
  char tmpl[] = "/tmp/zkfbenchXXXXXX";
  std::string root = mkdtemp(tmpl);
  Write(root + "/UTIL/ONE.BAT", "REM\r\n");
  for (int i = 0; i < 50; ++i) Write(root + "/UTIL/F" + std::to_string(i) + ".TXT", "x");
  Write(root + "/DOS/README.TXT", "x");
  Write(root + "/WORK/ZKF.WIN", Record(0, 2, "C:\\", "") + Record(1, 3, "C:", "C:\\UTIL") +
                                    Record(2, 2, "C:\\UTIL\\", "ONE.BAT"));
  Write(root + "/BAT/ZKF.BAT", "@ECHO OFF\r\nE:\\ZKFRUN C:\\WORK %1\r\nC:\\WORK\\ZKFDO\r\n");
  return root;
}

struct Pty {
  int fd = -1;
  pid_t pid = -1;
  std::string seen;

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
                            end - std::chrono::steady_clock::now()).count();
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
};

void Environment(const std::string& root) {
  const std::string drives = "C=" + root + ";E=" + ZK_DIST_DIR;
  setenv("ZKDRIVES", drives.c_str(), 1);
  setenv("ZKCWD", "C:\\", 1);
  setenv("ZKPATH", "C:\\BAT;E:\\", 1);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("ZKCONSOLE");
  unsetenv("ZKKEYS");
  unsetenv("ZKFLAGS");
}

void BM_FilerRunRoundTrip(benchmark::State& state) {
  const std::string root = MakeDrive();
  Pty pty;
  winsize ws{25, 80, 0, 0};
  pty.pid = forkpty(&pty.fd, nullptr, nullptr, &ws);
  if (pty.pid == 0) {
    Environment(root);
    const std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
    execl(shell.c_str(), shell.c_str(), "/C", "C:\\BAT\\ZKF.BAT 2", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string frame = "F10=Menu";
  // The first run turns the pause off (kept in the settings) so the cycle needs no key.
  if (!pty.WaitFor(frame, 5000) || !pty.Send("\r") || !pty.WaitFor("ONE.BAT", 5000) ||
      !pty.Send("\t \r") || !pty.WaitFor("Starting ZKfiler", 5000) || !pty.WaitFor(frame, 5000)) {
    state.SkipWithError("the file manager did not start and come back");
  }
  for (auto _ : state) {
    if (!pty.Send("\r") || !pty.WaitFor("Run ONE.BAT", 5000)) {
      state.SkipWithError("no parameters dialog");
      break;
    }
    pty.seen.clear();
    const auto start = std::chrono::steady_clock::now();
    if (!pty.Send("\r") || !pty.WaitFor("Starting ZKfiler", 5000) || !pty.WaitFor(frame, 5000)) {
      state.SkipWithError("no frame after the run");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  pty.Send("\x1bx");
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pty.pid, &status, WNOHANG) == 0; ++i) pty.WaitFor("\x01never", 10);
  kill(pty.pid, SIGKILL);
  waitpid(pty.pid, &status, 0);
  ::close(pty.fd);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_FilerRunRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The batch file's own share: COMMAND.COM /C running CD and the one-line batch file.
void BM_CommandComOneLineBatch(benchmark::State& state) {
  const std::string root = MakeDrive();
  Write(root + "/BAT/RUNONE.BAT", "@ECHO OFF\r\nC:\r\nCD C:\\UTIL\r\nCALL ONE.BAT\r\n");
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      Environment(root);
      const std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
      execl(shell.c_str(), shell.c_str(), "/C", "C:\\BAT\\RUNONE.BAT", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_CommandComOneLineBatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
