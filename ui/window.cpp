// Windows: placement, centring on first draw, frame, close box and buttons; point moves.
#include "ui/window.h"

#include <algorithm>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "platform/console.h"
#include "ui/menu.h"
#include "ui/layer.h"

namespace zk::ui {

namespace {

// Builds framed windows in stages and moves points and boxes under key or mouse control.
// WindowInit resolves the position and resets the button bar, WindowAddButton widens the window,
// and WindowDraw settles any centring before drawing. WindowZones and WindowDrawButtons use the
// position as it stands, so they belong after the first WindowDraw. Key handling reads
// gKeyboard.lastKey, which must already hold the key to act on.
constexpr int16_t kOkCancelMessage = -20;
constexpr int16_t kHelpButtonMessage = -21;
constexpr uint8_t kCloseBoxGlyph = 254;

// Items count from 1. The first item with a matching id wins; a null menu or an unknown id gives
// null.
const MenuItem* ItemWithId(const Menu* menu, int16_t id) {
  if (menu == nullptr) return nullptr;
  for (int i = 1; i <= menu->itemCount; ++i) {
    const MenuItem* item = menu->Item(i);
    if (item != nullptr && item->id == id) return item;
  }
  return nullptr;
}

uint8_t WindowAttr(const Window& w) { return static_cast<uint8_t>(w.colours[kRoleWindow] & 0xFF); }

}  // namespace

// Both frame columns come off the width: 70 gives innerWidth 68, and the right frame is later
// drawn at x + 68 + 1, the 70th column. The title is reset here, so a caller's own title must be
// set afterwards.
void WindowInit(Window& w, int16_t x, int16_t y, int16_t width, int16_t height, Menu* parentMenu,
                int16_t parentItemId, const std::string& helpKey) {
  const MenuItem* item = ItemWithId(parentMenu, parentItemId);
  // Without a parent there is nothing to hang under: centre instead of using 999 as is.
  if (x == kFromParent) {
    x = parentMenu != nullptr
            ? static_cast<int16_t>(parentMenu->x + (item != nullptr ? item->columnOffset : 0))
            : kCentred;
  }
  if (y == kFromParent) {
    // The extra 1 puts the window a row below its item: menu row 1 and row offset 3 give row 5.
    y = parentMenu != nullptr
            ? static_cast<int16_t>(parentMenu->y + (item != nullptr ? item->rowOffset : 0) + 1)
            : kCentred;
  }
  w.x = x;
  w.y = y;
  w.innerWidth = static_cast<int16_t>(width - 2);
  w.bodyHeight = height;
  w.parentMenu = parentMenu;
  w.parentItemId = parentItemId;
  w.helpKey = helpKey.substr(0, kHelpKeyMax);
  w.title.clear();
  if (item != nullptr) w.title = MessageText(item->labelMessage).substr(0, kTitleMax);
  w.colours = gColours;
  w.helpButtonAdded = false;
  ButtonBarInit(w.buttons, gScreen.buttonStyle);
}

void WindowAddButton(Window& w, int16_t labelMessage, int16_t key, int16_t result) {
  ButtonBarAdd(w.buttons, labelMessage, key, result);
  // A negative lastEntry means the bar is empty, so there is no entry to measure.
  if (w.buttons.lastEntry < 0) return;
  // One column is kept beyond the button's end: endColumn 30 needs an innerWidth of 31. The window
  // only grows here.
  const int16_t need = static_cast<int16_t>(w.buttons.entries[w.buttons.lastEntry].endColumn + 1);
  w.innerWidth = std::max(w.innerWidth, need);
}

void WindowAddOkCancel(Window& w, int16_t okMessage) {
  WindowAddButton(w, okMessage, kEnter, 0);
  WindowAddButton(w, kOkCancelMessage, kEsc, 1);
}

void WindowDraw(Window& w) {
  // The help button must come before the centring, because it can widen the window. The flag keeps
  // later draws from adding it again.
  if (!w.helpKey.empty() && !w.helpButtonAdded) {
    WindowAddButton(w, kHelpButtonMessage, kF1, kHelpButtonResult);
    w.helpButtonAdded = true;
  }
  // With innerWidth 68 the left frame lands on (80 - 68) / 2 = 6 and the right on 75. The result
  // replaces kCentred, so later draws keep this place even if the window has grown since.
  if (w.x == kCentred) w.x = static_cast<int16_t>((80 - w.innerWidth) / 2);
  if (w.y == kCentred) w.y = static_cast<int16_t>((gScreen.rows - w.bodyHeight - 2) / 2);
  const uint8_t attr = WindowAttr(w);
  const int right = w.x + w.innerWidth + 1;
  DrawShadowBox(w.x, w.y, right, w.y + w.bodyHeight + gScreen.footHeight, attr, false, true);
  if (w.buttons.style == kStyleTextLine)
    DrawDivider(w.x, w.y + w.bodyHeight + 1, right, attr, false);
  if (gMouse.present) {
    const std::string closeBox = {'[', static_cast<char>(kCloseBoxGlyph), ']'};
    WriteAt(w.x + 1, w.y, closeBox, attr);
  }
  if (!w.title.empty()) WriteAt(w.x + 5, w.y, w.title, attr);
  WindowDrawButtons(w, kNoHighlight);
}

void WindowDrawButtons(const Window& w, int16_t highlight) {
  ButtonBarDraw(w.buttons, w.x, w.y + w.bodyHeight + gScreen.buttonOffset, w.colours[kRoleWindow],
                highlight);
}

void WindowZones(const Window& w, ZoneList& zones) {
  const int right = w.x + w.innerWidth + 1;
  // Covers the three characters of the close box that WindowDraw writes from x + 1, so a click
  // there counts as Esc.
  ZoneAdd(zones, w.x + 1, w.y, w.x + 3, w.y, kEsc);
  ZoneAdd(zones, w.x, w.y, right, w.y, kTitleRowZone);
  ZoneAdd(zones, right, w.y + w.bodyHeight + 3, right, w.y + w.bodyHeight + 3, kCornerZone);
  ButtonBarZones(zones, w.buttons, w.x, w.y + w.bodyHeight + gScreen.buttonOffset);
  SetCurrentZones(&zones);
}

void WindowButtonForKey(const Window& w, int16_t& result) {
  int match = -1;
  // Letters match in either case: keys come upper-cased, a language's letter may not be.
  auto same = [](int16_t a, int16_t b) {
    // Codes outside 1 to 255 must match exactly: cast to a byte, 321 would become 65 and pass for
    // the letter A.
    if (a < 1 || a > 255 || b < 1 || b > 255) return a == b;
    return UpperChar(static_cast<uint8_t>(a)) == UpperChar(static_cast<uint8_t>(b));
  };
  for (int i = 0; i <= w.buttons.lastEntry; ++i) {
    if (same(w.buttons.entries[i].key, gKeyboard.lastKey)) match = i;
  }
  if (match < 0) return;
  result = w.buttons.entries[match].result;
  WindowDrawButtons(w, result);
}

// With crossed limits the maximum wins: x = 4 with limits 5 and 3 goes to 5, then to 3.
void ClampPoint(int16_t& x, int16_t& y, int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax) {
  if (x < xMin) x = xMin;
  if (x > xMax) x = xMax;
  if (y < yMin) y = yMin;
  if (y > yMax) y = yMax;
}

// The point is clamped first so the limit tests start from a valid place, and again at the end
// because a tab can overshoot. Most keys leave outcome alone, so the caller must set it
// beforehand.
void MovePoint(int16_t& x, int16_t& y, int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax,
               bool useTabs, int16_t& outcome) {
  ClampPoint(x, y, xMin, xMax, yMin, yMax);
  // A zero tab width would divide by zero; a one-column step is the harmless reading.
  const int tab = std::max<int>(1, gCommon.tabWidth);
  switch (gKeyboard.lastKey) {
    case kTab:
      if (useTabs) {
        // Goes to the next multiple of the tab width: with 8, x = 10 gives 16 and x = 16 gives 24.
        x = static_cast<int16_t>((x / tab + 1) * tab);
        if (x > xMax) outcome = -3;
      }
      break;
    case kShiftTab:
      if (useTabs) {
        // Subtracting 1 makes a point already on a stop go back a full one: with 8, x = 16 gives
        // 8, and so does x = 10.
        x = static_cast<int16_t>(((x - 1) / tab) * tab);
        if (x < xMin) outcome = -2;
      }
      break;
    case kEnter: outcome = 0; break;
    case kEsc: outcome = 1; break;
    case kHome: x = xMin; break;
    case kEnd: x = xMax; break;
    case kUp:
      if (y > yMin) --y;
      else outcome = -2;
      break;
    case kDown:
      if (y < yMax) ++y;
      else outcome = -3;
      break;
    case kLeft:
      if (x > xMin) --x;
      else outcome = -2;
      break;
    case kRight:
      if (x < xMax) ++x;
      else outcome = -3;
      break;
    case kPgUp: y = yMin; break;
    case kPgDn: y = yMax; break;
    case kCtrlPgDn:
      x = xMax;
      y = yMax;
      break;
    case kCtrlPgUp:
      x = xMin;
      y = yMin;
      break;
    default: break;
  }
  ClampPoint(x, y, xMin, xMax, yMin, yMax);
}

namespace {

void DrawMovingBox(int16_t x, int16_t y, int16_t width, int16_t height) {
  DrawBox(x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height),
          ColourAttr(kRoleSelect), false, true);
}

void BlankMovingBox(int16_t x, int16_t y, int16_t width, int16_t height) {
  FillBox(x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height),
          ColourAttr(kRoleWork));
}

