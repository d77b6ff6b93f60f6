// The mouse: clicks and holds through polls, zone lists, and clicks turned into keys.
#include "screen_testing.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::test::HeadlessScreen;

using Mouse = HeadlessScreen;

TEST_F(Mouse, ZoneListHoldsFortyOneEntriesEndedByKeyZero) {
  ZoneList list{};
  for (auto& z : list) z.key = 99;
  ZoneListClear(list);
  EXPECT_EQ(ZoneCount(list), 0);
  for (int i = 0; i < 45; ++i) ZoneAdd(list, 1, 1, 2, 2, static_cast<int16_t>(500 + i));
  EXPECT_EQ(ZoneCount(list), kZoneMax);
  EXPECT_EQ(list[40].key, 540);
  ZoneListClear(list);
  ZoneAdd(list, 1, 1, 2, 2, 7);
  ZoneSetRepeat(list);
  EXPECT_EQ(list[0].repeat, 1);
  EXPECT_EQ(list[1].repeat, 0);
}

TEST_F(Mouse, PollSeesAFastClickAndRelease) {
  MouseLimit(1, 1, 80, 25);
  Keys({"click 12 7", "key 400"});
  con::WaitInput(100);
  MousePoll();
  EXPECT_EQ(gMouse.column, 12);
  EXPECT_EQ(gMouse.row, 7);
  EXPECT_EQ(gMouse.buttons, 1);
  EXPECT_TRUE(TakeClick());
  EXPECT_FALSE(TakeClick());
  EXPECT_TRUE(ClickInside(12, 7, 12, 7));
  EXPECT_FALSE(ClickInside(13, 7, 20, 7));
  MousePoll();
  EXPECT_EQ(gMouse.buttons, 0);
  EXPECT_FALSE(gMouse.clickPending);
  EXPECT_TRUE(MouseInside(10, 5, 15, 10));
  MouseSetAbsent();
  EXPECT_FALSE(ClickInside(12, 7, 12, 7));
}

TEST_F(Mouse, ClicksBecomeKeysThroughTheCurrentZones) {
  ZoneList list{};
  ZoneAdd(list, 10, 10, 20, 10, 500);
  ZoneAdd(list, 10, 10, 30, 12, 501);
  SetCurrentZones(&list);
  Keys({"click 20 10", "click 25 12", "click 50 20 right", "click 50 20", "x"});
  EXPECT_EQ(WaitKeys(4), (std::vector<int16_t>{500, 501, 27, 'x'}));
}

TEST_F(Mouse, AWheelNotchIsThreeUpOrDownKeysWithoutZones) {
  // The terminal's SGR report (button 64 up, 65 down), then the key script's notches.
  con::internal::FeedTerminalBytes("\x1b[<64;10;5M", true);
  Keys({"wheel down 10 10", "wheel up 70 3", "x"});
  EXPECT_EQ(WaitKeys(10),
            (std::vector<int16_t>{kUp, kUp, kUp, kDown, kDown, kDown, kUp, kUp, kUp, 'x'}));
  EXPECT_EQ(gMouse.column, 70) << "the pointer is where the last notch was turned";
  EXPECT_EQ(gMouse.row, 3);
}

