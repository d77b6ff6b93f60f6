// Button bars and windows: column arithmetic, labels, centring, the F1 button, zones, moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "support/headless.h"
#include "ui/buttonbar.h"
#include "ui/menu.h"
#include "ui/menu_internal.h"
#include "ui/window.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Run-time slots stand in for message files: 2010 "OK", 2011 "No", 2012 "Yes", 2013 a
// long text, 2014 "Go".
class Layout : public ::testing::Test {
 protected:
  // Runs before each test, so a test that switches to the text-line style or fills the menu bar
  // does not pass that on: the style is boxed again and the menus are reset.
  void SetUp() override {
    zk::test::StartScreen();
    SetRuntimeMessage(2010, "OK", 0);
    SetRuntimeMessage(2011, "No", 0);
    SetRuntimeMessage(2012, "Yes", 0);
    SetRuntimeMessage(2013, std::string(45, 'L'), 0);
    SetRuntimeMessage(2014, "Go", 0);
    UseStyle(kStyleBoxed);
    MenuResetForTest();
  }
  void TearDown() override { MenuResetForTest(); }

  // Stands in for start-up and keeps the three values in step. Rows count from y + height: boxed
  // buttons begin 1 below it and the frame ends 4 below; text-line labels stand 2 below, leaving
  // row 1 for the divider.
  static void UseStyle(int16_t style) {
    gScreen.buttonStyle = style;
    gScreen.footHeight = style == kStyleTextLine ? 3 : 4;
    gScreen.buttonOffset = style == kStyleTextLine ? 2 : 1;
  }
};

// A null label marks the over-long text, whose expected string is built in the loop instead.
struct LabelCase {
  int16_t style, message, key;
  const char* label;
};

TEST_F(Layout, LabelsShowKeyNamesAndWidenShortTexts) {
  const LabelCase cases[] = {
      {kStyleBoxed, 2010, kEnter, "  OK  "},  // 2 characters grow to 6 ...
      {kStyleBoxed, 2011, kEsc, "  No  "},
      {kStyleBoxed, 2012, kF1, " Yes "},  // ... and 3 characters to 5
      {kStyleBoxed, 2010, kF2, "F2=OK"},
      {kStyleBoxed, 2010, kAltX, "Alt+X=OK"},
      {kStyleTextLine, 2010, kEnter, "Enter=OK"},
      {kStyleTextLine, 2011, kEsc, "Esc=No"},
      {kStyleTextLine, 2012, kF1, "F1=Yes"},
      {kStyleBoxed, 2013, kF2, nullptr},  // cut to 40 characters
  };
  for (const auto& c : cases) {
    ButtonBar bar;
    ButtonBarInit(bar, c.style);
    ButtonBarAdd(bar, c.message, c.key, 0);
    // "F2=" and the 45 letters make 48 characters. The cut applies to the whole label, not to the
    // text alone, so 37 letters are left after the prefix.
    const std::string expected = c.label != nullptr ? c.label : "F2=" + std::string(37, 'L');
    EXPECT_EQ(ButtonBarLabel(bar, 0), expected)
        << "style " << c.style << " message " << c.message << " key " << c.key;
  }
}

// A boxed button takes its label's width plus 4 columns, and one free column follows it. The first
// runs from 2 to 2 + 6 + 4 - 1 = 11, the next starts at 13, and the 5-wide "F2=OK" fills 24 to 32.
TEST_F(Layout, BoxedColumnsFollowTheLabels) {
  ButtonBar bar;
  ButtonBarInit(bar, kStyleBoxed);
  ButtonBarAdd(bar, 2010, kEnter, 0);  // "  OK  ", 6 wide
  ButtonBarAdd(bar, 2011, kEsc, 1);    // "  No  "
  ButtonBarAdd(bar, 2010, kF2, 2);     // "F2=OK"
  EXPECT_EQ(bar.lastEntry, 2);
  EXPECT_EQ(bar.entries[0].startColumn, 2);
  EXPECT_EQ(bar.entries[0].endColumn, 11);
  EXPECT_EQ(bar.entries[1].startColumn, 13);
  EXPECT_EQ(bar.entries[1].endColumn, 22);
  EXPECT_EQ(bar.entries[2].startColumn, 24);
  EXPECT_EQ(bar.entries[2].endColumn, 32);
  EXPECT_TRUE(bar.textLine.empty());
}

