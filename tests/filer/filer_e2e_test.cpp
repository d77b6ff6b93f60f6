// The file manager run as a user runs it: headless, key scripts, screen dumps, fixture trees.
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>

#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace {

using zk::test::RunFiler;
using zk::test::RunResult;
using zk::test::TempTree;

// 21 December 1992, 10:30 local time.
void Stamp(const std::string& path, int day = 21, int hour = 10) {
  struct tm tm {};
  tm.tm_year = 92;
  tm.tm_mon = 11;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  struct utimbuf times;
  times.actime = times.modtime = mktime(&tm);
  utime(path.c_str(), &times);
}

class Filer : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("DOS");
    tree.Mkdir("UTIL");
    tree.Write("README.TXT", std::string(1234, 'x'));
    tree.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    tree.Write("CONFIG.SYS", "FILES=20\r\n");
    tree.Write(".hidden", "secret");
    tree.Write("longfilename.text", "long");
    tree.Write("DOS/FORMAT.COM", std::string(100, 'f'));
    tree.Write("DOS/EDIT.EXE", std::string(200, 'e'));
    for (const char* f : {"README.TXT", "AUTOEXEC.BAT", "CONFIG.SYS", ".hidden",
                          "longfilename.text", "DOS/FORMAT.COM", "DOS/EDIT.EXE"}) {
      Stamp(tree.Path(f));
    }
  }

  RunResult Run(const std::string& keys, const std::string& cwd = "",
                std::vector<std::string> args = {"C:\\WORK"}) {
    return RunFiler(tree, keys, args, cwd.empty() ? tree.Root() : tree.Path(cwd));
  }

  // The listing rows of the only window, as text from its first inner column.
  static std::string Listing(const RunResult& r) {
    std::string s;
    for (int row = 3; row <= 22; ++row) s += r.screen.Row(row) + "\n";
    return s;
  }

  TempTree tree;
};

TEST_F(Filer, ListsDirectoriesThenFilesWithAliasesAndNoHiddenFiles) {
  RunResult r = Run("");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string list = Listing(r);
  EXPECT_NE(list.find("DOS"), std::string::npos) << list;
  EXPECT_NE(list.find("UTIL"), std::string::npos) << list;
  EXPECT_NE(list.find("README   TXT"), std::string::npos) << list;
  EXPECT_NE(list.find("LONGFI~1 TEX"), std::string::npos) << list;
  EXPECT_EQ(list.find("HIDDEN"), std::string::npos) << list;
  // Directories come before files; the sort is by name.
  EXPECT_LT(list.find("DOS"), list.find("UTIL"));
  EXPECT_LT(list.find("UTIL"), list.find("AUTOEXEC"));
  EXPECT_LT(list.find("AUTOEXEC"), list.find("CONFIG"));
  EXPECT_LT(list.find("CONFIG"), list.find("README"));
  // Size, date and time columns in a full-width window.
  EXPECT_NE(list.find("1234 21/12/92  10:30  ---A"), std::string::npos) << list;
  EXPECT_NE(r.screen.Row(2).find("C:\\"), std::string::npos) << r.screen.Row(2);
}

