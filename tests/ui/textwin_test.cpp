// Text windows: tiling geometry on screen, stacking, zoom, close, lines and zones.
#include "ui/textwin.h"

#include <cmath>

#include "tests/ui/listbox_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Each test starts with sixteen empty slots on a desktop from 1,2 to 80,24 with automatic tiling
// on, so closing a window rearranges the others. OpenWindows fills the slots from 0, while titles
// and the numbers on the frames count from 1.
class TextWinTest : public test::HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    gMouse.present = true;
    TextWinSetup(16, 1, 2, 80, 24, true);
  }
  void TearDown() override {
    TextWinFreeAll();
    HeadlessUi::TearDown();
  }
  void OpenWindows(int n) {
    for (int i = 0; i < n; ++i) {
      // Each window is one cell further right and down than the one before, so they overlap and
      // only window 1 covers the cell at 10,3.
      TextWinOpen(false, "W" + std::to_string(i + 1), 10 + i, 3 + i, 40 + i, 15 + i);
      TextWinActivate(gDesktop.current);
    }
  }
  // All four edges are inclusive, so the width is right - left + 1.
  struct Rect {
    int left, top, right, bottom;
  };
  static Rect RectOf(int slot) {
    const TextWindow* w = TextWin(slot);
    return {w->left, w->top, w->right, w->bottom};
  }
};

// Cell sizes are rounded down, and the last column and row take what is left. Five windows make a
// 3 by 2 grid: 80 / 3 = 26 columns and 23 / 2 = 11 rows, so the third window runs from 53 to 80
// and the second row from 13 to 24. The fifth window also takes the empty place beside it, 27 to
// 80.
TEST_F(TextWinTest, TilingGridsAndTheLastWindowFillsTheShortRow) {
  struct Case {
    int n;
    std::vector<Rect> rects;
  };
  // Desktop 80 x 23 from (1, 2).
  const std::vector<Case> cases = {
      {5, {{1, 2, 26, 12}, {27, 2, 52, 12}, {53, 2, 80, 12}, {1, 13, 26, 24}, {27, 13, 80, 24}}},
      {7,
       {{1, 2, 20, 12},
        {21, 2, 40, 12},
        {41, 2, 60, 12},
        {61, 2, 80, 12},
        {1, 13, 20, 24},
        {21, 13, 40, 24},
        {41, 13, 80, 24}}},
      {10,
       {{1, 2, 20, 8},
        {21, 2, 40, 8},
        {41, 2, 60, 8},
        {61, 2, 80, 8},
        {1, 9, 20, 15},
        {21, 9, 40, 15},
        {41, 9, 60, 15},
        {61, 9, 80, 15},
        {1, 16, 20, 24},
        {21, 16, 80, 24}}},
      {13,
       {{1, 2, 16, 8},
        {17, 2, 32, 8},
        {33, 2, 48, 8},
        {49, 2, 64, 8},
        {65, 2, 80, 8},
        {1, 9, 16, 15},
        {17, 9, 32, 15},
        {33, 9, 48, 15},
        {49, 9, 64, 15},
        {65, 9, 80, 15},
        {1, 16, 16, 24},
        {17, 16, 32, 24},
        {33, 16, 80, 24}}},
  };
  for (const Case& c : cases) {
    // Setting up afresh here and freeing everything at the end of the pass lets each case fill its
    // slots from 0, which the index into rects relies on.
    TextWinSetup(16, 1, 2, 80, 24, true);
    OpenWindows(c.n);
    TextWinTile();
    for (int s = 0; s < c.n; ++s) {
      const Rect got = RectOf(s);
      const Rect& want = c.rects[static_cast<size_t>(s)];
      EXPECT_EQ(got.left, want.left) << c.n << " windows, window " << s + 1;
      EXPECT_EQ(got.top, want.top) << c.n << " windows, window " << s + 1;
      EXPECT_EQ(got.right, want.right) << c.n << " windows, window " << s + 1;
      EXPECT_EQ(got.bottom, want.bottom) << c.n << " windows, window " << s + 1;
      EXPECT_EQ(TextWin(s)->fullRedraw, -1);
      // Cell by cell: each frame's corners and its window number stand on the screen.
      const bool active = s == gDesktop.current;
      // Only the current window has the double corners, 0xC9 and 0xBC; the others have the single
      // ones.
      EXPECT_EQ(Char(want.left, want.top), active ? 0xC9 : 0xDA) << c.n << "/" << s + 1;
      EXPECT_EQ(Char(want.right, want.bottom), active ? 0xBC : 0xD9) << c.n << "/" << s + 1;
      const std::string number = std::to_string(s + 1);
      // The number starts five columns left of the right edge and grows to the right: window 13,
      // ending at column 80, shows it in columns 75 and 76.
      EXPECT_EQ(Row(want.top, want.right - 5, want.right - 6 + static_cast<int>(number.size())),
                number);
    }
    TextWinFreeAll();
  }
}

