// COMMAND.COM /C as the suite's batch files use it, on a temporary drive C.
#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Runs the built COMMAND.COM as a host process with /C and checks what it prints, the exit code or
// the files it leaves. Each test fills a temporary tree that serves as drive C, and files written
// by one run are still there for the next run in the same test. Most runs go through Command,
// whose drive map replaces any ZKDRIVES passed in env; the drive-table test therefore calls
// RunProgram directly. Expected text has DOS line ends, and Visible makes control characters
// readable when a comparison fails.
RunResult Command(const TempTree& t, const std::vector<std::string>& line,
                  std::map<std::string, std::string> env = {}) {
  std::vector<std::string> args = {"/C"};
  args.insert(args.end(), line.begin(), line.end());
  return RunProgram(Dist("COMMAND.COM"), args, Drives(t, env), t.Root(), "", false);
}

TEST(CommandBatch, LinesTheSuiteWrites) {
  // files maps names below the root of C to their contents, line is what follows /C, and output is
  // the complete expected output, so an extra message or blank line fails the case. Exit codes are
  // not compared here.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::vector<std::string> line;
    std::string output;
  };
  // In the hand-over chain the files R1 and R2 count the rounds: the first pass creates R1, the
  // second finds it and creates R2, the third finds both and prints done. That gives start, run,
  // start, run, start, done. In the ERRORLEVEL case, false exits with 1, so level 1 holds and
  // level 2 does not: the test is "at least", not "equal". In the CD case the climbs above the
  // root must also be silent, since only the three bare CD lines may print.
  const std::vector<Case> cases = {
      {"plain echo", {}, {"ECHO", "hello"}, "hello\r\n"},
      {"CALL returns, a plain batch name hands over for good",
       {{"T.BAT",
         "@ECHO OFF\r\nECHO one\r\nCALL SUB.BAT x\r\nECHO three\r\nNEXT.BAT\r\nECHO never\r\n"},
        {"SUB.BAT", "@ECHO two %1\r\n"},
        {"NEXT.BAT", "@ECHO four\r\n"}},
       {"T.BAT"},
       "one\r\ntwo x\r\nthree\r\nfour\r\n"},
      {"ECHO with character 255 is an empty line",
       {{"E.BAT", "@ECHO OFF\r\nECHO a\r\nECHO \xFF\r\nECHO b\r\n"}},
       {"E.BAT"},
       "a\r\n\r\nb\r\n"},
      {"IF forms, GOTO, SET and %NAME%",
       {{"I.BAT",
         "@ECHO OFF\r\nIF EXIST C:\\R.TXT ECHO ex\r\nIF NOT EXIST C:\\NONE.TXT ECHO nex\r\n"
         "IF EXIST C:\\NONE.TXT ECHO bad1\r\nIF %1==go ECHO eq\r\nIF NOT %1==stop ECHO neq\r\n"
         "IF %1==stop ECHO bad2\r\nGOTO end\r\nECHO skipped\r\n:end\r\nSET ZZ=val\r\nECHO "
         "[%ZZ%]\r\n"},
        {"R.TXT", "r"}},
       {"I.BAT", "go"},
       "ex\r\nnex\r\neq\r\nneq\r\n[val]\r\n"},
      {"ERRORLEVEL from exit codes of host programs",
       {{"L.BAT",
         "@ECHO OFF\r\nfalse\r\nIF ERRORLEVEL 1 ECHO e1\r\nIF NOT ERRORLEVEL 2 ECHO n2\r\n"
         "true\r\nIF ERRORLEVEL 1 ECHO bad\r\nIF NOT ERRORLEVEL 1 ECHO zero\r\n"}},
       {"L.BAT"},
       "e1\r\nn2\r\nzero\r\n"},
      {"unknown command", {}, {"FROBNIXQ"}, "Bad command or file name\r\n"},
      {"unknown command inside a batch file goes on",
       {{"U.BAT", "@ECHO OFF\r\nFROBNIXQ\r\nECHO after\r\n"}},
       {"U.BAT"},
       "Bad command or file name\r\nafter\r\n"},
      {"redirection to a file, appending, reading back, pipes",
       {{"R.BAT",
         "@ECHO OFF\r\nECHO abc>C:\\O.TXT\r\nECHO def>>C:\\O.TXT\r\nTYPE C:\\O.TXT\r\n"
         "MORE < C:\\O.TXT\r\nTYPE C:\\O.TXT | MORE\r\nECHO gone>NUL\r\n"}},
       {"R.BAT"},
       "abc\r\ndef\r\nabc\r\ndef\r\nabc\r\ndef\r\n"},
      {"CD never leaves the drive",
       {{"C.BAT",
         "@ECHO OFF\r\nCD \\SUB\r\nCD\r\nCD ..\r\nCD ..\r\nCD\r\nCD \\..\\..\\..\r\nCD\r\n"},
        {"SUB/X", ""}},
       {"C.BAT"},
       "C:\\SUB\r\nC:\\\r\nC:\\\r\n"},
      {"a chain of batch files handing over for a set number of rounds",
       {{"ZKF.BAT",
         "@ECHO OFF\r\nECHO start\r\nIF EXIST C:\\R1 GOTO second\r\nECHO x>C:\\R1\r\nZKFDO.BAT\r\n"
         ":second\r\nIF EXIST C:\\R2 GOTO done\r\nECHO x>C:\\R2\r\nZKFDO.BAT\r\n"
         ":done\r\nECHO done\r\n"},
        {"ZKFDO.BAT", "@ECHO OFF\r\nECHO run\r\nZKF.BAT\r\n"}},
       {"ZKF.BAT"},
       "start\r\nrun\r\nstart\r\nrun\r\nstart\r\ndone\r\n"},
      {"device names in any directory, with an extension",
       {{"N.BAT",
         "@ECHO OFF\r\nECHO x>C:\\SUB\\NUL.TXT\r\nTYPE C:\\SUB\\NUL.TXT\r\nDIR C:\\SUB\\K>NUL\r\n"},
        {"SUB/K", ""}},
       {"N.BAT"},
       ""},
      {"GOTO to no label ends the batch file with a line",
       {{"G.BAT", "@ECHO OFF\r\nGOTO nowhere\r\nECHO after\r\n"}},
       {"G.BAT"},
       "Label not found\r\n"},
      {"host program fallback with a translated DOS path",
       {{"H.BAT", "@ECHO OFF\r\ncat C:\\SUB\\K.TXT\r\n"}, {"SUB/k.txt", "kay"}},
       {"H.BAT"},
       "kay"},
      {"batch parameters %0 to %2",
       {{"P.BAT", "@ECHO OFF\r\nECHO %0 %1 %2.\r\n"}},
       {"P.BAT", "first", "second"},
       "P.BAT first second.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, since files such as R1 or O.TXT left by another case would change
    // which IF EXIST branches run or what gets appended.
    TempTree t;
    for (const auto& [name, body] : c.files) t.Write(name, body);
    RunResult r = Command(t, c.line);
    EXPECT_EQ(Visible(r.output), Visible(c.output));
  }
}

