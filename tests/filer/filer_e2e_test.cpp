// The file manager run as a user runs it: headless, key scripts, screen dumps, fixture trees.
#include <gtest/gtest.h>
#include <utime.h>

#include "support/run.h"

namespace {

using zk::testing::RunProgram;
using zk::testing::RunResult;
using zk::testing::TempTree;

const std::string kExe = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";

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
    std::map<std::string, std::string> env = {
        {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
        {"ZKCLOCK", "1992-12-21T12:00:00"},
        {"ZKCODEPAGE", "437"},
        {"ZKPATH", ""},
        {"TZ", "UTC"},
    };
    return RunProgram(kExe, args, env, cwd.empty() ? tree.Root() : tree.Path(cwd), keys);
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
  // Enter DOS (first entry), then ".." (first entry there) and Enter again.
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

}  // namespace
