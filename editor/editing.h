// The line editor of the current line, and the wraps, joins and splits around it.
#pragma once
#include <cstdint>
#include <string>

#include "editor/layer.h"

namespace zk::editor {

// The copy of the current line the line editor changes, and the character an insertion
// into a full line pushed out (0 when none).
extern std::string gEditBuffer;
extern uint8_t gOverflow;

struct LineEditorFrame {
  int x = 1, y = 1;  // screen position of the window's first text column, cursor row
  int limit = 255;   // edit limit L
  uint8_t colour = 7;
  int tabWidth = 8;
  int first = 1;   // first column shown
  int width = 78;  // the window's inner width
};

// Edits gEditBuffer until a key leaves the line; returns that key.
int16_t LineEditor(int16_t& column, const LineEditorFrame& frame);
// Line feed, carriage return and Ctrl+Z are never typed into a line.
bool RefusedCharacter(int16_t key);

// Wrap of the current line at margin (right margin + 1): words move to the next line or
// into a new one; forced splits a line without a blank. False when nothing changed.
// joinNext false keeps the next line as it is (a new line is made instead).
bool WrapLine(int margin, bool forced, bool joinNext = true);
// Whole words of the next line pulled up to the margin; the emptied next line removed.
bool JoinLines(int margin);
// Backspace at column 1: the join with the line above, without a gap.
void JoinBackward(int margin);
// Enter: the rest of the line into a new line, indented like this one.
bool SplitLine();

}  // namespace zk::editor
