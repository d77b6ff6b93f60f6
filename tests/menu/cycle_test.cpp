// The whole cycle through our COMMAND.COM: M.BAT, ZKM.BAT, ZKMRUN, ZKMDO.BAT, the entry,
// ZKMLOG and ZKM again, one key script followed from program to program.
#include <gtest/gtest.h>

#include "tests/menu/menu_run.h"

namespace zk::test {
namespace {

// A fault that keeps the cycle going round fails the test in seconds instead of hanging it.
const char* const kLimit = "30";

class Cycle : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("BAT");
    tree.Mkdir("HOST");
    tree.Write("WORK/ZKM.MEN",
               MenuHeader("Main menu", 25, 10) + MenuEntry({"Nothing", "*REM", "", "", "", ""}) +
                   MenuEntry({"Logged", "*ECHO hello>C:\\OUT.TXT", "", "", "", "USE"}) +
                   MenuEntry({"Games", "MENU GAMES", "", "", "", ""}));
    tree.Write("WORK/GAMES.MEN",
               MenuHeader("Games", 0, 0) +
                   MenuEntry({"Tumble", "*ECHO tumble>>C:\\OUT.TXT", "", "", "", "USE"}));
    tree.Write("BAT/M.BAT", "@ECHO OFF\r\nC:\\BAT\\ZKM\r\n");
    tree.Write("BAT/ZKM.BAT", "@ECHO OFF\r\nE:\\ZKMRUN C:\\WORK\r\nC:\\WORK\\ZKMDO\r\n");
  }

  // COMMAND.COM /C M.BAT, headless, the script handed on from program to program.
  RunResult RunCycle(const std::string& keys) {
    const std::string keyFile = tree.Path("HOST/keys");
    tree.Write("HOST/keys", keys);
    auto env = MenuEnv(tree, {{"ZKPATH", "C:\\BAT;E:\\"},
                              {"ZKCONSOLE", "headless"},
                              {"ZKKEYS", keyFile},
                              {"ZKKEYSHANDOVER", keyFile},
                              {"ZKSCREEN", tree.Path("HOST/screen")}});
    RunResult r =
        RunProgram("/usr/bin/timeout",
                   {kLimit, std::string(ZK_DIST_DIR) + "/COMMAND.COM", "/C", "C:\\BAT\\M.BAT"}, env,
                   tree.Root(), "", false);
    r.screen = ParseDump(tree.Read("HOST/screen"));
    return r;
  }

  TempTree tree;
};

TEST_F(Cycle, ThreeChoicesRunAndTheShellComesBackEachTime) {
  // Nothing; Logged; Games, Tumble; the date set with F8 (back in the submenu) lasts for
  // the next programs; Tumble again, then Esc to the main menu and Alt+X ends the cycle.
  RunResult r = RunCycle(
      "Enter\nDown\nEnter\ntext g\nEnter\nF8\ntext 010193\nTab\ntext 0830\n"
      "Enter\nEnter\nEsc\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(tree.Read("OUT.TXT"), "hello\r\ntumble\r\ntumble\r\n");
  // Each start and end of a logged entry is one line, stamped with the machine's clock.
  EXPECT_EQ(tree.Read("WORK/USE.TML"),
            "9212211200I\r\n9212211200O\r\n9212211200I\r\n9212211200O\r\n"
            "9301010830I\r\n9301010830O\r\n");
  EXPECT_NE(r.output.find("ZKmenu has ended."), std::string::npos) << r.output;
  EXPECT_FALSE(tree.Exists("WORK/ZKM.STK"));
  EXPECT_EQ(tree.Read("WORK/ZKMDO.BAT"),
            "@ECHO ZKmenu has ended.\r\nIF EXIST E:\\ZKMEND.BAT E:\\ZKMEND.BAT\r\n");
}

TEST_F(Cycle, TheDosPromptReturnsToTheShell) {
  // The prompt reads standard input, here at its end at once, as after EXIT.
  RunResult r = RunCycle("F6\nDown\nEnter\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Type EXIT to return to ZKmenu."), std::string::npos) << r.output;
  EXPECT_EQ(tree.Read("OUT.TXT"), "hello\r\n");
}

TEST_F(Cycle, AScriptUsedUpEndsTheWholeRun) {
  // Out of keys back in the shell after the DOS prompt: the run ends there (124) instead of
  // ZKM.BAT running the prompt's ZKMDO.BAT again and again.
  RunResult r = RunCycle("F6\n");
  EXPECT_EQ(r.exitCode, 124) << r.output;
  size_t prompts = 0;
  for (size_t at = r.output.find("Type EXIT"); at != std::string::npos;
       at = r.output.find("Type EXIT", at + 1)) {
    ++prompts;
  }
  EXPECT_EQ(prompts, 1u) << r.output.substr(0, 2000);
  EXPECT_TRUE(r.screen.Contains("Main menu")) << r.screen.Text();
}

