// The interpreter's own commands: drives and directories, environment, file commands, DIR.
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(Commands, DrivesAndPerDriveDirectories) {
  ShellTree t;
  t.Mkdir("c/UTIL");
  t.Mkdir("d/DATA");
  // CD with another drive's path sets that drive's directory without making the drive current, so
  // the first bare CD still prints C:\UTIL. "CD D:" only shows the directory. After the switch to
  // D: and "CD ..", going back to C: finds UTIL again.
  RunResult r = t.RunBatch("c/T.BAT",
                           "@ECHO OFF\r\nCD C:\\UTIL\r\nCD D:\\DATA\r\nCD\r\nCD D:\r\nD:\r\nCD\r\n"
                           "CD ..\r\nCD\r\nC:\r\nCD\r\ncd\\\r\nCD\r\nCD Q:\r\nQ:\r\n",
                           {"/C", "T"});
  EXPECT_EQ(r.out,
            "C:\\UTIL\r\nD:\\DATA\r\nD:\\DATA\r\nD:\\\r\nC:\\UTIL\r\nC:\\\r\n"
            "Invalid drive specification\r\nInvalid drive specification\r\n");
}

TEST(Commands, ProgramsAndChildInterpretersChangeTheDirectoriesForGood) {
  ShellTree t;
  t.InstallProgram("c/GOTODIR.EXE");
  t.Mkdir("c/UTIL");
  t.Mkdir("d/DATA");
  // Unlike the environment, the current drive and directories are shared with whatever the batch
  // file starts. The child's CD UTIL is still in force after it ends, and GOTODIR leaves D:\DATA
  // current, while "CD C:" shows that C: kept UTIL.
  RunResult r = t.RunBatch("c/T.BAT",
                           "@ECHO OFF\r\nCOMMAND /C CD UTIL\r\nCD\r\nC:\\GOTODIR D:\\DATA\r\nCD\r\n"
                           "CD C:\r\n",
                           {"/C", "T"});
  EXPECT_EQ(r.out, "C:\\UTIL\r\nD:\\DATA\r\nC:\\UTIL\r\n");
  EXPECT_EQ(r.err, "");
}

TEST(Commands, SetPathAndPrompt) {
  ShellTree t;
  t.SetEnv("ZKPATH=C:\\DOS");
  // Variable names ignore case, and setting one to nothing removes it. PATH stores its list in
  // capitals, and "PATH ;" empties it. PROMPT without text brings back the default, but its own
  // line is still echoed with the old prompt, C>.
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nSET zkm=office\r\nECHO [%ZKM%]\r\nSET ZKM=\r\nECHO [%zkm%]\r\n"
                 "PATH\r\nPATH c:\\util;C:\\DOS\r\nPATH\r\nPATH ;\r\nPATH\r\nSET NOEQUALS\r\n"
                 "PROMPT $N$G\r\nECHO ON\r\nREM shown\r\nPROMPT\r\nREM default\r\n",
                 {"/C", "T"});
  EXPECT_EQ(r.out,
            "[office]\r\n[]\r\nPATH=C:\\DOS\r\nPATH=C:\\UTIL;C:\\DOS\r\nNo Path\r\nSyntax error\r\n"
            "\r\nC>REM shown\r\n\r\nC>PROMPT\r\n\r\nC:\\>REM default\r\n");
  // A new interpreter starts from ZKPATH again, so the batch file's changes to PATH are gone.
  // ZKSHELLDEPTH must stay out of the list that users see.
  RunResult list = t.Run({"/C", "SET"});
  EXPECT_NE(list.out.find("PATH=C:\\DOS\r\n"), std::string::npos);
  EXPECT_EQ(list.out.find("ZKSHELLDEPTH"), std::string::npos);
}

