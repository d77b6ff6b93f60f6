// A DOS program run from a full-screen program: found, split, run with the key script handed
// over, and what it leaves (current directories, clock, exit code) taken back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/child.h"
#include "base/keyboard.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "support/tree.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;

// Runs a small probe program as a DOS child from a temporary drive C and checks both directions of
// the hand-over. Down go the program name, the split words, the key script and the remaining
// memory; back come the return code, the exit code, the current directory and the clock. The probe
// records what it saw in C:\ARGS.TXT, which the tests read after the run. SetUp puts the settings
// in the host environment before it resets the DOS, console and keyboard layers, and TearDown
// removes them before the next reset.
class ChildProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("BIN");
    tree.Mkdir("DATA");
    tree.Write("README.TXT", "not a program");
    tree.Write("BIN/NOEXEC.EXE", "no execute bit");
    ASSERT_EQ(symlink(ZK_CHILD_PROBE, tree.Path("BIN/PROBE.EXE").c_str()), 0);
    // The batch file passes one word of its own and then %1, so a run with "x" must show
    // "from-batch|x". That proves both that the batch ran and that its argument got through.
    tree.Write("BIN/RUN.BAT", "@ECHO OFF\r\nPROBE from-batch %1\r\n");
    setenv("ZKDRIVES", ("C=" + tree.Root() + ";E=" + ZK_DIST_DIR).c_str(), 1);
    setenv("ZKCONSOLE", "headless", 1);  // the child reads the script headless too
    setenv("ZKCLOCK", "1992-12-21T09:05:07", 1);
    setenv("ZKPATH", "C:\\BIN", 1);
    unsetenv("ZKKEYS");
    dos::ResetForTest();
    con::internal::ConsoleResetForTest();
    // This comes after the DOS reset; the memory test, which resets the layer again, sets it again
    // too.
    dos::SetEnv("COMSPEC", "E:\\COMMAND.COM");
    internal::KeyboardResetForTest();
  }
  void TearDown() override {
    for (const char* n : {"ZKDRIVES", "ZKCONSOLE", "ZKCLOCK", "ZKPATH", "ZKMEM"}) unsetenv(n);
    dos::ResetForTest();
    con::internal::ConsoleResetForTest();
  }
  zk::test::TempTree tree;
};

TEST_F(ChildProgram, FindsSplitsAndRunsTheProgram) {
  struct Row {
    const char* program;
    const char* line;
    int rc;
    int exit;
    const char* args;  // what the child saw, "" when it never ran
  };
  const std::vector<Row> rows = {
      {"C:\\BIN\\PROBE.EXE", "one \"two words\"  three", kChildDone, 0, "one|two words|three"},
      {"PROBE", "exit3", kChildDone, 3, "exit3"},   // along PATH, its exit code
      {"probe.exe", "", kChildDone, 0, ""},         // no words at all
      {"RUN", "x", kChildDone, 0, "from-batch|x"},  // a batch file through COMSPEC
      {"C:\\BIN\\MISSING.EXE", "", kChildNotFound, 0, nullptr},
      {"NOWHERE", "", kChildNotFound, 0, nullptr},
      {"C:\\NODIR\\PROBE.EXE", "", kChildNotFound, 0, nullptr},
      {"C:\\README.TXT", "", kChildAccessDenied, 0, nullptr},
      {"C:\\BIN\\NOEXEC.EXE", "", kChildAccessDenied, 0, nullptr},
  };
  for (const Row& r : rows) {
    // Without this, a file left by the previous row could pass for the output of a child that
    // never started.
    std::filesystem::remove(tree.Path("ARGS.TXT"));
    // Starting from -1 shows that RunChildProgram stores an exit code itself, 0 for the rows where
    // no child runs.
    int exit = -1;
    EXPECT_EQ(RunChildProgram(r.program, r.line, &exit), r.rc) << r.program;
    EXPECT_EQ(exit, r.exit) << r.program;
    std::string seen = tree.Read("ARGS.TXT");
    // A null args means the child must not have run; an empty string is a run without words.
    if (r.args == nullptr) {
      EXPECT_FALSE(tree.Exists("ARGS.TXT")) << r.program;
    } else {
      // The probe appends its memory budget after the words, so "exit3 mem=..." is cut back to
      // "exit3" before comparing.
      EXPECT_EQ(seen.substr(0, seen.find(" mem=")), r.args) << r.program;
    }
  }
}

TEST_F(ChildProgram, TakesBackTheDirectoriesAndTheClockTheChildLeft) {
  EXPECT_EQ(dos::Now().year, 1992);
  ASSERT_EQ(RunChildProgram("PROBE", "cd date"), kChildDone);
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\DATA");
  dos::DateTime now = dos::Now();
  // Folding the date into one number checks year, month and day at once: 1995 * 10000 + 6 * 100 +
  // 7 = 19950607.
  EXPECT_EQ(now.year * 10000 + now.month * 100 + now.day, 19950607);
  // A child that sets nothing leaves both alone.
  dos::SetCurrentDir("C:\\BIN");
  ASSERT_EQ(RunChildProgram("PROBE", ""), kChildDone);
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\BIN");
  EXPECT_EQ(dos::Now().year, 1995);
}

TEST_F(ChildProgram, TheKeyScriptGoesOnInTheChildAndComesBack) {
  for (const char* l : {"a", "b"}) ASSERT_TRUE(con::internal::AppendScriptLine(l));
  // The child's WaitKey uses up the line "a" (code 97). The parent must then go on with "b"; if
  // the script position were not taken back, it would read "a" a second time.
  ASSERT_EQ(RunChildProgram("PROBE", "key"), kChildDone);
  std::string seen = tree.Read("ARGS.TXT");
  EXPECT_NE(seen.find("key=97"), std::string::npos) << seen;
  WaitKey();
  EXPECT_EQ(gKeyboard.lastKey, 'b');
}

TEST_F(ChildProgram, TheChildGetsWhatIsLeftOfTheMemory) {
  dos::ResetForTest({"ZKMEM=1000000"});
  dos::SetEnv("COMSPEC", "E:\\COMMAND.COM");
  // Of the 1000000 bytes the parent holds 400000, so the child must report 600000.
  ASSERT_TRUE(dos::MemoryTake(400000));
  ASSERT_EQ(RunChildProgram("PROBE", ""), kChildDone);
  std::string seen = tree.Read("ARGS.TXT");
  EXPECT_NE(seen.find("mem=600000"), std::string::npos) << seen;
  // Now 5000 bytes are left, too few to start a child: the call reports it and the probe writes no
  // file.
  ASSERT_TRUE(dos::MemoryTake(600000 - 5000));
  std::filesystem::remove(tree.Path("ARGS.TXT"));
  EXPECT_EQ(RunChildProgram("PROBE", ""), kChildNoMemory);
  EXPECT_FALSE(tree.Exists("ARGS.TXT"));
}

}  // namespace
