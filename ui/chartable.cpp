// The character table: the 256 code-page characters in 4 rows of 64.
#include "ui/chartable.h"

#include <string>

#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/strings.h"
#include "ui/help.h"
#include "ui/window.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

// Shows the codes 0 to 255 as a grid and lets the user pick one by key or mouse. The cell in
// column c and row r stands for code r * 64 + c, and that pair is the whole state of the choice.
// CharacterTable draws the window and runs the loop, while Move turns one key or click into a new
// cell or the end of the loop. Screen, zones and cursor shape are put back on the way out.
constexpr int kCols = 64, kRows = 4;
constexpr int16_t kTableZone = 1000;

void DrawCell(const Window& w, int c, int r, uint8_t attr) {
  WriteAt(static_cast<int16_t>(w.x + 1 + c), static_cast<int16_t>(w.y + 3 + r),
          std::string(1, static_cast<char>(r * kCols + c)), attr);
}

// Moves the cursor cell for the key; true when the key ends the table.
bool Move(const Window& w, int16_t key, int& c, int& r, bool& chosen) {
  switch (key) {
    case kEsc: return true;
    case kEnter: chosen = true; return true;
    case kF1: Help("*CP"); return false;
    // Adding kRows - 1 instead of taking 1 away keeps the remainder from going negative: from row
    // 0 it gives 3 % 4 = 3, the bottom row.
    case kUp: r = (r + kRows - 1) % kRows; return false;
    case kDown: r = (r + 1) % kRows; return false;
    case kLeft: c = (c + kCols - 1) % kCols; return false;
    case kRight: c = (c + 1) % kCols; return false;
    case kHome: c = 0; return false;
    case kEnd: c = kCols - 1; return false;
    case kCtrlPgUp:
      c = 0;
      r = 0;
      return false;
    case kCtrlPgDn:
      c = kCols - 1;
      r = kRows - 1;
      return false;
    case kTableZone: {
      const int cc = gMouse.clickColumn - (w.x + 1), rr = gMouse.clickRow - (w.y + 3);
      if (cc < 0 || cc >= kCols || rr < 0 || rr >= kRows) return false;
      // A click on another cell only moves the cursor there; a click on the cell that already has
      // it chooses the character.
      if (cc == c && rr == r) {
        chosen = true;
        return true;
      }
      c = cc;
      r = rr;
      return false;
    }
    default: return false;
  }
}

}  // namespace

int16_t CharacterTable(int16_t initialCode) {
  ScreenImage image;
  SaveScreen(image);
  int16_t oldShape = 0;
  SetCursorShape(0, &oldShape);
  Window w;
  WindowInit(w, kCentred, kCentred, 66, 6, nullptr, 0, "*D1");
  WindowAddOkCancel(w, msg::common::kOk);
  WindowDraw(w);
  const uint8_t plain = static_cast<uint8_t>(w.colours[kRoleWindow] & 0xFF);
  // Bit 7 of a text attribute makes the cell blink, which marks the cursor.
  const uint8_t cursor = static_cast<uint8_t>((w.colours[kRoleSelect] & 0xFF) | 0x80);
  WriteAt(static_cast<int16_t>(w.x + 2), static_cast<int16_t>(w.y + 1), "ASCII", plain);

  ZoneList* previous = CurrentZones();
  ZoneList zones;
  ZoneListClear(zones);
  WindowZones(w, zones);
  // Covers exactly the 64 by 4 cells, and a click in it reaches Move as the key kTableZone.
  ZoneAdd(zones, static_cast<int16_t>(w.x + 1), static_cast<int16_t>(w.y + 3),
          static_cast<int16_t>(w.x + kCols), static_cast<int16_t>(w.y + 2 + kRows), kTableZone);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) DrawCell(w, c, r, plain);
  }

  int c = 0, r = 0;
  // Code 200, for example, starts at column 200 % 64 = 8 and row 200 / 64 = 3.
  if (initialCode >= 1 && initialCode <= 254) {
    c = initialCode % kCols;
    r = initialCode / kCols;
  }
  bool chosen = false;
  for (bool done = false; !done;) {
    WriteAt(static_cast<int16_t>(w.x + 8), static_cast<int16_t>(w.y + 1),
            IntToText(r * kCols + c, 3), plain);
    DrawCell(w, c, r, cursor);
    WaitKey();
    // The old cell must be repainted before Move changes c and r, or it would stay highlighted.
    DrawCell(w, c, r, plain);
    done = Move(w, gKeyboard.lastKey, c, r, chosen);
  }
  SetCurrentZones(previous);
  SetCursorShape(oldShape);
  RestoreScreen(image);
  return chosen ? static_cast<int16_t>(r * kCols + c) : 0;
}

}  // namespace zk::ui