TEST_F(TextWinTest, ActivationStacksDepthsAndDrawsOnlyTheTopWindowDouble) {
  OpenWindows(3);
  EXPECT_EQ(TextWin(2)->depth, 0);
  // Bringing slot 0 to the front pushes down only the windows that were above it: slot 2 goes from
  // depth 0 to 1 and slot 1 from 1 to 2.
  TextWinActivate(0);
  EXPECT_EQ(TextWin(0)->depth, 0);
  EXPECT_EQ(TextWin(2)->depth, 1);
  EXPECT_EQ(TextWin(1)->depth, 2);
  EXPECT_TRUE(TextWin(0)->active);
  EXPECT_FALSE(TextWin(2)->active);
  EXPECT_EQ(Char(10, 3), 0xC9) << "window 1 drawn last, double";
  TextWinNext();
  EXPECT_EQ(gDesktop.current, 1);
  TextWinPrevious();
  TextWinPrevious();
  EXPECT_EQ(gDesktop.current, 2) << "wraps below slot 0";
  gMouse.clickColumn = 10;  // inside window 1 only
  gMouse.clickRow = 3;
  EXPECT_TRUE(TextWinActivateAt()) << "slot 0 is tried first";
  EXPECT_EQ(gDesktop.current, 0);
  EXPECT_FALSE(TextWinActivateAt()) << "the current window is not activated again";
}

TEST_F(TextWinTest, ZoomShowsItsBoxAndItsZoneAndRestoreComesBack) {
  OpenWindows(2);
  // The second window is the current one. It was opened from 11,4 to 41,16, the place that
  // restoring must bring back.
  TextWinZoom(kZoomMax);
  const TextWindow* w = TextWinCurrent();
  EXPECT_EQ(w->left, 1);
  EXPECT_EQ(w->bottom, 24);
  EXPECT_TRUE(gDesktop.redrawNeeded);
  // The box stands in the three columns before the right corner: 77 to 79 when zoomed, 38 to 40
  // once the edge is back at 41. The character inside changes with the state.
  EXPECT_EQ(Row(2, 77, 79), std::string("[") + char(18) + "]");
  ZoneList zones{};
  ZoneListClear(zones);
  TextWinZones(zones);
  int zoomKey = 0;
  for (const MouseZone& z : zones) {
    // The loop may also run over unused entries of the list, so those with key 0 are passed over.
    if (z.key != 0 && z.left == 77 && z.top == 2) zoomKey = z.key;
  }
  EXPECT_EQ(zoomKey, kAltF5);
  EXPECT_EQ(zones[static_cast<size_t>(ZoneCount(zones) - 1)].key, 999);
  TextWinZoom(kZoomRestore);
  EXPECT_EQ(w->left, 11);
  EXPECT_EQ(w->bottom, 16);
  EXPECT_FALSE(w->zoomed);
  EXPECT_EQ(Row(4, 38, 40), std::string("[") + char(24) + "]");
}

TEST_F(TextWinTest, CloseFreesAndRetilesButNeverTheLastWindow) {
  // Taken before any window is open, so the last check covers the windows and the line text
  // together.
  const uint64_t before = dos::MemoryInUse();
  OpenWindows(3);
  TextWinSetLine(0, "text", 1, 1);
  TextWinClose();
  EXPECT_EQ(TextWinCount(), 2);
  EXPECT_EQ(TextWin(2), nullptr);
  EXPECT_EQ(TextWin(0)->right, 40) << "auto-tile: two side by side";
  EXPECT_EQ(TextWin(1)->left, 41);
  EXPECT_TRUE(gDesktop.redrawNeeded);
  TextWinActivate(0);
  TextWinClose();
  // Slots are not renumbered when a window closes: after slot 0 is freed, the one that remains is
  // still slot 1. Closing it is refused, and only TextWinFreeAll removes it.
  TextWinActivate(1);
  TextWinClose();
  EXPECT_EQ(TextWinCount(), 1);
  TextWinFreeAll();
  EXPECT_EQ(dos::MemoryInUse(), before);
}

TEST_F(TextWinTest, OpenStopsAtTheSlotCount) {
  TextWinSetup(3, 1, 2, 80, 24, false);
  // The two openings beyond the third slot do nothing, and OpenWindows then just activates the
  // current window again.
  OpenWindows(5);
  EXPECT_EQ(TextWinCount(), 3);
}

