// Editing menus in the running shell: every edit command with the menu file compared byte for
// byte afterwards, the clipboard across menus and runs, passwords, A-, F5 and the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/menu/menu_run.h"

namespace zk::test {
namespace {

// An entry whose fields carry bytes behind their texts, as files from other tools do.
std::string Cluttered(const EntryDef& e) {
  std::string r = MenuEntry(e);
  for (size_t off : {size_t{0}, size_t{41}, size_t{82}, size_t{123}, size_t{173}}) {
    const size_t len = static_cast<uint8_t>(r[off]);
    const size_t max = off == 173 ? 8 : 40;
    for (size_t i = off + 1 + len; i <= off + max; ++i) r[i] = '~';
  }
  return r;
}

class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("BAT");
    header = MenuHeader("Main menu", 25, 10);
    one = Cluttered({"One", "*REM 1", "", "", "", ""});
    two = MenuEntry({"Two", "*REM 2", "", "", "", ""});
    locked = MenuEntry({"Locked", "*REM 3", "", "", Scrambled("OPEN"), "LOG"});
    tree.Write("WORK/ZKM.MEN", header + one + two + locked);
    tree.Write("WORK/GAMES.MEN",
               MenuHeader("Games", 5, 4) + MenuEntry({"Tumble", "*REM t", "", "", "", ""}));
  }
  std::string Menu() const { return tree.Read("WORK/ZKM.MEN"); }

  TempTree tree;
  std::string header, one, two, locked;
};

