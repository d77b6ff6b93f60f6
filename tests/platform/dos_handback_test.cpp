// Current directories handed back to the command interpreter when a program ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "dos_fixture.h"
#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Follows the current directories from a finishing program back to its caller: they are written as
// one string to the file named by ZKCWDBACK, and COMMAND.COM carries on from there. The first two
// tests call the dos:: functions directly, the last two run the built interpreter on a batch file.
// SetUp places both drives and the hand-back file under one temporary root and passes the settings
// straight to ResetForTest. TearDown has to blank the file name first, while the tree still
// exists.
class DosHandBack : public DosTree {
 protected:
  std::string backFile;
  void SetUp() override {
    DosTree::SetUp();
    Mkdir("c/UTIL");
    Mkdir("d/DATA");
    backFile = Host("back");
    dos::ResetForTest({"ZKDRIVES=C=" + Host("c") + ";D=" + Host("d"), "ZKCWDBACK=" + backFile});
  }
  void TearDown() override {
    dos::ResetForTest({"ZKCWDBACK="});      // nothing left to write when the test binary exits
    unlink(Host("c/MOVEDIR.EXE").c_str());  // the clean-up's chmod would follow the link
    DosTree::TearDown();
  }
};

TEST_F(DosHandBack, CurrentDriveFirstThenEveryOtherDrive) {
  // Only D: is moved, so C: still stands at its root. The selected drive leads the string, which
  // is how the reader learns which one is current.
  ASSERT_EQ(dos::SetCurrentDir("D:\\DATA"), dos::kOk);
  ASSERT_EQ(dos::SelectDrive('D'), dos::kOk);
  EXPECT_EQ(dos::EncodeCurrentDirectories(), "D:\\DATA;C:\\");
  dos::HandBackCurrentDirectories();
  EXPECT_EQ(Read("back"), "D:\\DATA;C:\\");
  struct stat st;
  ASSERT_EQ(stat(backFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Written afresh each time, never appended.
  ASSERT_EQ(dos::SelectDrive('C'), dos::kOk);
  dos::HandBackCurrentDirectories();
  EXPECT_EQ(Read("back"), "C:\\;D:\\DATA");
}

TEST_F(DosHandBack, NameNeverReachesChildrenNorFollowsALink) {
  // The name was given to the machine at its reset, and it must not show up in the process
  // environment, where children would inherit it.
  EXPECT_EQ(std::getenv("ZKCWDBACK"), nullptr);
  EXPECT_FALSE(dos::EnvIsSet("ZKCWDBACK"));
  dos::SetEnv("ZKCWDBACK", "/tmp/elsewhere");  // not even when a batch file sets it
  for (const std::string& kv : dos::ChildEnvironment())
    EXPECT_NE(kv.rfind("ZKCWDBACK=", 0), 0u) << kv;
  Write("victim", "keep");
  ASSERT_EQ(symlink(Host("victim").c_str(), backFile.c_str()), 0);
  dos::HandBackCurrentDirectories();
  EXPECT_EQ(Read("victim"), "keep");
}

TEST_F(DosHandBack, InterpreterContinuesWhereTheProgramLeftTheDrives) {
  std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << "COMMAND.COM is built before these tests";
  ASSERT_EQ(symlink(ZK_MOVEDIR, Host("c/MOVEDIR.EXE").c_str()), 0);
  // The first CD prints the start, C:\. After MOVEDIR the same command prints D:\DATA, so the
  // drive has changed too, and "CD C:" shows that C: was left in C:\UTIL.
  Write("c/T.BAT", "@ECHO OFF\r\nCD\r\nMOVEDIR\r\nCD\r\nCD C:\r\n");
  std::map<std::string, std::string> env = {{"ZKDRIVES", "C=" + Host("c") + ";D=" + Host("d")},
                                            {"ZKTEST_CHDIR_TO", "D:\\DATA"},
                                            {"ZKCWDBACK", ""},
                                            {"ZKCWD", ""}};
  RunResult r = RunProgram(shell, {"/C", "T"}, env, Host("c"), "", false);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.output, "C:\\\r\nD:\\DATA\r\nC:\\UTIL\r\n");
}

// The date a program sets lasts for the programs the batch file runs after it.
TEST_F(DosHandBack, InterpreterKeepsTheClockTheProgramSet) {
  std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << "COMMAND.COM is built before these tests";
  ASSERT_EQ(symlink(ZK_MOVEDIR, Host("c/MOVEDIR.EXE").c_str()), 0);
  // NUL gives DATE an empty answer, so it shows the date without changing it. The second DATE runs
  // in a child interpreter and so tests that the clock is passed on.
  Write("c/T.BAT", "@ECHO OFF\r\nMOVEDIR\r\nDATE < NUL\r\nCOMMAND /C DATE < NUL\r\n");
  std::map<std::string, std::string> env = {{"ZKDRIVES", "C=" + Host("c") + ";D=" + Host("d")},
                                            {"ZKTEST_CHDIR_TO", "D:\\DATA"},
                                            {"ZKTEST_SET_DATE", "1"},
                                            {"ZKCLOCK", "1992-12-21T09:05:07"},
                                            {"ZKCWDBACK", ""},
                                            {"ZKCWD", ""}};
  RunResult r = RunProgram(shell, {"/C", "T"}, env, Host("c"), "", false);
  EXPECT_EQ(r.exitCode, 0);
  // The clock starts in 1992, so this date can only come from the program. It must appear twice,
  // once from each interpreter.
  size_t first = r.output.find("06-07-1995");
  ASSERT_NE(first, std::string::npos) << r.output;
  EXPECT_NE(r.output.find("06-07-1995", first + 1), std::string::npos)
      << r.output;  // and in a child
}

}  // namespace
}  // namespace zk::test
