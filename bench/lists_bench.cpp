// List boxes over long rings: filling, type-ahead searches and a directory listing.
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/keyboard.h"
#include "base/screen.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/filepick.h"
#include "ui/listbox.h"

namespace {

void Headless() {
  static bool done = false;
  if (done) return;
  setenv("ZKCONSOLE", "headless", 1);
  setenv("ZKMEM", "67108864", 1);
  zk::dos::ResetForTest();
  zk::con::internal::ConsoleResetForTest();
  zk::ScreenInit();
  done = true;
}

void Fill(zk::ListBox& list, int n) {
  list.dataSize = 35;
  zk::ListBoxInit(list, 20, 3, 41, 12);
  zk::ListBoxOpen(list);
  char text[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(text, sizeof text, "ENTRY%06d TXT", i);
    zk::ListBoxAppend(list, text, nullptr);
  }
  zk::ListBoxRewind(list);
}

void BM_ListFillAndClose(benchmark::State& state) {
  Headless();
  for (auto _ : state) {
    zk::ListBox list;
    Fill(list, static_cast<int>(state.range(0)));
    zk::ListBoxRedraw(list);
    zk::ListBoxClose(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListFillAndClose)->Arg(1000)->Arg(50000);

// A search for a text no entry has walks the whole ring once per key.
void BM_TypeAheadMiss(benchmark::State& state) {
  Headless();
  zk::ListBox list;
  Fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zk::gLastKey = 'Q';
    zk::ListBoxKey(list);
  }
  zk::ListBoxClose(list);
}
BENCHMARK(BM_TypeAheadMiss)->Arg(1000)->Arg(50000);

// Keys on a long list must not count the ring each time.
void BM_PageDownThroughLongList(benchmark::State& state) {
  Headless();
  zk::ListBox list;
  Fill(list, 50000);
  for (auto _ : state) {
    zk::gLastKey = zk::kPgDn;
    zk::ListBoxKey(list);
    if (list.redraw) zk::ListBoxRedraw(list);
    if (zk::ListBoxIndex(list) == 49999) zk::ListBoxRewind(list);
  }
  zk::ListBoxClose(list);
}
BENCHMARK(BM_PageDownThroughLongList);

void BM_FileListFill(benchmark::State& state) {
  Headless();
  const std::string root = "/tmp/zkbench-lists-" + std::to_string(getpid());
  const int n = static_cast<int>(state.range(0));
  std::filesystem::create_directories(root + "/D");
  char name[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "/D/F%06d.TXT", i);
    std::ofstream(root + name) << "x";
  }
  setenv("ZKDRIVES", ("C=" + root).c_str(), 1);
  zk::dos::ResetForTest();
  zk::ListBox list;
  list.dataSize = zk::kFileEntryData;
  zk::ListBoxInit(list, 36, 3, 41, 13);
  zk::ListBoxOpen(list);
  for (auto _ : state) {
    list.title = "C:\\D\\*.TXT";
    zk::FileListFill(list);
  }
  zk::ListBoxClose(list);
  std::filesystem::remove_all(root);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FileListFill)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