TEST_F(Layout, TextLineColumnsAndTheEighthEntry) {
  ButtonBar bar;
  ButtonBarInit(bar, kStyleTextLine);
  ButtonBarAdd(bar, 2010, kEnter, 0);  // "Enter=OK"
  ButtonBarAdd(bar, 2011, kEsc, 1);    // "Esc=No"
  EXPECT_EQ(bar.textLine, "Enter=OK  Esc=No");
  // An entry here is its label with one blank on each side, and entries touch: 8 + 2 columns give
  // 1 to 10, then 6 + 2 give 11 to 18. The two blanks between the labels are one from each.
  EXPECT_EQ(bar.entries[0].startColumn, 1);
  EXPECT_EQ(bar.entries[0].endColumn, 10);
  EXPECT_EQ(bar.entries[1].startColumn, 11);
  EXPECT_EQ(bar.entries[1].endColumn, 18);
  // Seven more calls make nine in all, more than the bar takes. Each passes its own index as
  // result, so a slot shows which call filled it.
  for (int i = 2; i < 9; ++i) ButtonBarAdd(bar, 2014, kF2, static_cast<int16_t>(i));
  EXPECT_EQ(bar.lastEntry, kMaxButtons - 1);
  EXPECT_EQ(bar.entries[6].result, 6);
  EXPECT_LE(bar.textLine.size(), static_cast<size_t>(kButtonTextLineMax));
}

TEST_F(Layout, WindowGrowsWithButtonsAndCentresOnFirstDrawOnly) {
  Window w;
  WindowInit(w, kCentred, kCentred, 0, 5, nullptr, 0, "");
  // The inner width leaves out the two frame columns, so a requested width of 0 gives -2 until
  // buttons widen it.
  EXPECT_EQ(w.innerWidth, -2);
  WindowAddOkCancel(w, 2010);
  const int16_t width = static_cast<int16_t>(w.buttons.entries[1].endColumn + 1);
  EXPECT_EQ(w.innerWidth, width);
  WindowDraw(w);
  // Columns count from 1 and the frame adds 2 to the inner width: (80 - (width + 2)) / 2 + 1 comes
  // to (80 - width) / 2.
  EXPECT_EQ(w.x, (80 - width) / 2);
  EXPECT_EQ(w.y, (25 - 5 - 2) / 2);
  EXPECT_EQ(w.buttons.lastEntry, 1) << "no help key, no F1 button";
  // Later growth does not move a window that has been placed.
  WindowAddButton(w, 2013, kF2, 2);
  WindowDraw(w);
  // Here width is still the value from before the 40-character label. Centring again on the wider
  // window would give a smaller x.
  EXPECT_EQ(w.x, (80 - width) / 2);
}