TEST_F(Mouse, AViewThatScrollsItselfTakesTheNotchesAsEventsWhereTheyWereTurned) {
  MouseLimit(1, 1, 80, 25);
  Keys({"wheel down 10 10", "wheel up 12 11", "click 70 20", "x"});
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, kWheel);
  EXPECT_EQ(WheelLines(), 3);
  EXPECT_TRUE(WheelInside(10, 10, 10, 10)) << gMouse.wheelColumn << "," << gMouse.wheelRow;
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, kWheel);
  EXPECT_EQ(WheelLines(), -3);
  EXPECT_TRUE(WheelInside(12, 11, 12, 11)) << gMouse.wheelColumn << "," << gMouse.wheelRow;
  EXPECT_FALSE(WheelInside(1, 1, 11, 25));
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, 'x') << "a click is no notch";
  // Reports between two waits: one event per cell, in the order they were turned. (A wait
  // that got the wrong key stops the test: the next ones would wait for good.)
  con::internal::FeedTerminalBytes("\x1b[<65;10;10M\x1b[<65;10;10M\x1b[<64;60;5M", true);
  Keys({"x"});
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, kWheel);
  EXPECT_EQ(gMouse.wheelNotches, 2);
  EXPECT_TRUE(WheelInside(10, 10, 10, 10)) << gMouse.wheelColumn << "," << gMouse.wheelRow;
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, kWheel);
  EXPECT_EQ(gMouse.wheelNotches, -1);
  EXPECT_TRUE(WheelInside(60, 5, 60, 5)) << gMouse.wheelColumn << "," << gMouse.wheelRow;
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, 'x');
  // A wheel spun fast holds ten notches at most, wherever they were turned.
  std::string spun;
  for (int i = 0; i < 12; ++i) spun += "\x1b[<64;3;4M";
  spun += "\x1b[<64;5;6M";
  con::internal::FeedTerminalBytes(spun, true);
  WaitKeyOrWheel();
  ASSERT_EQ(gKeyboard.lastKey, kWheel);
  EXPECT_EQ(gMouse.wheelNotches, -10);
  EXPECT_TRUE(WheelInside(3, 4, 3, 4)) << gMouse.wheelColumn << "," << gMouse.wheelRow;
  // A plain wait afterwards gets Up or Down keys again.
  Keys({"wheel down 5 5", "z"});
  EXPECT_EQ(WaitKeys(4), (std::vector<int16_t>{kDown, kDown, kDown, 'z'}));
}

TEST(ScrollView, TheViewStopsAtTheEndsAndCarriesTheCursorAtTheEdge) {
  struct Case {
    const char* what;
    int count, rows, index, cursorRow, lines;
    bool moved;
    int cursorRow2, cursorMove;
  };
  const Case cases[] = {
      {"the cursor keeps its line, three rows higher", 60, 20, 10, 11, 3, true, 8, 0},
      {"the cursor on the top row is carried down", 60, 20, 0, 1, 3, true, 1, 3},
      {"the cursor on the bottom row is carried up", 60, 20, 39, 20, -3, true, 20, -3},
      {"nothing above the first line", 60, 20, 5, 6, -3, false, 6, 0},
      {"nothing below the last line", 60, 20, 59, 20, 3, false, 20, 0},
      {"the last notch stops at the last line", 60, 20, 40, 2, 3, true, 1, 0},
      {"fifty lines down from the top stop at the last page", 60, 20, 5, 6, 50, true, 1, 35},
      {"a view shorter than its rows never moves", 5, 20, 2, 3, 3, false, 3, 0},
      {"nor one exactly as long", 20, 20, 2, 3, -3, false, 3, 0},
      {"blank rows below are not pulled up by a notch down", 30, 20, 25, 6, 3, false, 6, 0},
      {"but a notch up scrolls", 30, 20, 25, 6, -3, true, 9, 0},
      {"an empty view", 0, 20, 0, 1, 3, false, 1, 0},
      {"a cursor row below its line is taken as the line's", 60, 20, 2, 9, 3, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ViewScroll v = ScrollView(c.count, c.rows, c.index, c.cursorRow, c.lines);
    EXPECT_EQ(v.moved, c.moved);
    EXPECT_EQ(v.cursorRow, c.cursorRow2);
    EXPECT_EQ(v.cursorMove, c.cursorMove);
  }
}

TEST_F(Mouse, SwappedButtonsExchangeSelectAndCancel) {
  ZoneList list{};
  ZoneAdd(list, 1, 1, 80, 25, 500);
  SetCurrentZones(&list);
  MouseSetSwapped(true);
  Keys({"click 5 5 right", "click 5 5"});
  EXPECT_EQ(WaitKeys(2), (std::vector<int16_t>{500, 27}));
}

TEST_F(Mouse, AListWhoseFirstKeyIsZeroNeverFires) {
  ZoneList list{};
  list[1] = MouseZone{1, 1, 80, 25, 600, 0};
  SetCurrentZones(&list);
  Keys({"click 5 5", "x"});
  EXPECT_EQ(WaitKeys(1), std::vector<int16_t>{'x'});
  SetCurrentZones(nullptr);
  Keys({"click 5 5 right", "y"});
  EXPECT_EQ(WaitKeys(1), std::vector<int16_t>{'y'});  // no zone list: no Esc either
}

TEST_F(Mouse, HeldButtonRepeatsOnlyOverARepeatingZone) {
  for (bool repeat : {true, false}) {
    SetUp();
    ZoneList list{};
    ZoneAdd(list, 1, 1, 5, 5, 500);
    if (repeat) ZoneSetRepeat(list);
    SetCurrentZones(&list);
    Keys({"press 3 3", "wait 3000", "release", "key 400"});
    int fired = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      WaitKey();
      if (gKeyboard.lastKey == 400) break;
      EXPECT_EQ(gKeyboard.lastKey, 500);
      ++fired;
    }
    if (repeat) {
      EXPECT_GE(fired, 5);  // first repeat after the 0.7 s delay, then about five a second
      EXPECT_LE(fired, 30);
    } else {
      EXPECT_EQ(fired, 1);
    }
  }
}

