// The file manager's round trip in a pseudo-terminal: Enter on a one-line batch file, the
// parameters dialog confirmed, ZKFRUN ends, ZKFDO.BAT runs the batch file through
// COMMAND.COM, ZKF.BAT starts ZKFRUN again on three windows (one a logged tree) and its
// first frame appears. Beside it: COMMAND.COM running the same batch file alone.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/pty.h"

namespace {

using zk::bench::Environment;
using zk::bench::Pty;
using zk::bench::Write;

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

void BM_FilerRunRoundTrip(benchmark::State& state) {
  const std::string root = MakeDrive();
  Pty pty;
  pty.Start(root, "C:\\BAT\\ZKF.BAT 2");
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
  pty.Stop();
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