TEST(CommandBatch, EndlessCallNestingStopsWithAMessage) {
  TempTree t;
  // The file calls itself with no end condition, so only the interpreter's limit on batch nesting
  // can stop it.
  t.Write("SELF.BAT", "@ECHO OFF\r\nCALL SELF.BAT\r\n");
  RunResult r = Command(t, {"SELF.BAT"});
  // The output may be long at this depth, so a failure shows just its first 200 characters.
  EXPECT_NE(r.output.find("nested too deeply"), std::string::npos) << r.output.substr(0, 200);
  // By the convention of 128 plus the signal number, a lower code means the interpreter ended by
  // itself instead of being killed, for example by a stack overflow.
  EXPECT_LT(r.exitCode, 128);
}

TEST(CommandBatch, ExitCodeOfSlashCIsTheCommandsCode) {
  TempTree t;
  // Both values are checked, so an interpreter that returned a fixed code would fail one of them.
  EXPECT_EQ(Command(t, {"false"}).exitCode, 1);
  EXPECT_EQ(Command(t, {"true"}).exitCode, 0);
}

TEST(CommandBatch, EchoOnShowsPromptAndCommand) {
  TempTree t;
  // There is no @ and no ECHO OFF, so the line is shown before it runs: an empty line, the prompt
  // C:\> and the command text, then its output. The prompt is the root because the run starts in
  // the directory mapped to C.
  t.Write("F.BAT", "ECHO hi\r\n");
  RunResult r = Command(t, {"F.BAT"});
  EXPECT_EQ(Visible(r.output), Visible("\r\nC:\\>ECHO hi\r\nhi\r\n"));
}

