// The mouse: polled driver state, clicks and holds, and the zone list that turns clicks
// into key codes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "base/layer.h"

namespace zk::base {

inline constexpr int kZoneMax = 41;

// The last key of a wait that takes wheel notches as one event (WaitKeyOrWheel): the
// notches and the pointer cell they were turned at are in the mouse record.
inline constexpr int16_t kWheel = 996;

struct MouseZone {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t key = 0;     // 0 ends the list
  uint8_t repeat = 0;  // fires again while the button is held
};
using ZoneList = std::array<MouseZone, kZoneMax>;

struct MouseState {
  bool present = false;
  int16_t cellWidth = 8, cellHeight = 8;
  uint16_t selectButton = 1, cancelButton = 2;
  int16_t column = 1, row = 1;  // pointer at the last poll
  uint16_t buttons = 0;         // buttons at the last poll
  uint16_t previousButtons = 0;
  int16_t clickColumn = 0, clickRow = 0;
  bool clickPending = false;
  int16_t holdColumn = 0, holdRow = 0;
  int16_t holdButtons = -1;
  int16_t holdCount = 0;
  ZoneList* zones = nullptr;  // current zone list, or none
  int16_t wheelStep = 3;      // lines a wheel notch moves (1 in a pull-down)
  int16_t wheelKeys = 0;      // Up (negative) or Down keys a notch still owes
  bool wheelEvent = false;    // the wait in progress hands notches over as kWheel
  int16_t wheelNotches = 0;   // of the last kWheel: negative up
  int16_t wheelColumn = 0, wheelRow = 0;

  void Reset() { *this = MouseState{}; }
};
extern MouseState gMouse;

// The record reset, then the driver asked whether a mouse is there.
void MouseReset();
void MouseShow();
void MouseHide();
// Marks the mouse absent (mouse setting off).
void MouseSetAbsent();
// Exchanges the select and cancel buttons (display options).
void MouseSetSwapped(bool swapped);
void MouseLimit(int16_t left, int16_t top, int16_t right, int16_t bottom);
void MousePoll();
bool MouseInside(int16_t left, int16_t top, int16_t right, int16_t bottom);
bool TakeClick();
bool ClickInside(int16_t left, int16_t top, int16_t right, int16_t bottom);
// True while any button is down at the last poll.
bool MouseButtonHeld();

// The buttons that keep a drag going, and how a drag ended.
enum class DragButtons : uint8_t { Any, Select };
enum class DragEnd : uint8_t { Released, Key, Stopped };

// Follows the pointer after a press the caller has already acted on: while the buttons are
// held it waits for the mouse, polls and calls step, which returns false to stop. A key
// ends the drag and stays queued for the caller; the release is seen before the key.
DragEnd MouseDrag(const std::function<bool()>& step, DragButtons buttons = DragButtons::Any);

void ZoneListClear(ZoneList& list);
int ZoneCount(const ZoneList& list);
void ZoneAdd(ZoneList& list, int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t key);
void ZoneSetRepeat(ZoneList& list);
// Callers keep the previous reference (CurrentZones) and restore it when they leave.
void SetCurrentZones(ZoneList* list);
ZoneList* CurrentZones();
// Turns a click (or a hold over a repeating zone) into the last key.
void MouseToKey();
// Turns wheel notches into the key kWheel while the wait wants them as an event; otherwise
// into wheelStep Up or Down keys, one a call, while no other key is there (a pull-down's
// highlight, a form's fields).
void WheelToKey();
// Lines the last kWheel scrolls: wheelStep a notch, negative up.
int WheelLines();
// True when the last kWheel was turned inside the rectangle.
bool WheelInside(int left, int top, int right, int bottom);

// A view of count lines, rows high, its cursor on line index (from 0) shown on cursorRow
// (from 1), scrolled by lines (negative up). The view never passes the first or the last
// line, so one shorter than its rows never moves; the cursor keeps its line while that
// stays in view and is carried along at the edge when it would leave.
struct ViewScroll {
  int cursorRow = 1;   // the cursor's row afterwards
  int cursorMove = 0;  // lines the cursor was carried (negative up)
  bool moved = false;  // the view moved at all
};
ViewScroll ScrollView(int count, int rows, int index, int cursorRow, int lines);

}  // namespace zk::base
