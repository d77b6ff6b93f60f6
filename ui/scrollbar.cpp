// The one-column scroll bar shared by list boxes and text windows.
#include "ui/scrollbar.h"

#include <string>

#include "base/keyboard.h"
#include "base/screen.h"
#include "ui/layer.h"

namespace zk::ui {

namespace {
// Places, draws and drags a vertical scroll bar made of two arrows, a track and a one-cell thumb.
// ScrollBarPlace has to run before ScrollBarSetPosition, which scales entry counts to the track
// length; drawing, zones and dragging then work from the resulting offset. Offset 0 is screen row
// top + 1, and -1 means there is no thumb. Zones hold copies of the geometry, so
// ScrollBarMoveZones must bring them up to date after the thumb moves.
constexpr uint8_t kCharUp = 30, kCharDown = 31, kCharTrack = 177, kCharThumb = 254;

void PutChar(int column, int row, uint8_t ch, int16_t colour) {
  WriteAt(static_cast<int16_t>(column), static_cast<int16_t>(row),
          std::string(1, static_cast<char>(ch)), static_cast<uint8_t>(colour));
}
}  // namespace

void ScrollBarInit(ScrollBar& bar, int colour) {
  bar.colour = static_cast<int16_t>(colour);
  bar.thumb = -1;
  bar.changed = -1;
}

void ScrollBarPlace(ScrollBar& bar, int left, int top, int right, int bottom) {
  bar.left = static_cast<int16_t>(left);
  bar.top = static_cast<int16_t>(top);
  bar.right = static_cast<int16_t>(right);
  bar.bottom = static_cast<int16_t>(bottom);
}

void ScrollBarSetPosition(ScrollBar& bar, int above, int below) {
  bar.changed = -1;
  if (above < 0) above = 0;
  if (below < 0) below = 0;
  // With nothing above or below there is no thumb, and the division further down never sees a zero
  // total.
  if (above + below <= 0) {
    bar.thumb = -1;
    return;
  }
  // 64-bit: entry counts times the track length must not wrap.
  int64_t span = bar.bottom - bar.top - 2;
  if (span < 0) span = 0;
  // With top 2 and bottom 13 the span is 9; 30 above and 60 below give 30 * 9 / 90 = 3, drawn on
  // row 6. With nothing below, the offset is 9 and the thumb touches the lower arrow.
  bar.thumb = static_cast<int16_t>(static_cast<int64_t>(above) * span / (above + below));
}

void ScrollBarDraw(const ScrollBar& bar) {
  PutChar(bar.left, bar.top, kCharUp, bar.colour);
  PutChar(bar.right, bar.bottom, kCharDown, bar.colour);
  for (int row = bar.top + 1; row < bar.bottom; ++row)
    PutChar(bar.right, row, kCharTrack, bar.colour);
  if (bar.thumb >= 0) PutChar(bar.right, bar.top + bar.thumb + 1, kCharThumb, bar.colour);
}

void ScrollBarZones(const ScrollBar& bar, ZoneList& zones) {
  ZoneAdd(zones, bar.left, bar.top, bar.right, bar.top, kUp);
  ZoneSetRepeat(zones);
  ZoneAdd(zones, bar.left, bar.bottom, bar.right, bar.bottom, kDown);
  ZoneSetRepeat(zones);
  // Offset -1 leaves the page-up zone empty, its end lying above its start, and lets the page-down
  // zone cover the whole track.
  int thumb = bar.thumb < 0 ? -1 : bar.thumb;
  ZoneAdd(zones, bar.left, static_cast<int16_t>(bar.top + 1), bar.right,
          static_cast<int16_t>(bar.top + thumb), kPgUp);
  ZoneAdd(zones, bar.left, static_cast<int16_t>(bar.top + thumb + 2), bar.right,
          static_cast<int16_t>(bar.bottom - 1), kPgDn);
  ZoneAdd(zones, bar.left, static_cast<int16_t>(bar.top + thumb + 1), bar.right,
          static_cast<int16_t>(bar.top + thumb + 1), kThumbZone);
}

void ScrollBarMoveZones(const ScrollBar& bar, ZoneList& zones) {
  int thumb = bar.thumb < 0 ? -1 : bar.thumb;
  for (MouseZone& z : zones) {
    // A zone with key 0 ends the used part of the list.
    if (z.key == 0) break;
    if (z.left != bar.left) continue;
    if (z.key == kPgUp) {
      z.top = static_cast<int16_t>(bar.top + 1);
      z.bottom = static_cast<int16_t>(bar.top + thumb);
    } else if (z.key == kPgDn) {
      z.top = static_cast<int16_t>(bar.top + thumb + 2);
      z.bottom = static_cast<int16_t>(bar.bottom - 1);
    } else if (z.key == kThumbZone) {
      z.top = z.bottom = static_cast<int16_t>(bar.top + thumb + 1);
    }
  }
}

bool ScrollBarDrag(ScrollBar& bar, bool first, double& fraction) {
  int oldRow = bar.top + (bar.thumb < 0 ? 0 : bar.thumb) + 1;
  int row = oldRow;
  // A pointer on or beyond an arrow leaves the thumb where it was.
  if (gMouse.row > bar.top && gMouse.row < bar.bottom) row = gMouse.row;
  if (!first && row == oldRow && bar.thumb >= 0) return false;
  if (bar.thumb >= 0) PutChar(bar.right, oldRow, kCharTrack, bar.colour);
  PutChar(bar.right, row, kCharThumb, bar.colour);
  bar.thumb = static_cast<int16_t>(row - bar.top - 1);
  bar.changed = -1;
  int span = bar.bottom - bar.top - 2;
  // A one-cell track has span 0, so it reports 0.0 instead of dividing by zero.
  fraction = span > 0 ? static_cast<double>(bar.thumb) / span : 0.0;
  return true;
}

}  // namespace zk::ui