// The interactive prompt, its input redirected from a file: the prompt shows the current
// drive and directory; EXIT and the end of the input both leave it.
TEST(CommandBatch, InteractivePromptFromRedirectedInput) {
  TempTree t;
  t.Mkdir("SUB");
  t.Write("IN.TXT", "CD SUB\r\nECHO hi\r\nEXIT\r\nECHO never\r\n");
  t.Write("EOF.TXT", "ECHO last\r\n");
  // The < is an ordinary argument here, so the outer COMMAND.COM does the redirection and starts a
  // second interpreter that reads its commands from the file.
  RunResult r = Command(t, {"COMMAND", "<", "C:\\IN.TXT"});
  EXPECT_EQ(r.exitCode, 0);
  size_t first = r.output.find("C:\\>"), sub = r.output.find("C:\\SUB>"),
         hi = r.output.find("hi\r\n");
  EXPECT_NE(first, std::string::npos) << Visible(r.output);
  // The positions check the order of events: the root prompt comes first, and the prompt in SUB
  // shows that CD took effect before ECHO ran. If the SUB prompt is missing, sub is npos, the
  // largest size_t, and the next comparison fails.
  EXPECT_LT(first, sub) << Visible(r.output);
  EXPECT_LT(sub, hi) << Visible(r.output);
  // The line after EXIT must stay unread.
  EXPECT_EQ(r.output.find("never\r\n"), std::string::npos) << Visible(r.output);
  // This file has no EXIT, so reaching its end must close the interpreter with code 0 after the
  // last command has run.
  RunResult eof = Command(t, {"COMMAND", "<", "C:\\EOF.TXT"});
  EXPECT_EQ(eof.exitCode, 0);
  EXPECT_NE(eof.output.find("last\r\n"), std::string::npos) << Visible(eof.output);
}

TEST(CommandBatch, ZkpathIsTheDosPath) {
  TempTree t;
  t.Write("UTIL/HELLO.BAT", "@ECHO util %1\r\n");
  // HELLO is not in the current directory and has no extension, so it is found only by trying .BAT
  // in the ZKPATH directory. The second run changes nothing but the path and must fail, which
  // rules out any other way of finding it.
  EXPECT_EQ(Visible(Command(t, {"HELLO", "x"}, {{"ZKPATH", "C:\\UTIL"}}).output),
            Visible("util x\r\n"));
  EXPECT_EQ(Visible(Command(t, {"HELLO"}, {{"ZKPATH", "C:\\ELSEWHERE"}}).output),
            Visible("Bad command or file name\r\n"));
  // %PATH% must give the DOS path taken from ZKPATH, not the host's PATH. The PATH command then
  // replaces it, and PATH alone prints the new value with its name in front.
  t.Write("P.BAT", "@ECHO OFF\r\nECHO %PATH%\r\nPATH C:\\NEW\r\nPATH\r\n");
  EXPECT_EQ(Visible(Command(t, {"P.BAT"}, {{"ZKPATH", "C:\\UTIL;D:\\X"}}).output),
            Visible("C:\\UTIL;D:\\X\r\nPATH=C:\\NEW\r\n"));
}

