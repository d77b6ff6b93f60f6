// Batch files as the suite writes them, run by the built COMMAND.COM in a drive tree.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(Batch, EchoStatesAndPromptEcho) {
  ShellTree t;
  RunResult r = t.RunBatch("c/T.BAT",
                           "ECHO OFF\r\nECHO\r\nECHO hello  world\r\nECHO \xFF\r\nECHO.\r\n"
                           "ECHO ON\r\nECHO\r\n@ECHO visible\r\nREM quiet\r\n:LABEL\r\n\r\n",
                           {"/C", "T.BAT"});
  // While echo is on, each echoed line comes after an empty line and the prompt. ECHO with the
  // byte 0xFF prints an empty line instead of the state, and so does "ECHO."; the label and the
  // empty line at the end leave no trace even with echo on.
  EXPECT_EQ(r.out,
            "\r\nC:\\>ECHO OFF\r\n"
            "ECHO is off\r\n"
            "hello  world\r\n"
            "\r\n"
            "\r\n"
            "\r\nC:\\>ECHO\r\nECHO is on\r\n"
            "visible\r\n"
            "\r\nC:\\>REM quiet\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 0);
}

TEST(Batch, CallReturnsButNamingAnotherBatchNeverDoes) {
  ShellTree t;
  t.Write("c/B.BAT", "ECHO in B %1 %0\r\n");
  t.Write("c/C.BAT", "ECHO in C %1\r\n");
  // B.BAT and C.BAT have no ECHO OFF of their own, so the clean output also shows that they
  // inherit the caller's state. %0 in B.BAT is the name as written after CALL, extension included.
  RunResult r = t.RunBatch("c/A.BAT",
                           "@ECHO OFF\r\nCALL B.BAT x\r\nECHO back in A\r\nC second\r\n"
                           "ECHO never\r\n",
                           {"/C", "A"});
  EXPECT_EQ(r.out, "in B x B.BAT\r\nback in A\r\nin C second\r\n");
}

TEST(Batch, CommandSlashCRunsAChildInterpreterThatReturns) {
  ShellTree t;
  t.Write("c/SETUP.BAT", "@ECHO OFF\r\nECHO setup %1\r\nSET CHILD=1\r\n");
  // Named directly, SETUP.BAT would take over and "after" would not appear; through COMMAND /C the
  // caller goes on. The interpreter must be found with and without its extension.
  RunResult r = t.RunBatch("c/A.BAT",
                           "@ECHO OFF\r\nCOMMAND /C SETUP.BAT one\r\nECHO after [%CHILD%]\r\n"
                           "COMMAND.COM /C ECHO two\r\n",
                           {"/C", "A.BAT"});
  // The child's environment is its own: CHILD is gone when it returns.
  EXPECT_EQ(r.out, "setup one\r\nafter []\r\ntwo\r\n");
}

