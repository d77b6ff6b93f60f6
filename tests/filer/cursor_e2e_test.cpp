// The distances the cursor keys move in a file window of 20 rows, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run.h"
#include "tests/filer/filer_run.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Entries: the directory WORK, then F00 to F39; the window shows rows 3 to 22.
class FilerCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    for (int i = 0; i < 40; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.TXT", i);
      tree.Write(name, "x");
    }
  }
  TempTree tree;
};

TEST_F(FilerCursor, UpDownMoveOneEntryAndPagesMoveVisibleRowsLessOne) {
  struct Row {
    const char* keys;
    const char* entry;  // under the cursor bar
    int row;            // the bar's screen row; 0 when only the entry is checked
  };
  const Row rows[] = {
      {"", "WORK", 3},
      {"Down\n", "F00", 4},
      {"Down\nDown\nDown\nUp\n", "F01", 5},
      {"Up\n", "WORK", 3},   // nothing above the first entry
      {"PgDn\n", "F18", 3},  // 19 entries on, the cursor row kept
      {"Down\nDown\nPgDn\n", "F20", 5},
      {"PgDn\nPgDn\n", "F37", 3},
      {"PgDn\nPgDn\nPgDn\n", "F39", 0},  // fewer when the list ends first
      {"PgDn\nPgDn\nPgUp\n", "F18", 3},
      {"Ctrl+PgDn\n", "F39", 22},        // the last page fills the window
      {"Ctrl+PgDn\nDown\n", "F39", 22},  // nothing below the last entry
  };
  std::string down22;
  for (int i = 0; i < 22; ++i) down22 += "Down\n";
  for (const Row& r : rows) {
    RunResult run = RunFiler(tree, r.keys, {"C:\\WORK"}, tree.Root());
    ASSERT_EQ(run.exitCode, 124) << r.keys << run.output;
    int bar = 0;
    for (int row = 3; row <= 22; ++row) {
      if (run.screen.Attr(5, row) == 48) bar = row;
    }
    ASSERT_GT(bar, 0) << r.keys << run.screen.Text();
    EXPECT_NE(run.screen.Row(bar).find(r.entry), std::string::npos) << r.keys << run.screen.Text();
    if (r.row != 0) {
      EXPECT_EQ(bar, r.row) << r.keys;
    }
  }
  // Down at the bottom row scrolls: the bar stays on the last row.
  RunResult run = RunFiler(tree, down22, {"C:\\WORK"}, tree.Root());
  EXPECT_EQ(run.screen.Attr(5, 22), 48) << run.screen.Text();
  EXPECT_NE(run.screen.Row(22).find("F21"), std::string::npos) << run.screen.Text();
  EXPECT_NE(run.screen.Row(3).find("F02"), std::string::npos) << run.screen.Text();
}

}  // namespace
}  // namespace zk::test