// The old place is blanked before the new box is drawn, since the two may overlap and blanking
// last would erase part of it. The old area is filled with the work colour, not restored.
void MoveBoxTo(int16_t& x, int16_t& y, int16_t nx, int16_t ny, int16_t width, int16_t height) {
  if (nx == x && ny == y) return;
  BlankMovingBox(x, y, width, height);
  x = nx;
  y = ny;
  DrawMovingBox(x, y, width, height);
}

}  // namespace

void MoveBox(int16_t& x, int16_t& y, int16_t width, int16_t height, int16_t& outcome) {
  // Width is the distance between the edges, so a width of 20 allows x up to 58, with the right
  // edge on column 78.
  const auto xMax = static_cast<int16_t>(78 - width);
  const auto yMax = static_cast<int16_t>(gScreen.rows - height - 3);
  ClampPoint(x, y, 1, xMax, 2, yMax);
  outcome = -1;
  if (gMouse.present) MousePoll();
  if (gMouse.present && (gMouse.buttons & gMouse.selectButton) != 0) {
    // Remembers where along its width the box was gripped, so it does not jump sideways: x = 10
    // gripped at column 14 gives 4, and a pointer at column 30 puts x at 26. The top edge simply
    // follows the pointer's row.
    const int grab = gMouse.column - x;
    DrawMovingBox(x, y, width, height);
    outcome = 0;
    MouseDrag(
        [&] {
          auto nx = static_cast<int16_t>(gMouse.column - grab);
          int16_t ny = gMouse.row;
          ClampPoint(nx, ny, 1, xMax, 2, yMax);
          MoveBoxTo(x, y, nx, ny, width, height);
          return true;
        },
        DragButtons::Select);
    return;
  }
  // Moves against a limit give -2 or -3, which are negative too, so only Enter or Esc ends the
  // loop. After Esc, x and y still hold the last position reached.
  while (outcome < 0) {
    DrawMovingBox(x, y, width, height);
    SetCursorPos(static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1));
    WaitKey();
    // MovePoint works on copies because MoveBoxTo needs the old position to blank it.
    int16_t nx = x, ny = y;
    MovePoint(nx, ny, 1, xMax, 2, yMax, true, outcome);
    MoveBoxTo(x, y, nx, ny, width, height);
  }
}

}  // namespace zk::ui