TEST(Batch, FileManagerChainEndsAfterSetRounds) {
  ShellTree t;
  t.InstallProgram("c/ZKU/ZKFRUN.EXE");
  t.Mkdir("c/ZKU/WORK");
  // ZKFDO is named without CALL, so ZKF.BAT ends there and its last line must not run. %1 carries
  // the window from one round to the next: it is empty in round 1, then 1, then 2.
  t.Write("c/BAT/ZKF.BAT",
          "@ECHO OFF\r\nC:\\ZKU\\ZKFRUN C:\\ZKU\\WORK\\ %1\r\nC:\\ZKU\\WORK\\ZKFDO\r\n"
          "ECHO never after the hand-over\r\n");
  t.Write("c/ZKU/WORK/ZKFEND.BAT", "ECHO end of chain\r\n");
  t.SetEnv("ZKPATH=C:\\BAT");
  t.SetEnv("ROUNDS=3");
  RunResult r = t.Run({"/C", "ZKF"});
  EXPECT_EQ(r.out,
            "ZKFRUN round 1 window  cwd C:\\\r\nran program 1\r\n"
            "ZKFRUN round 2 window 1 cwd C:\\\r\nran program 2\r\n"
            "ZKFRUN round 3 window 2 cwd C:\\\r\nend of chain\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(t.Read("c/ZKU/WORK/ROUNDS.TXT"), "3");
}

TEST(Batch, MenuEntryLinesWithLogStampsAndDirectories) {
  ShellTree t;
  t.InstallDistProgram("ZKMLOG.EXE", "c/ZKU/ZKMLOG.EXE");
  t.InstallProgram("c/WP51/WP.EXE");
  t.Mkdir("d/DATA/WP");
  // The log program writes its stamp to standard output and the batch line appends it, so the log
  // ends up with one line from before the program and one from after it. Both stamps read
  // 9303051407 because the tests run on a set clock.
  RunResult r = t.RunBatch("c/ZKU/WORK/ZKMDO.BAT",
                           "@ECHO OFF\r\nC:\\ZKU\\ZKMLOG I >> C:\\ZKU\\WP51.TML\r\nCLS\r\nD:\r\n"
                           "CD D:\\DATA\\WP\r\nC:\\WP51\\WP.EXE \r\n"
                           "C:\\ZKU\\ZKMLOG O >> C:\\ZKU\\WP51.TML\r\nCD\r\nC:\r\nCD\r\n",
                           {"/C", "C:\\ZKU\\WORK\\ZKMDO.BAT"});
  // The blank after WP.EXE must not become an argument, hence "args" with nothing in brackets.
  // Drive D: stays current after the program, while C: has kept its own directory, the root. CLS
  // adds nothing to captured output.
  EXPECT_EQ(r.out, "args cwd D:\\DATA\\WP\r\nD:\\DATA\\WP\r\nC:\\\r\n");
  EXPECT_EQ(t.Read("c/ZKU/WP51.TML"), "9303051407I\r\n9303051407O\r\n");
}

TEST(Batch, ExitBatchFileOfTheFileManager) {
  ShellTree t;
  t.InstallProgram("c/UTIL/REPORT.EXE");
  t.Write("c/ZKU/WORK/ZKF.BAT", "ECHO restarted %1\r\n");
  t.Write("c/ZKU/WORK/ZKFDO.BAT",
          "ECHO OFF\r\nCLS\r\nC:\r\nCD C:\\UTIL\r\nREPORT.EXE /Q\r\nECHO \xFF\r\nECHO \xFF\r\n"
          "ECHO Press a key to return to ZKfiler\r\nPAUSE > NUL\r\nC:\\ZKU\\WORK\\ZKF 2\r\n");
  // PAUSE > NUL hides its prompt but still waits for a key, which the "k" supplies. The last line
  // hands over to ZKF.BAT with echo still off, so that file's line is not echoed either.
  RunResult r = t.Run({"/C", "C:\\ZKU\\WORK\\ZKFDO"}, "k");
  EXPECT_EQ(r.out,
            "\r\nC:\\>ECHO OFF\r\nargs [/Q] cwd C:\\UTIL\r\n\r\n\r\n"
            "Press a key to return to ZKfiler\r\nrestarted 2\r\n");
}

TEST(Batch, IfExistErrorlevelStringsAndShift) {
  ShellTree t;
  t.InstallProgram("c/EXITCODE.EXE");
  t.Write("c/ZKU/WORK/ZKFEND.BAT", "ECHO end batch ran\r\n");
  // ERRORLEVEL n holds for exit codes of n or more: after code 3 the test for 3 holds and the one
  // for 4 does not. SHIFT moves %0 as well, so T a b becomes a b and "ECHO %0 %1" prints "a b". A
  // batch file named after IF takes over as on a line of its own, so "never" is not reached.
  RunResult r = t.RunBatch(
      "c/T.BAT",
      "@ECHO OFF\r\nEXITCODE 3\r\nIF ERRORLEVEL 3 ECHO ge3\r\nIF ERRORLEVEL 4 ECHO ge4\r\n"
      "IF NOT ERRORLEVEL 4 ECHO lt4\r\nIF %1==a ECHO first is a\r\nIF NOT %1==A ECHO case "
      "counts\r\n"
      "IF \"%3\"==\"\" ECHO no third\r\nIF EXIST C:\\NOFILE.BAT ECHO wrong\r\n"
      "IF NOT EXIST C:\\NOFILE.BAT ECHO no file\r\nIF EXIST C:\\ZKU\\NUL ECHO dir exists\r\n"
      "IF EXIST *.BAT ECHO wildcard\r\nSHIFT\r\nECHO %0 %1\r\n"
      "IF EXIST C:\\ZKU\\WORK\\ZKFEND.BAT C:\\ZKU\\WORK\\ZKFEND.BAT\r\nECHO never\r\n",
      {"/C", "T", "a", "b"});
  EXPECT_EQ(r.out,
            "ge3\r\nlt4\r\nfirst is a\r\ncase counts\r\nno third\r\nno file\r\ndir exists\r\n"
            "wildcard\r\na b\r\nend batch ran\r\n");
  // The code from EXITCODE outlives the IF, ECHO and SHIFT lines and the hand-over, and becomes
  // the interpreter's own exit code.
  EXPECT_EQ(r.code, 3);
}

TEST(Batch, GotoLabelsAndMissingLabel) {
  ShellTree t;
  // Labels count by their first eight characters without regard to case, so longlabel1 finds
  // LONGLABEL9: both are LONGLABE. Blanks before the colon and text after the name are ignored. A
  // label that is not found ends the batch file, so the line after that GOTO does not run.
  RunResult r = t.RunBatch("c/T.BAT",
                           "@ECHO OFF\r\nGOTO longlabel1\r\nECHO skipped\r\n  :LONGLABEL9 x\r\n"
                           "ECHO at label\r\nGOTO :Nowhere\r\nECHO not reached\r\n",
                           {"/C", "T"});
  EXPECT_EQ(r.out, "at label\r\nLabel not found\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(Batch, ABatchFileMayRewriteItselfWhileRunning) {
  ShellTree t;
  // Line 2 overwrites the file; line 3 is then read from the new text at the same offset.
  std::string first = "@ECHO OFF\r\nCOPY C:\\NEXT.TXT C:\\T.BAT > NUL\r\nECHO old\r\n";
  std::string next = "@ECHO OFF\r\nCOPY C:\\NEXT.TXT C:\\T.BAT > NUL\r\nECHO new\r\n";
  t.Write("c/NEXT.TXT", next);
  RunResult r = t.RunBatch("c/T.BAT", first, {"/C", "T"});
  EXPECT_EQ(r.out, "new\r\n");
}

// The interpreter holds a batch file that has been still for a while instead of reading
// it line by line; a file that then changes under it is read afresh, as on DOS.
TEST(Batch, AnOldBatchFileRewritingItselfRunsItsNewLines) {
  ShellTree t;
  struct Case {
    const char* name;
    std::string text;
    std::string out;
  };
  // NEXT.TXT has T.BAT's size and time: only the change of the file itself tells.
  const std::string first = "@ECHO OFF\r\nCOPY C:\\NEXT.TXT C:\\T.BAT > NUL\r\nECHO old\r\n";
  const std::string next = "@ECHO OFF\r\nCOPY C:\\NEXT.TXT C:\\T.BAT > NUL\r\nECHO new\r\n";
  // Each case changes its file in another way: T.BAT is overwritten at the same size, A.BAT grows
  // by a line at its end, G.BAT is deleted, and K.BAT grows while it waits for the file it called.
  const Case cases[] = {
      {"T.BAT", first, "new\r\n"},
      {"A.BAT", "@ECHO OFF\r\nECHO ECHO added>>C:\\A.BAT\r\n", "added\r\n"},
      {"G.BAT", "@ECHO OFF\r\nDEL C:\\G.BAT\r\nECHO never\r\n", "Batch file missing\r\n"},
      // The called file adds to its caller, both held: the caller runs the new line.
      {"K.BAT", "@ECHO OFF\r\nCALL L.BAT\r\nECHO back\r\n", "back\r\ncalled\r\n"},
  };
  t.Write("c/NEXT.TXT", next);
  // The outer ECHO appends the text "ECHO called" to K.BAT, which K.BAT then runs as its new last
  // line, after its own "back".
  t.Write("c/L.BAT", "@ECHO ECHO called>>C:\\K.BAT\r\n");
  for (const Case& c : cases) t.Write(std::string("c/") + c.name, c.text);
  // Both entries, access and modification time, get the same old value for every file, so the
  // modification time cannot give the rewrite away.
  struct timespec old[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
  for (const char* f : {"c/NEXT.TXT", "c/T.BAT", "c/A.BAT", "c/G.BAT", "c/K.BAT", "c/L.BAT"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, t.Host(f).c_str(), old, 0), 0) << f;
  }
  // Setting the times changed the files just now: they count as still after two seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  // The cases share one tree and one wait. That works because each run changes only its own batch
  // file; L.BAT and NEXT.TXT are just read.
  for (const Case& c : cases) {
    RunResult r = t.Run({"/C", c.name});
    EXPECT_EQ(r.out, c.out) << c.name;
  }
}

TEST(Batch, PauseAndItsSilentForm) {
  ShellTree t;
  // Each PAUSE takes one key, the silent one too: "x" answers the first and "y" the second.
  RunResult r = t.RunBatch("c/T.BAT", "@ECHO OFF\r\nPAUSE > NUL\r\nECHO a\r\nPAUSE\r\nECHO b\r\n",
                           {"/C", "T"}, "xy");
  EXPECT_EQ(r.out, "a\r\nPress any key to continue . . .\r\nb\r\n");
}

TEST(Batch, BadInputGivesMessagesAndGoesOn) {
  ShellTree t;
  // A line is cut at 127 characters. "ECHO " takes 5 of them, so 122 of the 1000 x's are printed.
  std::string longLine = "ECHO " + std::string(1000, 'x') + "\r\n";
  // None of these errors ends the batch file; each gives its message and the next line runs. A %
  // without a partner is dropped and the text around it kept, so "50% done" prints "50 done".
  RunResult r = t.RunBatch("c/T.BAT",
                           "@ECHO OFF\r\nNOSUCH arg\r\nECHO after\r\n" + longLine +
                               "ECHO 50% done\r\nECHO \"open quote > still text\r\n"
                               "E:\r\nCD C:\\NODIR\r\nIF ==x ECHO x\r\nMISSING.BAT\r\n",
                           {"/C", "T"});
  EXPECT_EQ(r.out, "Bad command or file name\r\nafter\r\n" + std::string(122, 'x') +
                       "\r\n50 done\r\n\"open quote > still text\r\n"
                       "Invalid drive specification\r\nInvalid directory\r\n"
                       "Syntax error\r\nBad command or file name\r\n");
  EXPECT_EQ(r.err, "");
  // An open quote protects the > up to the end of the line, so no file may appear from the text
  // behind it.
  EXPECT_FALSE(t.Exists("c/ STILL"));
}

TEST(Batch, MissingBatchFilesAndEndlessRecursion) {
  ShellTree t;
  RunResult r = t.Run({"/C", "NOFILE.BAT"});
  EXPECT_EQ(r.out, "Bad command or file name\r\n");
  EXPECT_EQ(r.code, 1);

  // A batch file that deletes itself: DOS reports it at the next line.
  r = t.RunBatch("c/GONE.BAT", "@ECHO OFF\r\nDEL C:\\GONE.BAT\r\nECHO never\r\n", {"/C", "GONE"});
  EXPECT_EQ(r.out, "Batch file missing\r\n");

  // Running out of CALL levels ends the whole chain, not just the innermost file: no caller gets
  // to print "unwound", and the message appears once.
  r = t.RunBatch("c/SELF.BAT", "@ECHO OFF\r\nCALL SELF\r\nECHO unwound\r\n", {"/C", "SELF"});
  EXPECT_EQ(r.out, "Batch files nested too deeply\r\n");

  // Here each level is a new interpreter, not a nested CALL, so a different limit stops it, with
  // its own message.
  r = t.RunBatch("c/REC.BAT", "@ECHO OFF\r\nCOMMAND /C REC\r\n", {"/C", "REC"});
  EXPECT_NE(r.out.find("Command interpreters nested too deeply"), std::string::npos);
}

TEST(Batch, RedirectionPipesAndDevices) {
  ShellTree t;
  // MORE reads from a pipe as well as from a file, and sort is a host program at the end of a
  // pipe. The message for NOSUCH travels through the pipe like other output. TYPE does not fall
  // back to redirected input: without a name it asks for its parameter.
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nECHO one> OUT.TXT\r\nECHO two>>OUT.TXT\r\nTYPE OUT.TXT | MORE\r\n"
                 "MORE < OUT.TXT\r\nECHO gone > NUL\r\nTYPE OUT.TXT | sort -r\r\nNOSUCH | MORE\r\n"
                 "TYPE NOFILE.TXT > ERR.TXT\r\nTYPE < OUT.TXT\r\n",
                 {"/C", "T"});
  EXPECT_EQ(t.Read("c/OUT.TXT"), "one\r\ntwo\r\n");
  // Messages go where the output goes, as on DOS.
  EXPECT_EQ(t.Read("c/ERR.TXT"), "File not found\r\n");
  EXPECT_EQ(r.out,
            "one\r\ntwo\r\none\r\ntwo\r\ntwo\r\none\r\nBad command or file name\r\n"
            "Required parameter missing\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(Batch, HostProgramsGetHostPathsAndSeparateWords) {
  ShellTree t;
  t.Write("c/DOCS/NOTE.TXT", "from the host\n");
  // Paths given to a host program are turned into host paths, but ECHO is the interpreter's own
  // command and prints its path as typed. The printf line shows that no host shell sees the words:
  // the quoted "a b" stays one argument, and ; and $HOME arrive literally. The code page byte
  // 0x91, æ, arrives as UTF-8.
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nCAT.EXE C:\\DOCS\\NOTE.TXT\r\nCD DOCS\r\ncat ..\\DOCS\\NOTE.TXT\r\n"
                 "ECHO C:\\DOCS\\NOTE.TXT\r\nprintf [%%s] \"a b\" ; $HOME \x91\r\n",
                 {"/C", "T"});
  EXPECT_EQ(r.out, "from the host\nfrom the host\nC:\\DOCS\\NOTE.TXT\r\n[a b][;][$HOME][\xC3\xA6]");
}

TEST(Batch, ChainUnderRedirectionKeepsLoopingAndTheOutputGoesToTheFile) {
  ShellTree t;
  // 40 rounds are 80 hand-overs, more than CALL may nest, all inside one redirection.
  t.InstallProgram("c/ZKU/ZKFRUN.EXE");
  t.Mkdir("c/ZKU/WORK");
  t.Write("c/BAT/ZKF.BAT",
          "@ECHO OFF\r\nC:\\ZKU\\ZKFRUN C:\\ZKU\\WORK\\ %1\r\nC:\\ZKU\\WORK\\ZKFDO\r\n");
  t.SetEnv("ZKPATH=C:\\BAT");
  t.SetEnv("ROUNDS=40");
  // The redirection stands on the first line only and has to last through all the hand-overs; if
  // it were dropped at one of them, later rounds would show up in r.out.
  RunResult r = t.Run({"/C", "ZKF > C:\\OUT.TXT"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  std::string out = t.Read("c/OUT.TXT");
  EXPECT_NE(out.find("ZKFRUN round 40 window 39 cwd C:\\\r\n"), std::string::npos) << out;
  EXPECT_EQ(t.Read("c/ZKU/WORK/ROUNDS.TXT"), "40");
}

TEST(Batch, ForRunsTheCommandForEachItem) {
  ShellTree t;
  t.Write("c/DOCS/A.TXT", "a");
  t.Write("c/DOCS/B.TXT", "b");
  // An item with a wildcard becomes the matching names, with the directory kept in front; other
  // items are taken as they are, whether or not such a file exists. A comma separates items like a
  // blank does. Leaving out IN is a syntax error.
  RunResult r = t.RunBatch("c/T.BAT",
                           "@ECHO OFF\r\nFOR %%F IN (DOCS\\*.TXT one,two) DO ECHO [%%F]\r\n"
                           "FOR %%F IN (x y) DO ECHO %%F> C:\\LAST.TXT\r\nFOR %%F (x) DO ECHO\r\n",
                           {"/C", "T"});
  EXPECT_EQ(r.out, "[DOCS\\A.TXT]\r\n[DOCS\\B.TXT]\r\n[one]\r\n[two]\r\nSyntax error\r\n");
  EXPECT_EQ(t.Read("c/LAST.TXT"), "y\r\n");  // each command has its own redirection
}

TEST(Batch, ErrorlevelAndExitCodeOfSlashC) {
  ShellTree t;
  t.InstallProgram("c/EXITCODE.EXE");
  EXPECT_EQ(t.Run({"/C", "EXITCODE 7"}).code, 7);
  // The words after /C may come as separate arguments; together they form one command line.
  EXPECT_EQ(t.Run({"/C", "ECHO", "fine"}).code, 0);
  EXPECT_EQ(t.Run({"/C", "NOSUCH"}).code, 1);
}

}  // namespace
}  // namespace zk::test