TEST(CommandBatch, DeviceNamesNeverBecomeHostFiles) {
  TempTree t;
  t.Mkdir("SUB");
  // The redirection sits inside one argument, so the interpreter has to find the > in the joined
  // line. A host file system would accept both names as ordinary files, hence one try with an
  // extension and one in lower case.
  Command(t, {"ECHO", "x>C:\\SUB\\NUL.TXT"});
  Command(t, {"ECHO", "x>C:\\SUB\\nul"});
  EXPECT_TRUE(std::filesystem::is_empty(t.Path("SUB")));
}

TEST(CommandBatch, PrinterOutputAppendsToZkprinter) {
  TempTree t;
  std::map<std::string, std::string> env = {{"ZKPRINTER", t.Path("printer.out")}};
  // Two separate processes write under two device names, so the second must append to what the
  // first left on disk instead of starting the file again.
  Command(t, {"ECHO", "first>PRN"}, env);
  Command(t, {"ECHO", "second>LPT1"}, env);
  EXPECT_EQ(Visible(t.Read("printer.out")), Visible("first\r\nsecond\r\n"));
  // Without ZKPRINTER and without lp the device fails openly and leaves no file behind.
  RunResult none = Command(t, {"ECHO", "third>PRN"}, {{"ZKPRINTER", ""}, {"PATH", "/nonexistent"}});
  // Some message and a nonzero code are required; the wording is left open.
  EXPECT_FALSE(none.output.empty());
  EXPECT_NE(none.exitCode, 0);
  // Both spellings are checked because they are different files on a case-sensitive host.
  EXPECT_FALSE(t.Exists("PRN"));
  EXPECT_FALSE(t.Exists("prn"));
}

// What a user sees of host names: 8.3 names upper-cased, aliases for the rest, and the
// alias working wherever a name does.
TEST(CommandNames, DirShowsNamesAndAliasesThatWork) {
  TempTree t;
  t.Write("readme.txt", "plain");
  t.Write("Long File Name.text", "long one");
  // An alias is six characters of the base name without its blanks and dots, then ~1, and three
  // characters of the extension after the last dot: two.dots.here becomes TWODOT~1.HER. DIR pads
  // the base to eight columns and puts a space where the dot was.
  t.Write("two.dots.here", "dots");
  RunResult dir = Command(t, {"DIR"});
  for (const char* shown : {"README   TXT", "LONGFI~1 TEX", "TWODOT~1 HER"}) {
    EXPECT_NE(dir.output.find(shown), std::string::npos) << shown << "\n" << dir.output;
  }
  EXPECT_EQ(dir.output.find("Long File"), std::string::npos);
  EXPECT_EQ(Visible(Command(t, {"TYPE", "LONGFI~1.TEX"}).output), Visible("long one"));
  EXPECT_EQ(Visible(Command(t, {"TYPE", "ReadMe.Txt"}).output), Visible("plain"));
}

TEST(CommandNames, CaseVariantsAndNumericTailsAreDeterministic) {
  TempTree t;
  // The three spellings need a case-sensitive host file system; elsewhere they would be one file.
  // README.TXT is written second, so it cannot win the plain name just by coming first.
  t.Write("readme.txt", "lower");
  t.Write("README.TXT", "UPPER");
  t.Write("ReadMe.txt", "mixed");
  t.Write("longname1.txt", "one");
  t.Write("longname2.txt", "two");
  const std::pair<const char*, const char*> cases[] = {
      {"README.TXT", "UPPER"},  // the upper-case spelling keeps the plain name
      {"LONGNA~1.TXT", "one"},  // tails in byte order of the host names
      {"LONGNA~2.TXT", "two"},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Command(t, {"TYPE", name}).output, body);
  }
  // The other two spellings get aliases of their own, so all three stay reachable.
  RunResult dir = Command(t, {"DIR"});
  // Only the presence of both aliases is checked, not which spelling owns which.
  EXPECT_NE(dir.output.find("README~1 TXT"), std::string::npos) << dir.output;
  EXPECT_NE(dir.output.find("README~2 TXT"), std::string::npos) << dir.output;
}

