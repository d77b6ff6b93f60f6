// Batch rules DOS users rely on: % forms, ECHO across CALL, hand-over under redirection,
// messages silenced by > NUL, IF EXIST on devices, host arguments.
#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(BatchRules, PercentForms) {
  ShellTree t;
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"ECHO [%%]", "[%]"},              // %% is one %
      {"ECHO [100%]", "[100]"},          // a lone % at the end goes
      {"ECHO [%1][%2][%9]", "[a][][]"},  // beyond the arguments: nothing
      {"ECHO [%NOSUCH%]", "[]"},         // an unset variable: nothing
      {"ECHO [%0]", "[T]"},              // the name as typed
      {"ECHO [%%1 %%NOSUCH%%]", "[%1 %NOSUCH%]"},
  };
  std::string bat = "@ECHO OFF\r\n", want;
  for (const Case& c : cases) {
    bat += std::string(c.line) + "\r\n";
    want += std::string(c.shown) + "\r\n";
  }
  RunResult r = t.RunBatch("c/T.BAT", bat, {"/C", "T", "a"});
  EXPECT_EQ(r.out, want);
}

TEST(BatchRules, EchoStateIsNotRestoredWhenACalledFileReturns) {
  ShellTree t;
  t.Write("c/ON.BAT", "ECHO ON\r\n");
  t.Write("c/OFF.BAT", "@ECHO OFF\r\n");
  RunResult r = t.RunBatch(
      "c/T.BAT", "@ECHO OFF\r\nCALL ON\r\nREM shown\r\nCALL OFF\r\nREM hidden\r\n", {"/C", "T"});
  EXPECT_EQ(r.out, "\r\nC:\\>REM shown\r\n\r\nC:\\>CALL OFF\r\n");
  // At the prompt the state from before the batch comes back.
  r = t.Run({}, "ON\r\nEXIT\r\n");
  EXPECT_EQ(r.out, "C:\\>ON\r\n\r\nC:\\>ECHO ON\r\n\r\nC:\\>EXIT\r\n");
  t.Write("c/Q.BAT", "CALL OFF\r\n");
  r = t.Run({}, "Q\r\nEXIT\r\n");
  EXPECT_EQ(r.out, "C:\\>Q\r\n\r\nC:\\>CALL OFF\r\n\r\nC:\\>EXIT\r\n");
}

TEST(BatchRules, ABatchFileNamedUnderRedirectionStillTakesOverForGood) {
  ShellTree t;
  t.Write("c/B.BAT", "@ECHO OFF\r\nECHO in B\r\n");
  RunResult r =
      t.RunBatch("c/A.BAT", "@ECHO OFF\r\nB > C:\\OUT.TXT\r\nECHO never\r\n", {"/C", "A"});
  EXPECT_EQ(t.Read("c/OUT.TXT"), "in B\r\n");
  EXPECT_EQ(r.out, "");
  // With CALL the caller goes on.
  r = t.RunBatch("c/A.BAT", "@ECHO OFF\r\nCALL B >> C:\\OUT.TXT\r\nECHO back\r\n", {"/C", "A"});
  EXPECT_EQ(t.Read("c/OUT.TXT"), "in B\r\nin B\r\n");
  EXPECT_EQ(r.out, "back\r\n");
}

TEST(BatchRules, MessagesGoToStandardOutputSoNulSilencesThem) {
  ShellTree t;
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nDEL NOFILE.TXT > NUL\r\nNOSUCH > NUL\r\nCD C:\\NODIR > NUL\r\n"
                 "TYPE NOFILE.TXT > NUL\r\nECHO done\r\n",
                 {"/C", "T"});
  EXPECT_EQ(r.out, "done\r\n");
  EXPECT_EQ(r.err, "");
  // A failure stays a failure for the host that ran the line.
  r = t.Run({"/C", "NOSUCH > NUL"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.code, 1);
}

TEST(BatchRules, AChildInterpreterGetsItsLineAsTyped) {
  ShellTree t;
  RunResult r = t.RunBatch(
      "c/T.BAT", "@ECHO OFF\r\nCOMMAND /C ECHO a  \"b > c\"\r\ncommand /e:512 /c ECHO d\r\n",
      {"/C", "T"});
  EXPECT_EQ(r.out, "a  \"b > c\"\r\nd\r\n");
  EXPECT_FALSE(t.Exists("c/C\""));
}

