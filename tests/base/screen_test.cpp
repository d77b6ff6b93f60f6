// Drawing primitives, message and status rows, and the screen steps.
#include <cstring>

#include "screen_testing.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::test::HeadlessScreen;

using Screen = HeadlessScreen;

// Checks the text screen layer cell by cell: video memory holds 80 columns by 50 rows of character
// and attribute pairs, with columns and rows counted from 1. Tests draw on the fixture's headless
// console and read cells back through CharAt, AttrAt and Text. The later tests set flags in
// gCommon and gProgram, run a screen step and look at what it left in gScreen, gMouse and the
// status row. That state is global, so the fixture calls ResetProgramState before each test.
TEST_F(Screen, WriteAtCentresWithinTheFirstColumnsOfANegativeColumn) {
  struct Row {
    int16_t column;
    std::string text;
    int16_t start;
  };
  // A negative column -w centres the text in columns 1 to w, starting at (w - length) / 2 + 1 with
  // the half dropped. For -80 and ten characters that is 35 + 1 = 36. Text as wide as the area or
  // one short of it starts in column 1.
  const std::vector<Row> rows = {
      {-80, "0123456789", 36}, {-20, "0123456789", 6}, {-10, "0123456789", 1},
      {-11, "0123456789", 1},  {-80, "ab", 40},        {5, "abc", 5},
  };
  for (const Row& r : rows) {
    // Without a fresh screen the check of the cell to the left would meet older text: the first
    // case puts '3' in column 39, just before the "ab" that starts in column 40.
    internal::ScreenResetForTest();
    WriteAt(r.column, 3, r.text, 0x1E);
    EXPECT_EQ(Text(r.start, 3, static_cast<int>(r.text.size())), r.text)
        << r.column << " " << r.text;
    EXPECT_EQ(AttrAt(r.start, 3), 0x1E);
    if (r.start > 1) {
      EXPECT_EQ(CharAt(static_cast<int16_t>(r.start - 1), 3), 0) << r.column;
    }
  }
}

TEST_F(Screen, WriteAtContinuesOnTheNextRowAndNeverPastVideoMemory) {
  // Row 3 has three cells left from column 78, so "abc" fits and "de" goes on at column 1 of row
  // 4.
  WriteAt(78, 3, "abcde", 0x07);
  EXPECT_EQ(Text(78, 3, 3), "abc");
  EXPECT_EQ(Text(1, 4, 2), "de");
  WriteAt(79, 50, "xyz-beyond", 0x07);  // the last two cells of the 8000 bytes
  EXPECT_EQ(Text(79, 50, 2), "xy");
  // Rows 60 and -3 lie wholly outside the 50 rows. There is no cell to compare, so the check is
  // that both calls return.
  WriteAt(1, 60, "far away", 0x07);
  WriteAt(1, -3, "above", 0x07);
  SUCCEED();
}

TEST_F(Screen, WriteBracketedMarkersPaddingAndCursor) {
  struct Row {
    int16_t style;
    char left, right;
  };
  for (Row r : {Row{0, ' ', ' '}, Row{2, '\x10', '\x11'}, Row{4, '[', ']'}}) {
    // The width of 6 counts only the text field: the left marker is in column 10, "OK" and four
    // spaces fill 11 to 16, and the right marker is in 17. The cursor ends on the first text cell,
    // not on the marker.
    WriteBracketed(10, 2, "OK", 0x30, 6, r.style);
    EXPECT_EQ(Text(10, 2, 8), std::string(1, r.left) + "OK    " + r.right) << r.style;
    EXPECT_EQ(AttrAt(17, 2), 0x30);
    EXPECT_EQ(CursorColumn(), 11);
    EXPECT_EQ(CursorRow(), 2);
  }
}

TEST_F(Screen, ShadowBoxDarkensTwoColumnsRightAndTheRowBelow) {
  // The background attribute 0x1F differs from the shadow's 7 and the box's 0x70, so each cell
  // shows which step touched it last.
  FillBox(1, 1, 80, 25, 0x1F);
  DrawShadowBox(10, 5, 20, 8, 0x70, false, true);
  EXPECT_EQ(CharAt(10, 5), 0xDA);
  EXPECT_EQ(CharAt(20, 5), 0xBF);
  EXPECT_EQ(CharAt(10, 8), 0xC0);
  EXPECT_EQ(CharAt(20, 8), 0xD9);
  EXPECT_EQ(CharAt(15, 5), 0xC4);
  EXPECT_EQ(CharAt(10, 6), 0xB3);
  EXPECT_EQ(AttrAt(15, 6), 0x70);
  // The box covers columns 10 to 20 and rows 5 to 8, which puts its shadow in columns 21 and 22
  // from row 6 to row 9.
  for (int16_t r = 6; r <= 9; ++r) {
    EXPECT_EQ(AttrAt(21, r), 7) << r;
    EXPECT_EQ(AttrAt(22, r), 7) << r;
  }
  EXPECT_EQ(AttrAt(12, 9), 7);
  EXPECT_EQ(AttrAt(11, 9), 0x1F);  // the shadow starts two columns in
  EXPECT_EQ(AttrAt(21, 5), 0x1F);  // and one row down
  EXPECT_EQ(AttrAt(23, 7), 0x1F);
  EXPECT_EQ(CharAt(21, 6), ' ');  // only attributes change under the shadow
}