TEST_F(Cycle, EndingReturnsToTheStartDirectory) {
  // Started in C:\UTIL, an entry that changes to C:\WORK, then the end: the interpreter is
  // back in C:\UTIL for whatever follows.
  tree.Mkdir("UTIL");
  tree.Write("WORK/ZKM.MEN",
             MenuHeader("Main menu", 25, 10) + MenuEntry({"Work", "*REM", "", "C:\\WORK", "", ""}));
  tree.Write("BAT/RUN.BAT", "@ECHO OFF\r\nCALL C:\\BAT\\M.BAT\r\nCD > C:\\WHERE.TXT\r\n");
  tree.Write("HOST/keys", "Enter\nAlt+X\n");
  const std::string keyFile = tree.Path("HOST/keys");
  auto env = MenuEnv(tree, {{"ZKPATH", "C:\\BAT;E:\\"},
                            {"ZKCWD", ""},
                            {"ZKCONSOLE", "headless"},
                            {"ZKKEYS", keyFile},
                            {"ZKKEYSHANDOVER", keyFile}});
  // The host working directory is the current directory of its drive.
  RunResult r =
      RunProgram("/usr/bin/timeout",
                 {kLimit, std::string(ZK_DIST_DIR) + "/COMMAND.COM", "/C", "C:\\BAT\\RUN.BAT"}, env,
                 tree.Path("UTIL"), "", false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(tree.Read("WHERE.TXT"), "C:\\UTIL\r\n");
  EXPECT_FALSE(tree.Exists("WORK/ZKM.STK"));
}

TEST_F(Cycle, F4GoesToTheFileManagerAndItsEndComesBackToTheShell) {
  tree.Write("BAT/ZKF.BAT", "@ECHO OFF\r\nE:\\ZKFRUN C:\\WORK %1\r\nC:\\WORK\\ZKFDO\r\n");
  // The file manager's own screen is there between the two shells.
  const std::string dump = tree.Path("HOST/filer.txt");
  RunResult r = RunCycle("F4\ndump " + dump + "\nAlt+X\nDown\nEnter\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(tree.Read("HOST/filer.txt").find("ZKfiler"), std::string::npos)
      << tree.Read("HOST/filer.txt");
  EXPECT_EQ(tree.Read("WORK/ZKFEND.BAT"), "ZKM\r\n");
  EXPECT_EQ(tree.Read("OUT.TXT"), "hello\r\n") << "the shell came back and ran Logged";
  EXPECT_NE(r.output.find("ZKmenu has ended."), std::string::npos) << r.output;
}

TEST_F(Cycle, AMissingProgramIsReportedAndTheShellComesBack) {
  tree.Write("WORK/ZKM.MEN",
             MenuHeader("Main menu", 25, 10) + MenuEntry({"Missing", "NOSUCH", "/X", "", "", ""}));
  RunResult r = RunCycle("Enter\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Bad command or file name"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ZKmenu has ended."), std::string::npos) << r.output;
}

TEST_F(Cycle, ARunBatchFileThatCannotBeWrittenDoesNotLeaveTheOldOneToRun) {
  // A full disk (no file may grow; the output goes out through a pipe): the choice cannot
  // be written, so the previous choice's file must not run in its place, nor the cycle go
  // round with it.
  tree.Write("WORK/ZKMDO.BAT", "@ECHO STALE CHOICE\r\nZKM\r\n");
  tree.Write("HOST/keys", "Enter\nEnter\nEnter\n");
  const std::string keyFile = tree.Path("HOST/keys");
  auto env = MenuEnv(tree, {{"ZKPATH", "C:\\BAT;E:\\"},
                            {"ZKCONSOLE", "headless"},
                            {"ZKKEYS", keyFile},
                            {"ZKKEYSHANDOVER", keyFile}});
  RunResult r = RunProgram(
      "/bin/bash",
      {"-c", "(ulimit -f 0; trap '' XFSZ; exec \"$0\" \"$@\") 2>&1 | cat", "/usr/bin/timeout", "10",
       std::string(ZK_DIST_DIR) + "/COMMAND.COM", "/C", "C:\\BAT\\M.BAT"},
      env, tree.Root(), "", false);
  EXPECT_EQ(r.output.find("STALE CHOICE"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Bad command or file name"), std::string::npos) << r.output;
  EXPECT_FALSE(tree.Exists("WORK/ZKMDO.BAT"));
}

}  // namespace
}  // namespace zk::test
