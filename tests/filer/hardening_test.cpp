// The file manager as outside testing met it: budgets, big directories, odd windows.
#include <gtest/gtest.h>

#include <utime.h>

#include <fstream>
#include <map>

#include "filer/entries.h"
#include "platform/dos.h"
#include "support/budget.h"
#include "support/run.h"
#include "support/spawn.h"
#include "tests/filer/filer_run.h"

namespace {

using zk::test::RunFiler;
using zk::test::RunResult;
using zk::test::TempTree;

// Runs the file manager on small temporary directory trees and checks what a user would see. Most
// tests give a key script to a fresh run of the program, take exit code 124 to mean that the
// script ran out with the program still up, and then search rows of the last screen. Sorting and
// the date filter are also called directly on entries built in memory. The runs of one test share
// a tree, so files left by one run can reach the next.
TEST(FilerBudget, EveryKeyScriptEndsAtEveryMemoryBudget) {
  TempTree tree;
  tree.Mkdir("WORK/SUB");
  tree.Write("WORK/A.TXT", "a");
  const char* scripts[] = {
      "Enter\nF10\nDown\n",  // an empty menu bar once ended on the Down for ever
      "F10\nRight\nRight\nDown\nEnter\n",
      "Alt+F\nDown\n",
      "F1\nEsc\nF9\n",
      "Ctrl+F8\nF3\nEnter\n",
  };
  std::vector<std::string> budgets = {"5999", "9000", "64K", "1M"};
  for (int b = 0; b <= 16000; b += 500) budgets.push_back(std::to_string(b));
  const std::string exe = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
  for (const char* keys : scripts) {
    for (const std::string& budget : budgets) {
      int code = zk::test::RunWithBudget(tree, exe, tree.Root(), keys, budget);
      // Only an end by the alarm signal counts as a hang, 142 where SIGALRM is 14. A run that
      // gives up with another code passes: the test asks for an end, not for success.
      EXPECT_NE(code, 128 + SIGALRM) << "hung at ZKMEM=" << budget << " on " << keys;
    }
  }
}

// A layout file of file windows, as the program writes it at its end.
void WriteLayout(const TempTree& tree, const std::vector<std::string>& paths) {
  std::string raw;
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string rec(170, '\0');
    rec[0] = static_cast<char>(i);
    rec[2] = 2;
    rec[6] = static_cast<char>(paths[i].size());
    rec.replace(7, paths[i].size(), paths[i]);
    rec[168] = 1;
    raw += rec;
  }
  tree.Write("WORK/ZKF.WIN", raw);
}

// GONE is never created, so the saved window opens on a path that does not exist and can list only
// the way up. Each Enter climbs one level: one reaches GONE, two reach the root, where the real
// WORK shows.
TEST(FilerWindows, AVanishedDirectoryStillLeadsBackToItsParent) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("HERE.TXT", "x");
  WriteLayout(tree, {"C:\\GONE\\DEEP\\"});
  struct Row {
    std::string keys;
    std::string title;
    std::string firstEntry;
  } rows[] = {
      {"", "C:\\GONE\\DEEP\\", " ..             <DIR> 01/01/80"},
      {"Enter\n", "C:\\GONE\\", " ..             <DIR> 01/01/80"},
      {"Enter\nEnter\n", "C:\\═", " WORK"},
  };
  for (const Row& r : rows) {
    RunResult got = RunFiler(tree, r.keys, {"C:\\WORK"}, tree.Root());
    ASSERT_EQ(got.exitCode, 124) << got.output;
    EXPECT_NE(got.screen.Row(2).find(r.title), std::string::npos) << r.keys << got.screen.Text();
    // Position 0 ties the entry to the left frame of row 3, so it must be the first one listed; a
    // match further along the row fails.
    EXPECT_EQ(got.screen.Row(3).find("║" + r.firstEntry), 0u) << r.keys << got.screen.Text();
  }
}

std::string SortedOrder(const std::vector<std::string>& names, int type) {
  zk::filer::EntryList list;
  // The list is a ring closed by its head: inserting after the last added entry keeps the order of
  // the names, and the walk below stops back at the head.
  zk::filer::Entry* at = &list.head;
  for (const std::string& n : names) {
    auto e = std::make_unique<zk::filer::Entry>();
    size_t dot = n.find('.');
    e->name = n.substr(0, dot);
    e->ext = dot == std::string::npos ? "" : n.substr(dot + 1);
    e->size = 5;
    e->sizeText = zk::filer::SizeText(5);
    e->sortKey = "199201011200";
    e->date = "920101";
    zk::filer::Entry* raw = e.get();
    EXPECT_TRUE(list.InsertAfter(at, std::move(e)));
    at = raw;
  }
  zk::filer::SortEntries(list, type);
  std::string out;
  for (zk::filer::Entry* e = list.First(); e != &list.head; e = e->next) out += e->FullName() + " ";
  return out;
}