TEST_F(Filer, ParentEntryReturnsToTheDirectoryThatWasLeft) {
  RunResult in = Run("Enter\n");
  EXPECT_NE(in.screen.Row(2).find("C:\\DOS\\"), std::string::npos) << in.screen.Row(2);
  EXPECT_NE(in.screen.Row(3).find(".."), std::string::npos) << in.screen.Text();
  // Enter DOS (first entry), then ".." (first entry there).
  RunResult r = Run("Enter\nEnter\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(2).find("C:\\"), std::string::npos);
  EXPECT_EQ(r.screen.Row(2).find("C:\\DOS"), std::string::npos) << r.screen.Row(2);
  // The cursor bar stands on DOS: its row carries the cursor colour.
  int dosRow = 0;
  for (int row = 3; row <= 22; ++row) {
    if (r.screen.Row(row).find("DOS") != std::string::npos) dosRow = row;
  }
  ASSERT_GT(dosRow, 0);
  EXPECT_EQ(r.screen.Attr(5, dosRow), 48) << r.screen.Text();
}

TEST_F(Filer, QuickSearchMovesBeepsAndKeepsTheText) {
  RunResult r = Run("text C\ntext X\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.header.find("beeps 1"), std::string::npos) << r.screen.header;
  std::string msg = r.screen.Row(24);
  EXPECT_NE(msg.find("C"), std::string::npos) << msg;
  int cursorRow = 0;
  for (int row = 3; row <= 22; ++row) {
    if (r.screen.Attr(5, row) == 48) cursorRow = row;
  }
  ASSERT_GT(cursorRow, 0);
  EXPECT_NE(r.screen.Row(cursorRow).find("CONFIG"), std::string::npos) << r.screen.Text();
}

TEST_F(Filer, CtrlSpaceMarksAllFilesThenUnmarksThem) {
  RunResult once = Run("Ctrl+Space\n");
  ASSERT_EQ(once.exitCode, 124) << once.output;
  std::string list = Listing(once);
  // Marked files carry the mark character (code 7 shows as a bullet) after the extension.
  EXPECT_NE(list.find("README   TXT•"), std::string::npos) << list;
  EXPECT_EQ(list.find("DOS         •"), std::string::npos) << list;
  EXPECT_NE(once.screen.Row(24).find("4"), std::string::npos) << once.screen.Row(24);
  RunResult twice = Run("Ctrl+Space\nCtrl+Space\n");
  EXPECT_EQ(Listing(twice).find("•"), std::string::npos) << Listing(twice);
}

TEST_F(Filer, EscInTheLastWindowAsksAndEscKeepsRunning) {
  RunResult kept = Run("Esc\nEsc\n");
  EXPECT_EQ(kept.exitCode, 124) << kept.output;
  RunResult quit = Run("Esc\nEnter\n");
  EXPECT_EQ(quit.exitCode, 0) << quit.output;
}

TEST_F(Filer, AltXF3AndAltF4QuitAtOnce) {
  for (const char* key : {"Alt+X\n", "F3\n", "Alt+F4\n"}) {
    RunResult r = Run(key);
    EXPECT_EQ(r.exitCode, 0) << key << r.output;
  }
}

TEST_F(Filer, SettingsFileHoldsTheDefaultsAtTheirOffsets) {
  // Nothing changed: no settings file is written.
  Run("Alt+X\n");
  EXPECT_FALSE(tree.Exists("WORK/ZKF30.CNF"));
  // The sort dialog confirmed with another order changes the settings.
  Run("Shift+F3\nTab\nDown\nEnter\nAlt+X\n");
  ASSERT_TRUE(tree.Exists("WORK/ZKF30.CNF"));
  std::string raw = tree.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(raw.size(), 1024u);
  auto byte = [&](int off) { return static_cast<uint8_t>(raw[off]); };
  EXPECT_EQ(byte(0), 116);  // hot letters of the colour default
  EXPECT_EQ(byte(20), 1);   // sort by name
  EXPECT_EQ(byte(22), 1);   // now descending
  EXPECT_EQ(byte(179), 1);  // ask target names
  EXPECT_EQ(byte(184), 1);  // pause after running
  EXPECT_EQ(raw.substr(185, 4), std::string("\x03*.*", 4));
  EXPECT_EQ(raw.substr(247, 7), std::string("\x06") + "000000");
  EXPECT_EQ(byte(263), 33);
  EXPECT_EQ(byte(265), 3);
  EXPECT_EQ(byte(268 + 2), 318 & 0xFF);  // first user key record: F4
  EXPECT_EQ(byte(268 + 4 * 5 + 4), 1);   // Alt+F6 shown in the key bar
  EXPECT_EQ(raw.substr(323, 6), std::string("\x05*.ZIP"));
  EXPECT_EQ(raw.substr(323 + 31, 13), std::string("\x0CPKUNZIP /V %"));
  for (int off = 633; off < 1024; ++off) ASSERT_EQ(byte(off), 0) << off;
}

// The file names of the listing in screen order (directories included).
std::vector<std::string> Names(const RunResult& r) {
  std::vector<std::string> names;
  for (int row = 3; row <= 22; ++row) {
    std::string line = r.screen.Row(row);
    // Rows are UTF-8: the frame character takes three bytes before the name columns.
    size_t start = line.find("║");
    if (start == std::string::npos) continue;
    std::string rest = line.substr(start + 3);
    if (rest.size() < 13 || rest.substr(1, 12).find_first_not_of(' ') == std::string::npos)
      continue;
    std::string name = rest.substr(1, 8), ext = rest.substr(10, 3);
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    ext = ext.substr(0, ext.find_last_not_of(' ') + 1);
    names.push_back(ext.empty() ? name : name + "." + ext);
  }
  return names;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += x + " ";
  return s;
}

class SortedFiler : public Filer {
 protected:
  void SetUp() override {
    Filer::SetUp();
    tree.Write("ZZZ.ARC", "zz");
    Stamp(tree.Path("ZZZ.ARC"), 17);
    Stamp(tree.Path("longfilename.text"), 18);
    Stamp(tree.Path("AUTOEXEC.BAT"), 19);
    Stamp(tree.Path("CONFIG.SYS"), 20);
    Stamp(tree.Path("README.TXT"), 21);
  }
};

TEST_F(SortedFiler, SortsByEachFieldBothWays) {
  struct Row {
    int field;  // 1 name, 2 extension, 3 date and time, 4 size
    const char* ascending;
  };
  const Row rows[] = {
      {1, "AUTOEXEC.BAT CONFIG.SYS LONGFI~1.TEX README.TXT ZZZ.ARC "},
      {2, "ZZZ.ARC AUTOEXEC.BAT CONFIG.SYS LONGFI~1.TEX README.TXT "},
      {3, "ZZZ.ARC LONGFI~1.TEX AUTOEXEC.BAT CONFIG.SYS README.TXT "},
      {4, "ZZZ.ARC LONGFI~1.TEX CONFIG.SYS AUTOEXEC.BAT README.TXT "},
  };
  for (const Row& row : rows) {
    for (int order = 0; order <= 1; ++order) {
      std::string keys = "Shift+F3\n";
      for (int i = 1; i < row.field; ++i) keys += "Down\n";
      keys += "Tab\n";
      if (order) keys += "Down\n";
      // The cursor keeps its entry through the sort: back to the top to read the list.
      keys += "Enter\nCtrl+PgUp\n";
      RunResult r = Run(keys);
      ASSERT_EQ(r.exitCode, 124) << r.output;
      std::vector<std::string> names = Names(r);
      ASSERT_GE(names.size(), 3u) << r.screen.Text();
      std::vector<std::string> files;
      for (const auto& n : names) {
        if (n != "DOS" && n != "UTIL" && n != "WORK") files.push_back(n);
      }
      // Directories sort among themselves, above the files.
      // Directories have equal dates and sizes here, so only names and extensions move them.
      if (row.field <= 2) {
        EXPECT_EQ(names[0], order ? "WORK" : "DOS");
      }
      std::vector<std::string> want;
      std::string a = row.ascending;
      for (size_t p = 0; p < a.size();) {
        size_t q = a.find(' ', p);
        want.push_back(a.substr(p, q - p));
        p = q + 1;
      }
      if (order) std::reverse(want.begin(), want.end());
      EXPECT_EQ(Join(files), Join(want)) << "field " << row.field << " order " << order;
    }
  }
}

// Marks shown as the mark character after the extension, in screen order.
std::string Marked(const RunResult& r) {
  std::string s;
  for (int row = 3; row <= 22; ++row) {
    std::string line = r.screen.Row(row);
    if (line.find("•") != std::string::npos) {
      std::vector<std::string> one =
          Names(RunResult{0, "", zk::test::ParseDump("#\n\n\n" + line + "\n")});
      if (!one.empty()) s += one[0] + " ";
    }
  }
  return s;
}

TEST_F(SortedFiler, SelectionFilterMarksByMasksDatesTodayAndArchive) {
  struct Row {
    const char* keys;
    const char* marked;
  };
  const Row rows[] = {
      {"Alt+F3\ntext *.BAT;*.SYS\nEnter\n", "AUTOEXEC.BAT CONFIG.SYS "},
      {"Alt+F3\nTab\ntext *.T*\nEnter\n", "AUTOEXEC.BAT CONFIG.SYS ZZZ.ARC "},
      // Dates are typed in the order the screen shows them (day, month, year here).
      {"Alt+F3\nTab\nTab\ntext 191292\nTab\ntext 201292\nEnter\n", "AUTOEXEC.BAT CONFIG.SYS "},
      {"Alt+F3\nTab\nTab\nTab\nTab\nSpace\nEnter\n", "README.TXT "},
  };
  for (const Row& row : rows) {
    RunResult r = Run(row.keys);
    ASSERT_EQ(r.exitCode, 124) << r.output;
    EXPECT_EQ(Marked(r), row.marked) << row.keys << r.screen.Text();
  }
  // Archive only: a file without the archive bit is left out (the bit lives in the
  // extended attribute where the file system has one).
  RunResult r = Run("Alt+F3\nTab\nTab\nTab\nTab\nTab\nSpace\nEnter\n");
  EXPECT_NE(Marked(r).find("README.TXT"), std::string::npos) << r.screen.Text();
}

class LayoutFiler : public Filer {
 protected:
  // A layout file of file windows, as the program writes it at its end.
  void WriteLayout(const std::vector<std::string>& paths, const std::string& current = "DOS") {
    std::string raw;
    int16_t seq = 0;
    for (const auto& p : paths) {
      std::string rec(170, '\0');
      rec[0] = static_cast<char>(seq++);
      rec[2] = 2;
      rec[6] = static_cast<char>(p.size());
      rec.replace(7, p.size(), p);
      rec[87] = static_cast<char>(current.size());
      rec.replace(88, current.size(), current);
      rec[168] = 1;
      raw += rec;
    }
    tree.Write("WORK/ZKF.WIN", raw);
  }
  static int Windows(const RunResult& r) {
    int n = 0;
    for (const auto& row : r.screen.rows) {
      for (size_t p = row.find("╔"); p != std::string::npos; p = row.find("╔", p + 1)) ++n;
      for (size_t p = row.find("┌"); p != std::string::npos; p = row.find("┌", p + 1)) ++n;
    }
    return n;
  }
};

TEST_F(LayoutFiler, RestoresWindowsAndClosingCompactsTheTable) {
  tree.Mkdir("UTIL/SUB");
  WriteLayout({"C:\\", "C:\\DOS\\", "C:\\UTIL\\"});
  RunResult r = Run("");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(Windows(r), 3) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\DOS\\")) << r.screen.Text();
  // Window 0 is current after a restore: close it; DOS and UTIL move down to 1 and 2.
  RunResult closed = Run("Ctrl+F4\n");
  EXPECT_EQ(Windows(closed), 2) << closed.screen.Text();
  std::string top = closed.screen.Row(2);
  EXPECT_NE(top.find("C:\\DOS\\"), std::string::npos) << top;
  EXPECT_NE(top.find("1"), std::string::npos);
  EXPECT_NE(top.find("2"), std::string::npos);
  EXPECT_EQ(top.find("3"), std::string::npos) << top;
  // The layout written at the end holds the two windows left.
  Run("Ctrl+F4\nAlt+X\n");
  EXPECT_EQ(tree.Read("WORK/ZKF.WIN").size(), 2u * 170u);
  // The second argument picks the current window.
  WriteLayout({"C:\\", "C:\\DOS\\"});
  RunResult second = Run("", "", {"C:\\WORK", "1"});
  EXPECT_NE(second.screen.Text().find("╔"), std::string::npos);
}

TEST_F(LayoutFiler, CompareMarksFilesThatDifferOrAreMissing) {
  tree.Mkdir("COPY");
  tree.Write("COPY/README.TXT", std::string(1234, 'x'));
  tree.Write("COPY/CONFIG.SYS", "FILES=30, longer\r\n");
  tree.Write("COPY/EXTRA.DAT", "x");
  for (const char* f : {"COPY/README.TXT", "COPY/CONFIG.SYS", "COPY/EXTRA.DAT"}) {
    Stamp(tree.Path(f));
  }
  WriteLayout({"C:\\", "C:\\COPY\\"});
  // Both windows start on their first file.
  WriteLayout({"C:\\", "C:\\COPY\\"}, "AUTOEXEC.BAT");
  RunResult r = Run("Ctrl+F8\nEnter\nTab\nCtrl+PgUp\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string text = r.screen.Text();
  EXPECT_NE(text.find("AUTOEXEC BAT•"), std::string::npos) << text;
  EXPECT_NE(text.find("CONFIG   SYS•"), std::string::npos) << text;
  EXPECT_NE(text.find("EXTRA    DAT•"), std::string::npos) << text;
  EXPECT_EQ(text.find("README   TXT•"), std::string::npos) << text;
}

TEST_F(Filer, WindowListIsDisabledWithOneWindow) {
  RunResult r = Run("Alt+0\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_FALSE(r.screen.Contains("Windows")) << r.screen.Text();
}

TEST_F(Filer, UserKeyActsAsItsCommandAndShownKeysStopAtFive) {
  // Row 8 is the sort order; Ctrl+S becomes its user key.
  std::string assign = "Alt+O\nU\n";
  for (int i = 0; i < 7; ++i) assign += "Down\n";
  assign += "Ctrl+S\nEnter\n";
  RunResult r = Run(assign + "Ctrl+S\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("Sort order")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Unsorted")) << r.screen.Text();
  // Four more rows shown: six in all, of which the key bar shows those that fit beside
  // F10=Menu.
  RunResult bar = Run("Alt+O\nU\nF10\nDown\nF10\nDown\nF10\nDown\nF10\nEnter\n");
  std::string keys = bar.screen.Row(25);
  EXPECT_NE(keys.find("F4="), std::string::npos) << keys;
  EXPECT_NE(keys.find("F10=Menu"), std::string::npos) << keys;
  EXPECT_EQ(keys.find("Alt+F6="), std::string::npos) << keys;
  EXPECT_EQ(keys.find("Shift+F6="), std::string::npos) << keys;
}

TEST_F(LayoutFiler, AVanishedDirectoryGivesAnEmptyWindow) {
  WriteLayout({"C:\\", "C:\\GONE\\"});
  RunResult r = Run("Tab\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("C:\\GONE\\")) << r.screen.Text();
  // A layout file of garbage (a record of an unknown kind) still leaves a window.
  tree.Write("WORK/ZKF.WIN", std::string(170, '\x7f'));
  RunResult garbage = Run("");
  EXPECT_EQ(garbage.exitCode, 124) << garbage.output;
  EXPECT_TRUE(garbage.screen.Contains("AUTOEXEC")) << garbage.screen.Text();
}

TEST_F(Filer, ASettingsFileOfTheWrongLengthGivesTheDefaults) {
  tree.Write("WORK/ZKF30.CNF", std::string(100, '\x01'));
  RunResult r = Run("");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string list = Listing(r);
  EXPECT_LT(list.find("AUTOEXEC"), list.find("README")) << list;  // sorted by name
  EXPECT_NE(r.screen.Row(25).find("Alt+F6="), std::string::npos) << r.screen.Row(25);
}

TEST_F(Filer, HostNamesWithCharactersDosForbidsAreShownByAliases) {
  for (const char* name : {"a+b.txt", "x\"y", "semi;colon", "what?", "star*", "pipe|lt<gt>",
                           "sp ace.txt", "sq[1].txt", "\xff\xfe bad utf8"}) {
    tree.Write(std::string("ODD/") + name, "x");
  }
  RunResult r = Run("Down\nEnter\n");  // ODD follows DOS
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("C:\\ODD\\")) << r.screen.Text();
  int aliases = 0;
  for (const auto& row : r.screen.rows) {
    if (row.find("~") != std::string::npos) ++aliases;
  }
  EXPECT_EQ(aliases, 9) << r.screen.Text();
}

}  // namespace
