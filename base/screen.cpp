// Drawing into video memory, the cursor, the message and status rows, the screen steps.
#include "base/screen.h"

#include <algorithm>
#include <cstring>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "base/layer.h"

namespace zk::base {

// Draws text, boxes and scrolled areas by writing character and attribute bytes straight into the
// console's video memory. Offsets are linear, so a column past 80 lands on the next row, and only
// cells outside the 8000 bytes are dropped. The row count in gScreen places the message row and
// bounds clearing and the mouse, so SetScreenMode must settle it before SetUpMouse and
// DrawStatusRow run, the order ResetScreen keeps.
ScreenState gScreen;
void (*gRedrawChromeHook)() = nullptr;

namespace {

int16_t gShape = 1;

// Offset of a cell in video memory, or -1 outside the 8000 bytes (never written).
long CellAt(long column, long row) {
  // Column 80 of row 25 gives (24 * 80 + 79) * 2 = 3998. The last valid cell starts at 7998, as
  // its attribute byte must fit too.
  long at = ((row - 1) * kScreenColumns + (column - 1)) * 2;
  return (at < 0 || at + 1 >= static_cast<long>(kScreenImageBytes)) ? -1 : at;
}

void PutCell(long at, uint8_t ch, uint8_t attr) {
  if (at < 0) return;
  uint8_t* v = con::VideoMemory();
  v[at] = ch;
  v[at + 1] = attr;
}

void PutChar(int16_t column, int16_t row, uint8_t ch, uint8_t attr) {
  PutCell(CellAt(column, row), ch, attr);
}

// One line style: DrawBox takes the corners and plain edges, DrawDivider hl and hr,
// DrawVerticalDivider vt and vb. The tables below are filled by position, so the member order
// matters.
struct BoxChars {
  uint8_t tl, tr, bl, br, h, v, hl, hr, vt, vb;
};
constexpr BoxChars kDouble{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA, 0xCC, 0xB9, 0xCB, 0xCA};
constexpr BoxChars kSingle{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3, 0xC3, 0xB4, 0xC2, 0xC1};

std::string Padded(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

void ScreenInit() {
  con::ConsoleInit();
  gScreen.monochrome = false;  // terminals are colour displays
  gScreen.selectionMarkerStyle = gScreen.monochrome ? 2 : 0;
  gScreen.messageText.clear();
  gScreen.rows = static_cast<int16_t>(con::SetRows(25));
  ClearMenuKeys();
  SetUserKeys(nullptr, 0);
}

void SetCursorPos(int16_t column, int16_t row) { con::SetCursorPos(column, row); }
int16_t CursorColumn() { return static_cast<int16_t>(con::CursorColumn()); }
int16_t CursorRow() { return static_cast<int16_t>(con::CursorRow()); }

// The old shape is handed out before the new one is stored, so a caller can put it back. Values
// outside 0 to 2 are clamped: 5 becomes 2.
void SetCursorShape(int16_t shape, int16_t* oldShape) {
  if (oldShape) *oldShape = gShape;
  gShape = std::clamp<int16_t>(shape, 0, 2);
  con::SetCursorShape(gShape);
}
int16_t CursorShape() { return gShape; }

uint8_t CharAt(int16_t column, int16_t row) {
  long at = CellAt(column, row);
  return at < 0 ? 0 : con::VideoMemory()[at];
}
uint8_t AttrAt(int16_t column, int16_t row) {
  long at = CellAt(column, row);
  return at < 0 ? 0 : con::VideoMemory()[at + 1];
}

// Copies all 50 rows whatever gScreen.rows says; the cursor's position and shape are not part of
// the image.
void SaveScreen(ScreenImage& image) {
  MouseHide();
  std::memcpy(image.data(), con::VideoMemory(), kScreenImageBytes);
  MouseShow();
}

void RestoreScreen(const ScreenImage& image) {
  MouseHide();
  std::memcpy(con::VideoMemory(), image.data(), kScreenImageBytes);
  MouseShow();
}

void WriteAt(int16_t column, int16_t row, std::string_view text, uint8_t attr) {
  long col = column;
  // Column -80 with a text of 10 characters starts at (80 - 10) / 2 + 1 = 36.
  if (col < 0) col = (-col - static_cast<long>(text.size())) / 2 + 1;
  long start = ((row - 1L) * kScreenColumns + (col - 1)) * 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    long cell = start + static_cast<long>(i) * 2;
    // PutCell refuses only negative offsets, so the upper bound has to be tested here. Testing per
    // character keeps the part of a text that still fits.
    if (cell >= 0 && cell + 1 < static_cast<long>(kScreenImageBytes))
      PutCell(cell, static_cast<uint8_t>(text[i]), attr);
  }
}

void WriteBracketed(int16_t column, int16_t row, std::string_view text, uint8_t attr, int16_t width,
                    int16_t markerStyle) {
  char left = ' ', right = ' ';
  if (markerStyle == 2) {
    left = '\x10';
    right = '\x11';
  } else if (markerStyle == 4) {
    left = '[';
    right = ']';
  }
  std::string s(1, left);
  s += text;
  // The left marker is already in s, hence width + 1: with width 10, "Open" gets 6 blanks and the
  // right marker makes 12 cells. Longer text is not cut.
  if (width > 0 && s.size() < static_cast<std::size_t>(width) + 1)
    s.append(static_cast<std::size_t>(width) + 1 - s.size(), ' ');
  s += right;
  WriteAt(column, row, s, attr);
  SetCursorPos(static_cast<int16_t>(column + 1), row);
}

void PaintAttributes(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr) {
  for (int16_t r = top; r <= bottom; ++r) {
    for (int16_t c = left; c <= right; ++c) {
      long at = CellAt(c, r);
      if (at >= 0) con::VideoMemory()[at + 1] = attr;
    }
  }
}

void FillBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr) {
  for (int16_t r = top; r <= bottom; ++r) {
    for (int16_t c = left; c <= right; ++c) PutChar(c, r, ' ', attr);
  }
}

void DrawBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr,
             bool doubleLine, bool clear) {
  if (clear) FillBox(left, top, right, bottom, attr);
  const BoxChars& b = doubleLine ? kDouble : kSingle;
  for (int16_t c = static_cast<int16_t>(left + 1); c < right; ++c) {
    PutChar(c, top, b.h, attr);
    PutChar(c, bottom, b.h, attr);
  }
  for (int16_t r = static_cast<int16_t>(top + 1); r < bottom; ++r) {
    PutChar(left, r, b.v, attr);
    PutChar(right, r, b.v, attr);
  }
  PutChar(left, top, b.tl, attr);
  PutChar(right, top, b.tr, attr);
  PutChar(left, bottom, b.bl, attr);
  PutChar(right, bottom, b.br, attr);
}

void DrawShadowBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr,
                   bool doubleLine, bool clear) {
  DrawBox(left, top, right, bottom, attr, doubleLine, clear);
  // Only attributes change, so the text under the shadow stays readable. A box from (10, 5) to
  // (30, 10) shades columns 31 to 32 of rows 6 to 10, then columns 12 to 32 of row 11. With right
  // above 78 the shadow would wrap onto the next row's first columns.
  PaintAttributes(static_cast<int16_t>(right + 1), static_cast<int16_t>(top + 1),
                  static_cast<int16_t>(right + 2), bottom, 7);
  PaintAttributes(static_cast<int16_t>(left + 2), static_cast<int16_t>(bottom + 1),
                  static_cast<int16_t>(right + 2), static_cast<int16_t>(bottom + 1), 7);
}

void DrawDivider(int16_t left, int16_t row, int16_t right, uint8_t attr, bool doubleLine) {
  const BoxChars& b = doubleLine ? kDouble : kSingle;
  for (int16_t c = static_cast<int16_t>(left + 1); c < right; ++c) PutChar(c, row, b.h, attr);
  PutChar(left, row, b.hl, attr);
  PutChar(right, row, b.hr, attr);
}

void DrawVerticalDivider(int16_t column, int16_t top, int16_t bottom, uint8_t attr,
                         bool doubleLine) {
  const BoxChars& b = doubleLine ? kDouble : kSingle;
  for (int16_t r = static_cast<int16_t>(top + 1); r < bottom; ++r) PutChar(column, r, b.v, attr);
  PutChar(column, top, b.vt, attr);
  PutChar(column, bottom, b.vb, attr);
}

namespace {

// Without wholeCells only the characters move and the colours stay in place.
void MoveRow(int16_t left, int16_t right, int16_t from, int16_t to, bool wholeCells) {
  for (int16_t c = left; c <= right; ++c) {
    long src = CellAt(c, from), dst = CellAt(c, to);
    if (src < 0 || dst < 0) continue;
    uint8_t* v = con::VideoMemory();
    v[dst] = v[src];
    if (wholeCells) v[dst + 1] = v[src + 1];
  }
}

void BlankRow(int16_t left, int16_t right, int16_t row, bool wholeCells) {
  for (int16_t c = left; c <= right; ++c) {
    long at = CellAt(c, row);
    if (at < 0) continue;
    con::VideoMemory()[at] = ' ';
    if (wholeCells) con::VideoMemory()[at + 1] = 7;
  }
}

}  // namespace

void ScrollUp(int16_t left, int16_t top, int16_t right, int16_t bottom, bool wholeCells) {
  // Runs from the top so that a row is read before it is overwritten: for rows 5 to 8, 6 goes to
  // 5, 7 to 6, 8 to 7, then 8 is blanked. A single row is just blanked.
  for (int16_t r = top; r < bottom; ++r)
    MoveRow(left, right, static_cast<int16_t>(r + 1), r, wholeCells);
  BlankRow(left, right, bottom, wholeCells);
}

