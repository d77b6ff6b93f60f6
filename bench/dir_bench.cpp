// Listing and mapping big host directories to DOS names, and resolving through the cache.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace {

// One tree per run: /tmp/zkbench-dir-PID/N holds N files whose names all need aliases.
std::string gRoot;

std::string TreeFor(int n) {
  if (gRoot.empty()) {
    gRoot = "/tmp/zkbench-dir-" + std::to_string(getpid());
    std::filesystem::create_directories(gRoot + "/deep/a/b/c/d/e/f/g");
    // Old directory times, so the cache trusts them at once (fresh ones are listed again).
    struct timespec ts[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
    std::string d = gRoot;
    for (const char* c : {"", "/deep", "/a", "/b", "/c", "/d", "/e", "/f", "/g"}) {
      d += c;
      utimensat(AT_FDCWD, d.c_str(), ts, 0);
    }
    setenv("ZKDRIVES", ("C=" + gRoot).c_str(), 1);
    zk::platform::dos::ResetForTest();
  }
  std::string dir = gRoot + "/" + std::to_string(n);
  if (!std::filesystem::exists(dir)) {
    std::filesystem::create_directories(dir);
    char name[32];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(name, sizeof name, "/file%06d.txt", i);
      int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
  }
  return dir;
}

void BM_ListAndMap(benchmark::State& state) {
  std::string dir = TreeFor(int(state.range(0)));
  for (auto _ : state) {
    zk::platform::dos::internal::ClearDirCache();
    const zk::platform::dos::internal::DirMap* m = zk::platform::dos::internal::GetDirMap(dir);
    benchmark::DoNotOptimize(m);
    if (!m || m->entries.size() != size_t(state.range(0))) state.SkipWithError("listing failed");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ListAndMap)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Find first/next over the whole directory: listing plus a stat per entry.
void BM_FindAll(benchmark::State& state) {
  TreeFor(int(state.range(0)));
  std::string fileSpec = "C:\\" + std::to_string(state.range(0)) + "\\*.*";
  for (auto _ : state) {
    zk::platform::dos::internal::ClearDirCache();
    zk::platform::dos::FindState st;
    zk::platform::dos::FindEntry e;
    size_t count = 0;
    for (int rc = zk::platform::dos::FindFirst(fileSpec, zk::platform::dos::kAttrAllEntries, st, e);
         rc == zk::platform::dos::kOk; rc = zk::platform::dos::FindNext(st, e))
      ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The second search of a window (files after directories): the listing is cached, so this is
// the cost of the host facts alone.
void BM_FindAgain(benchmark::State& state) {
  TreeFor(int(state.range(0)));
  std::string fileSpec = "C:\\" + std::to_string(state.range(0)) + "\\*.*";
  zk::platform::dos::FindState st;
  zk::platform::dos::FindEntry e;
  zk::platform::dos::FindFirst(fileSpec, zk::platform::dos::kAttrAllEntries, st, e);
  for (auto _ : state) {
    size_t count = 0;
    for (int rc = zk::platform::dos::FindFirst(fileSpec, zk::platform::dos::kAttrDirectory, st, e);
         rc == zk::platform::dos::kOk; rc = zk::platform::dos::FindNext(st, e))
      ++count;
    benchmark::DoNotOptimize(count);
  }
}
BENCHMARK(BM_FindAgain)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A deep path resolved again: no directory may be listed a second time.
void BM_ResolveCached(benchmark::State& state) {
  TreeFor(10);
  std::string path = "C:\\DEEP\\A\\B\\C\\D\\E\\F\\G";
  zk::platform::dos::Resolved r;
  zk::platform::dos::Resolve(path, r);
  uint64_t before = zk::platform::dos::internal::gDirListings;
  for (auto _ : state) {
    zk::platform::dos::Resolve(path, r);
    benchmark::DoNotOptimize(r);
  }
  state.counters["listings"] = double(zk::platform::dos::internal::gDirListings - before);
}
BENCHMARK(BM_ResolveCached);

// A name looked up in the 100 000-entry directory, cached.
void BM_LookupInBigDir(benchmark::State& state) {
  TreeFor(100'000);
  zk::platform::dos::Resolved r;
  int i = 0;
  for (auto _ : state) {
    char name[40];
    std::snprintf(name, sizeof name, "C:\\100000\\FIL~%d.TXT", 1000 + (i++ % 9000));
    zk::platform::dos::Resolve(name, r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_LookupInBigDir);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot);
  return 0;
}
