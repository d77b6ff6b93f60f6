// Every interactive program of the set ends when its key script is used up, whatever the
// memory budget: short of memory, menus and windows come up empty but never spin.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/budget.h"
#include "support/spawn.h"
#include "support/tree.h"

namespace zk::test {
namespace {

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
        EXPECT_NE(RunWithBudget(tree, exe, tree.Path("WORK"), keys, budget), 128 + SIGALRM)
            << name << " hung at ZKMEM=" << budget << " on " << keys;
      }
    }
  }
  EXPECT_GT(programs, 0) << "no program of the set is built";
}

}  // namespace
}  // namespace zk::test
