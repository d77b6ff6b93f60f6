// Windows: framed boxes with shadow, title and a button bar at the foot; cursor movement.
#pragma once
#include <cstdint>
#include <string>

#include "base/colours.h"
#include "base/mouse.h"
#include "ui/buttonbar.h"
#include "ui/layer.h"

namespace zk::ui {

struct Menu;

// Position values for WindowInit: centre on first draw, or take it from the parent item.
inline constexpr int16_t kCentred = 998;
inline constexpr int16_t kFromParent = 999;

// Mouse-zone codes of a window's title row and bottom-right corner: no loop acts on them,
// they only keep the click from reaching what lies beneath.
inline constexpr int16_t kTitleRowZone = 366;
inline constexpr int16_t kCornerZone = 367;

// Result of the automatic F1 button.
inline constexpr int16_t kHelpButtonResult = -99;

inline constexpr int kHelpKeyMax = 4;
inline constexpr int kTitleMax = 40;

struct Window {
  int16_t x = 0;           // left frame column; 998 = centre on first draw
  int16_t y = 0;           // top frame row; 998 = centre on first draw
  int16_t innerWidth = 0;  // width given to WindowInit minus 2, grows with buttons/fields
  int16_t bodyHeight = 0;
  ColourSet colours{};
  bool helpButtonAdded = false;
  ButtonBar buttons;
  Menu* parentMenu = nullptr;
  int16_t parentItemId = 0;
  std::string helpKey;  // at most 4 characters
  std::string title;    // at most 40 characters
};

// x or y of 999 hang the window under the parent menu's item parentItemId; the title is
// that item's label. width counts both frame columns; 0 lets the window grow.
void WindowInit(Window& w, int16_t x, int16_t y, int16_t width, int16_t height, Menu* parentMenu,
                int16_t parentItemId, const std::string& helpKey);

// Adds a button and widens the window to hold it.
void WindowAddButton(Window& w, int16_t labelMessage, int16_t key, int16_t result);

// OK (okMessage, Enter, result 0) and Cancel (common message 20, Esc, result 1).
void WindowAddOkCancel(Window& w, int16_t okMessage);

// Adds the F1 button once when there is a help key, centres on first draw, draws the
// frame, divider, close box, title and buttons. The screen beneath is not saved.
void WindowDraw(Window& w);

// Redraws the buttons with the entry whose result equals highlight pressed (99: none).
void WindowDrawButtons(const Window& w, int16_t highlight);

// Appends close box (Esc), title row (366), corner (367) and button zones, then makes
// the list current.
void WindowZones(const Window& w, ZoneList& zones);

// When the last key is a button's key, result becomes its result and that button is
// shown pressed; with several matches the last wins. Otherwise result is untouched.
void WindowButtonForKey(const Window& w, int16_t& result);

// Forces x into xMin..xMax and y into yMin..yMax (minimum first, then maximum).
void ClampPoint(int16_t& x, int16_t& y, int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax);

// Applies the last key as a cursor move within the limits. outcome is written only by
// Enter (0), Esc (1), and moves against a limit (-2 left/top, -3 right/bottom).
void MovePoint(int16_t& x, int16_t& y, int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax,
               bool useTabs, int16_t& outcome);

// Lets the user move a box of the given size (distances between opposite edges) with
// the keys or by dragging; outcome 0 accepted, 1 cancelled.
void MoveBox(int16_t& x, int16_t& y, int16_t width, int16_t height, int16_t& outcome);

}  // namespace zk::ui
