// The interpreter against hostile batch files: FOR with batch files, nesting through copies
// of itself, and being killed while a child holds the terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(Hardening, ForRunsCalledBatchFilesInOrderAndHandsOverWithoutCall) {
  ShellTree t;
  t.Write("c/SUB.BAT", "@ECHO OFF\r\nFOR %%B IN (a b) DO ECHO %1%%B\r\n");
  t.Write("c/ONE.BAT", "@ECHO OFF\r\nECHO one %1\r\n");
  struct Row {
    std::vector<std::string> args;
    std::string batch;
    std::string out;
  } rows[] = {
      {{"/C", "T"},
       "@ECHO OFF\r\nFOR %%A IN (1 2 3) DO CALL SUB %%A\r\nECHO after\r\n",
       "1a\r\n1b\r\n2a\r\n2b\r\n3a\r\n3b\r\nafter\r\n"},
      // Without CALL the first item's batch file takes over for good.
      {{"/C", "T"}, "@ECHO OFF\r\nFOR %%A IN (1 2 3) DO ONE %%A\r\nECHO never\r\n", "one 1\r\n"},
      {{"/C", "FOR", "%A", "IN", "(1", "2)", "DO", "ONE", "%A"}, "", "one 1\r\n"},
      {{"/C", "FOR", "%A", "IN", "(1", "2)", "DO", "CALL", "ONE", "%A"}, "", "one 1\r\none 2\r\n"},
  };
  for (const Row& r : rows) {
    if (!r.batch.empty()) t.Write("c/T.BAT", r.batch);
    RunResult got = t.Run(r.args);
    EXPECT_EQ(got.out, r.out) << r.batch << r.args.back();
  }
}

TEST(Hardening, NestingIsCountedThroughACopyOfTheInterpreterUnderAnotherName) {
  ShellTree t;
  std::filesystem::copy_file(std::string(ZK_DIST_DIR) + "/COMMAND.COM", t.Host("c/CMD2.COM"));
  t.InstallProgram("c/COUNT.EXE");
  // The counter stops the recursion by itself should the limit fail.
  RunResult r = t.RunBatch("c/REC.BAT",
                           "@ECHO OFF\r\nSET ZKSHELLDEPTH=0\r\nCOUNT C:\\N.TXT\r\n"
                           "IF ERRORLEVEL 30 GOTO END\r\nCMD2 /C REC\r\n:END\r\n",
                           {"/C", "REC"});
  EXPECT_NE(r.out.find("Command interpreters nested too deeply"), std::string::npos) << r.out;
  EXPECT_EQ(t.Read("c/N.TXT"), "10");
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// COMMAND.COM on a terminal of its own runs a program that sets it raw and waits; the
// interpreter is killed meanwhile.
TEST(Hardening, KilledWhileAChildRunsTheChildGoesTooAndTheTerminalIsRestored) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ShellTree t;
    t.InstallProgram("c/RAWWAIT.EXE");
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);

    std::vector<std::string> env = t.Environment();
    std::string program = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
    std::string dir = t.Host("c");
    pid_t shell = fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<char*> cenv;
      for (std::string& e : env) cenv.push_back(e.data());
      cenv.push_back(nullptr);
      const char* argv[] = {"COMMAND.COM", "/C", "RAWWAIT C:\\PID.TXT", nullptr};
      execve(program.c_str(), const_cast<char**>(argv), cenv.data());
      _exit(127);
    }
    // Keep the terminal's output drained so nothing blocks on a full buffer.
    std::thread drain([master] {
      char buf[256];
      while (read(master, buf, sizeof buf) > 0) {}
    });
    pid_t child = 0;
    for (int i = 0; i < 200 && child == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      child = std::atoi(t.Read("c/PID.TXT").c_str());
    }
    ASSERT_GT(child, 0) << "the program never started";
    kill(shell, sig);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && done == 0; ++i) {
      done = waitpid(shell, &status, WNOHANG);
      if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
      kill(shell, SIGKILL);
      waitpid(shell, &status, 0);
    }
    EXPECT_EQ(done, shell) << "the interpreter did not end on signal " << sig;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    bool gone = false;
    for (int i = 0; i < 40 && !(gone = ProcessGone(child)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "the program outlived its interpreter on signal " << sig;
    if (!gone) kill(child, SIGKILL);
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE((after.c_lflag & ICANON) && (after.c_lflag & ECHO)) << sig;
    close(slave);  // the drain ends once no one holds the terminal
    drain.join();
    close(master);
  }
}

}  // namespace
}  // namespace zk::test
