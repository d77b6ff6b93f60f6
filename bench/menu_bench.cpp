// The round trip of a menu choice in a pseudo-terminal: the shell ends, ZKM.BAT runs a *REM
// entry through ZKMDO.BAT, and the next shell draws its first frame; beside it the cost of
// starting a trivial host program three times.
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

using zk::bench::Pty;
using zk::bench::Write;

std::string Field(const std::string& text, size_t max) {
  std::string f(max + 1, '\0');
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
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

// Arg 0: the same entry every time (the run batch and stack files come out unchanged and
// are left alone); 1: the two entries in turn, so both files are replaced at every choice.
void BM_MenuChoiceRoundTrip(benchmark::State& state) {
  const std::string root = MakeDrive();
  Pty pty;
  pty.Start(root, "C:\\BAT\\M.BAT");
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
    if (!pty.Send(keys) || !pty.WaitFor("ZKmenu 3.0", 5000) || !pty.WaitFor(frame, 5000)) {
      state.SkipWithError("no frame after the choice");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  pty.Stop();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MenuChoiceRoundTrip)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// F4 to the file manager and Alt+X back: the menu shell writes its run batch, stack and
// the file manager's end file, the file manager its exit batch and layout, and each side's
// first frame is waited for. After the first trip all but the exit batch (deleted at every
// start of the file manager) come out the same.
void BM_MenuFilerRoundTrip(benchmark::State& state) {
  const std::string root = MakeDrive();
  Write(root + "/BAT/ZKF.BAT", "@ECHO OFF\r\nE:\\ZKFRUN C:\\WORK %1\r\nC:\\WORK\\ZKFDO\r\n");
  Pty pty;
  pty.Start(root, "C:\\BAT\\M.BAT");
  const std::string frame = "F10=Menu";
  if (!pty.WaitFor(frame, 5000)) {
    state.SkipWithError("the menu shell did not start");
  }
  for (auto _ : state) {
    pty.seen.clear();
    const auto start = std::chrono::steady_clock::now();
    if (!pty.Send("\x1bOS") || !pty.WaitFor("Starting ZKfiler", 5000) ||
        !pty.WaitFor(frame, 5000) || !pty.Send("\x1bx") || !pty.WaitFor("Starting ZKmenu", 5000) ||
        !pty.WaitFor(frame, 5000)) {
      state.SkipWithError("no frame of the file manager or of the shell after it");
      break;
    }
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  pty.Stop();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_MenuFilerRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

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
