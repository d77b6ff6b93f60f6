// The built editor on a 10 MB text file (about 230 000 lines) and on big tables, run headless
// as a user runs it: each iteration is one start of ZKERUN.EXE with a key script.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Measures the editor from outside, as a whole process: each iteration writes a key script, spawns
// the program on a generated file and waits for it to exit. The input files are built on first use
// in a directory named after the process id and are reused by later benchmarks. RunEditor measures
// the wall time itself, and the benchmarks pass it on as manual time, so each result includes
// program start, loading and exit. The iteration counts are fixed and small.
extern char** environ;

namespace {

std::string gRoot;

std::string Root() {
  if (gRoot.empty()) {
    gRoot = "/tmp/zkbench-editor-" + std::to_string(getpid());
    std::filesystem::create_directories(gRoot + "/WORK");
  }
  return gRoot;
}

// 230 000 lines of words, about 10 MB; every line holds "the" twice or so.
std::string BigText() {
  std::string path = Root() + "/BIG.TXT";
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < 230000; ++i) {
      line = "Line " + std::to_string(i) + ": the quick brown fox jumps over a lazy dog";
      // Only even i gets this ending, so "and the" occurs in 115 000 of the 230 000 lines, once in
      // each.
      if (i % 2 == 0) line += " and the";
      out << line << "\r\n";
    }
  }
  return path;
}

// A table of n records: NAME (text, 20) and AGE (number, 3), in a scrambled order.
std::string Table(int n) {
  std::string path = Root() + "/T" + std::to_string(n) + ".ZKT";
  if (!std::filesystem::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    out << "  00\r\nNAME                020\r\nAGE                 1 3\r\nZKT\r\n";
    // The fixed seed gives the same records in every run, so sort times stay comparable; the
    // unsigned arithmetic wraps by definition.
    unsigned x = 12345;
    char buf[64];
    for (int i = 0; i < n; ++i) {
      x = x * 1103515245u + 12345u;
      // The columns must match the header: N, seven digits and twelve blanks fill the 20
      // characters of NAME, and %3u fills the 3 of AGE. The remainders keep both numbers within
      // their widths.
      std::snprintf(buf, sizeof buf, "N%07u            %3u\r\n", (x >> 8) % 10000000u, x % 1000u);
      out << buf;
    }
  }
  return path;
}

// One headless run of the editor on file with the key script; the wall time in seconds.
double RunEditor(const std::string& file, const std::string& keys) {
  const std::string root = Root();
  std::string keyFile = root + "/keys";
  // The temporary stream is closed at the end of this statement, so the script is completely
  // written before the editor starts.
  std::ofstream(keyFile) << keys;
  std::string dist = ZK_DIST_DIR;
  // This list is the child's whole environment; nothing is inherited from the benchmark. It must
  // not change once envp holds pointers into its strings.
  std::vector<std::string> env = {
      "ZKDRIVES=C=" + root + ";E=" + dist, "ZKCONSOLE=headless", "ZKKEYS=" + keyFile,
      "ZKSCREEN=" + root + "/screen",      "ZKMEM=268435456",    "HOME=" + root};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = dist + "/ZKERUN.EXE", work = "C:\\WORK";
  // Only the file name is kept and put under C:, which is mapped to the root directory, so the
  // input must lie directly in that root.
  std::string name = "C:\\" + std::filesystem::path(file).filename().string();
  std::vector<char*> argv = {exe.data(), work.data(), name.data(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  // posix_spawn returns an error number instead of setting errno; any failure becomes -1, which no
  // measured time can be.
  if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&fa);
  // Removed after the clock has stopped, so that a file left by this run cannot influence the next
  // one.
  std::filesystem::remove(root + "/WORK/ZKE30.CNF");
  return std::chrono::duration<double>(end - start).count();
}

void Timed(benchmark::State& state, const std::string& file, const std::string& keys) {
  for (auto _ : state) {
    double s = RunEditor(file, keys);
    if (s < 0) {
      state.SkipWithError("ZKERUN.EXE did not start");
      return;
    }
    state.SetIterationTime(s);
  }
}

void BM_OpenToFirstFrame(benchmark::State& state) { Timed(state, BigText(), ""); }
void BM_JumpToLastLine(benchmark::State& state) { Timed(state, BigText(), "Ctrl+PgDn\n"); }
void BM_ChangeAndSave(benchmark::State& state) {
  std::string file = BigText();
  std::string copy = Root() + "/SAVE.TXT";
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh copy each time, since the previous run typed into the file and saved it. It goes
    // into the root directory because RunEditor looks for its file there.
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    state.SetIterationTime(RunEditor(copy, "text X\nF2\nAlt+X\n"));
  }
}
void BM_SearchToTheEndWithoutHit(benchmark::State& state) {
  // The word zebra is not in the generated text, so the search has to go through all of it.
  Timed(state, BigText(), "F6\ntext zebra\nEnter\n");
}
void BM_ReplaceAllWithoutAsking(benchmark::State& state) {
  // " the " occurs about 115 000 times in the document.
  Timed(state, BigText(), "Shift+F6\ntext and the\nTab\ntext & THE\nTab\nSpace\nEnter\n");
}
void BM_MarkWithShiftDown(benchmark::State& state) {
  std::string keys;
  for (int i = 0; i < state.range(0); ++i) keys += "Shift+Down\n";
  Timed(state, BigText(), keys);
  state.SetLabel(std::to_string(state.range(0)) + " keys");
}
void BM_SortRecords(benchmark::State& state) {
  Timed(state, Table(static_cast<int>(state.range(0))), "Shift+F3\nEnter\n");
}

BENCHMARK(BM_OpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JumpToLastLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChangeAndSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchToTheEndWithoutHit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ReplaceAllWithoutAsking)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// The run with 0 keys is the baseline: subtracting it from the run with 2000 leaves the cost of
// the key presses without start and loading.
BENCHMARK(BM_MarkWithShiftDown)
    ->Arg(0)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SortRecords)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
