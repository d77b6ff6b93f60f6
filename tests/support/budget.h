// Test support: a built program run headless on a key script at a memory budget, stopped
// when it does not end by itself.
#pragma once
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/spawn.h"
#include "support/tree.h"
#include "tests/support/layer.h"

namespace zk::test {

// exe on tree (drive C:, E: the distribution set) started in cwd with keys and ZKMEM
// budget; its exit code, 128 + SIGALRM when it had to be stopped after five seconds.
inline int RunWithBudget(const TempTree& tree, const std::string& exe, const std::string& cwd,
                         const std::string& keys, const std::string& budget) {
  std::string keyFile = tree.Path(".keys"), dump = tree.Path(".screen");
  std::ofstream(keyFile) << keys;
  pid_t pid = Spawn(exe, {"C:\\WORK"}, cwd, [&] {
    setenv("ZKCONSOLE", "headless", 1);
    setenv("ZKKEYS", keyFile.c_str(), 1);
    setenv("ZKSCREEN", dump.c_str(), 1);
    setenv("ZKMEM", budget.c_str(), 1);
    setenv("ZKDRIVES", ("C=" + tree.Root() + ";E=" + ZK_DIST_DIR).c_str(), 1);
    setenv("ZKCODEPAGE", "437", 1);
    setenv("ZKPATH", "", 1);
    setenv("HOME", tree.Root().c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    alarm(5);
  });
  return WaitExit(pid);
}

}  // namespace zk::test
