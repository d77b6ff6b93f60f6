// Entry lists: the wildcard match, the comb sort, size texts and the selection filter.
#include <gtest/gtest.h>

#include "filer/entries.h"
#include "filer/windows.h"
#include "platform/dos.h"

namespace zk::filer {
namespace {

// Checks entry lists piece by piece: mask matching, size texts, the selection filter, sorting, the
// memory charge of each insert, and the position lookup on a window. The lists are circular, with
// the head as sentinel, so a walk ends when it meets the head again. The sort tests build a small
// fixed list and compare its order as one string; the position test compares each lookup with a
// plain walk. Budget tests set ZKMEM first and then reset the dos layer.
struct MatchCase {
  const char* masks;
  const char* name;
  bool match;
};

TEST(Wildcard, MasksMatchAsTheFileManagerDoes) {
  // A mask without a dot leaves the extension open, so "A" takes A.TXT, while "A." asks for an
  // empty extension and refuses it. The pair "*C" with ABC and ABCD shows that text after a star
  // must still reach the end of the name.
  const MatchCase cases[] = {
      {"*.BAK;*.TMP", "X.BAK", true},
      {"*.BAK;*.TMP", "Y.TMP", true},
      {"*.BAK;*.TMP", "Z.TXT", false},
      {"A*", "ABC.TXT", true},
      {"*B*.*", "ABC.X", true},
      {"?B.C", "AB.CD", false},
      {"?B.C", "AB.C", true},
      {"*.*", "README", true},
      {"*.TXT", "readme.txt", true},
      {"", "A.B", false},
      {"*C", "ABC", true},
      {"*C", "ABCD", false},
      {"READ*.*", "README.TXT", true},
      {"R?AD*", "READ", true},
      {"*.T?T", "A.TXT", true},
      {"*.T?T", "A.TX", false},
      {"A", "A.TXT", true},
      {"A.", "A.TXT", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(WildcardMatch(c.masks, c.name), c.match) << c.masks << " vs " << c.name;
  }
}

// The key is year, month, day, hour and minute in two digits each; its first six characters become
// the date, so 9203011200 gives 920301.
std::unique_ptr<Entry> MakeEntry(const std::string& name, const std::string& ext, uint64_t size,
                                 const std::string& key, bool dir = false) {
  auto e = std::make_unique<Entry>();
  e->name = name;
  e->ext = ext;
  e->size = size;
  e->sizeText = dir ? "  <DIR>" : SizeText(size);
  e->sortKey = key;
  e->date = key.substr(0, 6);
  return e;
}

// A space follows every name, the last one too, so expected strings must end in a space.
std::string Order(EntryList& list) {
  std::string s;
  for (Entry* e = list.First(); e != &list.head; e = e->next) s += e->FullName() + " ";
  return s;
}

// A fresh list in the order a directory read leaves it: "..", directories, files.
void Fill(EntryList& list) {
  Entry* at = &list.head;
  auto add = [&](std::unique_ptr<Entry> e) {
    // The raw pointer is taken before the move empties the unique_ptr; stepping the insertion
    // point to it keeps the entries in the order they are added.
    Entry* raw = e.get();
    ASSERT_TRUE(list.InsertAfter(at, std::move(e)));
    at = raw;
  };
  add(MakeEntry("..", "", 0, "9001011200", true));
  add(MakeEntry("ZETA", "", 0, "9101011200", true));
  add(MakeEntry("ALPHA", "", 0, "9201011200", true));
  add(MakeEntry("B", "TXT", 300, "9203011200"));
  add(MakeEntry("A", "DOC", 20, "9201011200"));
  add(MakeEntry("C", "BAT", 1000, "9102011200"));
  add(MakeEntry("AB", "BAT", 5, "9305011200"));
}

TEST(Sort, DirectoriesAndFilesSortApartWithParentFirst) {
  setenv("ZKMEM", "1000000", 1);
  dos::ResetForTest();
  struct Row {
    int type;
    const char* order;
  };
  // Even types ascend and the odd type below each descends: 2 and 1 by name, 4 and 3 by extension,
  // 6 and 5 by date key, 8 and 7 by size. Ties fall to the name in the same direction, so type 3
  // puts C.BAT before AB.BAT.
  const Row rows[] = {
      {2, ".. ALPHA ZETA A.DOC AB.BAT B.TXT C.BAT "},
      {1, ".. ZETA ALPHA C.BAT B.TXT AB.BAT A.DOC "},
      {4, ".. ALPHA ZETA AB.BAT C.BAT A.DOC B.TXT "},
      {3, ".. ZETA ALPHA B.TXT A.DOC C.BAT AB.BAT "},
      {6, ".. ZETA ALPHA C.BAT A.DOC B.TXT AB.BAT "},
      {5, ".. ALPHA ZETA AB.BAT B.TXT A.DOC C.BAT "},
      // Directories all show "  <DIR>": equal sizes, so their names decide.
      {8, ".. ALPHA ZETA AB.BAT A.DOC B.TXT C.BAT "},
      {7, ".. ZETA ALPHA C.BAT B.TXT A.DOC AB.BAT "},
  };
  for (const Row& r : rows) {
    EntryList list;
    Fill(list);
    SortEntries(list, r.type);
    EXPECT_EQ(Order(list), r.order) << "type " << r.type;
    // The forward walk proves only the next links; counting back through prev shows that the sort
    // relinked both directions.
    size_t back = 0;
    for (Entry* e = list.Last(); e != &list.head; e = e->prev) ++back;
    EXPECT_EQ(back, list.Count());
  }
}

TEST(Sort, OnlyParentStaysAlone) {
  EntryList list;
  ASSERT_TRUE(list.InsertAfter(&list.head, MakeEntry("..", "", 0, "9001011200", true)));
  SortEntries(list, 2);
  EXPECT_EQ(Order(list), ".. ");
}

TEST(SizeText, FitsSevenColumnsAndOrdersSizes) {
  EXPECT_EQ(SizeText(0), "      0");
  EXPECT_EQ(SizeText(9999999), "9999999");
  // Eight digits no longer fit, so the size is divided by 1024 and cut down: 9765.6 becomes 9765K.
  EXPECT_EQ(SizeText(10000000), "  9765K");
  // In K this would be 5242880K, eight characters, hence the step to M.
  EXPECT_EQ(SizeText(5ull << 30), "  5120M");
  EXPECT_EQ(SizeText(uint64_t(1) << 50).size(), 7u);
}

TEST(SelectionFilter, EachRuleClearsTheMark) {
  Entry e;
  e.name = "REPORT";
  e.ext = "TXT";
  e.date = "921221";
  e.attrText = "---A";
  e.sizeText = "    100";
  SelectionFilter f;
  EXPECT_EQ(FilterMark(e, f, "921221"), kMarked);
  // Every case starts again from the plain filter, so a cleared mark can come only from the one
  // rule set.
  SelectionFilter g = f;
  g.include = "*.DOC";
  EXPECT_EQ(FilterMark(e, g, "921221"), kUnmarked);
  g = f;
  g.exclude = "REP*";
  EXPECT_EQ(FilterMark(e, g, "921221"), kUnmarked);
  g = f;
  g.fromDate = "921222";
  EXPECT_EQ(FilterMark(e, g, "921221"), kUnmarked);
  g = f;
  g.toDate = "921220";
  EXPECT_EQ(FilterMark(e, g, "921221"), kUnmarked);
  g = f;
  g.todayOnly = true;
  EXPECT_EQ(FilterMark(e, g, "921222"), kUnmarked);
  EXPECT_EQ(FilterMark(e, g, "921221"), kMarked);
  g = f;
  g.archiveOnly = true;
  e.attrText = "----";
  EXPECT_EQ(FilterMark(e, g, "921221"), kUnmarked);
  e.sizeText = "  <DIR>";
  EXPECT_EQ(FilterMark(e, f, "921221"), kUnmarked);
}

TEST(EntryList, EntriesAreChargedToTheMemoryBudget) {
  setenv("ZKMEM", "200", 1);
  dos::ResetForTest();
  EntryList list;
  EXPECT_TRUE(list.InsertAfter(&list.head, std::make_unique<Entry>()));
  EXPECT_TRUE(list.InsertAfter(&list.head, std::make_unique<Entry>()));
  EXPECT_TRUE(list.InsertAfter(&list.head, std::make_unique<Entry>()));
  // The refused insert must leave the list at three entries. If charges are equal, an entry costs
  // between 50 and 66 units.
  EXPECT_FALSE(list.InsertAfter(&list.head, std::make_unique<Entry>()));
  EXPECT_EQ(list.Count(), 3u);
  list.Clear();
  EXPECT_EQ(dos::MemoryInUse(), 0u);
  unsetenv("ZKMEM");
  dos::ResetForTest();
}

// The window remembers the last position asked for; edits and sorts must not leave it
// answering with a stale place.
TEST(Position, IndexAgreesWithAWalkAcrossMovesEditsAndSorts) {
  setenv("ZKMEM", "100000000", 1);
  dos::ResetForTest();
  WinRecord w;
  Entry* at = &w.list.head;
  for (int i = 0; i < 20000; ++i) {
    // 7919 shares no factor with 20000, so all names differ but come scrambled: F0, F7919, F15838,
    // F3757. The later sort therefore has real work and one possible result.
    std::string n = std::to_string((i * 7919) % 20000);
    auto e = MakeEntry("F" + n, "", static_cast<uint64_t>(i), "9201011200");
    Entry* raw = e.get();
    ASSERT_TRUE(w.list.InsertAfter(at, std::move(e)));
    at = raw;
  }
  auto walk = [&](const Entry* e) {
    int i = 0;
    for (const Entry* x = w.list.First(); x != &w.list.head; x = x->next, ++i) {
      if (x == e) return i;
    }
    return -1;
  };
  // The caller keeps n below the count; a larger one would run through the head and round again.
  auto nth = [&](int n) {
    Entry* e = w.list.First();
    while (n-- > 0) e = e->next;
    return e;
  };
  auto check = [&](const Entry* e, const char* what) { ASSERT_EQ(IndexOf(w, e), walk(e)) << what; };
  EXPECT_EQ(w.list.Count(), 20000u);
  // The order matters, since each lookup leaves a remembered place for the next: short steps, long
  // jumps and steps backwards all follow one another.
  for (int i : {0, 1, 2, 30, 10000, 10001, 9980, 19999, 19998, 5000, 4900}) check(nth(i), "moves");
  check(&w.list.head, "head");
  Entry stranger;
  check(&stranger, "not in the list");
  // Entries before and at the remembered one go; one is added in front.
  check(nth(8000), "remember");
  w.list.Unlink(nth(10));
  // Same entry as before, one place lower because index 10 went.
  check(nth(7999), "after an unlink before it");
  Entry* gone = nth(7999);
  w.list.Unlink(gone);
  // The successor has moved up into the place of the removed entry, so a remembered index alone
  // would not show the change.
  check(nth(7999), "after the remembered one went");
  ASSERT_TRUE(w.list.InsertAfter(&w.list.head, MakeEntry("NEW", "", 1, "9201011200")));
  check(nth(8000), "after an insert in front");
  EXPECT_EQ(w.list.Count(), 19999u);
  SortEntries(w.list, 2);
  for (int i : {8000, 8001, 100, 19998}) check(nth(i), "after a sort");
  w.list.Clear();
  EXPECT_EQ(w.list.Count(), 0u);
  EXPECT_EQ(IndexOf(w, &w.list.head), -1);
}

}  // namespace
}  // namespace zk::filer
