// The character table: start cell, movement with wrapping, choosing by key and by click.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/form_harness.h"
#include "ui/chartable.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Drives the character table with scripted keys and clicks and checks the code it returns. Pick
// queues the script before the call, because the table takes its input while the call is running.
// Expected wraps and click positions rest on a grid of four rows of 64 codes.
class CharTable : public HeadlessForm {
 protected:
  int16_t Pick(int16_t initial, std::initializer_list<std::string> keys) {
    Keys(keys);
    return CharacterTable(initial);
  }
  // The centred window of width 66 and body 6 on 25 rows.
  static constexpr int kX = 8, kY = 8;
  // Code 66 is column 2 of row 1, so it becomes "click 11 12".
  static std::string ClickOn(int code) {
    return "click " + std::to_string(kX + 1 + code % 64) + " " + std::to_string(kY + 3 + code / 64);
  }
};

TEST_F(CharTable, StartsOnTheInitialCodeOrOnZero) {
  struct Case {
    int16_t initial, chosen;
  } cases[] = {{65, 65}, {1, 1}, {254, 254}, {255, 0}, {0, 0}, {-3, 0}, {300, 0}};
  for (const Case& c : cases) EXPECT_EQ(Pick(c.initial, {"Enter"}), c.chosen) << c.initial;
}

// Arrows wrap within their own row or column: Right from 127 gives 64, and Down from 200 (row 3,
// column 8) gives 8.
TEST_F(CharTable, KeysMoveTheCursorCellAndWrap) {
  struct Case {
    int16_t initial;
    std::initializer_list<std::string> keys;
    int16_t chosen;
  } cases[] = {
      {0, {"Down", "Right", "Enter"}, 65},
      {0, {"Left", "Enter"}, 63},
      {0, {"Up", "Enter"}, 192},
      {200, {"Down", "Enter"}, 8},
      {127, {"Right", "Enter"}, 64},
      {70, {"Home", "Enter"}, 64},
      {70, {"End", "Enter"}, 127},
      {70, {"Ctrl+PgDn", "Enter"}, 255},
      {70, {"Ctrl+PgUp", "Enter"}, 0},
      {70, {"text a", "F7", "Enter"}, 70},
      {70, {"Esc"}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pick(c.initial, c.keys), c.chosen) << c.initial << " then " << *c.keys.begin();
  }
}

TEST_F(CharTable, ShowsTheCodeAndRestoresTheScreen) {
  // This row lies under the first row of cells, so it shows whether closing the table puts the old
  // text back.
  WriteAt(1, kY + 3, std::string(80, '#'), 7);
  Keys({DumpLine("table.txt"), "Esc"});
  CharacterTable(65);
  EXPECT_EQ(Row(kY + 3), std::string(80, '#'));
  const auto rows = DumpRows("table.txt");
  ASSERT_GT(rows.size(), static_cast<size_t>(kY + 1));
  EXPECT_NE(rows[kY + 1].find("ASCII  65"), std::string::npos) << rows[kY + 1];
  EXPECT_NE(rows[kY + 4].find("@ABCDEFG"), std::string::npos) << rows[kY + 4];
}

TEST_F(CharTable, FirstClickMovesSecondClickChooses) {
  EXPECT_EQ(Pick(0, {ClickOn(66), ClickOn(66)}), 66);
  EXPECT_EQ(Pick(0, {ClickOn(66), ClickOn(200), "Enter"}), 200);
  // The start cell is already current, so one click chooses it.
  EXPECT_EQ(Pick(65, {ClickOn(65)}), 65);
}

}  // namespace
}  // namespace zk::test
