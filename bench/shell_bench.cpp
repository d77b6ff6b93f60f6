// COMMAND.COM's batch engine: lines per second, and GOTO over a long batch file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "shell/shell.h"

namespace {

// A drive C: in a temporary directory, standard output sent to NUL for the run.
class BenchTree {
 public:
  // The variables and the current directory are set before the two resets. Descriptor 1 is
  // duplicated before it is pointed at /dev/null, so the destructor can put it back.
  BenchTree() {
    char tmpl[] = "/tmp/zkshbenchXXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("ZKDRIVES", ("C=" + root_).c_str(), 1);
    setenv("ZKPATH", "", 1);
    if (chdir(root_.c_str()) != 0) std::abort();
    zk::platform::dos::ResetForTest();
    zk::shell::ShellResetForTest();
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  // Standard output is restored when the benchmark function returns. The error_code overload keeps
  // a failed removal from throwing out of the destructor.
  ~BenchTree() {
    dup2(saved_, 1);
    close(saved_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << text;
  }

 private:
  std::string root_;
  int saved_ = -1;
};

// StartBatch sets the file up with a, b and c as %1 to %3; RunBatches then runs it.
void RunBatchFile(const std::string& dosPath) {
  zk::shell::StartBatch(dosPath, dosPath, "a b c", false);
  zk::shell::RunBatches(0);
}

void BM_BatchLines(benchmark::State& state) {
  BenchTree tree;
  std::string text = "@ECHO OFF\r\n";
  for (int i = 0; i < state.range(0); ++i)
    text += "IF %1==a SET X%2=line " + std::to_string(i) + "\r\n";
  tree.Write("LINES.BAT", text);
  for (auto _ : state) RunBatchFile("C:\\LINES.BAT");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BatchLines)->Arg(1000);

void BM_GotoToTheEnd(benchmark::State& state) {
  BenchTree tree;
  // The jump names the label in lower case while the file defines :LAST, so the search has to
  // ignore case.
  std::string text = "@ECHO OFF\r\nGOTO last\r\n";
  for (int i = 0; i < state.range(0); ++i) text += "REM filler line " + std::to_string(i) + "\r\n";
  text += ":LAST\r\n";
  tree.Write("JUMP.BAT", text);
  for (auto _ : state) RunBatchFile("C:\\JUMP.BAT");
  // Counts the filler lines the search passes over, though the jump skips running them.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GotoToTheEnd)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