TEST(Commands, CopyRenDelMdRd) {
  ShellTree t;
  t.Write("c/A.TXT", "alpha\r\n");
  t.Write("c/B.TXT", "beta\r\n");
  t.Mkdir("c/KEEP");
  t.Write("c/KEEP/X.DAT", "x");
  // COPY lists the source names when there is a wildcard or a +, but not for a single plain file.
  // The count is of files written: A.TXT+B.TXT into AB.TXT gives 1. The last line names B.TXT as
  // both source and target and must be refused before anything is written.
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nMD NEW\r\nCOPY A.TXT NEW\r\nCOPY *.TXT NEW\\*.BAK\r\n"
                 "COPY A.TXT+B.TXT AB.TXT\r\nCOPY A.TXT A.TXT\r\nREN NEW\\*.BAK *.OLD\r\n"
                 "REN NOFILE.TXT X.TXT\r\nDEL NEW\\B.OLD\r\nDEL NEW\\NONE.*\r\nRD KEEP\r\n"
                 "MD KEEP\r\nCOPY NOFILE.TXT NEW\r\nCOPY A.TXT+B.TXT B.TXT\r\n",
                 {"/C", "T"});
  EXPECT_EQ(t.Read("c/NEW/A.TXT"), "alpha\r\n");
  EXPECT_EQ(t.Read("c/NEW/A.OLD"), "alpha\r\n");
  EXPECT_FALSE(t.Exists("c/NEW/B.OLD"));
  EXPECT_FALSE(t.Exists("c/NEW/A.BAK"));
  EXPECT_EQ(t.Read("c/AB.TXT"), "alpha\r\nbeta\r\n");
  EXPECT_EQ(t.Read("c/A.TXT"), "alpha\r\n");
  EXPECT_TRUE(t.Exists("c/KEEP/X.DAT"));
  EXPECT_EQ(
      r.out,
      "        1 file(s) copied\r\nC:\\A.TXT\r\nC:\\B.TXT\r\n        2 file(s) copied\r\n"
      "C:\\A.TXT\r\nC:\\B.TXT\r\n        1 file(s) copied\r\n"
      "File cannot be copied onto itself\r\n        0 file(s) copied\r\n"
      "Duplicate file name or file not found\r\nFile not found\r\n"
      "Invalid path, not directory,\r\nor directory not empty\r\n"
      "Unable to create directory\r\nFile not found - NOFILE.TXT\r\n        0 file(s) copied\r\n"
      "Content of destination lost before copy\r\n        0 file(s) copied\r\n");
  EXPECT_EQ(t.Read("c/B.TXT"), "beta\r\n");  // never overwritten before it is read
  EXPECT_EQ(r.err, "");
}

TEST(Commands, CopyFromConsoleEndsAtCtrlZAndRemarksRedirectNothing) {
  ShellTree t;
  // Input ends at the 0x1A byte: neither the mark nor "lost" behind it reaches the file.
  RunResult r = t.Run({"/C", "COPY CON C:\\TYPED.TXT"}, std::string("typed\r\n\x1Alost", 12));
  EXPECT_EQ(t.Read("c/TYPED.TXT"), "typed\r\n");
  EXPECT_EQ(r.out, "        1 file(s) copied\r\n");
  // After REM, > and | are plain text: no file is made and NOSUCH is not looked up.
  t.RunBatch("c/T.BAT", "@ECHO OFF\r\nREM > C:\\MADE.TXT | NOSUCH\r\n", {"/C", "T"});
  EXPECT_FALSE(t.Exists("c/MADE.TXT"));
}

TEST(Commands, DelOfEverythingAsksFirst) {
  ShellTree t;
  t.Write("c/W/A.TXT", "a");
  t.Write("c/W/B.TXT", "b");
  RunResult r = t.Run({"/C", "DEL W\\*.*"}, "n\r\n");
  EXPECT_TRUE(t.Exists("c/W/A.TXT"));
  EXPECT_EQ(r.out, "All files in directory will be deleted!\r\nAre you sure (Y/N)?n\r\n");
  // Naming a directory means all the files in it, so this asks too, and here the answer is yes. A
  // blank before the answer is allowed.
  t.Run({"/C", "DEL W"}, " y\r\n");
  EXPECT_FALSE(t.Exists("c/W/A.TXT"));
  EXPECT_FALSE(t.Exists("c/W/B.TXT"));
}

