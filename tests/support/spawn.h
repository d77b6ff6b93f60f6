// Test support: a built program started in a child process, and how it ended.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/layer.h"

namespace zk::test {

// Forks and runs exe with args in cwd (empty: the test's own). prepare runs in the child
// first, for its environment and descriptors. 126: no such cwd; 127: exe would not start.
template <typename Prepare>
inline pid_t Spawn(const std::string& exe, const std::vector<std::string>& args,
                   const std::string& cwd, Prepare prepare) {
  pid_t pid = fork();
  if (pid == 0) {
    prepare();
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The child's exit code, or 128 and the signal that ended it.
inline int WaitExit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace zk::test
