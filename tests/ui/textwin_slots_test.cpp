// Text windows: short memory, the cursor row after tiling, slot walking and clicks.
#include "ui/textwin.h"

#include "tests/ui/listbox_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// These tests run with four slots and automatic tiling off, so windows keep the places they are
// opened with until a test tiles them. TearDown frees the windows before the base class takes down
// the screen.
class TextWinSlots : public test::HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    gMouse.present = true;
    TextWinSetup(4, 1, 2, 80, 24, false);
  }
  void TearDown() override {
    TextWinFreeAll();
    HeadlessUi::TearDown();
  }
};

TEST_F(TextWinSlots, OpeningAndWritingDoNothingWhenTheHeapIsShort) {
  TextWinOpen(false, "A", 1, 2, 40, 12);
  ASSERT_EQ(TextWinCount(), 1);
  TextWinSetLine(0, "kept", 1, 1);
  // Leave exactly the reserve: nothing more may be taken.
  ASSERT_TRUE(dos::MemoryTake(static_cast<size_t>(dos::LargestFreeBlock() - 6000)));
  TextWinOpen(false, "B", 1, 2, 40, 12);
  EXPECT_EQ(TextWinCount(), 1) << "no window opens";
  TextWinSetLine(2, "lost", 2, 1);
  EXPECT_EQ(TextWin(0)->lines[1].text, nullptr) << "no line text is allocated";
  EXPECT_EQ(TextWin(0)->lines[1].colour, TextWin(0)->normalColour) << "nor its colour changed";
  TextWinSetLine(2, "replaced", 1, 1);
  EXPECT_EQ(*TextWin(0)->lines[0].text, "replaced") << "an allocated line is still written";
}

TEST_F(TextWinSlots, TilingLowersTheCursorRowOfTheCurrentWindow) {
  TextWinOpen(false, "A", 1, 2, 80, 24);  // 21 rows
  TextWinOpen(false, "B", 1, 2, 80, 24);
  TextWinOpen(false, "C", 1, 2, 80, 24);
  TextWinOpen(false, "D", 1, 2, 80, 24);
  TextWinActivate(3);
  // Row 20 is valid in the full window, whose 23 rows less two for the frame leave 21. After
  // tiling, rows 13 to 24 leave only 12 - 2 = 10.
  TextWin(3)->cursorRow = 20;
  TextWinTile();  // 2 x 2: rows 2-12 and 13-24
  EXPECT_EQ(TextWin(3)->top, 13);
  EXPECT_EQ(TextWin(3)->cursorRow, 10) << "lowered to the new row count";
  EXPECT_EQ(TextWin(3)->fullRedraw, -1);
  EXPECT_EQ(gDesktop.current, 3);
  EXPECT_TRUE(TextWin(3)->active);
}

TEST_F(TextWinSlots, NextAndPreviousWrapOverFreeSlotsAndClicksActivate) {
  for (int i = 0; i < 3; ++i) TextWinOpen(false, "W", 1 + 20 * i, 2, 20 + 20 * i, 12);
  TextWinFree(1);  // slots 0 and 2 open, 3 free, maximum slot index 3
  // The current slot is set directly, without activation, so the depths are put in order only by
  // the calls that follow.
  gDesktop.current = 2;
  TextWinNext();
  EXPECT_EQ(gDesktop.current, 0) << "past the free slot 3 back to 0";
  // Going back from 0 wraps to slot 3, which is free, and so on to 2.
  TextWinPrevious();
  EXPECT_EQ(gDesktop.current, 2);
  EXPECT_EQ(TextWin(2)->depth, 0);
  EXPECT_EQ(TextWin(0)->depth, 1);

  // The windows span columns 1-20, 21-40 and 41-60, so column 5 hits slot 0. The row stays at 6
  // for the later click at column 30, which lies where slot 1 used to be.
  gMouse.clickColumn = 5;
  gMouse.clickRow = 6;
  EXPECT_TRUE(TextWinActivateAt());
  EXPECT_EQ(gDesktop.current, 0);
  EXPECT_FALSE(TextWinActivateAt()) << "a click inside the current window activates nothing";
  gMouse.clickColumn = 30;  // the freed slot's old place
  EXPECT_FALSE(TextWinActivateAt());
}

}  // namespace
}  // namespace zk::test
