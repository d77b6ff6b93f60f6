// Test support: a built program run as a user runs it (own environment, working directory,
// captured output), a fresh host directory, and whole-file reads and writes.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/spawn.h"
#include "support/tree.h"
#include "tests/support/layer.h"

namespace zk::test {

struct ChildResult {
  std::string out;  // standard output, byte for byte
  int exitCode = -1;
};

// env entries are added to (or replace) the test's own environment; stdin is /dev/null
// unless input is given.
inline ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::string& input = "") {
  int outPipe[2];
  int inPipe[2];
  if (pipe(outPipe) != 0 || pipe(inPipe) != 0) return {};
  pid_t pid = zk::test::Spawn(exe, args, cwd, [&] {
    dup2(outPipe[1], 1);
    dup2(inPipe[0], 0);
    close(outPipe[0]);
    close(inPipe[1]);
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
  });
  close(outPipe[1]);
  close(inPipe[0]);
  if (!input.empty()) {
    // A child that ends without reading its input must not take the test down with
    // SIGPIPE: the signal is held for the write and a pending one taken back.
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    if (write(inPipe[1], input.data(), input.size()) < 0 && errno == EPIPE) {
      const timespec none{};
      sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  close(inPipe[1]);
  ChildResult r;
  char buf[4096];
  ssize_t n;
  while ((n = read(outPipe[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(outPipe[0]);
  r.exitCode = zk::test::WaitExit(pid);
  return r;
}

// A fresh host directory, removed with everything in it at the end of the test.
class TempDir : public zk::test::TempTree {
 public:
  std::string str() const { return Root(); }
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(Root()) / name;
  }
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace zk::test
