// The menu shell run as a user runs it: headless, key scripts, fixture menus, ZKMDO.BAT byte
// for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "base/state.h"
#include "support/layer.h"
#include "tests/menu/menu_run.h"

namespace zk::test {
namespace {

// GoogleTest makes a new fixture object for each test, so a test starts with its own tree. Runs
// within one test share it: ZKMDO.BAT, ZKM.STK and the settings that one run leaves are found by
// the next.
class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("UTIL");
    // The window is at column 25, row 10, which puts entry 1 on row 11. The titles begin with
    // different letters, so w, d, g, s and l each pick one entry. Together they cover a program
    // with a log, DOS commands, a submenu, a parameter prompt and a password.
    tree.Write("WORK/ZKM.MEN",
               MenuHeader("Main menu", 25, 10) +
                   MenuEntry({"WordPerfect", "C:\\WP51\\WP.EXE", "", "D:\\DATA\\WP", "", "WP51"}) +
                   MenuEntry({"Directory on drive C:", "*DIR C:\\ | MORE+PAUSE", "", "", "", ""}) +
                   MenuEntry({"Games", "MENU GAMES", "", "", "", ""}) +
                   MenuEntry({"Setup", "SETUP", "%Options%", "\\UTIL", "", ""}) +
                   MenuEntry({"Locked", "*ECHO secret", "", "", Scrambled("OPEN"), ""}));
    // Position 0, 0 is out of range, so the window is placed by its depth. The entry "Back" has no
    // command, so choosing it does nothing.
    tree.Write("WORK/GAMES.MEN", MenuHeader("Games", 0, 0) +
                                     MenuEntry({"Tumble", "ZKTRUN", "/X %Level% /Y", "", "", ""}) +
                                     MenuEntry({"Back", "", "", "", "", ""}));
  }

  // Reads the batch file the shell has written; nothing is run here.
  std::string RunBatch() const { return tree.Read("WORK/ZKMDO.BAT"); }

  TempTree tree;
};

TEST_F(Shell, ShowsTheMenuAtItsPlaceWithTheKeyLine) {
  RunResult r = RunMenu(tree, "");
  // 124 is the exit code when the key script runs out while the shell still waits for a key. A
  // shell that ended by itself gives 0.
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(10).find("┌ Main menu ─"), std::string::npos) << r.screen.Text();
  // Find counts bytes from 0. The offset equals the column less one because nothing but one-byte
  // blanks stands before the corner, which itself takes several bytes in UTF-8.
  EXPECT_EQ(r.screen.Row(10).find("┌"), 24u);  // column 25
  EXPECT_NE(r.screen.Row(11).find("WordPerfect"), std::string::npos);
  EXPECT_NE(r.screen.Row(25).find("Alt+X=Exit  F4=Filer  F5=Editor  F6=DOS  F10=Menu"),
            std::string::npos)
      << r.screen.Row(25);
  EXPECT_NE(r.screen.Row(1).find("Edit   Options   Help"), std::string::npos) << r.screen.Row(1);
}