TEST_F(Editing, InsertPutsANewZeroedRecordBelowOrAbove) {
  // Check box clear: below the current entry (One).
  RunResult r = RunMenu(tree,
                        "Ins\ntext New\nTab\ntext *rem new\nTab\ntext /p\nTab\ntext \\util\n"
                        "Tab\ntext pw\nTab\ntext log\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  std::string added = MenuEntry({"New", "*REM NEW", "/p", "\\UTIL", Scrambled("PW"), "LOG"});
  EXPECT_EQ(Menu(), header + one + added + two + locked);
  // Checked (Space on the box): above the current entry, which is the new one.
  tree.Write("WORK/ZKM.MEN", header + one + two);
  r = RunMenu(tree,
              "Down\nIns\ntext Top\nTab\ntext *x\nTab\nTab\nTab\nTab\nTab\nSpace\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(Menu(), header + one + MenuEntry({"Top", "*X", "", "", "", ""}) + two);
}

TEST_F(Editing, EditKeepsCarriedBytesAndZeroesThePasswordPastItsLength) {
  // Title and password changed; the other fields' clutter stays where it was.
  RunResult r = RunMenu(tree,
                        "Alt+F8\nBackspace\nBackspace\nBackspace\ntext Uno\nTab\nTab\nTab\nTab\n"
                        "text ab\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  std::string edited = one;
  edited.replace(0, 4, "\x03Uno");
  edited.replace(164, 9, std::string("\x02") + Scrambled("AB") + std::string(6, '\0'));
  EXPECT_EQ(Menu(), header + edited + two + locked);
}

TEST_F(Editing, DeleteAsksAndTheEntryAboveBecomesCurrent) {
  tree.Write("WORK/ZKM.MEN", header + one + two + MenuEntry({"Three", "*REM 3", "", "", "", ""}));
  RunResult esc = RunMenu(tree, "End\nDel\nEsc\n");
  EXPECT_EQ(esc.exitCode, 124);
  EXPECT_TRUE(esc.screen.Contains("Main menu"));
  // End, Del, Enter: Three goes; Enter then runs Two, now current.
  RunResult r = RunMenu(tree, "End\nDel\nEnter\nEnter\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(Menu(), header + one + two);
  EXPECT_EQ(tree.Read("WORK/ZKMDO.BAT"), "CLS\r\nREM 2\r\nZKM\r\n");
}

TEST_F(Editing, CutAndPasteMoveAnEntryIntoASubmenuAcrossARestart) {
  // Cut Locked (its password first), end the shell: ZKM.$$$ holds its record.
  RunResult r = RunMenu(tree, "End\nShift+Del\ntext open\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(Menu(), header + one + two);
  EXPECT_EQ(tree.Read("WORK/ZKM.$$$"), locked);
  // The next run pastes it into another menu; the box checked: above Tumble.
  tree.Write("WORK/ZKM.MEN", header + MenuEntry({"Games", "MENU GAMES", "", "", "", ""}));
  r = RunMenu(tree, "Enter\nShift+Ins\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("WORK/GAMES.MEN"),
            MenuHeader("Games", 5, 4) + locked + MenuEntry({"Tumble", "*REM t", "", "", "", ""}));
  // Copy needs no password and leaves the menu as it is.
  tree.Write("WORK/ZKM.MEN", header + one + two + locked);
  r = RunMenu(tree, "End\nCtrl+Ins\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(tree.Read("WORK/ZKM.$$$"), locked);
  EXPECT_EQ(Menu(), header + one + two + locked);
}

TEST_F(Editing, PasswordIsAskedBeforeEditDeleteAndCut) {
  for (const char* key : {"Alt+F8", "Del", "Shift+Del"}) {
    RunResult wrong = RunMenu(tree, std::string("End\n") + key + "\ntext nope\nEnter\n");
    EXPECT_EQ(wrong.exitCode, 124) << key;
    EXPECT_TRUE(wrong.screen.Contains("Wrong password")) << key << wrong.screen.Text();
    RunResult esc = RunMenu(tree, std::string("End\n") + key + "\nEsc\nAlt+X\n");
    EXPECT_EQ(esc.exitCode, 0) << key;
    EXPECT_EQ(Menu(), header + one + two + locked) << key;
  }
  EXPECT_FALSE(tree.Exists("WORK/ZKM.$$$"));
  // The right password opens the form with the password in it, hidden.
  RunResult right = RunMenu(tree, "End\nAlt+F8\ntext open\nEnter\n");
  EXPECT_EQ(right.exitCode, 124);
  EXPECT_TRUE(right.screen.Contains("Password....................[****    ]"))
      << right.screen.Text();
  EXPECT_FALSE(right.screen.Contains("OPEN")) << right.screen.Text();
}

TEST_F(Editing, UnderAMinusOnlyCopyWorks) {
  const std::map<std::string, std::string> noEdit = {{"ZKFLAGS", "A-"}};
  RunResult r = RunMenu(
      tree, "Ins\nDel\nAlt+F8\nCtrl+F8\nAlt+F7\nShift+Del\nCtrl+Ins\nShift+Ins\nAlt+X\n", noEdit);
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(Menu(), header + one + two + locked);
  EXPECT_EQ(tree.Read("WORK/ZKM.$$$"), one);
}

TEST_F(Editing, NoRoomForATwentySixthEntry) {
  std::string full = MenuHeader("Full", 2, 2);
  for (int i = 1; i <= 25; ++i)
    full += MenuEntry({"E" + std::to_string(i), "*REM", "", "", "", ""});
  tree.Write("WORK/ZKM.MEN", full);
  tree.Write("WORK/ZKM.$$$", one);
  for (const char* key : {"Ins", "Shift+Ins"}) {
    RunResult r = RunMenu(tree, std::string(key) + "\n", {{"ZKSCREENROWS", ""}});
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_TRUE(r.screen.Contains("No room for another entry in this menu"))
        << key << r.screen.Text();
    EXPECT_EQ(Menu(), full);
  }
}

TEST_F(Editing, MovingTheWindowKeepsEveryEntry) {
  // 25 entries at row 10 on 25 rows: 11 show, all 25 stay in the file.
  std::string full = MenuHeader("Full", 2, 10);
  for (int i = 1; i <= 25; ++i)
    full += MenuEntry({"E" + std::to_string(i), "*REM", "", "", "", ""});
  tree.Write("WORK/ZKM.MEN", full);
  std::string keys = "Alt+F7\n";
  for (int i = 0; i < 10; ++i) keys += "Right\n";
  for (int i = 0; i < 6; ++i) keys += "Up\n";
  RunResult r = RunMenu(tree, keys + "Enter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  std::string expected = full;
  expected[61] = 12;  // column 2 + 10
  expected[63] = 4;   // row 10 - 6
  EXPECT_EQ(Menu(), expected);
  EXPECT_TRUE(RunMenu(tree, "").screen.Contains("E17")) << "more room at row 4";
}

TEST_F(Editing, TitleFormChangesOnlyTheTitle) {
  std::string h = header;
  for (size_t i = 65; i < 182; ++i) h[i] = static_cast<char>(i);  // carried, unused bytes
  tree.Write("WORK/ZKM.MEN", h + one);
  RunResult r = RunMenu(tree, "Ctrl+F8\nEnd\ntext  II\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  std::string expected = h;
  expected.replace(0, 13, std::string("\x0c") + "Main menu II");
  EXPECT_EQ(Menu(), expected + one);
}

TEST_F(Editing, F5MakesABatchFileOnlyForABatchName) {
  // A new batch file gets its first line and opens in the editor; Alt+X leaves it, Esc the
  // form, Alt+X the shell.
  const std::string dump = tree.Path("ed.txt");
  RunResult r = RunMenu(tree, "Ins\ntext Backup\nTab\ntext c:\\bat\\backup.bat\nF5\ndump " + dump +
                                  "\nAlt+X\nEsc\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("BAT/BACKUP.BAT"), "REM ZKmenu batch file\r\n");
  EXPECT_NE(tree.Read("ed.txt").find("C:\\BAT\\BACKUP.BAT"), std::string::npos)
      << tree.Read("ed.txt");
  EXPECT_EQ(Menu(), header + one + two + locked) << "Esc in the form changes nothing";
  // Refused with message 5: a program, a submenu, DOS commands, a batch file that cannot be
  // read (left as it was).
  // A name that cannot be read as a file: a directory called SECRET.BAT.
  tree.Write("BAT/SECRET.BAT/KEEP.TXT", "keep");
  for (const char* command : {"c:\\bat\\prog.exe", "MENU GAMES", "*dir", "c:\\bat\\secret.bat"}) {
    RunResult refused = RunMenu(tree, std::string("Ins\ntext X\nTab\ntext ") + command + "\nF5\n");
    EXPECT_EQ(refused.exitCode, 124) << command;
    EXPECT_TRUE(refused.screen.Contains("Unable to create")) << command << refused.screen.Text();
  }
  EXPECT_EQ(tree.Read("BAT/SECRET.BAT/KEEP.TXT"), "keep");
  EXPECT_FALSE(tree.Exists("BAT/PROG.EXE"));
  RunResult empty = RunMenu(tree, "Ins\nF5\n");
  EXPECT_TRUE(empty.screen.Contains("This field must be filled in")) << empty.screen.Text();
}

TEST_F(Editing, F6ChoosesTheCommandAndRefusesOneTooLong) {
  tree.Write("BAT/RUN.EXE", "");
  tree.Write("DIRNAME1/DIRNAME2/DIRNAME3/DIRNAME4/PROGRAMS.EXE", "");
  RunResult r =
      RunMenu(tree, "Ins\ntext Run\nTab\nF6\ntext BAT\nEnter\ntext RUN\nEnter\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(Menu(),
            header + one + MenuEntry({"Run", "C:\\BAT\\RUN.EXE", "", "", "", ""}) + two + locked);
  // 51 characters do not fit the command field: refused, the field keeps what it had.
  std::string keys = "Ins\ntext Long\nTab\ntext old\nF6\n";
  for (const char* d : {"DIRNAME1", "DIRNAME2", "DIRNAME3", "DIRNAME4", "PROGRAMS"})
    keys += std::string("text ") + d + "\nEnter\n";
  RunResult refused = RunMenu(tree, keys);
  EXPECT_TRUE(
      refused.screen.Contains("longer than the command field: C:\\DIRNAME1\\DIRNAME2\\DIRNAME3"))
      << refused.screen.Text();
  EXPECT_TRUE(refused.screen.Contains("[OLD ")) << refused.screen.Text();
}

TEST_F(Editing, ColoursAreKeptInTheMenuHeader) {
  std::string zero = header;
  zero.replace(41, 20, std::string(20, '\0'));
  tree.Write("WORK/ZKM.MEN", zero + two);
  RunResult esc = RunMenu(tree, "Shift+F7\nEsc\nAlt+X\n");
  EXPECT_EQ(esc.exitCode, 0) << esc.output << esc.screen.Text();
  EXPECT_EQ(Menu(), zero + two) << "cancelled: not rewritten";
  RunResult ok = RunMenu(tree, "Shift+F7\nEnter\nAlt+X\n");
  EXPECT_EQ(ok.exitCode, 0) << ok.output << ok.screen.Text();
  EXPECT_EQ(Menu(), header + two) << "the set in use (the default one) is stored";
}

TEST_F(Editing, AMenuFileThatCannotBeRewrittenStaysWhole) {
  chmod(tree.Path("WORK/ZKM.MEN").c_str(), 0444);
  RunResult r = RunMenu(tree, "Del\nEnter\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_TRUE(r.screen.Contains("Unable to write C:\\WORK\\ZKM.MEN (DOS error code 5)"))
      << r.screen.Text();
  chmod(tree.Path("WORK/ZKM.MEN").c_str(), 0644);
  EXPECT_EQ(Menu(), header + one + two + locked);
  // A full disk: the rewrite fails, the old file is whole and nothing is left beside it.
  std::string big = MenuHeader("Big", 2, 2);
  for (int i = 1; i <= 23; ++i) big += MenuEntry({"E" + std::to_string(i), "*REM", "", "", "", ""});
  tree.Write("WORK/ZKM.MEN", big);
  const std::string dump = tree.Path("full.txt");
  RunMenu(tree, "Alt+F8\ntext x\nEnter\ndump " + dump + "\nEnter\n", {}, 4);
  EXPECT_NE(tree.Read("full.txt").find("(DOS error code 39)"), std::string::npos)
      << tree.Read("full.txt");
  std::filesystem::remove(dump);
  EXPECT_EQ(Menu(), big);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(tree.Path("WORK")))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2) << "ZKM.MEN and GAMES.MEN only";
}

TEST_F(Editing, ADamagedClipboardFileLeavesTheClipboardEmpty) {
  tree.Write("WORK/ZKM.$$$", std::string(100, 'x'));
  RunResult r = RunMenu(tree, "Shift+Ins\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Menu(), header + one + two + locked) << "an empty clipboard pastes nothing";
  EXPECT_EQ(tree.Read("WORK/ZKM.$$$"), std::string(100, 'x')) << "never rewritten unasked";
  RunResult shown = RunMenu(tree, "");
  EXPECT_TRUE(shown.screen.Contains("The entry clipboard file is damaged")) << shown.screen.Text();
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

TEST_F(Editing, TheEditMenuShowsWhatIsAvailable) {
  // Paste is disabled with an empty clipboard, the editing items under A-, F9 under S-.
  struct Row {
    const char* flags;
    bool clip;
    std::vector<std::pair<const char*, bool>> items;  // label, enabled
  } rows[] = {
      {"",
       false,
       {{"Cut", true}, {"Paste", false}, {"Insert entry", true}, {"Start-up files", true}}},
      {"A-",
       true,
       {{"Copy", true},
        {"Paste", true},
        {"Insert entry", false},
        {"Edit entry", false},
        {"Delete entry", false},
        {"Menu title", false},
        {"Move", false}}},
      {"S-", true, {{"Start-up files", false}, {"Date and time", true}}},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(tree.Path("WORK/ZKM.$$$"));
    if (row.clip) tree.Write("WORK/ZKM.$$$", one);
    RunResult r = RunMenu(tree, "F10\nDown\n", {{"ZKFLAGS", row.flags}});
    ASSERT_EQ(r.exitCode, 124) << r.output;
    for (const auto& [label, enabled] : row.items) {
      int found = 0;
      for (int y = 2; y <= 20 && found == 0; ++y) {
        const size_t at = r.screen.Row(y).find(std::string("│ ") + label);
        if (at == std::string::npos) continue;
        // Nothing but blanks lies left of the frame, so its byte offset gives its column;
        // the cell after it is the item's first, drawn in the disabled colour or not.
        const int frame = static_cast<int>(at) + 1;
        found = y;
        EXPECT_EQ(r.screen.Attr(frame + 1, y) == 0x78, !enabled) << row.flags << " " << label;
      }
      EXPECT_NE(found, 0) << label << r.screen.Text();
    }
  }
}

}  // namespace
}  // namespace zk::test
