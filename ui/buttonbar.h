// Button bars: the row of buttons at a window's foot, and the key bar on the bottom row.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/mouse.h"
#include "ui/layer.h"

namespace zk::ui {

inline constexpr int kMaxButtons = 7;
inline constexpr int kButtonTextLineMax = 76;
inline constexpr int kButtonLabelMax = 40;

// Bar styles: the program-wide one comes from SetUpMouse (0 without a mouse, 2 with one).
inline constexpr int16_t kStyleTextLine = 0;
inline constexpr int16_t kStyleBoxed = 2;

// A highlight value that highlights no button.
inline constexpr int16_t kNoHighlight = 99;

struct ButtonEntry {
  int16_t startColumn = 0;  // relative to the bar's left edge
  int16_t endColumn = 0;
  int16_t labelMessage = 0;
  int16_t key = 0;
  int16_t result = 0;
};

struct ButtonBar {
  std::array<ButtonEntry, kMaxButtons> entries{};
  std::string textLine;            // text-line style only, at most 76 characters
  int16_t style = kStyleTextLine;  // 0 text line, anything else boxed
  int16_t lastEntry = -1;          // -1 when empty
};

// Clears the record, last entry -1, the given style.
void ButtonBarInit(ButtonBar& bar, int16_t style);

// Appends an entry and computes its columns; an eighth entry is ignored.
void ButtonBarAdd(ButtonBar& bar, int16_t labelMessage, int16_t key, int16_t result);

// The shown label (at most 40 characters): "KeyName=" (except Enter, Esc and F1 in boxed
// style) and the message text, widened by a blank each side until 5 characters long.
std::string ButtonBarLabel(const ButtonBar& bar, int entry);

// Draws the bar with its left edge at `left`; the entry whose result equals highlight
// looks pressed (99: none). colour is a text attribute.
void ButtonBarDraw(const ButtonBar& bar, int left, int row, uint16_t colour, int16_t highlight);

// One zone per entry, rows row..row+style, producing the entry's key.
void ButtonBarZones(ZoneList& zones, const ButtonBar& bar, int left, int row);

// Makes the bar the program's key bar: rebuilds the main zone list (menu bar items,
// current text window, the bar on the bottom row) and draws it.
void KeyBarShow(const ButtonBar& bar);

// A blank and the key-bar text, padded or cut to 80 columns, on the bottom row (role 8).
void KeyBarDraw();

// Row 1 cleared with the clock, the message row, the key bar and the menu bar redrawn.
void TopLineRedraw();

// The key-bar text remembered by KeyBarShow, and the bar itself.
extern std::string gKeyBarText;
extern ButtonBar gKeyBar;

// Appends the key bar's zones (bottom row); nothing before KeyBarShow.
void KeyBarZones(ZoneList& zones);

}  // namespace zk::ui