void ScrollDown(int16_t left, int16_t top, int16_t right, int16_t bottom, bool wholeCells) {
  // Runs from the bottom for the same reason; the other direction would copy the top row into all
  // the rows below.
  for (int16_t r = bottom; r > top; --r)
    MoveRow(left, right, static_cast<int16_t>(r - 1), r, wholeCells);
  BlankRow(left, right, top, wholeCells);
}

void ClearScreen() {
  FillBox(1, 1, kScreenColumns, static_cast<int16_t>(gScreen.rows), 7);
  SetCursorPos(1, 1);
}

void SetTempMessage(std::string_view text) {
  // Cut to 79 because ShowMessage has that many cells from column 2 on; the text appears only when
  // message 2000 is shown.
  SetRuntimeMessage(2000, std::string(text.substr(0, 79)), 0);
}

void ShowMessage(int16_t number, bool busy) {
  auto row = static_cast<int16_t>(gScreen.rows - 1);
  uint8_t attr = busy ? ColourAttr(kRoleWork) : ColourAttr(kRoleMessage);
  // 0x80 is the blink bit of a PC text attribute.
  if (busy) PutChar(1, row, '>', static_cast<uint8_t>(ColourAttr(kRoleWork) | 0x80));
  else PutChar(1, row, ' ', attr);
  WriteAt(2, row, Padded(MessageText(number), 79), attr);
  con::FlushIfDue();  // a busy message must show while the program works
}

void DrawStatusRow() {
  auto row = static_cast<int16_t>(gScreen.rows - 1);
  if (!gScreen.messageText.empty()) {
    WriteAt(1, row, Padded(gScreen.messageText, 80), ColourAttr(kRoleWork));
    return;
  }
  std::string title = gProgram.titleLine.substr(0, 79);
  // The title is set flush right with one blank after it: 20 characters leave 59 blanks, start at
  // column 60 and end at 79. A title of 79 leaves none, so the fill is skipped.
  auto blanks = static_cast<int16_t>(79 - title.size());
  if (blanks >= 1) FillBox(1, row, blanks, row, ColourAttr(kRoleWork));
  WriteAt(static_cast<int16_t>(80 - title.size()), row, title + " ", 7);
}

void SetScreenMode() {
  int want = (gCommon.manyLines && gProgram.modeSwitchAllowed) ? 50 : 25;
  if (want != gScreen.rows) {
    int page = 0;
    // The code page is read before the row change and set again after it; 0 means it was not read,
    // and nothing is set.
    if (gProgram.dosVersion >= 330) page = dos::GetCodePage();
    int got = con::SetRows(want);
    if (page) dos::SetCodePage(page);
    // The console may grant another row count than the one wanted. If the count did not change,
    // the picture is kept; otherwise all 50 rows are blanked, and the granted count is stored.
    if (got != gScreen.rows) {
      // A mode switch clears the screen, as on the PC.
      uint8_t* v = con::VideoMemory();
      for (std::size_t i = 0; i < kScreenImageBytes; i += 2) {
        v[i] = ' ';
        v[i + 1] = 7;
      }
    }
    gScreen.rows = static_cast<int16_t>(got);
  }
  SetCursorShape(0);
}

void SetUpMouse() {
  if (gCommon.mouseOn) {
    // The reset forgets the current zone list; after the display options the main
    // screen's clicks must still work.
    ZoneList* zones = CurrentZones();
    MouseReset();
    SetCurrentZones(zones);
    MouseSetSwapped(gCommon.mouseSwapped);
    MouseLimit(1, 1, kScreenColumns, static_cast<int16_t>(gScreen.rows));
    MouseShow();
  } else {
    MouseSetAbsent();
  }
  // Tests the mouse record rather than the setting, since the mouse can be switched on with no
  // driver answering.
  if (gMouse.present) {
    gScreen.footHeight = 4;
    gScreen.buttonOffset = 1;
    gScreen.buttonStyle = 2;
  } else {
    gScreen.footHeight = 3;
    gScreen.buttonOffset = 2;
    gScreen.buttonStyle = 0;
  }
}

void ResetScreen() {
  SetScreenMode();
  SetUpMouse();
  DrawStatusRow();
  if (gRedrawChromeHook) gRedrawChromeHook();
}

void RestoreScreenMode() {
  // Undoes the hidden cursor that SetScreenMode left.
  SetCursorShape(1);
  MouseHide();
  int startRows = 25;
  if (gScreen.rows != startRows && gProgram.modeSwitchAllowed)
    gScreen.rows = static_cast<int16_t>(con::SetRows(startRows));
}

namespace internal {
void ScreenResetForTest() {
  gShape = 1;
  gScreen.Reset();
  gRedrawChromeHook = nullptr;
  gScreen.rows = static_cast<int16_t>(con::SetRows(25));
  con::SetCursorShape(1);
  con::SetCursorPos(1, 1);
  std::memset(con::VideoMemory(), 0, kScreenImageBytes);
}
}  // namespace internal

}  // namespace zk::base
