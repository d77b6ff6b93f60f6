// List boxes: the ring, the key table, type-ahead search, clicks and the screen layout.
#include "ui/listbox.h"

#include "tests/ui/listbox_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Exercises the list box inside the test process, without the demo program. Open builds a box
// filled with the given texts and draws it with the first entry current; Press then feeds it one
// key code at a time, and the tests compare the list's fields and the screen cells with what that
// key should give. The list, gKeyboard and gMouse carry state from one press to the next, so the
// order of the presses matters. A test that opens a second box closes the first one before.
class ListBoxTest : public test::HeadlessUi {
 protected:
  // A box at (10, 3), 30 wide: title on row 4, entries from row 6, text from column 12.
  void Open(const std::vector<std::string>& texts, int rows = 5) {
    // Each append takes dataSize bytes from data, so the size has to match the two-byte array
    // below: the entry's index and a fixed marker.
    list.dataSize = 2;
    ListBoxInit(list, 10, 3, 30, rows);
    WindowAddOkCancel(list.window, -22);
    ListBoxOpen(list);
    for (size_t i = 0; i < texts.size(); ++i) {
      const uint8_t data[2] = {static_cast<uint8_t>(i), 0xAB};
      ASSERT_TRUE(ListBoxAppend(list, texts[i], data));
    }
    ListBoxRewind(list);
    ListBoxRedraw(list);
  }
  void TearDown() override {
    // A null sentinel means that no list is open, as in a test that has already closed its own.
    if (list.sentinel != nullptr) ListBoxClose(list);
    HeadlessUi::TearDown();
  }
  // lastKey is both input and output: ListBoxKey may replace the code, as when Up on the first
  // entry leaves 319 or a click on the highlight leaves kEnter. Drawing depends on list.redraw, so
  // a change that fails to set the flag shows up as a stale screen.
  void Press(int16_t key) {
    gKeyboard.lastKey = key;
    ListBoxKey(list);
    if (list.redraw) ListBoxRedraw(list);
  }
  std::string Current() const {
    // In an empty list current rests on the sentinel, which is no entry and ends each walk round
    // the ring.
    return list.current == list.sentinel ? "<none>" : list.current->text;
  }
  std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i) v.push_back("Entry " + std::to_string(i));
    return v;
  }
  ListBox list;
};

TEST_F(ListBoxTest, EmptyListShowsBlankRowsUpSignalsTopEscEnds) {
  Open({});
  for (int r = 6; r <= 10; ++r) EXPECT_EQ(Row(r, 11, 38), std::string(28, ' ')) << "row " << r;
  Press(kUp);
  EXPECT_EQ(gKeyboard.lastKey, 319);
  EXPECT_EQ(list.result, -1);
  Press(kEsc);
  EXPECT_EQ(list.result, 1);
}

TEST_F(ListBoxTest, EntriesKeepTheirOrderAndData) {
  Open({"one", "two", "three"});
  EXPECT_EQ(ListBoxCount(list), 3);
  std::vector<std::string> seen;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next) {
    seen.push_back(n->text);
    EXPECT_EQ(n->data.size(), 2u);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(list.current->data[1], 0xAB);
}

TEST_F(ListBoxTest, MovementKeys) {
  struct Case {
    std::vector<int16_t> keys;
    int index;  // 0-based current entry after the keys
    int cursorRow;
  };
  // 30 entries, 12 visible rows: a page is 11 entries.
  const std::vector<Case> cases = {
      {{kPgDn}, 11, 12},
      {{kPgDn, kPgDn}, 22, 12},
      {{kPgDn, kPgDn, kPgDn}, 29, 12},  // the list ends first
      {{kCtrlPgDn}, 29, 12},
      {{kCtrlPgDn, kCtrlPgUp}, 0, 1},
      {{kCtrlPgDn, kPgUp}, 18, 1},
      {{kDown, kDown, kEnd}, 11, 12},
      {{kDown, kDown, kEnd, kHome}, 0, 1},
      {{kPgDn, kDown}, 12, 12},          // scrolls one line
      {{kCtrlPgDn, kHome, kUp}, 17, 1},  // scrolls back one line
  };
  // Ctrl+PgDn makes entry 29 current on row 12, so the top entry is 29 - 11 = 18. PgUp moves there
  // in one page, and Home followed by Up goes one further, to 17, with the cursor still on row 1.
  for (const Case& c : cases) {
    Open(Numbered(30), 12);
    for (int16_t k : c.keys) Press(k);
    EXPECT_EQ(ListBoxIndex(list), c.index) << "case ending at " << c.index;
    EXPECT_EQ(list.cursorRow, c.cursorRow) << "case ending at " << c.index;
    const std::string want = "Entry " + std::to_string(c.index + 1);
    EXPECT_EQ(Row(list.window.y + 2 + list.cursorRow, 12, 11 + static_cast<int>(want.size())), want)
        << "the cursor row shows the current entry";
    ListBoxClose(list);
  }
}

