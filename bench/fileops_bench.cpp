// File operations of the DOS machine beside the host's cp, rm and find in the same run:
// 2 000 files of 4 KiB copied and deleted in an empty directory and in one of 10 000
// long-named files, one 1 GiB file copied, and a directories-only scan of a big tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

namespace dos = zk::platform::dos;
namespace fs = std::filesystem;

// Times copying, deleting and directory scanning through the DOS layer and, beside each, a host
// command doing comparable work on the same files. Drive C: is mapped to a temporary root, so
// C:\SRC and the host's SRC are one directory. Files are prepared through host calls while the
// timer is paused or before the loop, and the DOS layer is reset before its timed part. The host
// figures include starting a shell and the command. The root is deleted when the program ends.
constexpr int kFiles = 2000;
constexpr int kCrowd = 10'000;

std::string gRoot;

// The first call builds the source files and maps the drive; later calls only return the path.
// Everything else here reaches the tree through it, so the setup comes first.
const std::string& Root() {
  if (gRoot.empty()) {
    gRoot = "/tmp/zkbench-ops-" + std::to_string(getpid());
    fs::create_directories(gRoot + "/SRC");
    std::string block(4096, 'd');
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/SRC/F%05d.DAT", i);
      std::ofstream(gRoot + name, std::ios::binary) << block;
    }
    setenv("ZKDRIVES", ("C=" + gRoot).c_str(), 1);
    dos::ResetForTest();
  }
  return gRoot;
}

// A fresh target directory, empty or holding the crowd of long names another program made.
void FreshTarget(bool crowded) {
  fs::remove_all(Root() + "/DST");
  fs::create_directories(Root() + "/DST");
  if (crowded) {
    // These names have blanks, more than eight characters before the dot and a four-letter
    // extension, so none fits the DOS 8.3 form.
    for (int i = 0; i < kCrowd; ++i)
      std::ofstream(Root() + "/DST/a long file name made elsewhere " + std::to_string(i) + ".text");
  }
  dos::ResetForTest();
}

std::string Name(const char* dir, int i) {
  char name[40];
  std::snprintf(name, sizeof name, "C:\\%s\\F%05d.DAT", dir, i);
  return name;
}

// Aborts on a non-zero status, so a host command that failed at once cannot pass for a fast one.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

void BM_CopyFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshTarget(state.range(0) != 0);
    state.ResumeTiming();
    for (int i = 0; i < kFiles; ++i)
      if (dos::CopyFile(Name("SRC", i), Name("DST", i)) != dos::kOk)
        state.SkipWithError("copy failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CopyFiles)
    ->ArgName("crowded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_CpFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshTarget(state.range(0) != 0);
    state.ResumeTiming();
    // The option -p also keeps mode, owner and times where permitted, which is part of the work
    // measured.
    Shell("cp -p " + Root() + "/SRC/* " + Root() + "/DST/");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_CpFiles)
    ->ArgName("crowded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void FillTarget(bool crowded) {
  FreshTarget(crowded);
  Shell("cp " + Root() + "/SRC/* " + Root() + "/DST/");
  // FreshTarget has already reset the layer, but cp has added files behind its back since then.
  dos::ResetForTest();
}

// As DEL does it: one search for the mask, then one delete by name each.
void BM_DeleteFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FillTarget(state.range(0) != 0);
    state.ResumeTiming();
    dos::FindState st;
    dos::FindEntry e;
    std::vector<std::string> names;
    // All names are collected before the first delete, so the search does not run over a directory
    // that is changing.
    for (int rc = dos::FindFirst("C:\\DST\\F*.DAT", 0, st, e); rc == dos::kOk;
         rc = dos::FindNext(st, e))
      names.push_back("C:\\DST\\" + e.name);
    for (const std::string& n : names)
      if (dos::DeleteFile(n) != dos::kOk) state.SkipWithError("delete failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_DeleteFiles)
    ->ArgName("crowded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RmFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FillTarget(state.range(0) != 0);
    state.ResumeTiming();
    // The shell's pattern matches the numbered files only; the crowd begins with a small "a" and
    // stays.
    Shell("rm -f " + Root() + "/DST/F*.DAT");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_RmFiles)
    ->ArgName("crowded")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One big file with data throughout (no holes to skip).
void BigFile() {
  std::string path = Root() + "/BIG.DAT";
  if (fs::exists(path)) return;
  std::string block(1 << 20, 0);
  // The bytes start 7, 138, 13 (269 - 256). As 131 is odd, every 256 bytes run through all values,
  // so no long stretch of zeros arises.
  for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 131 + 7);
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < 1024; ++i) out.write(block.data(), std::streamsize(block.size()));
}

void BM_CopyOneGiB(benchmark::State& state) {
  BigFile();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, later iterations would overwrite an existing file instead of creating one.
    fs::remove(Root() + "/BIG2.DAT");
    dos::ResetForTest();
    state.ResumeTiming();
    if (dos::CopyFile("C:\\BIG.DAT", "C:\\BIG2.DAT") != dos::kOk)
      state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(state.iterations() * (int64_t(1) << 30));
}
BENCHMARK(BM_CopyOneGiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CpOneGiB(benchmark::State& state) {
  BigFile();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(Root() + "/BIG2.DAT");
    state.ResumeTiming();
    Shell("cp " + Root() + "/BIG.DAT " + Root() + "/BIG2.DAT");
  }
  state.SetBytesProcessed(state.iterations() * (int64_t(1) << 30));
}
BENCHMARK(BM_CpOneGiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20 000 directories (200 of 100) holding 200 000 files, scanned for directories only.
void Tree() {
  std::string top = Root() + "/TREE";
  if (fs::exists(top)) return;
  for (int a = 0; a < 200; ++a) {
    std::string d1 = top + "/D" + std::to_string(a);
    for (int b = 0; b < 100; ++b) {
      std::string d2 = d1 + "/E" + std::to_string(b);
      fs::create_directories(d2);
      for (int f = 0; f < 10; ++f) std::ofstream(d2 + "/file" + std::to_string(f) + ".txt");
    }
  }
}

// Counts every directory below the given one, not that one itself. The parameter shares its name
// with the namespace alias, but a name before :: is looked up among namespaces and types only, so
// dos::ListDirectories still works.
void Scan(const std::string& dos, size_t& count) {
  std::vector<dos::DirListEntry> dirs;
  if (dos::ListDirectories(dos, dirs) != dos::kOk) return;
  for (const dos::DirListEntry& d : dirs) {
    ++count;
    // A link is counted but not entered, so a link back to a parent cannot make the recursion
    // endless.
    if (!d.link) Scan(dos + "\\" + d.name, count);
  }
}

void BM_ScanDirectories(benchmark::State& state) {
  Tree();
  for (auto _ : state) {
    state.PauseTiming();
    dos::ResetForTest();
    state.ResumeTiming();
    size_t count = 0;
    Scan("C:\\TREE", count);
    // 200 directories D plus 200 * 100 directories E make 20 200. Scan returns silently when a
    // listing fails, so this check is what reveals a short scan.
    if (count != 20'200) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ScanDirectories)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindTypeD(benchmark::State& state) {
  Tree();
  for (auto _ : state) Shell("find " + Root() + "/TREE -type d > /dev/null");
}
BENCHMARK(BM_FindTypeD)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Cleanup {
  // Runs during static destruction, as BENCHMARK_MAIN supplies main. It is defined after gRoot and
  // therefore destroyed before it, so the path is still valid here.
  ~Cleanup() {
    if (!gRoot.empty()) fs::remove_all(gRoot);
  }
} gCleanup;

}  // namespace

BENCHMARK_MAIN();
