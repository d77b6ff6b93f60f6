// Every interactive program of the set ends when its key script is used up, whatever the
// memory budget: short of memory, menus and windows come up empty but never spin.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/spawn.h"
#include "support/tree.h"

namespace zk::test {
namespace {

// 128 + SIGALRM when the program had to be stopped.
int RunWithBudget(const TempTree& tree, const std::string& exe, const std::string& keys,
                  const std::string& budget) {
  std::string keyFile = tree.Path(".keys"), dump = tree.Path(".screen");
  std::ofstream(keyFile) << keys;
  pid_t pid = Spawn(exe, {"C:\\WORK"}, tree.Path("WORK"), [&] {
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

TEST(Budgets, EveryProgramEndsWhenItsKeysAreUsedUp) {
  std::vector<std::string> budgets = {"5999", "9000", "64K"};
  for (int b = 0; b <= 16000; b += 1000) budgets.push_back(std::to_string(b));
  const char* scripts[] = {"Enter\nF10\nDown\n", "F10\nRight\nDown\nEnter\n", "F1\nEsc\nAlt+F\n"};
  int programs = 0;
  for (const char* name : {"ZKFRUN.EXE", "ZKERUN.EXE", "ZKMRUN.EXE", "ZKTRUN.EXE", "ZKINST.EXE"}) {
    std::string exe = std::string(ZK_DIST_DIR) + "/" + name;
    if (!std::filesystem::exists(exe)) continue;
    ++programs;
    for (const char* keys : scripts) {
      for (const std::string& budget : budgets) {
        TempTree tree;
        tree.Mkdir("WORK");
        EXPECT_NE(RunWithBudget(tree, exe, keys, budget), 128 + SIGALRM)
            << name << " hung at ZKMEM=" << budget << " on " << keys;
      }
    }
  }
  EXPECT_GT(programs, 0) << "no program of the set is built";
}

}  // namespace
}  // namespace zk::test