TEST_F(ListBoxTest, ScrollingLinesKeepScreenAndEntriesInStep) {
  Open(Numbered(8), 5);
  // Four presses bring the cursor to the fifth row; the fifth press scrolls, which leaves entry 2
  // on top and entry 6 at the bottom.
  for (int i = 0; i < 5; ++i) Press(kDown);  // one line past the last visible row
  EXPECT_EQ(Current(), "Entry 6");
  EXPECT_EQ(Row(6, 12, 18), "Entry 2");
  EXPECT_EQ(Row(10, 12, 18), "Entry 6");
  EXPECT_EQ(Char(10 + 26, 4), 24) << "up arrow: entries above";
  EXPECT_EQ(Char(10 + 27, 4), 25) << "down arrow: entries below";
  Press(kCtrlPgDn);
  EXPECT_EQ(Char(10 + 27, 4), ' ');
}

// The title row's arrows after each way of drawing the list: opened, paged and moved.
TEST_F(ListBoxTest, ArrowsShowWhetherEntriesLieAboveAndBelowTheWindow) {
  struct Case {
    int entries;
    std::vector<int16_t> keys;
    uint8_t above, below;
  };
  // With five rows a page is four entries. In the last case the first PgDn reaches entry 5 with
  // entry 1 still on top; the second reaches entry 9 with entry 5 on top, so entries lie on both
  // sides.
  const Case cases[] = {
      {5, {}, ' ', ' '},  // exactly a window full
      {6, {}, ' ', 25},   // one more below, as soon as the list is open
      {6, {kDown, kDown, kDown, kDown, kDown}, 24, ' '},
      {8, {kCtrlPgDn}, 24, ' '},
      {8, {kCtrlPgDn, kCtrlPgUp}, ' ', 25},
      {12, {kPgDn}, ' ', 25},  // a page on: the cursor to the last row, the top kept
      {12, {kPgDn, kPgDn}, 24, 25},
  };
  for (const Case& c : cases) {
    Open(Numbered(c.entries), 5);
    for (int16_t k : c.keys) Press(k);
    EXPECT_EQ(Char(10 + 26, 4), c.above) << c.entries << " entries, " << c.keys.size() << " keys";
    EXPECT_EQ(Char(10 + 27, 4), c.below) << c.entries << " entries, " << c.keys.size() << " keys";
    ListBoxClose(list);
    // A new ListBox keeps fields set by one case from reaching the next.
    list = ListBox{};
  }
}

TEST_F(ListBoxTest, TypeAheadFindsPrefixCaseInsensitiveAndDropsMisses) {
  Open({"Zulu", "alpha", "Beta", "abacus", "ABLE", "Abc", "bravo"});
  Press('a');
  EXPECT_EQ(Current(), "alpha");
  Press('b');
  EXPECT_EQ(Current(), "abacus");
  EXPECT_EQ(list.search, "AB");
  EXPECT_EQ(Row(4, 11, 12), "AB") << "the title row shows the search text";
  Press('q');
  EXPECT_EQ(list.search, "AB") << "a letter no entry continues with is dropped";
  EXPECT_EQ(Current(), "abacus");
  Press(kCtrlEnter);
  EXPECT_EQ(Current(), "ABLE");
  // The first of these two presses reaches "Abc", the last match; the second starts again from the
  // top and passes "Zulu", "alpha" and "Beta".
  Press(kCtrlEnter);
  Press(kCtrlEnter);
  EXPECT_EQ(Current(), "abacus") << "wraps through the top";
  Press(kBackspace);
  Press(kBackspace);
  Press('z');
  EXPECT_EQ(Current(), "Zulu") << "search wraps from the current entry to the top";
  Press(kEsc);
  EXPECT_EQ(list.search, "");
  EXPECT_EQ(list.result, -1) << "Esc first only clears the search";
  // Down goes from "Zulu" to "alpha" and 'b' starts a new search, so there is a search text for
  // the second Down to clear.
  Press(kDown);
  Press('b');
  Press(kDown);
  EXPECT_EQ(list.search, "") << "moving clears the search";
}

// The entry has ten letters, so the ninth and tenth would still match; only the length limit can
// drop them.
TEST_F(ListBoxTest, SearchTextStopsAtEightCharacters) {
  Open({"ABCDEFGHIJ"});
  for (char ch : std::string("abcdefghij")) Press(ch);
  EXPECT_EQ(list.search, "ABCDEFGH");
}

