// The mouse: polled state, clicks, holds and the zone list that turns clicks into keys.
#include "base/mouse.h"

#include <algorithm>

#include "base/keyboard.h"
#include "platform/console.h"
#include "base/layer.h"

namespace zk::base {

// Polls the pointer and turns clicks, holds and wheel notches into codes in gKeyboard.lastKey, so
// that a key wait handles mouse and keyboard alike. MousePoll refreshes gMouse, latches a press as
// a pending click and counts how long it is held in place; MouseToKey then matches the click
// against the current zone list. WheelToKey does nothing once lastKey is set, so a click goes
// before the wheel. ScrollView is plain arithmetic on its arguments.
MouseState gMouse;

namespace {
int gShowCount = 0;  // the driver's pointer counter: shown while 0 or above
}

void MouseReset() {
  gMouse.Reset();
  gMouse.present = con::MousePresent();
  if (gMouse.present) con::MouseEnable(true);
  // The pointer starts hidden, one MouseShow away from visible.
  gShowCount = -1;
}

// Stops at 0, so surplus calls do not add up, while hides do: after two hides it takes two shows.
void MouseShow() {
  if (gMouse.present && gShowCount < 0) ++gShowCount;
}

void MouseHide() {
  if (gMouse.present) --gShowCount;
}

void MouseSetAbsent() {
  gMouse.present = false;
  con::MouseEnable(false);
}

void MouseSetSwapped(bool swapped) {
  gMouse.selectButton = swapped ? 2 : 1;
  gMouse.cancelButton = swapped ? 1 : 2;
}

// Cells count from 1 and are taken as 8 units wide and high: columns 1 to 80 become 7 to 639.
void MouseLimit(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gMouse.present) return;
  con::MouseSetRange(static_cast<int16_t>(left * 8 - 1), static_cast<int16_t>(top * 8 - 1),
                     static_cast<int16_t>(right * 8 - 1), static_cast<int16_t>(bottom * 8 - 1));
}

void MousePoll() {
  if (!gMouse.present) return;
  con::MouseReport r = con::MouseRead();
  gMouse.column = static_cast<int16_t>(r.x / gMouse.cellWidth + 1);
  gMouse.row = static_cast<int16_t>(r.y / gMouse.cellHeight + 1);
  gMouse.buttons = r.buttons;
  // Any change to a non-zero button set counts as a press. The position is latched because the
  // pointer may have moved on by the time the click is taken.
  if (gMouse.buttons != gMouse.previousButtons && gMouse.buttons != 0) {
    gMouse.clickColumn = gMouse.column;
    gMouse.clickRow = gMouse.row;
    gMouse.clickPending = true;
    gMouse.holdColumn = gMouse.column;
    gMouse.holdRow = gMouse.row;
    gMouse.holdButtons = static_cast<int16_t>(gMouse.buttons);
  }
  gMouse.previousButtons = gMouse.buttons;
  if (gMouse.holdColumn == gMouse.column && gMouse.holdRow == gMouse.row &&
      gMouse.holdButtons == static_cast<int16_t>(gMouse.buttons)) {
    if (gMouse.holdCount < 32000) ++gMouse.holdCount;
  } else {
    // Moving off the pressed cell or releasing restarts the count far below zero, so the first
    // repeat of a held zone takes much longer than the later ones.
    gMouse.holdCount = -100;
  }
}

bool MouseInside(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  MousePoll();
  return gMouse.present && gMouse.column >= left && gMouse.column <= right && gMouse.row >= top &&
         gMouse.row <= bottom;
}

// Clears only the flag; the click position stays for ClickInside.
bool TakeClick() {
  bool was = gMouse.clickPending;
  gMouse.clickPending = false;
  return was;
}

bool ClickInside(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  return gMouse.present && gMouse.clickColumn >= left && gMouse.clickColumn <= right &&
         gMouse.clickRow >= top && gMouse.clickRow <= bottom;
}

bool MouseButtonHeld() { return gMouse.present && gMouse.buttons != 0; }

// The button is checked as of the last poll, so poll before calling. A queued key ends the drag
// before the next step and is left in the queue for the caller.
DragEnd MouseDrag(const std::function<bool()>& step, DragButtons buttons) {
  constexpr int kDragPollMs = 20;
  for (;;) {
    const bool held = buttons == DragButtons::Select
                          ? gMouse.present && (gMouse.buttons & gMouse.selectButton) != 0
                          : MouseButtonHeld();
    if (!held) return DragEnd::Released;
    if (!con::KeyEventQueued() && !con::MouseEventQueued()) con::WaitInput(kDragPollMs);
    if (con::KeyEventQueued()) return DragEnd::Key;
    MousePoll();
    if (!step()) return DragEnd::Stopped;
  }
}

void ZoneListClear(ZoneList& list) {
  // Key 0 marks the end of a list, so clearing the keys is enough to empty it.
  for (MouseZone& z : list) z.key = 0;
}