TEST_F(Screen, DoubleBoxAndDividerEnds) {
  DrawBox(1, 1, 30, 10, 0x17, true, false);
  EXPECT_EQ(CharAt(1, 1), 0xC9);
  EXPECT_EQ(CharAt(30, 10), 0xBC);
  EXPECT_EQ(CharAt(2, 1), 0xCD);
  EXPECT_EQ(CharAt(1, 2), 0xBA);
  EXPECT_EQ(CharAt(5, 5), 0);  // not cleared
  // The end pieces join the divider to the frame, and the last argument picks double or single
  // line characters whatever frame is already there.
  DrawDivider(1, 4, 30, 0x17, true);
  EXPECT_EQ(CharAt(1, 4), 0xCC);
  EXPECT_EQ(CharAt(30, 4), 0xB9);
  EXPECT_EQ(CharAt(2, 4), 0xCD);
  DrawDivider(1, 6, 30, 0x17, false);
  EXPECT_EQ(CharAt(1, 6), 0xC3);
  EXPECT_EQ(CharAt(30, 6), 0xB4);
  DrawVerticalDivider(12, 1, 10, 0x17, false);
  EXPECT_EQ(CharAt(12, 1), 0xC2);
  EXPECT_EQ(CharAt(12, 10), 0xC1);
  EXPECT_EQ(CharAt(12, 5), 0xB3);
}

TEST_F(Screen, ScrollMovesWholeCellsOrOnlyCharacters) {
  // Row r holds its own digit three times with attribute 0x10 * r, so a moved cell still tells
  // which row it came from.
  for (int16_t r = 1; r <= 4; ++r)
    WriteAt(1, r, std::string(3, static_cast<char>('0' + r)), static_cast<uint8_t>(0x10 * r));
  // Columns 1 and 2 take characters and attributes from the row below, and the emptied row 4 gets
  // spaces with attribute 7.
  ScrollUp(1, 1, 2, 4, true);
  EXPECT_EQ(Text(1, 1, 3), "221");  // column 3 lies outside the rectangle
  EXPECT_EQ(AttrAt(1, 1), 0x20);
  EXPECT_EQ(Text(1, 4, 2), "  ");
  EXPECT_EQ(AttrAt(1, 4), 7);
  // Only characters move this time: "221" arrives in row 2, whose attribute 0x30 dates from the
  // first scroll.
  ScrollDown(1, 1, 3, 4, false);
  EXPECT_EQ(Text(1, 1, 3), "   ");
  EXPECT_EQ(AttrAt(1, 1), 0x20);  // attributes stay where they were
  EXPECT_EQ(Text(1, 2, 3), "221");
  EXPECT_EQ(AttrAt(1, 2), 0x30);
}

TEST_F(Screen, SaveAndRestoreTheWholeImage) {
  WriteAt(1, 1, "first", 0x1F);
  WriteAt(80, 50, "z", 0x4E);
  ScreenImage image{};
  SaveScreen(image);
  EXPECT_EQ(image[0], 'f');
  // Column 80 of row 50 is cell 49 * 80 + 79 = 3999, so its character is at byte 7998 and its
  // attribute at 7999.
  EXPECT_EQ(image[7998], 'z');
  EXPECT_EQ(image[7999], 0x4E);
  ClearScreen();
  EXPECT_EQ(CharAt(1, 1), ' ');
  EXPECT_EQ(AttrAt(1, 1), 7);
  EXPECT_EQ(CharAt(80, 50), 'z');  // only the 25 rows in use are cleared
  RestoreScreen(image);
  EXPECT_EQ(std::memcmp(con::VideoMemory(), image.data(), image.size()), 0);
}

TEST_F(Screen, CursorShapeReturnsThePreviousShape) {
  int16_t old = -1;
  SetCursorShape(2, &old);
  EXPECT_EQ(old, 1);
  SetCursorShape(0, &old);
  EXPECT_EQ(old, 2);
  EXPECT_EQ(con::CursorShape(), 0);
  EXPECT_EQ(CursorShape(), 0);
}

