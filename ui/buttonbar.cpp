// Button bars and the key bar: column arithmetic, labels, raised and pressed drawing.
#include "ui/buttonbar.h"

#include <algorithm>

#include "base/colours.h"
#include "base/datetime.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "ui/menu.h"
#include "ui/textwin.h"
#include "ui/layer.h"

namespace zk::ui {

// Lays out button bars, draws them and turns them into click zones. ButtonBarAdd fixes the columns
// of an entry from the one before it, and drawing and zones both reuse those columns, so a bar
// must go through ButtonBarInit first and get its entries from left to right. KeyBarShow copies a
// bar into the two globals here; after that KeyBarDraw works from the text alone and KeyBarZones
// from the bar.
std::string gKeyBarText;
ButtonBar gKeyBar;

namespace {

constexpr uint8_t kBrightWhite = 15;

bool ShowsKeyName(const ButtonBar& bar, int16_t key) {
  if (bar.style == kStyleTextLine) return true;
  return key != kEnter && key != kEsc && key != kF1;
}

void DrawBoxedEntry(const ButtonEntry& e, const std::string& label, int left, int row,
                    uint8_t colour, bool pressed) {
  const int l = left + e.startColumn, r = left + e.endColumn;
  if (gScreen.monochrome) {
    // No shades to exchange on a monochrome screen: only the label shows the press.
    DrawBox(l, row, r, row + 2, colour, false, true);
    WriteAt(l + 2, row + 1, label, pressed ? ColourAttr(kRoleSelect) : colour);
    return;
  }
  // Both shades keep the button's own background. With colour 112 the background is 7, dark is 112
  // (black on 7) and bright is 127 (white on 7); a press swaps the two.
  const uint8_t background = static_cast<uint8_t>(colour >> 4);
  const uint8_t dark = static_cast<uint8_t>(background * 16);
  const uint8_t bright = static_cast<uint8_t>(background * 16 + kBrightWhite);
  const uint8_t frame = pressed ? bright : dark;
  const uint8_t lit = pressed ? dark : bright;
  DrawBox(l, row, r, row + 2, frame, false, true);
  // The whole frame is drawn in one shade first, then the top edge without its right corner and
  // the left edge are repainted in the other. This must follow DrawBox, which would overwrite it.
  PaintAttributes(l, row, r - 1, row, lit);
  PaintAttributes(l, row + 1, l, row + 2, lit);
  WriteAt(l + 2, row + 1, label, colour);
}

}  // namespace

void ButtonBarInit(ButtonBar& bar, int16_t style) {
  bar = ButtonBar{};
  bar.lastEntry = -1;
  bar.style = style;
}

void ButtonBarAdd(ButtonBar& bar, int16_t labelMessage, int16_t key, int16_t result) {
  if (bar.lastEntry >= kMaxButtons - 1) return;
  const int index = bar.lastEntry + 1;
  ButtonEntry& e = bar.entries[index];
  e.labelMessage = labelMessage;
  e.key = key;
  e.result = result;
  // Must be raised before the label is asked for: ButtonBarLabel returns an empty string for an
  // entry beyond lastEntry, and the width would come out as 0.
  bar.lastEntry = static_cast<int16_t>(index);
  const std::string label = ButtonBarLabel(bar, index);
  const auto length = static_cast<int16_t>(label.size());
  if (bar.style == kStyleTextLine) {
    if (!bar.textLine.empty()) bar.textLine += "  ";
    // The zone takes in a blank on each side of the label. A first label of 7 characters gets
    // columns 1 to 9 and is written at 2 to 8; the next zone starts at 7 + 2 + 1 = 10.
    e.startColumn = static_cast<int16_t>(bar.textLine.size() + 1);
    e.endColumn = static_cast<int16_t>(e.startColumn + length + 1);
    bar.textLine += label;
    if (bar.textLine.size() > kButtonTextLineMax) bar.textLine.resize(kButtonTextLineMax);
  } else {
    // A box needs two borders and two blanks around its label, and one free column parts it from
    // the next. A first label of 5 characters gives columns 2 to 10, and the second box starts at
    // 12.
    e.startColumn =
        index == 0 ? int16_t{2} : static_cast<int16_t>(bar.entries[index - 1].endColumn + 2);
    e.endColumn = static_cast<int16_t>(e.startColumn + length + 3);
  }
}

// ButtonBarAdd measures this text and ButtonBarDraw writes it again, so both must see the same
// message for the label to fit its box. Widening adds two characters at a time: a plain "OK" grows
// to 4 and then to 6.
std::string ButtonBarLabel(const ButtonBar& bar, int entry) {
  if (entry < 0 || entry > bar.lastEntry) return {};
  const ButtonEntry& e = bar.entries[entry];
  std::string label;
  if (ShowsKeyName(bar, e.key)) label = KeyName(e.key) + "=";
  label += MessageText(e.labelMessage);
  while (label.size() < 5) label = " " + label + " ";
  if (label.size() > kButtonLabelMax) label.resize(kButtonLabelMax);
  return label;
}

void ButtonBarDraw(const ButtonBar& bar, int left, int row, uint16_t colour, int16_t highlight) {
  const auto attr = static_cast<uint8_t>(colour & 0xFF);
  // A text line has no pressed look, so highlight plays no part here.
  if (bar.style == kStyleTextLine) {
    WriteAt(left + 2, row, bar.textLine, attr);
    return;
  }
  for (int i = 0; i <= bar.lastEntry; ++i) {
    const ButtonEntry& e = bar.entries[i];
    const bool pressed = highlight != kNoHighlight && e.result == highlight;
    DrawBoxedEntry(e, ButtonBarLabel(bar, i), left, row, attr, pressed);
  }
}

void ButtonBarZones(ZoneList& zones, const ButtonBar& bar, int left, int row) {
  for (int i = 0; i <= bar.lastEntry; ++i) {
    const ButtonEntry& e = bar.entries[i];
    // The style doubles as the extra height: 0 gives a zone of one row, 2 the three rows of a box.
    ZoneAdd(zones, left + e.startColumn, row, left + e.endColumn, row + bar.style, e.key);
  }
}

void KeyBarZones(ZoneList& zones) {
  if (gKeyBar.lastEntry >= 0) ButtonBarZones(zones, gKeyBar, 0, gScreen.rows);
}

void KeyBarShow(const ButtonBar& bar) {
  // The main list is a global, so it can stay current after the return. It is emptied first, or
  // each call would add its zones to the old ones.
  ZoneList& zones = gMainZones;
  ZoneListClear(zones);
  SetCurrentZones(&zones);
  MenuZones(zones, gMenuBar);
  TextWinZones(zones);
  ButtonBarZones(zones, bar, 0, static_cast<int>(gScreen.rows));
  gKeyBar = bar;
  gKeyBarText = bar.textLine;
  KeyBarDraw();
}

void KeyBarDraw() {
  // The leading blank puts the text at column 2, where the zones made with left edge 0 expect the
  // first label.
  std::string text = " " + gKeyBarText;
  text.resize(80, ' ');
  WriteAt(1, gScreen.rows, text, ColourAttr(kRoleKeyBar));
}

void TopLineRedraw() {
  FillBox(1, 1, 80, 1, ColourAttr(kRoleWindow));
  DrawStatusRow();
  KeyBarDraw();
  MenuDraw(gMenuBar, 0);
  // The bar fills its row to the right edge: the clock goes on top of it.
  DrawClock();
}

}  // namespace zk::ui