// One drag helper serves every drag: what it saw and how it ended, for a script after a press.
TEST_F(Mouse, DragFollowsThePointerUntilReleaseKeyOrStop) {
  struct Row {
    const char* name;
    std::vector<std::string> script;  // after "press 5 5"
    DragButtons buttons;
    int stopAt;  // step count at which step says stop; 0 never
    DragEnd end;
    std::vector<int> columns;  // the pointer column at each step
  };
  const Row rows[] = {
      {"release",
       {"move 6 5", "move 9 5", "release"},
       DragButtons::Any,
       0,
       DragEnd::Released,
       {6, 9, 9}},
      {"key", {"move 7 5", "x", "move 8 5"}, DragButtons::Any, 0, DragEnd::Key, {7}},
      {"stop", {"move 6 5", "move 7 5", "move 8 5"}, DragButtons::Any, 2, DragEnd::Stopped, {6, 7}},
      {"select", {"release", "move 7 5"}, DragButtons::Select, 0, DragEnd::Released, {5}},
  };
  for (const Row& r : rows) {
    ResetProgramState();
    MouseLimit(1, 1, 80, 25);
    Keys({"press 5 5"});
    for (const std::string& line : r.script) Keys({line});
    con::WaitInput(100);
    MousePoll();
    std::vector<int> columns;
    DragEnd end = MouseDrag(
        [&] {
          columns.push_back(gMouse.column);
          return r.stopAt == 0 || static_cast<int>(columns.size()) < r.stopAt;
        },
        r.buttons);
    EXPECT_EQ(end, r.end) << r.name;
    EXPECT_EQ(columns, r.columns) << r.name;
    if (r.end == DragEnd::Key) {
      WaitKey();
      EXPECT_EQ(gKeyboard.lastKey, 'x') << "the key that ended the drag stays queued";
    }
  }
}

// Terminal motion is coalesced so drags stay short, but never over a press or a release:
// a quick click among motion reports is still seen, where it was made.
TEST_F(Mouse, APressAmongMotionReportsIsNotCoalescedAway) {
  MouseLimit(1, 1, 80, 25);
  // SGR reports: motion without a button, press at 12,5, two motions held, release at 14,5.
  con::internal::FeedTerminalBytes(
      "\x1b[<35;10;5M\x1b[<0;12;5M\x1b[<32;13;5M\x1b[<32;14;5M\x1b[<0;14;5m", true);
  std::vector<std::pair<int, int>> seen;  // column, buttons of each poll
  while (con::MouseEventQueued()) {
    MousePoll();
    seen.emplace_back(gMouse.column, gMouse.buttons);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 0}, {12, 1}, {14, 1}, {14, 0}}));
  EXPECT_TRUE(ClickInside(12, 5, 12, 5)) << "the click is where the button went down";
}

}  // namespace