TEST_F(Layout, HelpButtonIsAddedOnceAndDrawnPressed) {
  Window w;
  WindowInit(w, 10, 5, 40, 3, nullptr, 0, "*CNF1");
  EXPECT_EQ(w.helpKey, "*CNF");
  WindowAddOkCancel(w, 2010);
  // Drawing is what appends the F1 button, after the caller's own two. The second draw must find
  // it there, or lastEntry would be 3.
  WindowDraw(w);
  WindowDraw(w);
  ASSERT_EQ(w.buttons.lastEntry, 2);
  EXPECT_EQ(w.buttons.entries[2].key, kF1);
  EXPECT_EQ(w.buttons.entries[2].result, kHelpButtonResult);

  // Frame from (10,5) to (10 + 39, 5 + 3 + 4); the buttons' row is 5 + 3 + 1.
  EXPECT_EQ(CharAt(10, 5), 0xDA);
  EXPECT_EQ(CharAt(49, 12), 0xD9);
  EXPECT_EQ(AttrAt(51, 8), 7) << "shadow";
  const ButtonEntry ok = w.buttons.entries[0];
  // The background is the attribute's high four bits. With background 7, for example, the bright
  // edge is 7 * 16 + 15 = 127 and the dark one 112.
  const uint8_t bg = static_cast<uint8_t>(gColours[kRoleWindow] >> 4);
  EXPECT_EQ(AttrAt(10 + ok.startColumn, 9), bg * 16 + 15) << "raised: bright top edge";
  EXPECT_EQ(AttrAt(10 + ok.endColumn, 9), bg * 16) << "but not its last column";
  WindowDrawButtons(w, 0);
  EXPECT_EQ(AttrAt(10 + ok.startColumn, 9), bg * 16) << "pressed: shades exchanged";
  EXPECT_EQ(AttrAt(10 + ok.endColumn, 10), bg * 16 + 15);
}

TEST_F(Layout, TextLineWindowHasADividerAndLabelsOnIt) {
  // WindowInit takes no style argument, so the style has to be in gScreen before the window is
  // made.
  UseStyle(kStyleTextLine);
  Window w;
  WindowInit(w, 5, 4, 30, 2, nullptr, 0, "");
  WindowAddButton(w, 2010, kEnter, 0);
  WindowAddButton(w, 2011, kEsc, 1);
  WindowDraw(w);
  EXPECT_EQ(CharAt(5, 7), 0xC3) << "divider's left end at y + height + 1";
  EXPECT_EQ(CharAt(34, 7), 0xB4);
  std::string row;
  // Labels start at x + 2 = 7, on row 4 + 2 + 2 = 8, just under the divider; the two labels and
  // their gap are 16 characters.
  for (int c = 7; c < 7 + 16; ++c) row += static_cast<char>(CharAt(static_cast<int16_t>(c), 8));
  EXPECT_EQ(row, "Enter=OK  Esc=No");
}

TEST_F(Layout, WindowUnderAMenuItemTakesItsPlaceAndTitle) {
  SetRuntimeMessage(2015, "File", 1);
  SetRuntimeMessage(2016, "Open", 1);
  MenuAddSubmenu(gMenuBar, 1, 2015, nullptr);
  Menu pull;
  MenuInit(pull, 999, 999, kPullDown, &gMenuBar, 1, "");
  MenuAddItem(pull, 7, 2016, kEnableWhenClear, nullptr, true, 0);
  Window w;
  // 999 asks for a place under the parent's item, here item 7 of the pull-down, whose text also
  // becomes the title because none is given.
  WindowInit(w, 999, 999, 30, 3, &pull, 7, "");
  EXPECT_EQ(w.x, pull.x + 1);
  EXPECT_EQ(w.y, pull.y + 1 + 1);
  EXPECT_EQ(w.title, "Open");
  Window orphan;
  WindowInit(orphan, 999, 999, 30, 3, nullptr, 0, "");
  EXPECT_EQ(orphan.x, kCentred) << "nothing to hang under";
  MenuFreeItems(pull);
}