// By name, A comes before A-, so type 2 puts A.X first. By date or size everything ties and the
// extension decides; for the two X entries the full names are then compared, and the hyphen sorts
// before the dot, so A-.X leads. Type 1 reverses the names and, among the equal README names, the
// extensions too.
TEST(FilerSort, EqualKeysGoOnToTheExtensionAndTheFullName) {
  setenv("ZKMEM", "1000000", 1);
  // The budget is set before the reset so that the fresh state starts from it. Both steps are
  // undone at the end, or later tests in this process would inherit the budget.
  zk::platform::dos::ResetForTest();
  std::vector<std::string> names = {"README.TXT", "README.BAT", "A-.X",
                                    "README",     "A.X",        "README.DOC"};
  // type: 2 name, 6 date, 8 size (all dates and sizes equal), 1 name descending.
  struct Row {
    int type;
    const char* order;
  } rows[] = {
      {2, "A.X A-.X README README.BAT README.DOC README.TXT "},
      {6, "README README.BAT README.DOC README.TXT A-.X A.X "},
      {8, "README README.BAT README.DOC README.TXT A-.X A.X "},
      {1, "README.TXT README.DOC README.BAT README A-.X A.X "},
  };
  for (const Row& r : rows) {
    // Whatever order the directory gave them in, the result is the same.
    for (size_t turn = 0; turn < names.size(); ++turn) {
      std::vector<std::string> start(names.begin() + turn, names.end());
      start.insert(start.end(), names.begin(), names.begin() + turn);
      EXPECT_EQ(SortedOrder(start, r.type), r.order) << "type " << r.type << " turn " << turn;
    }
  }
  unsetenv("ZKMEM");
  zk::platform::dos::ResetForTest();
}

void StampYear(const std::string& path, int year) {
  struct tm tm {};
  // The tm structure counts years from 1900 and months from 0, so 2026 becomes 126 and month 2 is
  // March.
  tm.tm_year = year - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 1;
  tm.tm_hour = 10;
  struct utimbuf times;
  times.actime = times.modtime = timegm(&tm);
  utime(path.c_str(), &times);
}

// Two digits alone would give 05, 26, 99, with OLD last; in full, 1999 comes first, then 2005 and
// 2026.
TEST(FilerSort, YearsCompareInFullInTheDateSortAndTheSelectionFilter) {
  TempTree tree;
  tree.Mkdir("WORK");
  for (auto [name, year] : {std::pair{"NEW.TXT", 2026}, {"OLD.TXT", 1999}, {"MID.TXT", 2005}}) {
    tree.Write(name, "x");
    StampYear(tree.Path(name), year);
  }
  // By date, ascending: the display keeps two-digit years.
  RunResult r = RunFiler(tree, "Shift+F3\nDown\nDown\nEnter\n", {"C:\\WORK"}, tree.Root());
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(4).find("OLD      TXT       1 01/03/99"), std::string::npos)
      << r.screen.Text();
  EXPECT_NE(r.screen.Row(5).find("MID"), std::string::npos) << r.screen.Text();
  EXPECT_NE(r.screen.Row(6).find("NEW      TXT       1 01/03/26"), std::string::npos)
      << r.screen.Text();

  zk::filer::Entry e;
  e.name = "NEW";
  e.ext = "TXT";
  e.sizeText = zk::filer::SizeText(1);
  e.sortKey = "202603011000";
  e.date = "260301";
  // The entry is dated 1 March 2026. From 900101 it is marked, as 90 means 1990 and 000000 sets no
  // upper limit; up to 991231 it is not, as 2026 lies after 1999. Comparing two digits would
  // reverse both answers. The single day 260301 marks it, so both ends are included.
  struct Row {
    const char* from;
    const char* to;
    uint8_t mark;
  } rows[] = {
      {"900101", "000000", zk::filer::kMarked}, {"000000", "991231", zk::filer::kUnmarked},
      {"260301", "260301", zk::filer::kMarked}, {"050101", "251231", zk::filer::kUnmarked},
      {"050101", "301231", zk::filer::kMarked},
  };
  for (const Row& row : rows) {
    zk::filer::SelectionFilter f;
    f.fromDate = row.from;
    f.toDate = row.to;
    EXPECT_EQ(zk::filer::FilterMark(e, f, "921221"), row.mark) << row.from << "-" << row.to;
  }
}

TEST(FilerKeys, TheKeyBarShowsAsManyUserKeysAsFitAndAlwaysF10) {
  TempTree tree;
  tree.Mkdir("WORK");
  // Four more user keys shown (six in all), then two: the bar keeps F10 either way.
  struct Row {
    std::string keys;
    std::vector<std::string> shown;
    std::string gone;
  } rows[] = {
      {"Alt+O\nU\nF10\nDown\nF10\nDown\nF10\nDown\nF10\nEnter\n",
       {"Shift+F9=Rename", "F10=Menu"},
       "Alt+F6="},
      {"Alt+O\nU\nF10\nDown\nF10\nEnter\n", {"Shift+F6=Move", "F10=Menu"}, "Shift+F9="},
  };
  for (const Row& r : rows) {
    // Settings saved by the first row's run would otherwise carry over into the second. On the
    // first pass there is no file, which remove accepts without an error.
    std::filesystem::remove(tree.Path("WORK/ZKF30.CNF"));
    RunResult got = RunFiler(tree, r.keys, {"C:\\WORK"}, tree.Root());
    ASSERT_EQ(got.exitCode, 124) << got.output;
    std::string bar = got.screen.Row(25);
    for (const std::string& k : r.shown) EXPECT_NE(bar.find(k), std::string::npos) << bar;
    EXPECT_EQ(bar.find(r.gone), std::string::npos) << bar;
  }
}