// A command line typed in a host shell arrives in UTF-8 and is read in the code page, as the
// same line in a batch file is.
TEST(CommandNames, HostCommandLineInUtf8) {
  TempTree t;
  t.Write("Ø.TXT", "o");
  // Ø is two bytes in UTF-8 but one in code page 865, so the argument must be converted on the way
  // in and matched to the UTF-8 host name again.
  EXPECT_EQ(Command(t, {"TYPE", "Ø.TXT"}, {{"ZKCODEPAGE", "865"}}).output, "o");
}

TEST(CommandDrives, ZkdrivesTableAndItsDefault) {
  TempTree t;
  t.Write("drive/IN.TXT", "inside");
  t.Write("OUTSIDE.TXT", "outside");
  t.Write("home/H.TXT", "home");
  // C is a subdirectory of the tree, which puts OUTSIDE.TXT just above its root, where "C:\.."
  // would lead if it could climb. E points to a directory that is not there.
  std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + t.Path("drive") + ";E=" + t.Path("missing")}};
  std::vector<std::string> args = {"/C", "TYPE", "C:\\..\\OUTSIDE.TXT"};
  RunResult climb = RunProgram(Dist("COMMAND.COM"), args, env, t.Path("drive"), "", false);
  // Lower case is the file's content; a message that repeats the name OUTSIDE.TXT does not match.
  EXPECT_EQ(climb.output.find("outside"), std::string::npos) << climb.output;
  EXPECT_NE(climb.output.find("E:"), std::string::npos) << "a line about the missing drive";

  // Only mapped letters exist: the missing directory's E, unmapped D and the floppies.
  for (const char* letter : {"E:", "D:", "A:", "B:"}) {
    SCOPED_TRACE(letter);
    // A drive letter alone asks to switch to that drive.
    args = {"/C", letter};
    RunResult absent = RunProgram(Dist("COMMAND.COM"), args, env, t.Path("drive"), "", false);
    EXPECT_NE(absent.output.find("Invalid drive specification"), std::string::npos)
        << absent.output;
  }
  // With an entry in the table B works like any other drive, so the refusal above comes from the
  // missing mapping and not from the letter.
  std::map<std::string, std::string> floppy = {
      {"ZKDRIVES", "C=" + t.Path("drive") + ";B=" + t.Root()}};
  args = {"/C", "TYPE", "B:\\OUTSIDE.TXT"};
  EXPECT_EQ(RunProgram(Dist("COMMAND.COM"), args, floppy, t.Root(), "", false).output, "outside");

  // Unset: C is $HOME and D the host root.
  std::map<std::string, std::string> defaults = {{"ZKDRIVES", ""}, {"HOME", t.Path("home")}};
  args = {"/C", "TYPE", "C:\\H.TXT"};
  EXPECT_EQ(RunProgram(Dist("COMMAND.COM"), args, defaults, t.Root(), "", false).output, "home");
  std::string dosPath = "D:" + t.Path("OUTSIDE.TXT");
  // D is the host root, so an absolute host path becomes a DOS path just by turning its slashes
  // round: /tmp/OUTSIDE.TXT is D:\tmp\OUTSIDE.TXT.
  for (auto& ch : dosPath) ch = ch == '/' ? '\\' : ch;
  args = {"/C", "TYPE", dosPath};
  EXPECT_EQ(RunProgram(Dist("COMMAND.COM"), args, defaults, t.Root(), "", false).output, "outside");
}

}  // namespace
}  // namespace zk::test
