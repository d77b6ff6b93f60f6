// Scroll bars: thumb arithmetic, drawing and the mouse zones around the thumb.
#include "ui/scrollbar.h"

#include "tests/ui/listbox_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

using ScrollBarTest = test::HeadlessUi;

// The arrows take the top and bottom rows, so 3 to 14 leaves ten track cells with offsets 0 to 9.
// Everything above gives 9, an even split gives 4, and nothing on either side gives -1, no thumb.
// The pair of 30000s adds up to 60000, which a signed 16-bit sum could not hold.
TEST_F(ScrollBarTest, ThumbOffsetFollowsEntriesAboveAndBelow) {
  struct Case {
    int top, bottom, above, below, thumb;
  };
  const Case cases[] = {
      {3, 14, 0, 10, 0},   {3, 14, 10, 0, 9},        {3, 14, 5, 5, 4}, {3, 14, 0, 0, -1},
      {3, 14, 1, 1000, 0}, {3, 14, 30000, 30000, 4}, {3, 5, 3, 3, 0},  // a track of one cell
  };
  for (const Case& c : cases) {
    ScrollBar bar;
    ScrollBarInit(bar, 0x70);
    ScrollBarPlace(bar, 40, c.top, 40, c.bottom);
    ScrollBarSetPosition(bar, c.above, c.below);
    EXPECT_EQ(bar.thumb, c.thumb) << c.above << " above, " << c.below << " below";
    EXPECT_EQ(bar.changed, -1);
  }
}

TEST_F(ScrollBarTest, DrawsArrowsTrackAndThumb) {
  ScrollBar bar;
  ScrollBarInit(bar, 0x1E);
  ScrollBarPlace(bar, 40, 3, 40, 8);
  ScrollBarSetPosition(bar, 1, 2);  // 1 * 4 / 3 = 1
  ScrollBarDraw(bar);
  // The thumb, 254, is at index 2, one cell for the arrow plus offset 1, which is row 5.
  const uint8_t want[] = {30, 177, 254, 177, 177, 31};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(Char(40, 3 + r), want[r]) << "row " << 3 + r;
    EXPECT_EQ(Attr(40, 3 + r), 0x1E);
  }
}

TEST_F(ScrollBarTest, ZonesInOrderAndMovedWithTheThumb) {
  ScrollBar bar;
  ScrollBarInit(bar, 7);
  ScrollBarPlace(bar, 40, 3, 40, 14);
  ScrollBarSetPosition(bar, 5, 5);  // thumb 4: row 8
  ZoneList zones{};
  ZoneListClear(zones);
  // This zone takes index 0, so the bar's five stand at 1 to 5, and moving them later must not
  // assume that they start the list.
  ZoneAdd(zones, 1, 1, 80, 1, 27);  // someone else's zone first
  ScrollBarZones(bar, zones);
  struct Want {
    int16_t top, bottom, key;
    uint8_t repeat;
  };
  // The order is fixed: both arrows, the track above the thumb, the track below it, then the
  // thumb. With the thumb on row 8, track rows 4 to 13 split into 4 to 7 and 9 to 13.
  const Want want[] = {
      {3, 3, kUp, 1}, {14, 14, kDown, 1}, {4, 7, kPgUp, 0}, {9, 13, kPgDn, 0}, {8, 8, -366, 0}};
  ASSERT_EQ(ZoneCount(zones), 6);
  for (int i = 0; i < 5; ++i) {
    const MouseZone& z = zones[static_cast<size_t>(i + 1)];
    EXPECT_EQ(z.key, want[i].key);
    EXPECT_EQ(z.top, want[i].top) << "zone " << z.key;
    EXPECT_EQ(z.bottom, want[i].bottom) << "zone " << z.key;
    EXPECT_EQ(z.repeat, want[i].repeat) << "zone " << z.key;
  }
  ScrollBarSetPosition(bar, 0, 5);  // thumb 0: row 4
  ScrollBarMoveZones(bar, zones);
  EXPECT_EQ(zones[3].top, 4);
  // A bottom less than the top makes the zone empty. It stays in the list, so the zones after it
  // keep their indices.
  EXPECT_EQ(zones[3].bottom, 3) << "no track above the thumb";
  EXPECT_EQ(zones[4].top, 5);
  EXPECT_EQ(zones[5].top, 4);
  EXPECT_EQ(zones[0].key, 27) << "other zones untouched";
}

TEST_F(ScrollBarTest, DragFollowsThePointerOnlyInsideTheTrack) {
  ScrollBar bar;
  ScrollBarInit(bar, 7);
  ScrollBarPlace(bar, 40, 3, 40, 13);  // track rows 4..12, offsets 0..8
  ScrollBarSetPosition(bar, 0, 10);
  ScrollBarDraw(bar);
  // The start value lies outside 0 to 1, so the 0.5 below can only have been written by the drag.
  double fraction = -1;
  gMouse.row = 8;
  ASSERT_TRUE(con::internal::AppendScriptLine("press 40 8"));
  con::WaitInput(0);
  // True marks the first call after the press; the later calls pass false. Row 8 is four cells
  // below the first track row, 4, hence thumb 4.
  EXPECT_TRUE(ScrollBarDrag(bar, true, fraction));
  EXPECT_EQ(bar.thumb, 4);
  EXPECT_DOUBLE_EQ(fraction, 0.5);  // offset 4 of 0..8
  EXPECT_EQ(Char(40, 8), 254);
  EXPECT_EQ(Char(40, 4), 177) << "the old thumb cell is track again";
  EXPECT_FALSE(ScrollBarDrag(bar, false, fraction)) << "no movement, no report";
  ASSERT_TRUE(con::internal::AppendScriptLine("move 40 13"));
  con::WaitInput(0);
  // Row 13 would be offset 9, one past the last, and the thumb is left where it was rather than
  // moved to the nearest end.
  EXPECT_FALSE(ScrollBarDrag(bar, false, fraction)) << "the bottom arrow row is not track";
  EXPECT_EQ(bar.thumb, 4);
}

}  // namespace
}  // namespace zk::test
