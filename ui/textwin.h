// The text window manager: up to 16 stacked or tiled windows of 48 coloured lines.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/mouse.h"
#include "ui/scrollbar.h"
#include "ui/layer.h"

namespace zk::ui {

inline constexpr int kTextWinSlots = 16;
inline constexpr int kTextWinLines = 48;
inline constexpr int kTextWinLineMax = 78;
inline constexpr int kTextWinBytes = 515;     // record size counted against the heap
inline constexpr int kTextWinLineBytes = 79;  // per allocated line text

struct TextLine {
  std::unique_ptr<std::string> text;  // allocated on first use
  int16_t colour = 0;
  int16_t savedColour = 0;  // before the cursor bar covered it
};

struct TextWindow {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t savedLeft = 0, savedTop = 0, savedRight = 0, savedBottom = 0;
  int32_t column = 1, line = 1;  // the position display: counters of long texts, never 16-bit
  int16_t cursorRow = 1;
  int16_t fullRedraw = -1;  // -1: the program redraws all its lines
  int16_t depth = 0;        // 0 for the topmost window
  int16_t normalColour = 0, cursorColour = 0, markedColour = 0;
  bool active = false;
  bool showPosition = false;
  bool flag1 = false;  // keeps the saved rectangle on zooming
  bool zoomed = false;
  std::string title;  // at most 80 characters
  std::array<TextLine, kTextWinLines> lines;
  ScrollBar bar;
};

struct Desktop {
  int16_t left = 1, top = 2, right = 80, bottom = 24;
  int16_t maxSlot = 0;
  bool autoTile = false;
  bool redrawNeeded = false;
  int16_t current = 0;
};

extern Desktop gDesktop;
// The window in slot (null for a free slot or one out of range).
TextWindow* TextWin(int slot);
// The current window, or null when its slot is free.
TextWindow* TextWinCurrent();

void TextWinSetup(int slotCount, int left, int top, int right, int bottom, bool autoTile);
void TextWinOpen(bool showPosition, const std::string& title, int left, int top, int right,
                 int bottom);
int TextWinCount();
int TextWinRows();
void TextWinSetLine(int colourNumber, const std::string& text, int line, int indent);
void TextWinSetLineColour(int slot, int line, int colourNumber);
void TextWinCursorBar(int slot, bool on);
void TextWinDrawLine(int slot, int line);
void TextWinDrawLines();
void TextWinDraw();
void TextWinScrollPlace();
void TextWinScrollDraw();
void TextWinScrollSet(int above, int below);
void TextWinActivate(int slot);
void TextWinNext();
void TextWinPrevious();
// The nearest slot before slot (wrapping) that holds a window; slot itself when none does.
int TextWinPreviousOpen(int slot);
bool TextWinActivateAt();
// The slot of the uppermost window over the cell (the current one first), or -1.
int TextWinAt(int column, int row);
inline constexpr int kZoomMax = 7, kZoomRestore = 3;
void TextWinZoom(int mode);
void TextWinClose();
void TextWinTile();
// Every open window takes the colours its roles have now (after a colour change).
void TextWinRecolour();
bool TextWinLineUp();
bool TextWinLineDown();
void TextWinFreeLine(int slot, int line);
void TextWinFree(int slot);
void TextWinFreeAll();
void TextWinZones(ZoneList& zones);
// Moves an open window into a free slot (the current slot number follows it).
void TextWinMoveSlot(int from, int to);

}  // namespace zk::ui