TEST_F(Shell, RunBatchFileForEveryRunState) {
  // These lines carry no ZKM at the end, the line that starts the menu again after an entry has
  // run.
  const std::string end = "@ECHO ZKmenu has ended.\r\nIF EXIST E:\\ZKMEND.BAT E:\\ZKMEND.BAT\r\n";
  // The first row shows the full form: a log line before and after, the drive changed ahead of the
  // directory, since CD alone does not switch drives, and the program with a blank even though its
  // parameters are empty. COMMAND.COM is looked up through ZKPATH, and where it is not found its
  // line stays empty.
  struct Row {
    const char* name;
    std::string keys;
    std::map<std::string, std::string> env;
    std::string batch;
  } rows[] = {
      {"program with directory and log",
       "Enter\n",
       {},
       "E:\\ZKMLOG I >> C:\\WORK\\WP51.TML\r\nCLS\r\nD:\r\nCD D:\\DATA\\WP\r\nC:\\WP51\\WP.EXE \r\n"
       "E:\\ZKMLOG O >> C:\\WORK\\WP51.TML\r\nZKM\r\n"},
      {"DOS commands", "Down\nEnter\n", {}, "CLS\r\nDIR C:\\ | MORE\r\nPAUSE\r\nZKM\r\n"},
      {"hot letter", "text d\n", {}, "CLS\r\nDIR C:\\ | MORE\r\nPAUSE\r\nZKM\r\n"},
      {"DOS prompt",
       "F6\n",
       {},
       "CLS\r\n@ECHO Type EXIT to return to ZKmenu.\r\nE:\\COMMAND.COM\r\nZKM\r\n"},
      {"DOS prompt without COMMAND.COM",
       "F6\n",
       {{"ZKPATH", "C:\\UTIL"}},
       "CLS\r\n@ECHO Type EXIT to return to ZKmenu.\r\n\r\nZKM\r\n"},
      {"file manager", "F4\n", {}, "ZKF\r\n"},
      {"Alt+X", "Alt+X\n", {}, end},
      {"F3", "F3\n", {}, end},
      {"Esc then confirmed", "Esc\nEnter\n", {}, end},
      {"under X- Esc ends after message 17", "Esc\nEnter\n", {{"ZKFLAGS", "X-"}}, end},
      {"prompt answered",
       "text s\ntext /Q\nEnter\n",
       {},
       "CLS\r\nCD \\UTIL\r\nSETUP /Q\r\nZKM\r\n"},
  };
  // The order of the rows matters: the stack file stays between runs. The first row leaves entry 1
  // current, so the Down of the second row lands on entry 2.
  for (const Row& row : rows) {
    std::error_code ec;
    // Removed before each run, so a shell that writes nothing cannot pass with the file of the row
    // before.
    std::filesystem::remove(tree.Path("WORK/ZKMDO.BAT"), ec);
    RunResult r = RunMenu(tree, row.keys, row.env);
    EXPECT_EQ(r.exitCode, 0) << row.name << "\n" << r.output << r.screen.Text();
    EXPECT_EQ(RunBatch(), row.batch) << row.name;
  }
  // Written by the F4 row; the rows after it leave it alone.
  EXPECT_EQ(tree.Read("WORK/ZKFEND.BAT"), "ZKM\r\n");
  // This holds because the last row of the table runs an entry. A row that ends the menu in that
  // place would have deleted the file.
  EXPECT_TRUE(tree.Exists("WORK/ZKM.STK")) << "running an entry keeps the stack";
  EXPECT_EQ(RunMenu(tree, "Alt+X\n").exitCode, 0);
  EXPECT_FALSE(tree.Exists("WORK/ZKM.STK")) << "ending deletes it";
}

// A batch file started by its bare name from another batch file does not return, so the closing
// ZKM line would not be reached. CALL returns but exists from DOS 3.30 on; below that a second
// COMMAND /C does the work.
TEST_F(Shell, ProgramLinesLookForBatchFilesInTheEntryDirectory) {
  struct Row {
    const char* name;
    const char* command;
    const char* dosVersion;
    std::vector<const char*> files;  // in C:\UTIL
    const char* line;
  } rows[] = {
      {"a bare program", "SETUP", "5.00", {}, "SETUP /Q"},
      {"BAT from 3.30 on", "SETUP", "5.00", {"SETUP.BAT"}, "CALL SETUP.BAT /Q"},
      {"BAT below 3.30", "SETUP", "3.20", {"SETUP.BAT"}, "COMMAND /C SETUP.BAT /Q"},
      {"BTM wins over BAT", "SETUP", "5.00", {"SETUP.BAT", "SETUP.BTM"}, "CALL SETUP.BTM /Q"},
      {"fixed arguments keep their place",
       "SETUP -V",
       "5.00",
       {"SETUP.BAT"},
       "CALL SETUP.BAT -V /Q"},
      {"an extension is not looked up", "SETUP.EXE", "5.00", {"SETUP.BAT"}, "SETUP.EXE /Q"},
      {"a named batch file", "GO.BAT", "3.20", {}, "COMMAND /C GO.BAT /Q"},
  };
  for (const Row& row : rows) {
    std::error_code ec;
    // Clears the files of the row before; a SETUP.BTM left behind would win over the SETUP.BAT of
    // the next rows.
    std::filesystem::remove_all(tree.Path("UTIL"), ec);
    tree.Mkdir("UTIL");
    for (const char* f : row.files) tree.Write(std::string("UTIL/") + f, "@ECHO OFF\r\n");
    tree.Write("WORK/ZKM.MEN", MenuHeader("M", 5, 4) + MenuEntry({"Setup", row.command, "%Options%",
                                                                  "\\UTIL", "", ""}));
    // The first Enter opens the prompt for %Options%, and the second accepts "/Q", which ends up
    // behind the fixed arguments of the command.
    RunResult r = RunMenu(tree, "Enter\ntext /Q\nEnter\n", {{"ZKDOSVER", row.dosVersion}});
    EXPECT_EQ(r.exitCode, 0) << row.name << r.output;
    EXPECT_EQ(RunBatch(), std::string("CLS\r\nCD \\UTIL\r\n") + row.line + "\r\nZKM\r\n")
        << row.name;
  }
}