TEST_F(Layout, CloseBoxZoneComesBeforeTheTitleRow) {
  Window w;
  WindowInit(w, 10, 5, 40, 3, nullptr, 0, "");
  WindowAddOkCancel(w, 2010);
  WindowDraw(w);
  // WindowZones makes the list it is given the current one. That list is a local here, so the
  // earlier pointer is kept to be put back before the list goes out of scope.
  ZoneList* previous = CurrentZones();
  ZoneList zones{};
  ZoneListClear(zones);
  WindowZones(w, zones);
  EXPECT_EQ(CurrentZones(), &zones);
  // Close box, title row, corner and the two buttons. The title row's zone runs on to the right
  // edge, so a search from the front must meet the close box first.
  ASSERT_EQ(ZoneCount(zones), 5);
  EXPECT_EQ(zones[0].key, kEsc);
  EXPECT_EQ(zones[0].left, 11);
  EXPECT_EQ(zones[0].right, 13);
  EXPECT_EQ(zones[1].key, kTitleRowZone);
  EXPECT_EQ(zones[1].right, 49);
  EXPECT_EQ(zones[2].key, kCornerZone);
  EXPECT_EQ(zones[2].top, 5 + 3 + 3);
  EXPECT_EQ(zones[3].key, kEnter);
  EXPECT_EQ(zones[3].top, 9);
  // The style constant doubles as the number of rows a button reaches below its first.
  EXPECT_EQ(zones[3].bottom, 9 + kStyleBoxed);
  SetCurrentZones(previous);
}

TEST_F(Layout, ButtonForKeyTakesTheLastMatch) {
  Window w;
  WindowInit(w, 10, 5, 40, 3, nullptr, 0, "");
  WindowAddButton(w, 2010, kF2, 4);
  WindowAddButton(w, 2011, kF2, 5);
  WindowAddButton(w, 2012, kEnter, 6);
  WindowDraw(w);
  // The result is written only on a match: F3 has no button and leaves -1. F2 has two, and the
  // later one's 5 replaces 4.
  int16_t result = -1;
  gKeyboard.lastKey = kF3;
  WindowButtonForKey(w, result);
  EXPECT_EQ(result, -1);
  gKeyboard.lastKey = kF2;
  WindowButtonForKey(w, result);
  EXPECT_EQ(result, 5);
}

TEST_F(Layout, MonochromeButtonsKeepTheirColourAndLightThePressedLabel) {
  const bool mono = gScreen.monochrome;
  const int16_t markers = gScreen.selectionMarkerStyle;
  gScreen.monochrome = true;
  gScreen.selectionMarkerStyle = 2;
  gColours = kMonoDefault;
  ButtonBar bar;
  ButtonBarInit(bar, kStyleBoxed);
  ButtonBarAdd(bar, 2010, kEnter, 0);  // columns 2..11 from left 10
  ButtonBarAdd(bar, 2011, kEsc, 1);
  // Button 0 is drawn pressed. From left 10 its frame starts at column 12, column 13 is blank, and
  // the label fills 14 to 19 on the middle row, 6.
  ButtonBarDraw(bar, 10, 5, 0x70, 0);
  EXPECT_EQ(AttrAt(12, 5), 0x70) << "frames stay in the given colour";
  EXPECT_EQ(AttrAt(12, 6), 0x70) << "no raised edge on monochrome";
  std::string label;
  for (int16_t c = 14; c < 20; ++c) label += static_cast<char>(CharAt(c, 6));
  EXPECT_EQ(label, "  OK  ") << "the label alone, no markers beside it";
  EXPECT_EQ(CharAt(13, 6), ' ');
  EXPECT_EQ(AttrAt(14, 6), ColourAttr(kRoleSelect)) << "pressed: label in the selection role";
  EXPECT_EQ(AttrAt(19, 6), ColourAttr(kRoleSelect));
  EXPECT_EQ(AttrAt(23 + 2, 6), 0x70) << "the other button's label";
  gScreen.monochrome = mono;
  gScreen.selectionMarkerStyle = markers;
}