TEST(BatchRules, AppendingWritesOverTheEndMark) {
  ShellTree t;
  t.Write("c/LOG.TML", std::string("9303051407I\r\n\x1A", 14));
  t.RunBatch("c/T.BAT", "@ECHO OFF\r\nECHO next>> LOG.TML\r\n", {"/C", "T"});
  EXPECT_EQ(t.Read("c/LOG.TML"), "9303051407I\r\nnext\r\n");
}

TEST(BatchRules, PrinterRedirection) {
  ShellTree t;
  t.SetEnv("ZKPRINTER=" + t.Host("printed.txt"));
  t.Write("c/R.TXT", "report\r\n");
  RunResult r = t.RunBatch("c/T.BAT", "@ECHO OFF\r\nECHO first> PRN\r\nTYPE R.TXT > LPT1.DOC\r\n",
                           {"/C", "T"});
  EXPECT_EQ(t.Read("printed.txt"), "first\r\nreport\r\n");
  EXPECT_EQ(r.out, "");
  // Without a printer the command does not run at all.
  t.SetEnv("ZKPRINTER=");
  t.SetEnv("PATH=/nonexistent");
  r = t.Run({"/C", "ECHO lost > PRN"});
  EXPECT_EQ(r.out, "Write fault error writing device\r\n");
  EXPECT_EQ(r.code, 1);
}

TEST(BatchRules, IfExistOnDevicesDirectoriesAndMasks) {
  ShellTree t;
  t.Mkdir("c/UTIL");
  t.Write("c/UTIL/A.TXT", "a");
  struct Case {
    const char* cond;
    bool holds;
  } cases[] = {
      {"EXIST CON", true},
      {"EXIST NUL", true},
      {"EXIST C:\\UTIL\\NUL", true},
      {"EXIST C:\\NODIR\\NUL", false},
      {"EXIST C:\\UTIL", false},  // a directory is no file to DOS
      {"EXIST C:\\UTIL\\*.TXT", true},
      {"EXIST C:\\UTIL\\?.DOC", false},
      {"EXIST Q:\\X.TXT", false},  // an unmapped drive
  };
  std::string bat = "@ECHO OFF\r\n", want;
  int i = 0;
  for (const Case& c : cases) {
    bat += std::string("IF ") + c.cond + " ECHO " + std::to_string(i) + "\r\n";
    if (c.holds) want += std::to_string(i) + "\r\n";
    ++i;
  }
  RunResult r = t.RunBatch("c/T.BAT", bat, {"/C", "T"});
  EXPECT_EQ(r.out, want);
}

TEST(BatchRules, BtmFilesNamedInFullRunAsBatchFiles) {
  ShellTree t;
  t.Write("c/SETUP.BTM", "@ECHO OFF\r\nECHO btm %1\r\n");
  RunResult r =
      t.RunBatch("c/T.BAT", "@ECHO OFF\r\nCALL SETUP.BTM x\r\nECHO back\r\nSETUP\r\n", {"/C", "T"});
  // Searching by bare name knows COM, EXE and BAT only, as DOS does.
  EXPECT_EQ(r.out, "btm x\r\nback\r\nBad command or file name\r\n");
}

TEST(BatchRules, HostProgramsGetTheHostSpellingOfBareNames) {
  ShellTree t;
  t.Write("c/DOCS/note.txt", "lower\n");
  t.Write("c/DOCS/long name.txt", "long\n");
  RunResult r = t.RunBatch(
      "c/T.BAT", "@ECHO OFF\r\nCD DOCS\r\ncat NOTE.TXT LONGNA~1.TXT\r\nprintf [%%s] NOFILE -n\r\n",
      {"/C", "T"});
  EXPECT_EQ(r.out, "lower\nlong\n[NOFILE][-n]");
}

TEST(BatchRules, InstallerEditorBatchPassesItsArguments) {
  ShellTree t;
  t.InstallProgram("c/ZKU/ZKERUN.EXE");
  t.Write("c/BAT/ED.BAT",
          "@ECHO OFF\r\nC:\\ZKU\\ZKERUN C:\\ZKU\\ %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nCLS\r\n");
  t.SetEnv("ZKPATH=C:\\BAT");
  RunResult r = t.Run({"/C", "ED A.TXT B.TXT"});
  EXPECT_EQ(r.out, "args [C:\\ZKU\\] [A.TXT] [B.TXT] cwd C:\\\r\n");
  EXPECT_EQ(r.code, 0);
}

}  // namespace
}  // namespace zk::test
