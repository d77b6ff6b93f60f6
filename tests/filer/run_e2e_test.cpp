// Running programs from the file manager: ZKFDO.BAT for every run state, the dialogs that
// lead there, and the whole cycle through ZKF.BAT and our COMMAND.COM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <map>

#include "filer/run.h"
#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace zk::test {
namespace {

std::string Lines(std::initializer_list<std::string> lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

const std::string kPause =
    Lines({"ECHO \xFF", "ECHO \xFF", "ECHO Press any key to return to ZKfiler", "PAUSE > NUL"});

class Run : public ::testing::Test {
 protected:
  void SetUp() override {
    // Also between the cases of a table: the settings and claim of the last run go.
    for (const char* f : {"WORK/ZKF30.CNF", "WORK/ZKF.LCK", "WORK/ZKF.SCR"}) {
      std::filesystem::remove(tree.Path(f));
    }
    tree.Mkdir("WORK");
    tree.Mkdir("UTIL");
    tree.Mkdir("DOS");
    tree.Write("UTIL/REPORT.EXE", "MZ");
    tree.Write("UTIL/SETUP.BAT", "@ECHO hi\r\n");
    tree.Write("UTIL/NOTES.TXT", "notes\r\n");
    tree.Write("DATA.ZIP", "PK");
    tree.Write("PROG.EXE", "MZ");
    // Three windows, window 2 on C:\UTIL\ with its cursor on REPORT.EXE.
    tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\", "DATA.ZIP", 1) +
                                   LayoutRecordBytes(1, 3, 0, "C:", "C:\\DOS", 2) +
                                   LayoutRecordBytes(2, 2, 0, "C:\\UTIL\\", "REPORT.EXE", 2));
  }

  RunResult Filer(const std::string& keys, const std::string& window,
                  const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env = FilerEnv(tree, extra);
    std::vector<std::string> args = {"C:\\WORK"};
    if (!window.empty()) args.push_back(window);
    return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", args, env, tree.Root(), keys);
  }

  std::string ExitBatch() { return tree.Read("WORK/ZKFDO.BAT"); }

  TempTree tree;
};

// Each way of leaving, and the file it leaves behind.
TEST_F(Run, ExitBatchFileForEveryRunState) {
  struct Case {
    const char* what;
    std::string window, keys, dosVersion, expected;
  };
  const std::string editor = "E:\\ZKERUN C:\\WORK\\";
  const Case cases[] = {
      {"the worked example: a program with parameters from window 2", "2",
       "Enter\ntext /Q\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "C:", "CD C:\\UTIL", "REPORT.EXE /Q"}) + kPause +
           Lines({"ZKF 2"})},
      {"no parameters: the name alone; pause off", "2", "Enter\nTab\nSpace\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "C:", "CD C:\\UTIL", "REPORT.EXE", "ZKF 2"})},
      {"a batch file on DOS 5.00", "2", "Down\nEnter\nEnter\n", "5.00",
       Lines({"ECHO OFF", "CLS", "C:", "CD C:\\UTIL", "CALL SETUP.BAT"}) + kPause +
           Lines({"ZKF 2"})},
      {"a batch file on DOS 3.20", "2", "Down\nEnter\nEnter\n", "3.20",
       Lines({"ECHO OFF", "CLS", "C:", "CD C:\\UTIL", "COMMAND /C SETUP.BAT"}) + kPause +
           Lines({"ZKF 2"})},
      {"a program in the root keeps its backslash", "0", "End\nEnter\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "C:", "CD C:\\", "PROG.EXE"}) + kPause + Lines({"ZKF 0"})},
      {"the default association of an archive", "0", "Enter\n", "",
       Lines({"ECHO OFF", "CLS", "PKUNZIP /V C:\\DATA.ZIP"}) + kPause + Lines({"ZKF 0"})},
      {"backup with /S", "1", "F10\nEnter\ntext b\nRight\nEnter\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "BACKUP C:\\DOS\\*.* E: /S"}) + kPause + Lines({"ZKF 1"})},
      {"backup with /S and /M", "1", "F10\nEnter\ntext b\nRight\nEnter\nTab\nSpace\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "BACKUP C:\\DOS\\*.* E: /S/M"}) + kPause + Lines({"ZKF 1"})},
      {"backup with /M alone", "1", "F10\nEnter\ntext b\nRight\nEnter\nSpace\nTab\nSpace\nEnter\n",
       "", Lines({"ECHO OFF", "CLS", "BACKUP C:\\DOS\\*.* E: /M"}) + kPause + Lines({"ZKF 1"})},
      {"backup with neither: the line ends in a blank", "1",
       "F10\nEnter\ntext b\nRight\nEnter\nSpace\nEnter\n", "",
       Lines({"ECHO OFF", "CLS", "BACKUP C:\\DOS\\*.* E: "}) + kPause + Lines({"ZKF 1"})},
      {"edit with the default editor command", "2", "Down\nDown\nF5\n", "",
       Lines({"ECHO OFF", editor + " C:\\UTIL\\SETUP.BAT", "ZKF 2"})},
      {"quit", "2", "Alt+X\n", "",
       Lines({"ECHO OFF", "IF EXIST C:\\WORK\\ZKFEND.BAT C:\\WORK\\ZKFEND.BAT"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("WORK/ZKFDO.BAT", "stale\r\n");
    std::map<std::string, std::string> env;
    if (!c.dosVersion.empty()) env["ZKDOSVER"] = c.dosVersion;
    RunResult r = Filer(c.keys, c.window, env);
    ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(ExitBatch(), c.expected);
    // The layout was saved for the restart; put the fixture's back for the next case.
    SetUp();
  }
}

TEST_F(Run, ViewerCommandAndTheSettingsBlock) {
  // The viewer command from the settings dialog; Shift+F5 then leaves with run state 15.
  RunResult r = Filer("Shift+F8\nTab\ntext LIST\nEnter\nDown\nDown\nShift+F5\n", "2");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(ExitBatch(), Lines({"ECHO OFF", "LIST C:\\UTIL\\SETUP.BAT", "ZKF 2"}));
  // Associations dialog: a second line, then the block holds both (offset 323, 62 each)
  // and the pause byte (184) turned off by the parameters dialog.
  SetUp();
  r = Filer(
      "F10\nRight\nRight\nEnter\ntext a\nTab\ntext *.txt\nDown\ntext TYPE %\nEnter\n"
      "Enter\nTab\nSpace\nEsc\nAlt+X\n",
      "2");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  std::string cnf = tree.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  auto pascal = [&](size_t at) { return cnf.substr(at + 1, static_cast<unsigned char>(cnf[at])); };
  EXPECT_EQ(pascal(323), "*.ZIP");
  EXPECT_EQ(pascal(323 + 31), "PKUNZIP /V %");
  EXPECT_EQ(pascal(385), "*.TXT");
  EXPECT_EQ(pascal(385 + 31), "TYPE %");
  EXPECT_EQ(cnf[184], 1) << "Esc in the parameters dialog changes nothing";
  // Now an association runs a text file.
  r = Filer("Up\nEnter\n", "2");
  ASSERT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(ExitBatch(),
            Lines({"ECHO OFF", "CLS", "TYPE C:\\UTIL\\NOTES.TXT"}) + kPause + Lines({"ZKF 2"}));
}

TEST_F(Run, CommandsThatStayInTheFileManager) {
  struct Case {
    const char* what;
    std::string window, keys, screenText;
  };
  const Case cases[] = {
      {"F5 on a program file", "2", "F5\n", "Not possible here"},
      {"F5 on a directory", "2", "Up\nUp\nF5\n", "Not possible here"},
      {"F5 without an editor command", "2",
       "Shift+F8\n" + Repeat("Del\n", 20) + "Enter\nDown\nDown\nF5\n",
       "No editor command (see Settings)"},
      {"Shift+F5 on a program views it in hex", "2", "Shift+F5\n", "4D5A0000 00000000"},
      {"Enter on a file no association matches views it", "2", "Up\nEnter\n", "notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("WORK/ZKFDO.BAT", "stale\r\n");
    RunResult r = Filer(c.keys, c.window);
    EXPECT_EQ(r.exitCode, 124) << r.output;
    EXPECT_TRUE(r.screen.Contains(c.screenText)) << r.screen.Text();
    // The last run's file went at the start; staying writes none (the script ran out).
    EXPECT_FALSE(tree.Exists("WORK/ZKFDO.BAT"));
    SetUp();
  }
}

TEST_F(Run, AnAssociationLineThatWouldBeCutIsRefused) {
  std::string deep = "UTIL/" + std::string(8, 'A') + "/" + std::string(8, 'B') + "/" +
                     std::string(8, 'C') + "/" + std::string(8, 'D') + "/" + std::string(8, 'E');
  tree.Mkdir(deep);
  tree.Write(deep + "/ARCHIVE1.ZIP", "PK");
  // C:\UTIL\AAAAAAAA\...\EEEEEEEE\ARCHIVE1.ZIP is 65 characters: with "PKUNZIP /V " 76 fits;
  // one more directory level does not.
  std::string deeper = deep + "/FFFF";
  tree.Mkdir(deeper);
  tree.Write(deeper + "/ARCHIVE1.ZIP", "PK");
  std::string path = "C:\\UTIL\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\";
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, path, "ARCHIVE1.ZIP", 1));
  RunResult r = Filer("Enter\n", "");
  ASSERT_EQ(r.exitCode, 0) << r.screen.Text();
  EXPECT_EQ(ExitBatch(), Lines({"ECHO OFF", "CLS", "PKUNZIP /V " + path + "ARCHIVE1.ZIP"}) +
                             kPause + Lines({"ZKF 0"}));
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, path + "FFFF\\", "ARCHIVE1.ZIP", 1));
  r = Filer("Enter\n", "");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_TRUE(r.screen.Contains("Not possible here")) << r.screen.Text();
  // The refusal's own beep beside the box's.
  EXPECT_NE(r.screen.header.find("beeps 2"), std::string::npos) << r.screen.header;
  EXPECT_FALSE(tree.Exists("WORK/ZKFDO.BAT"));
}

TEST_F(Run, AnExitBatchFileThatCannotBeWrittenNeverRunsTheOldOne) {
  // ZKFDO.BAT a directory: nothing can replace it, and nothing stale is left to run.
  tree.Mkdir("WORK/ZKFDO.BAT");
  RunResult r = Filer("Enter\ntext /Q\nEnter\n", "2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("WORK/ZKFDO.BAT")));
  // A full disk (a 40-byte file-size limit) keeps no stale file that would run OLD.EXE
  // and come back here again and again.
  std::filesystem::remove(tree.Path("WORK/ZKFDO.BAT"));
  tree.Write("WORK/ZKFDO.BAT", Lines({"ECHO OFF", "OLD.EXE", "ZKF 0"}));
  tree.Write("WORK/ZKF.WIN",
             LayoutRecordBytes(0, 2, 0, "C:\\", "DATA.ZIP", 1));  // no tree log to write
  // The run above left to run a program: its claim names this process, the fork's child
  // below is another parent.
  std::filesystem::remove(tree.Path("WORK/ZKF.LCK"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // inherited by the program: its writes fail instead
    struct rlimit lim {
      40, 40
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(Filer("Alt+X\n", "").exitCode);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(tree.Exists("WORK/ZKFDO.BAT"));
}

// A file manager that dies before it writes ZKFDO.BAT (here: the key script runs out) leaves
// none, so ZKF.BAT cannot run the previous program again and again.
TEST_F(Run, TheLastRunsExitBatchFileNeverRunsTwice) {
  tree.Write("WORK/ZKFDO.BAT", Lines({"ECHO OFF", "CLS", "OLD.EXE", "ZKF 0"}));
  RunResult r = Filer("", "2");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_FALSE(tree.Exists("WORK/ZKFDO.BAT"));
}

// A second file manager on the same work directory (another terminal) runs nothing there.
TEST_F(Run, ASecondFileManagerLeavesTheBatchFilesAlone) {
  tree.Write("WORK/ZKF.LCK", "1 \n");  // pid 1 lives and is no parent of ours
  tree.Write("WORK/ZKFDO.BAT", "theirs\r\n");
  std::string layout = tree.Read("WORK/ZKF.WIN");
  RunResult r =
      Filer("dump " + tree.Path("first") + "\nEsc\nEnter\ntext /Q\nEnter\nEsc\nAlt+X\n", "2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(tree.Read("first").find("Another ZKfiler uses this work directory"), std::string::npos)
      << tree.Read("first");
  EXPECT_EQ(ExitBatch(), "theirs\r\n");
  EXPECT_EQ(tree.Read("WORK/ZKF.WIN"), layout);
  EXPECT_EQ(tree.Read("WORK/ZKF.LCK"), "1 \n");
  // A claim whose interpreter is gone is taken over, and a quit gives it up.
  tree.Write("WORK/ZKF.LCK", "999999999 \n");
  r = Filer("Alt+X\n", "2");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ExitBatch(), Lines({"ECHO OFF", "IF EXIST C:\\WORK\\ZKFEND.BAT C:\\WORK\\ZKFEND.BAT"}));
  EXPECT_FALSE(tree.Exists("WORK/ZKF.LCK"));
}

// ZKF.BAT → ZKFRUN → ZKFDO.BAT → the program → ZKF n → ZKFRUN, through COMMAND.COM, one key
// script followed from program to program.
TEST_F(Run, TheWholeCycleThroughCommandCom) {
  tree.Mkdir("BAT");
  tree.Mkdir("HOST");
  tree.Write("BAT/ZKF.BAT", Lines({"@ECHO OFF", "E:\\ZKFRUN C:\\WORK %1", "C:\\WORK\\ZKFDO"}));
  tree.Write("UTIL/MARK.BAT", Lines({"ECHO ran>>C:\\MARK.TXT"}));
  tree.Write("WORK/ZKFEND.BAT", Lines({"ECHO end>C:\\END.TXT"}));
  // Window 2, MARK.BAT (second entry), twice; then the screen, then quit.
  std::string keys =
      "Down\nEnter\nEnter\nEnter\nEnter\ndump " + tree.Path("HOST/back") + "\nAlt+X\n";
  tree.Write("HOST/keys", keys);
  std::map<std::string, std::string> env =
      FilerEnv(tree, {
                         {"ZKPATH", "C:\\BAT;E:\\"},
                         {"ZKCONSOLE", "headless"},
                         {"ZKKEYS", tree.Path("HOST/keys")},
                         {"ZKKEYSHANDOVER", tree.Path("HOST/keys")},
                         {"ZKSCREEN", tree.Path("HOST/screen")},
                     });
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\", "DATA.ZIP", 1) +
                                 LayoutRecordBytes(1, 2, 0, "C:\\DOS\\", "..", 1) +
                                 LayoutRecordBytes(2, 2, 0, "C:\\UTIL\\", "..", 1));
  RunResult r = RunProgram(std::string(ZK_DIST_DIR) + "/COMMAND.COM", {"/C", "C:\\BAT\\ZKF.BAT 2"},
                           env, tree.Root(), "", false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(tree.Read("MARK.TXT"), "ran\r\nran\r\n");
  EXPECT_EQ(tree.Read("END.TXT"), "end\r\n");
  // Back on window 2 with the cursor on MARK.BAT each time.
  ScreenDump back = ParseDump(tree.Read("HOST/back"));
  EXPECT_NE(back.Row(2).find("[■]═C:\\UTIL\\"), std::string::npos) << back.Text();
  EXPECT_EQ(ExitBatch(), Lines({"ECHO OFF", "IF EXIST C:\\WORK\\ZKFEND.BAT C:\\WORK\\ZKFEND.BAT"}));
  EXPECT_FALSE(tree.Exists("WORK/ZKF.LCK"));
}

// A "%" in a name from the disk reaches the program as it stands: COMMAND.COM would
// otherwise expand %PATH% in ZKFDO.BAT into another name.
TEST_F(Run, APercentInANameIsNotExpandedByTheBatchFile) {
  tree.Mkdir("BAT");
  tree.Mkdir("HOST");
  tree.Mkdir("P%PATH%");
  tree.Write("BAT/ZKF.BAT", Lines({"@ECHO OFF", "E:\\ZKFRUN C:\\WORK %1", "C:\\WORK\\ZKFDO"}));
  tree.Write("P%PATH%/A%PATH%.BAT", Lines({"ECHO ran>>C:\\MARK.TXT"}));
  tree.Write("P%PATH%/X%PATH%.ZIP", "PK");
  const std::string window = LayoutRecordBytes(0, 2, 0, "C:\\P%PATH%\\", "A%PATH%.BAT", 1);
  tree.Write("WORK/ZKF.WIN", window);
  Filer("F5\n", "0");
  EXPECT_EQ(ExitBatch(),
            Lines({"ECHO OFF", "E:\\ZKERUN C:\\WORK\\ C:\\P%%PATH%%\\A%%PATH%%.BAT", "ZKF 0"}));
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\P%PATH%\\", "X%PATH%.ZIP", 1));
  Filer("Enter\n", "0");
  EXPECT_EQ(ExitBatch(), Lines({"ECHO OFF", "CLS", "PKUNZIP /V C:\\P%%PATH%%\\X%%PATH%%.ZIP"}) +
                             kPause + Lines({"ZKF 0"}));
  // The batch file run through the whole cycle, with the claim of the runs above gone.
  std::filesystem::remove(tree.Path("WORK/ZKF.LCK"));
  std::filesystem::remove(tree.Path("WORK/ZKFDO.BAT"));
  tree.Write("WORK/ZKF.WIN", window);
  tree.Write("HOST/keys", "Enter\nTab\nSpace\nEnter\nAlt+X\n");
  std::map<std::string, std::string> env =
      FilerEnv(tree, {
                         {"ZKPATH", "C:\\BAT;E:\\"},
                         {"ZKCONSOLE", "headless"},
                         {"ZKKEYS", tree.Path("HOST/keys")},
                         {"ZKKEYSHANDOVER", tree.Path("HOST/keys")},
                         {"ZKSCREEN", tree.Path("HOST/screen")},
                     });
  RunResult r = RunProgram(std::string(ZK_DIST_DIR) + "/COMMAND.COM", {"/C", "C:\\BAT\\ZKF.BAT 0"},
                           env, tree.Root(), "", false);
  EXPECT_EQ(tree.Read("MARK.TXT"), "ran\r\n") << r.output;
}

// A run state no table row names leaves "ECHO OFF" alone: nothing runs, nothing comes back.
TEST(ExitBatchLines, AnUnlistedRunStateRunsNothing) {
  zk::filer::ExitBatch b;
  b.runState = 100;
  b.pause = true;
  b.window = 3;
  EXPECT_EQ(zk::filer::ExitBatchLines(b), std::vector<std::string>{"ECHO OFF"});
}

}  // namespace
}  // namespace zk::test