TEST_F(Shell, SubmenuLevelsSurviveTheRestartAndGoBack) {
  // Games, then Tumble with its prompt: the stack keeps level 1 and the entry.
  RunResult r = RunMenu(tree, "text g\ntext t\ntext 3\nEnter\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(RunBatch(), "CLS\r\nZKTRUN /X 3 /Y\r\nZKM\r\n");
  const std::string stack = tree.Read("WORK/ZKM.STK");
  // Ten levels of 82 bytes, then a 2-byte depth at 820 and an 80-byte directory at 822. A level is
  // an 80-byte path field followed by the 2-byte number of its current entry.
  ASSERT_EQ(stack.size(), 902u);
  // The path has 15 characters. The 18 bytes compared are its length, its text and two zeros
  // behind it, so the unused part of the field has to start out clean.
  EXPECT_EQ(stack.substr(0, 18), Field("C:\\WORK\\ZKM.MEN", 16).substr(0, 17) + '\0');
  EXPECT_EQ(stack[80], 3) << "Games was current at level 0";
  // The literal is split because C is a hexadecimal digit: joined, the escape would swallow it.
  // 0x11 is 17, the length of the path.
  EXPECT_EQ(stack.substr(82, 18), std::string("\x11"
                                              "C:\\WORK\\GAMES.MEN"));
  // Level 1 starts at 82 and has Tumble, its first entry, as the current one.
  EXPECT_EQ(stack[82 + 80], 1);
  EXPECT_EQ(stack[820], 1) << "depth";
  EXPECT_EQ(stack.substr(822, 4), std::string("\x03"
                                              "C:\\"));
  // The restart shows the submenu at column 5, row 4 (a zeroed header at depth 1).
  r = RunMenu(tree, "");
  EXPECT_NE(r.screen.Row(4).find("┌ Games"), std::string::npos) << r.screen.Text();
  EXPECT_EQ(r.screen.Row(4).find("┌"), 4u);
  // Esc goes back with Games current; Enter on it opens Games again, Down, Enter: Back
  // has no command and does nothing, so the script runs out.
  r = RunMenu(tree, "Esc\nEnter\nDown\nEnter\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_NE(r.screen.Row(4).find("┌ Games"), std::string::npos) << r.screen.Text();
  // The stack still opens in the submenu, so Esc leads back to the main menu instead of asking
  // whether to quit, and Alt+X then ends from there.
  r = RunMenu(tree, "Esc\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(tree.Exists("WORK/ZKM.STK"));
}

// The two refused attempts come first, because they are judged by ZKMDO.BAT not being there and
// the accepted one creates it.
TEST_F(Shell, PasswordIsAskedAndAWrongOneRunsNothing) {
  RunResult wrong = RunMenu(tree, "text l\ntext nope\nEnter\n");
  EXPECT_EQ(wrong.exitCode, 124);
  EXPECT_TRUE(wrong.screen.Contains("Wrong password")) << wrong.screen.Text();
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
  RunResult esc = RunMenu(tree, "text l\nEsc\n");
  EXPECT_EQ(esc.exitCode, 124);
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
  // The stored password is "OPEN" and the one typed is "open", so case does not count.
  RunResult right = RunMenu(tree, "text l\ntext open\nEnter\n");
  EXPECT_EQ(right.exitCode, 0) << right.output << right.screen.Text();
  EXPECT_EQ(RunBatch(), "CLS\r\nECHO secret\r\nZKM\r\n");
}

TEST_F(Shell, EscInTheParameterPromptRunsNothing) {
  RunResult r = RunMenu(tree, "text s\nEsc\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
  // The menu window is still at its place after the prompt has closed.
  EXPECT_NE(r.screen.Row(10).find("Main menu"), std::string::npos) << r.screen.Text();
}

TEST_F(Shell, QuitQuestionEscKeepsTheShell) {
  // The first Esc brings up the question and the second one answers no.
  RunResult r = RunMenu(tree, "Esc\nEsc\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
}

TEST_F(Shell, SwitchesAndTheRootMenuName) {
  // D- takes F6 out twice over: from the key line, and as a key, so the script runs out and no
  // batch file appears.
  RunResult noDos = RunMenu(tree, "F6\n", {{"ZKFLAGS", "D-"}});
  EXPECT_EQ(noDos.exitCode, 124);
  EXPECT_EQ(noDos.screen.Row(25).find("F6"), std::string::npos) << noDos.screen.Row(25);
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
  // The script lacks the Enter that confirms this message in the table of run states, so the
  // message is still on the last screen.
  RunResult quit = RunMenu(tree, "Alt+X\n", {{"ZKFLAGS", "X-"}});
  EXPECT_TRUE(quit.screen.Contains("ZKmenu ends now.")) << quit.screen.Text();
  // A header without entries is enough to open a window. The name in ZKM is given in small letters
  // and still finds the file in capitals.
  tree.Write("WORK/OFFICE.MEN", MenuHeader("Office", 5, 4));
  RunResult office = RunMenu(tree, "", {{"ZKM", "office"}});
  EXPECT_NE(office.screen.Row(4).find("Office"), std::string::npos) << office.screen.Text();
}

// The files a choice writes are left alone when the same choice comes again (F4 twice, as
// every return from the file manager does); another choice replaces what changes.
TEST_F(Shell, TheSameChoiceAgainLeavesItsFilesAlone) {
  const char* const files[] = {"WORK/ZKMDO.BAT", "WORK/ZKFEND.BAT", "WORK/ZKM.STK"};
  // The inode changes when a file is replaced by a new one, and the time changes when it is
  // written in place, so the pair catches both ways of rewriting.
  auto facts = [&](const char* rel) {
    struct stat st {};
    stat(tree.Path(rel).c_str(), &st);
    return std::make_pair(st.st_ino, st.st_mtime);
  };
  ASSERT_EQ(RunMenu(tree, "F4\n").exitCode, 0);
  // The times compared are whole seconds, so a rewrite within the second of the first run would go
  // unseen. With the times set far back it shows.
  struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  std::map<std::string, std::pair<ino_t, time_t>> before;
  for (const char* f : files) {
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Path(f).c_str(), past, 0), 0) << f;
    // Taken after the time is set back, or the comparison would fail on the test's own change.
    before[f] = facts(f);
  }
  ASSERT_EQ(RunMenu(tree, "F4\n").exitCode, 0);
  for (const char* f : files) EXPECT_EQ(facts(f), before[f]) << f;
  // F4 left entry 1 current, so Down goes to entry 2. That changes the batch file and also the
  // entry number in the stack.
  ASSERT_EQ(RunMenu(tree, "Down\nEnter\n").exitCode, 0);
  EXPECT_EQ(RunBatch(), "CLS\r\nDIR C:\\ | MORE\r\nPAUSE\r\nZKM\r\n");
  EXPECT_NE(facts("WORK/ZKMDO.BAT"), before["WORK/ZKMDO.BAT"]);
  EXPECT_NE(facts("WORK/ZKM.STK"), before["WORK/ZKM.STK"]) << "the stack holds the new entry";
}

TEST_F(Shell, AUsersOwnFilerEndFileIsKept) {
  // The shell writes this file itself when there is none. Its text differs from the shell's own
  // "ZKM" line, which would show if it were overwritten.
  tree.Write("WORK/ZKFEND.BAT", "@ECHO bye\r\n");
  RunResult r = RunMenu(tree, "F4\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(RunBatch(), "ZKF\r\n");
  EXPECT_EQ(tree.Read("WORK/ZKFEND.BAT"), "@ECHO bye\r\n");
}

TEST_F(Shell, DamagedStackFilesFallBackToAGoodLevel) {
  // Builds a stack file of the right size with the entry numbers left at 0. Each path goes in as
  // exactly 80 bytes, so the replace does not move what follows. The depth is split into two
  // bytes, which stores -1 as FF FF.
  auto stack = [](int depth, std::vector<std::string> paths) {
    std::string s(902, '\0');
    for (size_t k = 0; k < paths.size(); ++k) s.replace(82 * k, 80, Field(paths[k], 79));
    s[820] = static_cast<char>(depth & 0xFF);
    s[821] = static_cast<char>((depth >> 8) & 0xFF);
    s.replace(822, 80, Field("C:\\", 79));
    return s;
  };
  struct Row {
    const char* name;
    std::string bytes;
    const char* title;  // of the menu shown
    bool notice;
  } rows[] = {
      {"good", stack(1, {"C:\\WORK\\ZKM.MEN", "C:\\WORK\\GAMES.MEN"}), "Games", false},
      {"depth past 9", stack(12, {"C:\\WORK\\ZKM.MEN", "C:\\WORK\\GAMES.MEN"}), "Games", true},
      {"negative depth", stack(-1, {"C:\\WORK\\ZKM.MEN"}), "Main menu", true},
      {"empty level", stack(2, {"C:\\WORK\\ZKM.MEN", "C:\\WORK\\GAMES.MEN"}), "Games", true},
      {"another version", std::string(500, 'x'), "Main menu", true},
  };
  // With depth 12 or 2 the deepest level that has a path is level 1, so Games is shown with a
  // notice. Where no submenu level can be used, or the size is not 902 bytes, the shell starts at
  // the main menu.
  for (const Row& row : rows) {
    tree.Write("WORK/ZKM.STK", row.bytes);
    RunResult r = RunMenu(tree, "");
    EXPECT_EQ(r.exitCode, 124) << row.name << r.output;
    EXPECT_TRUE(r.screen.Contains(row.title)) << row.name << r.screen.Text();
    EXPECT_EQ(r.screen.Contains("menu stack file was damaged"), row.notice) << row.name;
  }
  std::string longLength = stack(1, {"C:\\WORK\\ZKM.MEN", "C:\\WORK\\GAMES.MEN"});
  // Offset 82 is the length byte of level 1. A length of 200 cannot fit the 79 characters of the
  // field, so the level is refused and level 0 is shown.
  longLength[82] = static_cast<char>(200);
  tree.Write("WORK/ZKM.STK", longLength);
  RunResult r = RunMenu(tree, "");
  EXPECT_TRUE(r.screen.Contains("Main menu")) << r.screen.Text();
}

TEST_F(Shell, EveryEntryOfALongMenuIsKeptThoughFewerShow) {
  // A window at row 10 of 25 lines has room for 11 entries, the value RoomFor gives for these
  // numbers.
  std::string file = MenuHeader("Long", 5, 10);
  for (int i = 1; i <= 30; ++i)
    file += MenuEntry({"Entry " + std::to_string(i), "*CLS", "", "", "", ""});
  tree.Write("WORK/ZKM.MEN", file);
  // End goes to the last entry shown, number 11, and not to number 30.
  RunResult r = RunMenu(tree, "End\nEnter\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.screen.Contains("Entry 11"));
  EXPECT_FALSE(r.screen.Contains("Entry 12")) << r.screen.Text();
  // Running an entry must not write the menu back shortened to what was shown.
  EXPECT_EQ(tree.Read("WORK/ZKM.MEN"), file);
}

TEST_F(Shell, MissingAndBrokenMenuFilesShowAnEmptyMenu) {
  for (const std::string& bytes :
       {std::string(), std::string(7, 'x'), std::string(182 * 3, '\0')}) {
    tree.Write("WORK/ZKM.MEN", bytes);
    // Enter has nothing to run: the first two files hold no entry, and the three zero records are
    // a header with two entries whose commands are empty.
    RunResult r = RunMenu(tree, "Enter\n");
    EXPECT_EQ(r.exitCode, 124) << r.output;
    EXPECT_TRUE(r.screen.Contains("F10=Menu"));
  }
  std::filesystem::remove(tree.Path("WORK/ZKM.MEN"));
  RunResult none = RunMenu(tree, "Enter\nAlt+X\n");
  EXPECT_EQ(none.exitCode, 0);
  // Column 5, row 4. A menu without a file does not get the place of a zeroed header at depth 0,
  // which would be column 2, row 3.
  EXPECT_EQ(none.screen.Row(4).find("┌"), 4u) << none.screen.Text();
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

TEST_F(Shell, TheEditorRunsAsAChildAndTheShellGoesOn) {
  const std::string dump = tree.Path("ed.txt");
  // F5 with no file, F9 with both start-up files; after each the shell takes keys again.
  RunResult r = RunMenu(tree, "F5\nAlt+X\nF9\ndump " + dump + "\nAlt+X\nDown\nEnter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(RunBatch(), "CLS\r\nDIR C:\\ | MORE\r\nPAUSE\r\nZKM\r\n");
  const std::string editor = tree.Read("ed.txt");
  EXPECT_NE(editor.find("C:\\CONFIG.SYS"), std::string::npos) << editor;
  EXPECT_NE(editor.find("C:\\AUTOEXEC.BAT"), std::string::npos) << editor;
  // Under S- F9 does nothing: Alt+X reaches the shell and ends it.
  RunResult locked = RunMenu(tree, "F9\nAlt+X\n", {{"ZKFLAGS", "S-"}});
  EXPECT_EQ(locked.exitCode, 0);
  EXPECT_EQ(RunBatch().substr(0, 23), "@ECHO ZKmenu has ended.");
}

TEST_F(Shell, AMissingEditorIsReported) {
  // A home directory of its own without ZKERUN.EXE.
  tree.Mkdir("HOME");
  // The shell and its language files are enough for it to start, so the editor is the one thing
  // that F5 misses.
  for (const char* f : {"ZKMRUN.EXE", "ZK_UK.NLS", "ZKMUK.NLS", "ZK_NO.NLS", "ZKMNO.NLS"}) {
    std::filesystem::copy_file(std::string(ZK_DIST_DIR) + "/" + f,
                               tree.Path(std::string("HOME/") + f));
  }
  // The copy needs the right to be executed, whatever rights came over with it.
  std::filesystem::permissions(tree.Path("HOME/ZKMRUN.EXE"), std::filesystem::perms::owner_all);
  RunResult r =
      RunProgram(tree.Path("HOME/ZKMRUN.EXE"), {"C:\\WORK"}, MenuEnv(tree), tree.Root(), "F5\n");
  EXPECT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("Unable to open C:\\HOME\\ZKERUN.EXE")) << r.screen.Text();
}

TEST_F(Shell, AMissingWorkDirectoryWarnsAndUsesTheCurrentOne) {
  RunResult r = RunProgram(std::string(ZK_DIST_DIR) + "/ZKMRUN.EXE", {"C:\\NOWORK"}, MenuEnv(tree),
                           tree.Root(), "Alt+X\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("WARNING: \"C:\\NOWORK\" is not a directory."), std::string::npos)
      << r.output;
  EXPECT_EQ(tree.Read("ZKMDO.BAT").substr(0, 23), "@ECHO ZKmenu has ended.");
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

TEST_F(Shell, AFirstClickMovesTheBarAndASecondRunsTheEntry) {
  // Entry 2 is on row 12, its text from column 27.
  RunResult once = RunMenu(tree, "click 30 12\n");
  EXPECT_EQ(once.exitCode, 124) << once.output;
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT")) << "one click only moves the cursor bar";
  // The first click puts the bar on entry 2, and the second finds it there and acts like Enter.
  RunResult twice = RunMenu(tree, "click 30 12\nclick 30 12\n");
  EXPECT_EQ(twice.exitCode, 0) << twice.output << twice.screen.Text();
  EXPECT_EQ(RunBatch(), "CLS\r\nDIR C:\\ | MORE\r\nPAUSE\r\nZKM\r\n");
}

TEST_F(Shell, HotLettersSkipBlanksAndAnUntitledEntryCanBeChosen) {
  tree.Write("WORK/ZKM.MEN", MenuHeader("M", 5, 4) +
                                 MenuEntry({"  Space", "*REM 1", "", "", "", ""}) +
                                 MenuEntry({"Sauna", "*REM 2", "", "", "", ""}) +
                                 MenuEntry({"", "*REM 3", "", "", "", ""}));
  // The letter of "  Space" is S, past its blanks. "Sauna" finds S taken and gets its next letter,
  // A. The blank key chooses nothing, although one title begins with blanks and another is empty,
  // so the untitled entry is reached with the bar.
  struct Row {
    const char* keys;
    const char* batch;  // empty: nothing chosen
  } rows[] = {
      {"text s\n", "CLS\r\nREM 1\r\nZKM\r\n"},
      {"text a\n", "CLS\r\nREM 2\r\nZKM\r\n"},
      {"Space\n", ""},
      {"End\nEnter\n", "CLS\r\nREM 3\r\nZKM\r\n"},
  };
  for (const Row& row : rows) {
    std::error_code ec;
    std::filesystem::remove(tree.Path("WORK/ZKMDO.BAT"), ec);
    RunResult r = RunMenu(tree, row.keys);
    EXPECT_EQ(r.exitCode, *row.batch ? 0 : 124) << row.keys << r.screen.Text();
    // The file is read just when it exists; a row that chooses nothing compares two empty strings.
    EXPECT_EQ(tree.Exists("WORK/ZKMDO.BAT") ? RunBatch() : std::string(), row.batch) << row.keys;
  }
}

TEST_F(Shell, NamesAndLineEndsCannotChangeTheBatchLines) {
  // From a hand-made file: a log name and a directory with redirection signs, a command
  // with a line end inside.
  tree.Write("WORK/ZKM.MEN", MenuHeader("M", 5, 4) + MenuEntry({"Odd", "*REM x\r\nDEL y", "",
                                                                "\\UTIL>NUL", "", "A|B>C"}));
  RunResult r = RunMenu(tree, "Enter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The signs are dropped from the names, so A|B>C becomes ABC and \UTIL>NUL becomes \UTILNUL. The
  // two bytes of the line end become two blanks, which keeps DEL y inside the REM line instead of
  // making it a command of its own.
  EXPECT_EQ(RunBatch(),
            "E:\\ZKMLOG I >> C:\\WORK\\ABC.TML\r\nCLS\r\nCD \\UTILNUL\r\nREM x  DEL y\r\n"
            "E:\\ZKMLOG O >> C:\\WORK\\ABC.TML\r\nZKM\r\n");
  // A menu named after a device is an empty menu, never read from the keyboard.
  tree.Write("WORK/ZKM.MEN",
             MenuHeader("M", 5, 4) + MenuEntry({"Con", "MENU CON", "", "", "", ""}));
  // Esc leaves the empty submenu and Alt+X ends the shell. If the device were read, it could take
  // these keys and the exit code would not be 0.
  RunResult con = RunMenu(tree, "Enter\nEsc\nAlt+X\n");
  EXPECT_EQ(con.exitCode, 0) << con.output << con.screen.Text();
}

TEST_F(Shell, TheScrambleKeysComeFromTheSetting) {
  // Stored with the keys all 1: "OPEN" is "PQFO" in the file.
  tree.Write("WORK/ZKM.MEN",
             MenuHeader("M", 5, 4) + MenuEntry({"Locked", "*REM ok", "", "", "PQFO", ""}));
  // The stored bytes do not belong to the shipped keys, so the right word is refused. The second
  // run differs just in ZKMKEYS and accepts it.
  RunResult shipped = RunMenu(tree, "Enter\ntext open\nEnter\n");
  EXPECT_TRUE(shipped.screen.Contains("Wrong password")) << shipped.screen.Text();
  RunResult set = RunMenu(tree, "Enter\ntext open\nEnter\n", {{"ZKMKEYS", "1,1,1,1,1,1,1,1"}});
  EXPECT_EQ(set.exitCode, 0) << set.screen.Text();
  EXPECT_EQ(RunBatch(), "CLS\r\nREM ok\r\nZKM\r\n");
}

TEST_F(Shell, ARefusedDateIsReported) {
  // 31 February 1993, entered as day, month and year. The time is good, so the refusal comes from
  // the date.
  RunResult r = RunMenu(tree, "F8\ntext 310293\nTab\ntext 1200\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Not a valid date or time")) << r.screen.Text();
  // The clock is fixed at 21 December 1992 by ZKCLOCK, and a refused entry must leave it there.
  EXPECT_NE(r.screen.Row(1).find("21/12/92"), std::string::npos) << "the date stays";
}

TEST_F(Shell, DisplayOptionsInNorwegianRebuildTheMenusAndTheKeyLine) {
  RunResult r = RunMenu(tree, "Alt+O\nD\nHome\ntext NO\nEnter\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(r.screen.Row(1).substr(0, 26), " Rediger   Oppsett   Hjelp") << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Alt+X=Avslutt")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("WordPerfect")) << "the menu is open again";
  // A second run without a language choice of its own: Alt+R opens Rediger, the Norwegian name of
  // the Edit menu, so the choice was stored and outlasts the shell.
  RunResult menu = RunMenu(tree, "Alt+R\n");
  EXPECT_TRUE(menu.screen.Contains("Sett inn valg")) << menu.screen.Text();
}

TEST_F(Shell, F1InTheMenuShowsItsHelp) {
  RunResult r = RunMenu(tree, "F1\n");
  EXPECT_TRUE(r.screen.Contains("run the entry under the cursor bar")) << r.screen.Text();
}

TEST_F(Shell, SubmenusNestTenLevelsDeep) {
  // The menu's first entry opens the menu itself, so one file can fill every level.
  tree.Write("WORK/DEEP.MEN", MenuHeader("Deep", 5, 4) +
                                  MenuEntry({"Deeper", "MENU DEEP", "", "", "", ""}) +
                                  MenuEntry({"Run", "*REM", "", "", "", ""}));
  // Nine Enters reach level 9, the tenth does nothing; then Run.
  std::string keys;
  // The root is level 0, so nine Enters fill the ten levels of the stack file. An eleventh level
  // would be written over the depth at 820; the tenth Enter leaves the bar on entry 1, from where
  // Down reaches Run.
  for (int i = 0; i < 10; ++i) keys += "Enter\n";
  RunResult r = RunMenu(tree, keys + "Down\nEnter\n", {{"ZKM", "deep"}});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  const std::string stack = tree.Read("WORK/ZKM.STK");
  ASSERT_EQ(stack.size(), 902u);
  EXPECT_EQ(stack[820], 9);
  // Level 9 starts at 738. 0x10 is 16, the length of the path, and its current entry, 2, is at
  // 818.
  EXPECT_EQ(stack.substr(9 * 82, 17), std::string("\x10"
                                                  "C:\\WORK\\DEEP.MEN"));
  EXPECT_EQ(stack[9 * 82 + 80], 2);
}

TEST_F(Shell, TheBatchLinesOfTheMessageFileRunInEitherLanguage) {
  CommonSettings norwegian;
  norwegian.language = "NO";
  const auto record = EncodeCommonSettings(norwegian);
  // The settings file is in place before the shell starts, so the language comes from it and no
  // dialog is needed.
  tree.Write("WORK/ZK_30.CNF", std::string(record.begin(), record.end()));
  RunResult end = RunMenu(tree, "Alt+X\n");
  EXPECT_EQ(end.exitCode, 0) << end.output;
  EXPECT_EQ(RunBatch(), "@ECHO ZKmenu er avsluttet.\r\nIF EXIST E:\\ZKMEND.BAT E:\\ZKMEND.BAT\r\n");
  // Run by COMMAND.COM, each line is a command that only writes its text.
  tree.Write("RUN.BAT", "@ECHO OFF\r\n" + RunBatch());
  RunResult ran = RunProgram(std::string(ZK_DIST_DIR) + "/COMMAND.COM", {"/C", "C:\\RUN.BAT"},
                             MenuEnv(tree), tree.Root(), "", false);
  EXPECT_EQ(ran.exitCode, 0) << ran.output;
  // The output is one line: the IF EXIST line finds no ZKMEND.BAT and writes nothing.
  EXPECT_EQ(ran.output, "ZKmenu er avsluttet.\r\n") << ran.output;
  RunResult dos = RunMenu(tree, "F6\n");
  EXPECT_EQ(dos.exitCode, 0) << dos.output;
  // "CLS" and its line end take five bytes, so the second line starts at 5 and runs up to the next
  // line end.
  const std::string line = RunBatch().substr(5, RunBatch().find("\r\n", 5) - 5);
  // 0x86 is the letter å in code page 437, so the batch file holds DOS bytes and not UTF-8.
  EXPECT_EQ(line.substr(0, 23), "@ECHO Skriv EXIT for \x86 ") << line;
  // Just this line is run, because the full batch file would go on to open a DOS prompt and start
  // the menu.
  tree.Write("RUN.BAT", "@ECHO OFF\r\n" + line + "\r\n");
  ran = RunProgram(std::string(ZK_DIST_DIR) + "/COMMAND.COM", {"/C", "C:\\RUN.BAT"}, MenuEnv(tree),
                   tree.Root(), "", false);
  EXPECT_EQ(ran.exitCode, 0) << ran.output;
  // Looks for the end of the sentence, which lies behind the å and does not depend on how that
  // letter is written out.
  EXPECT_NE(ran.output.find("tilbake til ZKmenu."), std::string::npos) << ran.output;
}

}  // namespace
}  // namespace zk::test