TEST(FilerKeys, AFieldReachedByItsHotLetterKeepsItsValueFreeOfBlanks) {
  TempTree tree;
  tree.Mkdir("WORK");
  // The cursor stands at column 4 of the include field when Alt+X jumps to the exclude
  // field; the dialog opened again shows what was stored.
  RunResult r =
      RunFiler(tree, "Alt+F3\nEnd\nAlt+X\ntext *.BAK\nEnter\nAlt+F3\n", {"C:\\WORK"}, tree.Root());
  ASSERT_EQ(r.exitCode, 124) << r.output;
  // The bracket right before *.BAK is the point: padding up to the old cursor column would show
  // blanks there.
  EXPECT_TRUE(r.screen.Contains("Exclude files..........[*.BAK ")) << r.screen.Text();
}

TEST(FilerLanguage, NorwegianBringsTheNordicCodePageUnlessZkcodepageNamesOne) {
  TempTree tree;
  tree.Mkdir("WORK");
  // The common settings with the language NO.
  tree.Write("WORK/ZK_30.CNF", std::string("\x02NO\x01\x00\x00\x00\x00\x01\x00\x08\x00", 12));
  // The letter ø is byte 9B in code page 865, and the same byte is the cent sign in 437, which is
  // why the third row expects that sign.
  struct Row {
    std::string page;
    std::string shown;
  } rows[] = {
      {"", "Kjør"},  // a host locale of code page 437
      {"865", "Kjør"},
      {"437", "Kj¢r"},  // the page the user named stays
  };
  for (const Row& r : rows) {
    std::map<std::string, std::string> env = {
        {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
        {"ZKCLOCK", "1992-12-21T12:00:00"},
        {"ZKCODEPAGE", r.page},
        {"LANG", "C"},
        {"LC_ALL", ""},
        {"LC_CTYPE", ""},
        {"ZKPATH", ""},
        {"TZ", "UTC"}};
    RunResult got = zk::test::RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"},
                                         env, tree.Root(), "Alt+F\n");
    ASSERT_EQ(got.exitCode, 124) << got.output;
    EXPECT_TRUE(got.screen.Contains("│ " + r.shown + " ")) << "ZKCODEPAGE=" << r.page << "\n"
                                                           << got.screen.Text();
  }
}

TEST(FilerMouse, AZoomedWindowKeepsItsClicksAndItsZoomBoxRestoresIt) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOS/A.TXT", "x");
  WriteLayout(tree, {"C:\\", "C:\\DOS\\"});
  // Window 1 zoomed over window 2; the click lands where window 2 lay hidden.
  struct Row {
    std::string keys;
    std::string top;
  } rows[] = {
      {"Alt+F10\nclick 60 10\n", "╔[■]═C:\\══"},
      {"Alt+F10\nclick 78 2\n", "┌────C:\\DOS\\"},  // restored: both windows again
  };
  for (const Row& r : rows) {
    RunResult got = RunFiler(tree, r.keys, {"C:\\WORK"}, tree.Root());
    ASSERT_EQ(got.exitCode, 124) << got.output;
    EXPECT_NE(got.screen.Row(2).find(r.top), std::string::npos) << r.keys << got.screen.Text();
  }
  // Finding the zoomed title above does not exclude a second title in the same row, so the same
  // keys run again and window 2 must not show there.
  RunResult zoomed = RunFiler(tree, "Alt+F10\nclick 60 10\n", {"C:\\WORK"}, tree.Root());
  EXPECT_EQ(zoomed.screen.Row(2).find("C:\\DOS\\"), std::string::npos) << zoomed.screen.Text();
}

TEST(FilerColours, ScrollBarsTakeTheNewColoursAtOnce) {
  TempTree tree;
  tree.Mkdir("WORK");
  // The monochrome set chosen from the colour sets: frame, text and scroll bar alike.
  RunResult r = RunFiler(tree, "Shift+F7\nF7\nHome\nEnter\nEnter\n", {"C:\\WORK"}, tree.Root());
  ASSERT_EQ(r.exitCode, 124) << r.output;
  // Guards the two comparisons below, which could also hold if the keys had never changed the
  // colours.
  EXPECT_NE(r.screen.Attr(1, 3), 0x17) << "the colour set did not change";
  // Attr takes the column, then the row: column 80 is the scroll bar, column 1 the left frame.
  EXPECT_EQ(r.screen.Attr(80, 3), r.screen.Attr(1, 3));
  EXPECT_EQ(r.screen.Attr(80, 10), r.screen.Attr(1, 10));
}

}  // namespace