TEST(Commands, DirListingLayout) {
  ShellTree t;
  t.Write("c/UTIL/README.TXT", std::string(1234, 'r'));
  t.Write("c/UTIL/ZKF.BAT", "x");
  t.Mkdir("c/UTIL/SUB");
  utimbuf when{733673220, 733673220};  // 1993-04-01 14:07 UTC
  utime(t.Host("c/UTIL/README.TXT").c_str(), &when);
  utime(t.Host("c/UTIL/ZKF.BAT").c_str(), &when);
  utime(t.Host("c/UTIL/SUB").c_str(), &when);
  // The count takes in directories and the two dot entries: README.TXT, ZKF.BAT, SUB, "." and ".."
  // make 5. The bytes are those of the files alone, 1234 + 1 = 1235.
  RunResult r = t.Run({"/C", "DIR C:\\UTIL"});
  EXPECT_NE(r.out.find(" Directory of C:\\UTIL\r\n\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\nREADME   TXT      1234 04-01-93   2:07p\r\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\r\nSUB          <DIR>     04-01-93   2:07p\r\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\r\n.            <DIR>     "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("        5 file(s)       1235 bytes\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" bytes free\r\n"), std::string::npos);

  r = t.Run({"/C", "DIR C:\\UTIL\\*.BAT /W"});
  EXPECT_NE(r.out.find("\r\nZKF.BAT         \r\n        1 file(s)          1 bytes\r\n"),
            std::string::npos)
      << r.out;
  r = t.Run({"/C", "DIR C:\\UTIL\\README"});  // a bare name lists every extension
  EXPECT_NE(r.out.find("README   TXT"), std::string::npos);
  r = t.Run({"/C", "DIR C:\\UTIL\\*.XYZ"});
  EXPECT_NE(r.out.find("\r\nFile not found\r\n"), std::string::npos);

  // Thirty files and the two dot entries make 32 lines, more than one screen holds, so /P has to
  // stop. The blanks given as input are the keys that answer it.
  for (int i = 0; i < 30; ++i) t.Write("c/MANY/F" + std::to_string(i) + ".TXT", "x");
  r = t.Run({"/C", "DIR C:\\MANY /P"}, "  ");
  size_t pause = r.out.find("Press any key to continue . . .\r\n\r\n(continuing C:\\MANY)\r\n");
  ASSERT_NE(pause, std::string::npos) << r.out;
  // A screenful of a 25-row screen: 24 lines and the prompt.
  EXPECT_EQ(std::count(r.out.begin(), r.out.begin() + static_cast<long>(pause), '\n'), 24);
  EXPECT_NE(r.out.find("       32 file(s)         30 bytes\r\n"), std::string::npos) << r.out;
}

TEST(Commands, DateAndTimeShowAskAndSetTheClock) {
  ShellTree t;
  t.InstallProgram("c/ZKU/ZKMLOG.EXE");
  // The first DATE asks until it gets a valid date: 31-02-93 fails because the month comes first,
  // and 03-06-93 is taken. A date or time on the command line is not asked for again when wrong.
  // ZKMLOG shows that other programs see the new clock: 23:59 gives 2359 and 2:05p gives 1405.
  RunResult r =
      t.RunBatch("c/T.BAT",
                 "@ECHO OFF\r\nDATE\r\nDATE 12-24-99\r\nTIME 23:59\r\nC:\\ZKU\\ZKMLOG X\r\n"
                 "TIME 2:05p\r\nC:\\ZKU\\ZKMLOG Y\r\nDATE 13-01-93\r\nTIME 25:00\r\n",
                 {"/C", "T"}, "31-02-93\r\n03-06-93\r\n");
  EXPECT_EQ(r.out,
            "Current date is Fri 03-05-1993\r\nEnter new date (mm-dd-yy): 31-02-93\r\n"
            "Invalid date\r\nEnter new date (mm-dd-yy): 03-06-93\r\n"
            "9912242359X\r\n9912241405Y\r\nInvalid date\r\nInvalid time\r\n");
}

TEST(Commands, TypeStopsAtEndMarkAndVerShowsVersion) {
  ShellTree t;
  // The 0x1A byte ends the text for TYPE, although the file goes on behind it.
  t.Write("c/T.TXT", std::string("shown\r\n\x1Ahidden", 14));
  EXPECT_EQ(t.Run({"/C", "TYPE T.TXT"}).out, "shown\r\n");
  t.SetEnv("ZKDOSVER=3.20");
  EXPECT_EQ(t.Run({"/C", "VER"}).out, "\r\nZK DOS Version 3.20\r\n");
}

TEST(Interactive, PipedInputEchoesPromptsAndLines) {
  ShellTree t;
  t.Mkdir("c/ZKU");
  // Piped lines are echoed after the prompt, as if typed. With echo off, both the prompt and the
  // lines vanish, so "ECHO quiet" shows only its result. "ECHO ON" ends in a bare line feed, which
  // must end a line just like CR LF. Nothing after EXIT is run.
  RunResult r = t.Run(
      {}, "ECHO hi\r\n\r\nCD ZKU\r\nECHO OFF\r\nECHO quiet\r\nECHO ON\nEXIT\r\nECHO never\r\n");
  EXPECT_EQ(r.out,
            "C:\\>ECHO hi\r\nhi\r\n\r\nC:\\>\r\nC:\\>CD ZKU\r\n\r\nC:\\ZKU>ECHO OFF\r\nquiet\r\n"
            "\r\nC:\\ZKU>EXIT\r\n");
  EXPECT_EQ(r.code, 0);
}

TEST(Interactive, BatchFromThePromptRestoresEcho) {
  ShellTree t;
  t.Write("c/Q.BAT", "@ECHO OFF\r\nECHO in batch\r\n");
  // The batch file leaves echo off, yet the prompt is back before EXIT: the state from before the
  // batch returns once control is at the prompt again.
  RunResult r = t.Run({}, "Q\r\nEXIT\r\n");
  EXPECT_EQ(r.out, "C:\\>Q\r\nin batch\r\n\r\nC:\\>EXIT\r\n");
}

}  // namespace
}  // namespace zk::test
