// The round trip of a menu choice in a pseudo-terminal: the shell ends, ZKM.BAT runs a *REM
// entry through ZKMDO.BAT, and the next shell draws its first frame; beside it the cost of
// starting a trivial host program three times.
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
#include <vector>

namespace {

std::string Field(const std::string& text, size_t max) {
  std::string f(max + 1, '\0');
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
}

void Write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A drive with one menu (its first entry *REM) and the calling batch files.
std::string MakeDrive() {
  char tmpl[] = "/tmp/zkmbenchXXXXXX";
  std::string root = mkdtemp(tmpl);
  std::string header = Field("Bench", 40);
  header.resize(182, '\0');
  auto entry = [](const std::string& title, const std::string& command) {
    return Field(title, 40) + Field(command, 40) + std::string(41 * 2, '\0') +
           std::string(9, '\0') + Field("", 8);
  };
  Write(root + "/WORK/ZKM.MEN", header + entry("Nothing", "*REM") + entry("Other", "*REM 2"));
  Write(root + "/BAT/M.BAT", "@ECHO OFF\r\nC:\\BAT\\ZKM\r\n");
  Write(root + "/BAT/ZKM.BAT", "@ECHO OFF\r\nE:\\ZKMRUN C:\\WORK\r\nC:\\WORK\\ZKMDO\r\n");
  return root;
}

struct Pty {
  int fd = -1;
  pid_t pid = -1;
  std::string seen;

  // Reads until marker has appeared `count` times since the last Reset, answering the
  // terminal queries as a plain VT220 does (device attributes only).
  bool WaitFor(const std::string& marker, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t q;
      while ((q = seen.find("\x1b[c")) != std::string::npos) {
        seen.erase(q, 3);
        const char reply[] = "\x1b[?62;c";
        if (::write(fd, reply, sizeof reply - 1) < 0) return false;
      }
      if (seen.find(marker) != std::string::npos) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[8192];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
    }
  }
};

// Arg 0: the same entry every time (the run batch and stack files come out unchanged and
// are left alone); 1: the two entries in turn, so both files are replaced at every choice.
void BM_MenuChoiceRoundTrip(benchmark::State& state) {
  const std::string root = MakeDrive();
  Pty pty;
  winsize ws{25, 80, 0, 0};
  pty.pid = forkpty(&pty.fd, nullptr, nullptr, &ws);
  if (pty.pid == 0) {
    const std::string drives = "C=" + root + ";E=" + ZK_DIST_DIR;
    setenv("ZKDRIVES", drives.c_str(), 1);
    setenv("ZKCWD", "C:\\", 1);
    setenv("ZKPATH", "C:\\BAT;E:\\", 1);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("ZKCONSOLE");
    unsetenv("ZKKEYS");
    unsetenv("ZKFLAGS");
    const std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
    execl(shell.c_str(), shell.c_str(), "/C", "C:\\BAT\\M.BAT", static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string frame = "F10=Menu";
  if (!pty.WaitFor(frame, 5000)) {
    state.SkipWithError("the menu shell did not start");
  }
  bool down = true;
  for (auto _ : state) {
    pty.seen.clear();
    const std::string keys = state.range(0) == 0 ? "\r" : (down ? "\x1b[B\r" : "\x1b[A\r");
    down = !down;
    const auto start = std::chrono::steady_clock::now();
    if (::write(pty.fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()) || !pty.WaitFor("ZKmenu 3.0", 5000) || !pty.WaitFor(frame, 5000)) {
      state.SkipWithError("no frame after the choice");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::write(pty.fd, "\x1bx", 2);
  int status = 0;
  for (int i = 0; i < 200 && waitpid(pty.pid, &status, WNOHANG) == 0; ++i) {
    pty.WaitFor("\x01never", 10);
  }
  kill(pty.pid, SIGKILL);
  waitpid(pty.pid, &status, 0);
  ::close(pty.fd);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MenuChoiceRoundTrip)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// For comparison: a host shell that does nothing, started three times in a row.
void BM_DashTrueThreeTimes(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        execlp("dash", "dash", "-c", "true", static_cast<char*>(nullptr));
        _exit(127);
      }
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }
}
BENCHMARK(BM_DashTrueThreeTimes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
