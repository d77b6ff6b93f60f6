// Opening a file window on a big directory (read, map, sort by name, draw), and comparing
// two such windows.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "base/keyboard.h"
#include "base/screen.h"
#include "base/state.h"
#include "filer/settings.h"
#include "filer/windows.h"
#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "ui/textwin.h"

namespace {

std::string gRoot;

// /tmp/zkbench-filer-PID/N holds N files whose names all need aliases.
std::string TreeFor(int n, const std::string& prefix = "D") {
  if (gRoot.empty()) {
    gRoot = "/tmp/zkbench-filer-" + std::to_string(getpid());
    std::filesystem::create_directories(gRoot);
    setenv("ZKDRIVES", ("C=" + gRoot).c_str(), 1);
    setenv("ZKCONSOLE", "headless", 1);
    setenv("ZKMEM", "268435456", 1);  // entries of the biggest directory fit the budget
    zk::platform::dos::ResetForTest();
    zk::base::ScreenInit();
  }
  std::string dir = gRoot + "/" + prefix + std::to_string(n);
  if (!std::filesystem::exists(dir)) {
    std::filesystem::create_directories(dir);
    char name[32];
    for (int i = n; i >= 1; --i) {  // created in reverse, so the sort has work to do
      std::snprintf(name, sizeof name, "/file%06d.txt", i);
      int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
  }
  return "C:\\" + prefix + std::to_string(n) + "\\";
}

void BM_OpenFileWindow(benchmark::State& state) {
  std::string path = TreeFor(static_cast<int>(state.range(0)));
  zk::filer::gSettings = zk::filer::DefaultSettings("C:\\", "C:\\");
  for (auto _ : state) {
    // A program start: nothing cached, no window open.
    zk::platform::dos::internal::ClearDirCache();
    zk::filer::WindowsInit(zk::base::gScreen.rows);
    zk::filer::OpenFileWindow(path, zk::filer::kUserLimit, true, true, false);
    // Every file and the ".." entry.
    if (zk::filer::Win(0).list.Count() != static_cast<size_t>(state.range(0)) + 1) {
      state.SkipWithError(
          ("listing failed: " + std::to_string(zk::filer::Win(0).list.Count())).c_str());
    }
    zk::ui::TextWinFreeAll();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenFileWindow)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The window's entries sorted by name as read (the host's order: aliases in blocks that run
// backwards), timed alone.
void BM_SortWindow(benchmark::State& state) {
  std::string path = TreeFor(static_cast<int>(state.range(0)));
  zk::filer::gSettings = zk::filer::DefaultSettings("C:\\", "C:\\");
  zk::platform::dos::internal::ClearDirCache();
  zk::filer::WindowsInit(zk::base::gScreen.rows);
  zk::filer::OpenFileWindow(path, zk::filer::kUserLimit, false, false, false);
  for (auto _ : state) {
    zk::filer::ReadDirectory(0, false, false, false);
    auto t0 = std::chrono::steady_clock::now();
    zk::filer::SortEntries(zk::filer::Win(0).list, 2);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  zk::ui::TextWinFreeAll();
}
BENCHMARK(BM_SortWindow)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two windows of n files each, the same names: every file has its match, the worst case
// for a search along the other list.
void BM_CompareWindows(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string left = TreeFor(n), right = TreeFor(n, "E");
  zk::filer::gSettings = zk::filer::DefaultSettings("C:\\", "C:\\");
  zk::platform::dos::internal::ClearDirCache();
  zk::filer::WindowsInit(zk::base::gScreen.rows);
  zk::filer::OpenFileWindow(left, zk::filer::kUserLimit, true, true, false);
  zk::filer::OpenFileWindow(right, zk::filer::kUserLimit, true, true, false);
  if (zk::filer::OpenWindowCount() != 2 ||
      zk::filer::Win(1).list.Count() != static_cast<size_t>(n) + 1) {
    state.SkipWithError("the windows did not open");
  }
  for (auto _ : state) zk::filer::CompareWindows(0);
  zk::ui::TextWinFreeAll();
  state.SetComplexityN(n);
}
BENCHMARK(BM_CompareWindows)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// One cursor key in a window on a big directory, drawn: Down, PgDn, Ctrl+PgDn (the
// last entry), Up, Ctrl+PgUp (the first) in turn. A key must cost the same at any size.
void BM_Keys(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string path = TreeFor(n);
  zk::filer::gSettings = zk::filer::DefaultSettings("C:\\", "C:\\");
  zk::platform::dos::internal::ClearDirCache();
  zk::filer::WindowsInit(zk::base::gScreen.rows);
  zk::filer::OpenFileWindow(path, zk::filer::kUserLimit, true, true, false);
  if (zk::filer::Win(0).list.Count() != static_cast<size_t>(n) + 1)
    state.SkipWithError("no window");
  const int16_t keys[] = {zk::base::kDown, zk::base::kPgDn, zk::base::kCtrlPgDn, zk::base::kUp,
                          zk::base::kCtrlPgUp};
  size_t k = 0;
  for (auto _ : state) {
    zk::filer::MoveCursor(keys[k]);
    k = (k + 1) % 5;
  }
  zk::ui::TextWinFreeAll();
}
BENCHMARK(BM_Keys)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The mark key (Ins) in a window on a big directory: the mark toggled, the marked totals
// shown, the cursor one down, drawn. It must cost what a cursor key costs at any size.
void BM_MarkKey(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string path = TreeFor(n);
  zk::filer::gSettings = zk::filer::DefaultSettings("C:\\", "C:\\");
  zk::platform::dos::internal::ClearDirCache();
  zk::filer::WindowsInit(zk::base::gScreen.rows);
  zk::filer::OpenFileWindow(path, zk::filer::kUserLimit, true, true, false);
  zk::filer::WinRecord& w = zk::filer::Win(0);
  if (w.list.Count() != static_cast<size_t>(n) + 1) state.SkipWithError("no window");
  // Half way down, so the totals are neither at the list's first nor its last entry.
  for (int i = 0; i < n / 2 / 20; ++i) zk::filer::MoveCursor(zk::base::kPgDn);
  for (auto _ : state) {
    zk::filer::ToggleMark();
    if (w.current == w.list.Last()) zk::filer::MoveCursor(zk::base::kCtrlPgUp);
  }
  zk::ui::TextWinFreeAll();
}
BENCHMARK(BM_MarkKey)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The trees are big: they go when the run ends.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gRoot.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(gRoot, ec);
  }
  return 0;
}