TEST_F(Screen, StatusRowShowsTheTitleOrTheMessageText) {
  gProgram.titleLine = "ZKfiler 3.0";
  DrawStatusRow();
  // The title and one trailing space are set against the right edge: 11 + 1 = 12 cells, hence
  // columns 69 to 80.
  EXPECT_EQ(Text(69, 24, 12), "ZKfiler 3.0 ");
  EXPECT_EQ(AttrAt(69, 24), 7);
  EXPECT_EQ(AttrAt(80, 24), 7);
  EXPECT_EQ(Text(1, 24, 68), std::string(68, ' '));
  EXPECT_EQ(AttrAt(68, 24), ColourAttr(kRoleWork));
  gScreen.messageText = "Copying";
  DrawStatusRow();
  // A message text replaces the title and takes the full width, in the work colour up to column
  // 80.
  EXPECT_EQ(Text(1, 24, 80), "Copying" + std::string(73, ' '));
  EXPECT_EQ(AttrAt(80, 24), ColourAttr(kRoleWork));
}

TEST_F(Screen, ShowMessageMarksBusyWithABlinkingArrow) {
  SetTempMessage("Working");
  ShowMessage(2000, true);
  EXPECT_EQ(CharAt(1, 24), '>');
  // 0x80 is the blink bit of a text attribute, added to the arrow's cell alone.
  EXPECT_EQ(AttrAt(1, 24), ColourAttr(kRoleWork) | 0x80);
  EXPECT_EQ(Text(2, 24, 79), "Working" + std::string(72, ' '));
  EXPECT_EQ(AttrAt(2, 24), ColourAttr(kRoleWork));
  ShowMessage(2000, false);
  EXPECT_EQ(CharAt(1, 24), ' ');
  EXPECT_EQ(AttrAt(2, 24), ColourAttr(kRoleMessage));
  SetTempMessage(std::string(100, 'x'));
  // Column 1 is kept for the arrow, so a temporary message is cut to the remaining 79 cells.
  EXPECT_EQ(MessageText(2000).size(), 79u);
}

TEST_F(Screen, ScreenStepsFollowManyLinesMouseAndModeSwitching) {
  gCommon.manyLines = true;
  SetScreenMode();
  EXPECT_EQ(gScreen.rows, 50);
  EXPECT_EQ(con::Rows(), 50);
  EXPECT_EQ(CursorShape(), 0);
  RestoreScreenMode();
  EXPECT_EQ(gScreen.rows, 25);
  EXPECT_EQ(CursorShape(), 1);

  gProgram.modeSwitchAllowed = false;
  // manyLines is still set here, so it is modeSwitchAllowed alone that holds the screen at 25
  // rows.
  SetScreenMode();
  EXPECT_EQ(gScreen.rows, 25);

  gCommon.mouseOn = true;
  SetUpMouse();
  EXPECT_TRUE(gMouse.present);
  EXPECT_EQ(gScreen.footHeight, 4);
  EXPECT_EQ(gScreen.buttonOffset, 1);
  EXPECT_EQ(gScreen.buttonStyle, 2);
  gCommon.mouseOn = false;
  SetUpMouse();
  EXPECT_FALSE(gMouse.present);
  EXPECT_EQ(gScreen.footHeight, 3);
  EXPECT_EQ(gScreen.buttonOffset, 2);
  EXPECT_EQ(gScreen.buttonStyle, 0);
}

int gChromeRedraws = 0;

TEST_F(Screen, ResetScreenRedrawsThroughTheToolkitHook) {
  gChromeRedraws = 0;
  gRedrawChromeHook = [] { ++gChromeRedraws; };
  gProgram.titleLine = "T";
  gCommon.manyLines = true;
  ResetScreen();
  EXPECT_EQ(gScreen.rows, 50);
  EXPECT_EQ(gChromeRedraws, 1);
  // The status row is the last but one, row 49 of 50, and "T" with its space fills columns 79 and
  // 80.
  EXPECT_EQ(Text(79, 49, 2), "T ");  // the status row moved with the screen rows
}

TEST_F(Screen, MouseSetUpAgainKeepsTheCurrentZonesAndTheSwapSetting) {
  ZoneList zones{};
  ZoneAdd(zones, 1, 1, 80, 25, 500);
  SetCurrentZones(&zones);
  gCommon.mouseOn = true;
  gCommon.mouseSwapped = true;
  ResetScreen();
  EXPECT_EQ(CurrentZones(), &zones);
  // With the buttons swapped the right one selects the zone and yields 500, while the left one
  // yields 27, the Esc key.
  Keys({"click 5 5 right", "click 5 5"});
  EXPECT_EQ(WaitKeys(2), (std::vector<int16_t>{500, 27}));
}

}  // namespace
