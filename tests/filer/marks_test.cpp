// The marked totals a file window keeps, checked against a walk of its list after every way
// a mark is set or cleared and every way an entry comes or goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/screen.h"
#include "filer/entries.h"
#include "filer/fileops.h"
#include "filer/settings.h"
#include "filer/windows.h"
#include "platform/dos.h"
#include "support/tree.h"
#include "ui/textwin.h"

namespace zk::filer {
namespace {

// Checks the count and byte total that an entry list keeps against totals counted afresh by
// walking the list. One test opens a file window on a temporary tree and takes it through a table
// of steps, each starting from the marks the step before left, so the order of the table matters.
// After each step the walk must give the wanted totals, and the kept totals must equal the walk.
struct Totals {
  size_t count = 0;
  uint64_t bytes = 0;
  bool operator==(const Totals&) const = default;
};

Totals Walk(const EntryList& list) {
  Totals t;
  for (const Entry* e = list.head.next; e != &list.head; e = e->next) {
    if (e->Marked()) {
      ++t.count;
      t.bytes += e->size;
    }
  }
  return t;
}

// Gives null when no entry has the name, and the steps use the result unchecked, so a step may
// only name an entry listed at that moment.
Entry* Named(WinRecord& w, const std::string& name) {
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    if (e->FullName() == name) return e;
  }
  return nullptr;
}

TEST(MarkTotals, KeptTotalsAgreeWithAWalkAfterEveryMarkOperation) {
  zk::test::TempTree tree;
  tree.Write("A.TXT", std::string(1, 'a'));
  // Each size fills its own decimal place, so a total tells which files are marked: 4020 is D.DOC
  // and B.TXT, 4321 is all four.
  tree.Write("B.TXT", std::string(20, 'b'));
  tree.Write("C.BAT", std::string(300, 'c'));
  tree.Write("D.DOC", std::string(4000, 'd'));
  tree.Mkdir("SUB");
  tree.Write("OTHER/A.TXT", std::string(50, 'A'));
  tree.Write("OTHER/B.TXT", std::string(7, 'B'));
  setenv("ZKDRIVES", ("C=" + tree.Root()).c_str(), 1);
  setenv("ZKCONSOLE", "headless", 1);
  setenv("ZKMEM", "10000000", 1);
  dos::ResetForTest();
  ScreenInit();
  gSettings = DefaultSettings("C:\\", "C:\\");
  gSettings.confirmOverwrite = false;
  gSettings.unmarkAfterCopy = false;
  WindowsInit(25);
  ASSERT_TRUE(OpenFileWindow("C:\\", kUserLimit, true, true, false));
  WinRecord& w = Win(0);
  auto toggleOn = [&](const char* name) {
    // Looks the entry up when the step runs, not when the table is built, since copying and
    // reading again can replace entries.
    return [&w, name] {
      MoveToEntry(0, Named(w, name));
      ToggleMark();
    };
  };
  auto filter = [](const char* masks, int how) {
    return [masks, how] {
      gSettings.includeMasks = masks;
      SetMarks(0, how, true);
    };
  };
  struct Step {
    const char* what;
    std::function<void()> run;
    Totals want;
  };
  const Step steps[] = {
      {"the mark key on a directory", toggleOn("SUB"), {0, 0}},
      {"the mark key on a file", toggleOn("B.TXT"), {1, 20}},
      {"the mark key on another", toggleOn("D.DOC"), {2, 4020}},
      {"the mark key again: unmarked", toggleOn("B.TXT"), {1, 4000}},
      {"mark all", [] { SetMarks(0, kMarkAll, true); }, {4, 4321}},
      {"all or none, all marked: none", [] { SetMarks(0, kMarkAllOrNone, true); }, {0, 0}},
      {"all or none, none marked: all", [] { SetMarks(0, kMarkAllOrNone, true); }, {4, 4321}},
      {"unmark all", [] { SetMarks(0, kUnmarkAll, true); }, {0, 0}},
      {"by the filter's masks", filter("*.TXT", kMarkByFilter), {2, 21}},
      {"marked again: counted once", [&] { w.list.SetMark(Named(w, "A.TXT"), kMarked); }, {2, 21}},
      {"the head takes no mark", [&] { w.list.SetMark(&w.list.head, kMarked); }, {2, 21}},
      {"sorted by size",
       [] {
         gSettings.sortField = 4;
         SortWindow(0, false);
       },
       {2, 21}},
      {"a marked entry unlinked", [&] { w.list.Unlink(Named(w, "B.TXT")); }, {1, 1}},
      {"a directory made", [] { AddDirectoryEntry(0, "NEWDIR"); }, {1, 1}},
      {"another marked", toggleOn("D.DOC"), {2, 4001}},
      // A.TXT is listed marked at 1 byte; the copy over it brings 50 and leaves it unmarked.
      {"files copied over a marked entry",
       [] { ASSERT_TRUE(BranchFiles(kOpCopy, "C:\\OTHER\\", "C:\\")); },
       {1, 4000}},
      {"compared with another window",
       [] {
         ASSERT_TRUE(OpenFileWindow("C:\\OTHER\\", kUserLimit, true, true, false));
         // Window 0 is made current again after the second one opened, so that it is the one
         // compared with window 1. A.TXT and B.TXT, copied from there, match and end unmarked;
         // C.BAT at 300 and D.DOC at 4000 stand in window 0 alone and make 4300.
         gDesktop.current = 0;
         CompareWindows(1);
       },
       {2, 4300}},
      {"read again", [] { ReadDirectory(0, true, false, false); }, {0, 0}},
      {"read again with the filter's marks",
       [] {
         gSettings.autoSelect = true;
         gSettings.includeMasks = "*.BAT";
         ReadDirectory(0, true, true, false);
       },
       {1, 300}},
  };
  for (const Step& s : steps) {
    s.run();
    Totals kept{w.list.MarkedCount(), w.list.MarkedBytes()};
    // Both checks are needed: the first catches a wrong mark, the second a kept total that did not
    // follow the marks.
    EXPECT_EQ(Walk(w.list), s.want) << s.what;
    EXPECT_TRUE(kept == Walk(w.list))
        << s.what << ": kept " << kept.count << " files, " << kept.bytes << " bytes";
  }
  // The other window of the comparison: its matches unmarked, nothing of its own differs.
  EXPECT_EQ(Walk(Win(1).list), (Totals{0, 0}));
  EXPECT_EQ(Win(1).list.MarkedCount(), 0u);
  // C.BAT is still marked here, so clearing must bring the totals down from 1 file and 300 bytes
  // to zero.
  w.list.Clear();
  EXPECT_EQ(w.list.MarkedCount(), 0u);
  EXPECT_EQ(w.list.MarkedBytes(), 0u);
  ui::TextWinFreeAll();
  unsetenv("ZKMEM");
  dos::ResetForTest();
}

}  // namespace
}  // namespace zk::filer