int ZoneCount(const ZoneList& list) {
  int n = 0;
  while (n < kZoneMax && list[static_cast<std::size_t>(n)].key != 0) ++n;
  return n;
}

void ZoneAdd(ZoneList& list, int16_t left, int16_t top, int16_t right, int16_t bottom,
             int16_t key) {
  int n = ZoneCount(list);
  if (n >= kZoneMax) return;
  list[static_cast<std::size_t>(n)] = MouseZone{left, top, right, bottom, key, 0};
}

// Applies to the zone added last, so it belongs right after its ZoneAdd.
void ZoneSetRepeat(ZoneList& list) {
  int n = ZoneCount(list);
  if (n > 0) list[static_cast<std::size_t>(n - 1)].repeat = 1;
}

// Only the pointer is kept: the list must outlive its use here. With null, MouseToKey does
// nothing, not even Esc for the cancel button.
void SetCurrentZones(ZoneList* list) { gMouse.zones = list; }
ZoneList* CurrentZones() { return gMouse.zones; }

void WheelToKey() {
  if (!gMouse.present || gKeyboard.lastKey != 0) return;
  if (gMouse.wheelEvent && gMouse.wheelKeys == 0) {
    con::MouseReport at;
    const int notches = con::TakeWheel(&at);
    if (notches == 0) return;
    gMouse.wheelNotches = static_cast<int16_t>(notches);
    gMouse.wheelColumn = static_cast<int16_t>(at.x / gMouse.cellWidth + 1);
    gMouse.wheelRow = static_cast<int16_t>(at.y / gMouse.cellHeight + 1);
    gKeyboard.lastKey = kWheel;
    return;
  }
  if (gMouse.wheelKeys == 0)
    gMouse.wheelKeys = static_cast<int16_t>(con::TakeWheel() * gMouse.wheelStep);
  if (gMouse.wheelKeys == 0) return;
  MousePoll();
  gKeyboard.lastKey = gMouse.wheelKeys < 0 ? kUp : kDown;
  gMouse.wheelKeys = static_cast<int16_t>(gMouse.wheelKeys + (gMouse.wheelKeys < 0 ? 1 : -1));
}

int WheelLines() { return gMouse.wheelNotches * gMouse.wheelStep; }

bool WheelInside(int left, int top, int right, int bottom) {
  return gMouse.wheelColumn >= left && gMouse.wheelColumn <= right && gMouse.wheelRow >= top &&
         gMouse.wheelRow <= bottom;
}

ViewScroll ScrollView(int count, int rows, int index, int cursorRow, int lines) {
  ViewScroll v;
  v.cursorRow = cursorRow;
  if (count <= 0 || rows <= 0 || index < 0 || index >= count) return v;
  // A row of at most index + 1 keeps the top line from going negative.
  cursorRow = std::clamp(cursorRow, 1, std::min(rows, index + 1));
  v.cursorRow = cursorRow;
  const int top = index - (cursorRow - 1);
  const int lastTop = std::max(0, count - rows);
  int newTop = top;
  // A view already showing blank rows below its last line is not pulled back up by a
  // notch down.
  if (lines > 0 && top < lastTop) newTop = std::min(top + lines, lastTop);
  if (lines < 0 && top > 0) newTop = std::max(top + lines, 0);
  if (newTop == top) return v;
  v.moved = true;
  // The cursor stays on its line while that is visible. With count 100, rows 20, index 10 and
  // cursorRow 5, the top is 6; 3 lines down make it 9 and the row 2. With 6 lines the row would be
  // -1, so cursorMove is 2 and the row 1.
  int row = cursorRow - (newTop - top);
  if (row < 1) {
    v.cursorMove = 1 - row;
    row = 1;
  } else if (row > rows) {
    v.cursorMove = rows - row;
    row = rows;
  }
  v.cursorRow = row;
  return v;
}

void MouseToKey() {
  if (!gMouse.present || gMouse.zones == nullptr) return;
  MousePoll();
  bool click = TakeClick();
  if (click && gMouse.buttons == gMouse.cancelButton) {
    gKeyboard.lastKey = 27;
    return;
  }
  for (const MouseZone& z : *gMouse.zones) {
    if (z.key == 0) break;
    // A repeat is tested against the click position too, so it stays with the zone that was
    // pressed.
    bool due = click || (gMouse.holdCount > 40 && z.repeat);
    if (due && gMouse.buttons == gMouse.selectButton && gMouse.clickColumn >= z.left &&
        gMouse.clickColumn <= z.right && gMouse.clickRow >= z.top && gMouse.clickRow <= z.bottom) {
      gKeyboard.lastKey = z.key;
      // Restarting from 0 gives the next repeat after 41 more polls; a fresh press keeps its long
      // first delay.
      if (gMouse.holdCount > 0) gMouse.holdCount = 0;
      else ++gMouse.holdCount;
      return;
    }
  }
}

}  // namespace zk::base