TEST_F(TextWinTest, LinesIndentCutScrollAndCursorBar) {
  TextWinOpen(true, "C:\\DOCS", 1, 2, 40, 8);  // 5 text rows, 38 wide
  TextWinActivate(0);
  TextWinSetLine(0, std::string(100, 'x'), 1, 1);
  // The text is cut at 78 characters, not at the 38 this window can show.
  EXPECT_EQ(TextWin(0)->lines[0].text->size(), 78u);
  TextWinSetLine(2, "abc", 2, 4);
  // Line numbers and the start column count from 1 in the call, while lines[] counts from 0. Start
  // column 4 therefore means three spaces in front.
  EXPECT_EQ(*TextWin(0)->lines[1].text, "   abc");
  EXPECT_EQ(TextWin(0)->lines[1].colour, ColourAttr(kRoleMarked));
  TextWinDrawLine(0, 2);
  EXPECT_EQ(Row(4, 2, 7), "   abc");
  TextWinCursorBar(0, true);
  EXPECT_EQ(Attr(2, 3), ColourAttr(kRoleCursor));
  TextWinCursorBar(0, false);
  EXPECT_EQ(Attr(2, 3), ColourAttr(kRoleWork));
  for (int i = 1; i <= 5; ++i) TextWinSetLine(0, "line " + std::to_string(i), i, 1);
  TextWinSetLine(0, "last", kTextWinLines, 1);
  // On the last of the five text rows the cursor can't go lower, so LineDown shifts the lines up
  // instead and returns false. It returns true when only the cursor moves, as at the end of this
  // test.
  TextWin(0)->cursorRow = 5;
  const uint64_t inUse = dos::MemoryInUse();
  EXPECT_FALSE(TextWinLineDown());
  EXPECT_EQ(*TextWin(0)->lines[0].text, "line 2");
  EXPECT_EQ(TextWin(0)->lines[kTextWinLines - 1].text, nullptr) << "the last slot is left empty";
  EXPECT_EQ(*TextWin(0)->lines[kTextWinLines - 2].text, "last");
  EXPECT_EQ(dos::MemoryInUse(), inUse - kTextWinLineBytes) << "the first line's text is freed";
  TextWin(0)->cursorRow = 1;
  EXPECT_FALSE(TextWinLineUp());
  EXPECT_EQ(TextWin(0)->lines[0].text, nullptr);
  EXPECT_EQ(*TextWin(0)->lines[1].text, "line 2");
  EXPECT_TRUE(TextWinLineDown());
  EXPECT_EQ(TextWin(0)->cursorRow, 2);
}

// A long document's counters are 32-bit: line 70000 shows as 70000, never wrapped.
TEST_F(TextWinTest, PositionCountersPassSixteenBits) {
  TextWinOpen(true, "C:\\BIG.TXT", 1, 2, 30, 10);
  struct Row_ {
    int32_t line, column;
    const char* shown;
  };
  // Cut to 16 bits, 70000 would show as 4464. The first case is the largest signed 16-bit value.
  for (const Row_& r : {Row_{32767, 1, "32767:1  "}, Row_{70000, 255, "70000:255"}}) {
    TextWin(0)->line = r.line;
    TextWin(0)->column = r.column;
    // Setting the fields changes nothing on the screen; activating the window draws the frame with
    // the new counters.
    TextWinActivate(0);
    EXPECT_EQ(Row(10, 3, 2 + static_cast<int>(std::string(r.shown).size())), r.shown) << r.line;
  }
}

TEST_F(TextWinTest, FrameShowsPositionTitleAndBoxes) {
  TextWinOpen(true, "C:\\A\\VERY\\LONG\\PATH\\TO\\SOME\\DIRECTORY\\FILE.TXT", 1, 2, 30, 10);
  TextWin(0)->line = 12;
  TextWin(0)->column = 7;
  TextWinActivate(0);
  // The line number is right-aligned and the column left-aligned, each in at least three places,
  // so 12 and 7 take seven cells.
  EXPECT_EQ(Row(10, 3, 9), " 12:7  ");
  EXPECT_EQ(Row(2, 2, 4), std::string("[") + char(254) + "]");
  // Only 19 columns are read here, fewer than the path needs, and the file name at its end must
  // survive the shortening.
  const std::string title = Row(2, 6, 24);
  EXPECT_EQ(title.find("FILE.TXT") != std::string::npos, true) << title;
  EXPECT_EQ(Row(2, 25, 25), "1");
  ZoneList zones{};
  ZoneListClear(zones);
  TextWinZones(zones);
  // The scroll bar's zones come first in the list, beginning with its up arrow.
  EXPECT_EQ(zones[0].key, kUp);
  EXPECT_EQ(zones[0].left, 30) << "the scroll bar stands on the right frame";
  bool titleZone = false, closeZone = false;
  for (const MouseZone& z : zones) {
    if (z.key == kCtrlSpace && z.left == 6 && z.top == 2) titleZone = true;
    if (z.key == kCtrlF4 && z.left == 2 && z.right == 4) closeZone = true;
  }
  EXPECT_TRUE(titleZone);
  EXPECT_TRUE(closeZone);
}

}  // namespace
}  // namespace zk::test