TEST_F(ListBoxTest, ClickOnHighlightedRowIsEnterElsewhereMoves) {
  Open(Numbered(8), 5);
  gMouse.clickRow = 8;  // third visible row
  gMouse.clickColumn = 15;
  Press(999);
  EXPECT_EQ(Current(), "Entry 3");
  EXPECT_EQ(list.result, -1);
  Press(999);
  EXPECT_EQ(gKeyboard.lastKey, kEnter);
  EXPECT_EQ(list.result, 0) << "Enter is the OK button's key";
  ListBoxClose(list);
  Open({"a", "b"});
  gMouse.clickRow = 10;  // below the last entry
  Press(999);
  EXPECT_EQ(Current(), "b");
}

TEST_F(ListBoxTest, ScreenLayoutOfTitleDividerEntriesAndScrollBar) {
  Open(Numbered(8), 5);
  list.title = "Files";
  ListBoxRedraw(list);
  const int right = list.rightColumn;  // x + inner width
  EXPECT_EQ(right, 38);
  EXPECT_EQ(Row(4, 11, 15), "Files");
  EXPECT_EQ(Char(10, 5), 0xC3) << "divider with T-junctions";
  EXPECT_EQ(Char(39, 5), 0xB4);
  EXPECT_EQ(Row(6, 12, 18), "Entry 1");
  EXPECT_EQ(Char(39, 6), 30);
  EXPECT_EQ(Char(39, 10), 31);
  // The arrows take rows 6 and 10, which leaves rows 7 to 9 as the thumb's track.
  EXPECT_EQ(Char(39, 7), 254) << "thumb at the top for the first entry";
  EXPECT_EQ(Char(39, 8), 177);
  Press(kCtrlPgDn);
  EXPECT_EQ(Char(39, 9), 254) << "thumb at the bottom for the last entry";
}

TEST_F(ListBoxTest, DraggingTheThumbMovesThroughTheList) {
  Open(Numbered(30), 12);  // scroll bar rows 6 to 17, track 7 to 16
  ASSERT_TRUE(con::internal::AppendScriptLine("press 39 7"));
  ASSERT_TRUE(con::internal::AppendScriptLine("move 39 11"));
  ASSERT_TRUE(con::internal::AppendScriptLine("release"));
  // The press must be read and polled before its code is handed over. The move and the release
  // stay queued for the drag itself, and the button no longer being held at the end shows that the
  // release was consumed.
  con::WaitInput(0);
  MousePoll();  // the press, as the wait loop saw it when it produced the thumb's code
  Press(-366);
  // Row 11 is 11 - 7 = 4 cells down the track, and 4 * 30 / 9 = 13.3 gives index 13.
  EXPECT_EQ(ListBoxIndex(list), 13) << "offset 4 of 0..9: the last entry at or before 4/9 of 30";
  EXPECT_EQ(Char(39, 11), 254);
  EXPECT_FALSE(MouseButtonHeld());
}

TEST_F(ListBoxTest, RemoveTakesTheNextEntryOrTheFirst) {
  Open({"a", "b", "c"});
  Press(kDown);
  ListBoxRemove(list);
  EXPECT_EQ(Current(), "c");
  // "c" is the last entry, so there is no next one and the first becomes current.
  ListBoxRemove(list);
  EXPECT_EQ(Current(), "a");
  EXPECT_EQ(ListBoxCount(list), 1);
}

class ListBoxMemory : public ListBoxTest {
 protected:
  void SetUp() override {
    // This has to come before the base SetUp, which removes ZKMEM from the environment when
    // memory_ is empty.
    memory_ = "20000";
    ListBoxTest::SetUp();
  }
};

TEST_F(ListBoxMemory, EntriesAreCountedAndAppendStopsAboveTheReserve) {
  // Measured before the box is set up, so the comparison at the end also covers what opening it
  // takes.
  const uint64_t before = dos::MemoryInUse();
  list.dataSize = 35;
  ListBoxInit(list, 10, 3, 30, 5);
  ListBoxOpen(list);
  int added = 0;
  while (added < 1000 && ListBoxAppend(list, "x", nullptr)) ++added;
  EXPECT_GT(added, 50);
  // Staying under the loop's bound proves that a refused append ended it, not the counter.
  EXPECT_LT(added, 1000);
  EXPECT_GT(dos::LargestFreeBlock(), 6000 - 124);
  EXPECT_FALSE(ListEntryAffordable(35));
  ListBoxClose(list);
  EXPECT_EQ(dos::MemoryInUse(), before) << "closing gives every entry back";
}

}  // namespace
}  // namespace zk::test