TEST_F(Layout, KeyBarShowRebuildsTheMainZoneList) {
  SetRuntimeMessage(2015, "File", 1);
  MenuAddSubmenu(gMenuBar, 1, 2015, nullptr);
  ButtonBar keys;
  ButtonBarInit(keys, kStyleTextLine);
  ButtonBarAdd(keys, 2010, kF10, 0);  // "F10=OK"
  ButtonBarAdd(keys, 2011, kAltX, 0);
  ZoneAdd(gMainZones, 1, 1, 80, 25, kF9);  // left over from before: must go
  KeyBarShow(keys);
  EXPECT_EQ(CurrentZones(), &gMainZones);
  // One zone for the menu title and two for the keys; the full-screen F9 zone is gone. "File" with
  // a blank on each side gives columns 1 to 6.
  ASSERT_EQ(ZoneCount(gMainZones), 3);
  EXPECT_EQ(gMainZones[0].key, kAltF);
  EXPECT_EQ(gMainZones[0].left, 1);
  EXPECT_EQ(gMainZones[0].right, 6);
  EXPECT_EQ(gMainZones[1].key, kF10);
  EXPECT_EQ(gMainZones[1].top, 25);
  EXPECT_EQ(gMainZones[1].bottom, 25);
  // "F10=OK" with its two blanks fills columns 1 to 8, so the second key starts at 9.
  EXPECT_EQ(gMainZones[2].left, 9);
  std::string row;
  for (int16_t c = 1; c <= 17; ++c) row += static_cast<char>(CharAt(c, 25));
  EXPECT_EQ(row, " F10=OK  Alt+X=No");
  EXPECT_EQ(AttrAt(80, 25), ColourAttr(kRoleKeyBar));
  SetCurrentZones(nullptr);
}

struct MoveCase {
  int16_t key, x, y;
  bool tabs;
  int16_t wantX, wantY, wantOutcome;
};

// Outcome -2 means the move was stopped at the left or top limit, -3 at the right or bottom; Enter
// gives 0 and Esc 1. Tab stops are multiples of 8: from 26 the next is 32, past the limit, so x
// becomes 30 with -3. A key without a move, such as F5, still pulls the point inside the limits
// but leaves the outcome alone.
TEST_F(Layout, MovePointFollowsTheKeyTable) {
  gCommon.tabWidth = 8;
  // Limits x 3..30, y 2..10; outcome starts at 7 so untouched shows as 7.
  const MoveCase cases[] = {
      {kTab, 5, 4, true, 8, 4, 7},       {kTab, 26, 4, true, 30, 4, -3},
      {kTab, 5, 4, false, 5, 4, 7},      {kShiftTab, 12, 4, true, 8, 4, 7},
      {kShiftTab, 8, 4, true, 3, 4, -2}, {kEnter, 5, 4, false, 5, 4, 0},
      {kEsc, 5, 4, false, 5, 4, 1},      {kHome, 9, 4, false, 3, 4, 7},
      {kEnd, 9, 4, false, 30, 4, 7},     {kUp, 9, 4, false, 9, 3, 7},
      {kUp, 9, 2, false, 9, 2, -2},      {kDown, 9, 10, false, 9, 10, -3},
      {kLeft, 3, 4, false, 3, 4, -2},    {kRight, 30, 4, false, 30, 4, -3},
      {kRight, 40, 4, false, 30, 4, -3}, {kPgUp, 9, 8, false, 9, 2, 7},
      {kPgDn, 9, 4, false, 9, 10, 7},    {kCtrlPgDn, 9, 4, false, 30, 10, 7},
      {kCtrlPgUp, 9, 4, false, 3, 2, 7}, {kF5, 1, 50, false, 3, 10, 7},
  };
  for (const auto& c : cases) {
    // MovePoint changes all three in place, so each row starts from fresh copies.
    int16_t x = c.x, y = c.y, outcome = 7;
    gKeyboard.lastKey = c.key;
    MovePoint(x, y, 3, 30, 2, 10, c.tabs, outcome);
    EXPECT_EQ(x, c.wantX) << "key " << c.key << " from " << c.x << "," << c.y;
    EXPECT_EQ(y, c.wantY) << "key " << c.key << " from " << c.x << "," << c.y;
    EXPECT_EQ(outcome, c.wantOutcome) << "key " << c.key << " from " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace zk::test
