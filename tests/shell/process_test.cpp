// Host child processes: DOS error codes, exact argument words, the given environment.
#include <gtest/gtest.h>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Runs job with standard output caught in a file of the tree.
std::string RunCaught(const ShellTree& t, dos::ProcessSpec job, dos::ProcessResult& r) {
  std::string path = t.Host(".caught");
  // The file is emptied on opening because one test catches several outputs in the same tree.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A copy of the test's own standard output is kept, so it can be put back after the child has
  // inherited the file as descriptor 1.
  int saved = dup(1);
  dup2(fd, 1);
  r = dos::ProcessRun(job);
  dup2(saved, 1);
  close(saved);
  close(fd);
  return t.Read(".caught");
}

// The codes are DOS's own: 2 file not found, 3 path not found, 5 access denied. The /bin/true row
// shows that a missing work directory is told apart from a missing program.
TEST(Process, FailuresGiveDosErrorCodes) {
  ShellTree t;
  t.Write("c/PLAIN.EXE", "not a program");
  t.Mkdir("c/DIR.EXE");
  struct Row {
    std::string program;
    std::string workDir;
    int error;
  } rows[] = {
      {t.Host("c/NOSUCH.EXE"), "", 2},
      {t.Host("c/PLAIN.EXE"), "", 5},  // no execute permission
      {t.Host("c/DIR.EXE"), "", 5},
      {"/bin/true", t.Host("c/GONE"), 3},  // the directory vanished
      {"", "", 2},
  };
  for (const Row& r : rows) {
    dos::ProcessSpec job;
    job.program = r.program;
    job.workDir = r.workDir;
    EXPECT_EQ(dos::ProcessRun(job).dosError, r.error) << r.program;
  }
}

TEST(Process, WordsEnvironmentDirectoryAndExitCodes) {
  ShellTree t;
  dos::ProcessSpec job;
  job.program = dos::FindHostProgram("printf");
  ASSERT_FALSE(job.program.empty());
  // A shell would expand $HOME and * and act on ; and |. The printf program repeats its format for
  // each remaining word, so five pairs of brackets prove five untouched words.
  job.argv = {"printf", "[%s]", "a b", "$HOME", "*", ";", "|"};
  dos::ProcessResult r;
  EXPECT_EQ(RunCaught(t, job, r), "[a b][$HOME][*][;][|]");
  EXPECT_EQ(r.dosError, 0);

  job.program = dos::FindHostProgram("env");
  job.argv = {"env"};
  // The list is the child's whole environment, not an addition to the parent's.
  job.env = {"ONLY=this"};
  EXPECT_EQ(RunCaught(t, job, r), "ONLY=this\n");

  job.program = dos::FindHostProgram("pwd");
  job.argv = {"pwd"};
  job.workDir = t.Host("c");
  EXPECT_EQ(RunCaught(t, job, r), t.Host("c") + "\n");

  // Reset, so the environment and directory set above do not reach the next runs.
  job = {};
  job.program = dos::FindHostProgram("sh");
  job.argv = {"sh", "-c", "exit 42"};
  EXPECT_EQ(dos::ProcessRun(job).exitCode, 42);
  job.argv = {"sh", "-c", "kill -INT $$"};
  r = dos::ProcessRun(job);
  EXPECT_TRUE(r.interrupted);
  // A child ended by a signal reports 128 plus its number, here 128 + 2 = 130.
  EXPECT_EQ(r.exitCode, 128 + SIGINT);
}

TEST(Process, FindHostProgramSearchesThePath) {
  EXPECT_FALSE(dos::FindHostProgram("sh").empty());
  EXPECT_EQ(dos::FindHostProgram("no-such-program-zk"), "");
  EXPECT_EQ(dos::FindHostProgram("/bin/sh"), "/bin/sh");
  // This file exists but is not executable, so existence alone is not enough.
  EXPECT_EQ(dos::FindHostProgram("/etc/passwd"), "");
  EXPECT_EQ(dos::FindHostProgram(""), "");
}

// COMMAND names the interpreter along the DOS PATH; without one there, COMSPEC's; without
// that, the running one.
TEST(Process, CommandRunsTheInterpreterOfPathThenComspecThenItself) {
  struct Row {
    const char* what;
    std::vector<std::string> env;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"on PATH", {"ZKPATH=C:\\BIN", "COMSPEC=C:\\ALT\\SHELL.COM"}, "path /C ECHO hi\n"},
      {"COMSPEC", {"ZKPATH=C:\\NONE", "COMSPEC=C:\\ALT\\SHELL.COM"}, "comspec /C ECHO hi\n"},
      {"itself", {"ZKPATH=C:\\NONE", "COMSPEC=C:\\ALT\\GONE.COM"}, "hi\r\n"},
  };
  for (const Row& r : rows) {
    ShellTree t;
    t.Write("c/BIN/COMMAND.COM", "#!/bin/sh\necho path \"$@\"\n");
    t.Write("c/ALT/SHELL.COM", "#!/bin/sh\necho comspec \"$@\"\n");
    // Files written by the fixture are not executable, and a script without that bit could not be
    // run.
    chmod(t.Host("c/BIN/COMMAND.COM").c_str(), 0755);
    chmod(t.Host("c/ALT/SHELL.COM").c_str(), 0755);
    for (const std::string& e : r.env) t.SetEnv(e);
    RunResult res = t.Run({"/C", "COMMAND /C ECHO hi"});
    // The scripts name themselves and end lines with a bare \n, while the built-in ECHO writes
    // \r\n, so the output tells which interpreter answered. GONE.COM is never written, which
    // leaves the last row only the running one.
    EXPECT_EQ(res.out, r.out) << r.what << " " << res.err;
  }
}

}  // namespace
}  // namespace zk::test
