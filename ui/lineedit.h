// The single-line text editor of the dialog fields.
#pragma once
#include <cstdint>
#include <string>

#include "ui/layer.h"

namespace zk::ui {

inline constexpr int kEditBufferMax = 255;

// The program-wide buffer LineEdit works on, at most 255 characters.
extern std::string gEditBuffer;

// Edits gEditBuffer in place at (x, y), width characters. cursorColumn (1-based) is
// read and left where the edit ended. tabWidth 0: Tab and Shift+Tab end the edit.
// flags: the text-field flags (1 upper, 2 hidden, 8 digits only, 16 brackets, drawn
// at x - 1 and x + width). Ctrl+F1 opens the character table. The insert mode is the
// common setting and Ins toggles it. Ends with the last key set to the key that ended it.
void LineEdit(int16_t x, int16_t y, int16_t width, int16_t& cursorColumn, uint8_t focusColour,
              uint8_t normalColour, int16_t tabWidth, int16_t flags);
// The same for a text of up to length characters (a 79-character path) shown in width
// columns: it scrolls sideways to keep the cursor in view. cursorColumn is the position in
// the text; offset, how many characters lie hidden left of the field, is read and left.
void LineEdit(int16_t x, int16_t y, int16_t width, int16_t length, int16_t& cursorColumn,
              int16_t& offset, uint8_t focusColour, uint8_t normalColour, int16_t tabWidth,
              int16_t flags);

}  // namespace zk::ui
