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

// Each benchmark here calls this first; the static flag makes later calls return at once, so the
// screen is set up once per process.
void Headless() {
  static bool done = false;
  if (done) return;
  setenv("ZKCONSOLE", "headless", 1);
  setenv("ZKMEM", "67108864", 1);
  zk::platform::dos::ResetForTest();
  zk::platform::con::internal::ConsoleResetForTest();
  zk::base::ScreenInit();
  done = true;
}

// Leaves the list open and rewound; the caller must close it with ListBoxClose.
void Fill(zk::ui::ListBox& list, int n) {
  list.dataSize = 35;
  zk::ui::ListBoxInit(list, 20, 3, 41, 12);
  zk::ui::ListBoxOpen(list);
  char text[32];
  for (int i = 0; i < n; ++i) {
    // Index 42 gives "ENTRY000042 TXT", 15 characters. Each text starts with E and none holds a Q,
    // which BM_TypeAheadMiss relies on.
    std::snprintf(text, sizeof text, "ENTRY%06d TXT", i);
    zk::ui::ListBoxAppend(list, text, nullptr);
  }
  zk::ui::ListBoxRewind(list);
}

void BM_ListFillAndClose(benchmark::State& state) {
  Headless();
  for (auto _ : state) {
    // Declared inside the loop, so each pass times opening, filling, drawing and closing a new
    // list.
    zk::ui::ListBox list;
    Fill(list, static_cast<int>(state.range(0)));
    zk::ui::ListBoxRedraw(list);
    zk::ui::ListBoxClose(list);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListFillAndClose)->Arg(1000)->Arg(50000);

// A search for a text no entry has walks the whole ring once per key.
void BM_TypeAheadMiss(benchmark::State& state) {
  Headless();
  zk::ui::ListBox list;
  Fill(list, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zk::base::gKeyboard.lastKey = 'Q';
    zk::ui::ListBoxKey(list);
  }
  zk::ui::ListBoxClose(list);
}
BENCHMARK(BM_TypeAheadMiss)->Arg(1000)->Arg(50000);

// Keys on a long list must not count the ring each time.
void BM_PageDownThroughLongList(benchmark::State& state) {
  Headless();
  zk::ui::ListBox list;
  Fill(list, 50000);
  for (auto _ : state) {
    zk::base::gKeyboard.lastKey = zk::base::kPgDn;
    zk::ui::ListBoxKey(list);
    if (list.redraw) zk::ui::ListBoxRedraw(list);
    // Counted from 0, 49999 is the last of the 50000 entries; going back to the top there leaves
    // the next PgDn somewhere to move.
    if (zk::ui::ListBoxIndex(list) == 49999) zk::ui::ListBoxRewind(list);
  }
  zk::ui::ListBoxClose(list);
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
    // The temporary stream closes at the end of the statement, so one file is open at a time.
    std::ofstream(root + name) << "x";
  }
  setenv("ZKDRIVES", ("C=" + root).c_str(), 1);
  // The reset in Headless came before C: was mapped to this tree, so it is repeated after the new
  // ZKDRIVES.
  zk::platform::dos::ResetForTest();
  zk::ui::ListBox list;
  list.dataSize = zk::ui::kFileEntryData;
  zk::ui::ListBoxInit(list, 36, 3, 41, 13);
  zk::ui::ListBoxOpen(list);
  for (auto _ : state) {
    // The call below takes just the list, so the path and pattern travel in the title; C:\D is the
    // folder filled above.
    list.title = "C:\\D\\*.TXT";
    zk::ui::FileListFill(list);
  }
  zk::ui::ListBoxClose(list);
  std::filesystem::remove_all(root);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FileListFill)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
