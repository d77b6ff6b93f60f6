// The single-line text editor of the dialog fields.
#include "ui/lineedit.h"

#include <algorithm>

#include "base/keyboard.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "ui/chartable.h"
#include "ui/form.h"
#include "ui/layer.h"

namespace zk::ui {

// Edits one line of text on the screen until a key ends it. The caller puts the text into
// gEditBuffer, LineEdit works on a private copy in an Edit, and the trimmed result goes back into
// the same buffer. Each pass scrolls to the cursor, draws, waits for a key and lets ActOn change
// the text or set done. The ending key stays in gKeyboard.lastKey, where the caller can see why
// the edit stopped.
std::string gEditBuffer;

namespace {

// width is what the screen shows, length what the text may hold: a longer text scrolls
// sideways inside its columns, offset characters hidden on the left.
struct Edit {
  std::string buf;
  int width = 1;
  int length = 1;
  int offset = 0;
  int cursor = 1;  // 1-based, in the text
  bool done = false;
};

// Columns outside the text read as blanks, so the word moves can look past its end.
uint8_t CharAtCursor(const Edit& e, int column) {
  return column >= 1 && column <= static_cast<int>(e.buf.size())
             ? static_cast<uint8_t>(e.buf[column - 1])
             : ' ';
}

void PadTo(Edit& e, int length) {
  if (static_cast<int>(e.buf.size()) < length) e.buf.resize(length, ' ');
}

// Scrolls no further than needed: at width 5 and offset 0, cursor 8 gives offset 3, which shows
// characters 4 to 8. The clamp also corrects an offset from the caller that is out of range.
void FollowCursor(Edit& e) {
  if (e.cursor - 1 < e.offset) e.offset = e.cursor - 1;
  if (e.cursor > e.offset + e.width) e.offset = e.cursor - e.width;
  e.offset = std::clamp(e.offset, 0, std::max(e.length - e.width, 0));
}

void Draw(const Edit& e, int16_t x, int16_t y, uint8_t attr, int16_t flags) {
  // The offset can lie beyond the text once trailing blanks are trimmed, and substr would throw
  // there.
  std::string shown =
      e.offset < static_cast<int>(e.buf.size()) ? e.buf.substr(e.offset, e.width) : "";
  // Masking comes before the padding, so the stars cover the characters of the text and not the
  // empty columns.
  if (flags & kFieldHidden) shown.assign(shown.size(), '*');
  shown.resize(e.width, ' ');
  if (flags & kFieldBrackets) {
    WriteAt(static_cast<int16_t>(x - 1), y, "[" + shown + "]", attr);
  } else {
    WriteAt(x, y, shown, attr);
  }
}

// Skips blanks, then goes to the start of the word: in "ab cd" the cursor moves from 6 to 4. At
// column 1, or with just blanks before it, the edit ends.
void WordLeft(Edit& e) {
  if (e.cursor == 1) {
    e.done = true;
    return;
  }
  int p = e.cursor - 1;
  while (p > 1 && CharAtCursor(e, p) == ' ') --p;
  while (p > 1 && CharAtCursor(e, p - 1) != ' ') --p;
  e.cursor = p;
  if (p == 1 && CharAtCursor(e, 1) == ' ') e.done = true;
}

// In "ab cd" the cursor goes from 1 to 4. From 4 there is no further word, so the edit ends.
void WordRight(Edit& e) {
  const int len = static_cast<int>(e.buf.size());
  int p = e.cursor;
  while (p <= len && CharAtCursor(e, p) != ' ') ++p;
  while (p <= len && CharAtCursor(e, p) == ' ') ++p;
  if (p >= len + 1) e.done = true;
  e.cursor = std::min(p, e.length);
}

void TypeChar(Edit& e, uint8_t ch, int16_t flags) {
  if ((flags & kFieldDigits) && (ch < '0' || ch > '9')) return;
  // The cursor may stand beyond the text, and inserting needs the columns before it to exist.
  PadTo(e, e.cursor - 1);
  if (gCommon.insertMode) {
    e.buf.insert(e.buf.begin() + (e.cursor - 1), static_cast<char>(ch));
    // Inserting into a full text pushes its last character out: typing X at column 2 of "abcde"
    // with length 5 gives "aXbcd".
    if (static_cast<int>(e.buf.size()) > e.length) e.buf.resize(e.length);
  } else if (e.cursor <= static_cast<int>(e.buf.size())) {
    e.buf[e.cursor - 1] = static_cast<char>(ch);
  } else {
    e.buf += static_cast<char>(ch);
  }
  // A character typed in the last column ends the edit. The form sees a printable key in lastKey
  // and moves on to the next field.
  if (++e.cursor > e.length) {
    e.cursor = e.length;
    e.done = true;
  }
}

void ActOn(Edit& e, int16_t key, int16_t tabWidth, int16_t flags) {
  const int len = static_cast<int>(e.buf.size());
  switch (key) {
    case kLeft:
      if (e.cursor == 1) e.done = true;
      else --e.cursor;
      return;
    case kRight:
      if (e.cursor < e.length) ++e.cursor;
      PadTo(e, e.cursor - 1);
      return;
    case kHome: e.cursor = 1; return;
    case kEnd:
      // Drops the blanks that Right or Tab padded in, so End goes just behind the last visible
      // character, or onto it when the text is full.
      e.buf = TrimRight(e.buf);
      e.cursor = std::min(static_cast<int>(e.buf.size()) + 1, e.length);
      return;
    case kIns: gCommon.insertMode = !gCommon.insertMode; return;
    case kDel:
      if (e.cursor > len) e.done = true;
      else e.buf.erase(e.cursor - 1, 1);
      return;
    case kBackspace:
      if (e.cursor == 1) {
        e.done = true;
      } else {
        if (e.cursor - 2 < len) e.buf.erase(e.cursor - 2, 1);
        --e.cursor;
      }
      return;
    case kCtrlLeft: WordLeft(e); return;
    case kCtrlRight: WordRight(e); return;
    case kTab:
      if (tabWidth <= 0) {
        e.done = true;
        return;
      }
      // Goes to the next multiple of the tab width: at width 8, column 3 goes to 8 and column 8 to
      // 16, but never past the length.
      e.cursor = std::min(tabWidth * (e.cursor / tabWidth + 1), e.length);
      PadTo(e, e.cursor - 1);
      return;
    case kShiftTab:
      if (tabWidth <= 0) {
        e.done = true;
        return;
      }
      e.cursor = std::max(tabWidth * ((e.cursor - 1) / tabWidth), 1);
      return;
    case kEnter:
    case kCtrlEnter:
    case kEsc: e.done = true; return;
    default: break;
  }
  // Keys outside 1 to 255, such as Alt letters and the form's click codes, end the edit so that
  // the caller can act on them.
  if (key < 1 || key >= 256) {
    e.done = true;
    return;
  }
  TypeChar(e, static_cast<uint8_t>(key), flags);
}

}  // namespace

// For text no longer than its columns: with length equal to width the offset stays 0, so it need
// not be returned.
void LineEdit(int16_t x, int16_t y, int16_t width, int16_t& cursorColumn, uint8_t focusColour,
              uint8_t normalColour, int16_t tabWidth, int16_t flags) {
  int16_t offset = 0;
  LineEdit(x, y, width, width, cursorColumn, offset, focusColour, normalColour, tabWidth, flags);
}

void LineEdit(int16_t x, int16_t y, int16_t width, int16_t length, int16_t& cursorColumn,
              int16_t& offset, uint8_t focusColour, uint8_t normalColour, int16_t tabWidth,
              int16_t flags) {
  Edit e;
  e.width = std::clamp<int>(width, 1, kEditBufferMax);
  e.length = std::clamp<int>(length, e.width, kEditBufferMax);
  e.buf = gEditBuffer.substr(0, kEditBufferMax);
  e.cursor = std::clamp<int>(cursorColumn, 1, e.length);
  e.offset = offset;
  PadTo(e, e.cursor - 1);
  int16_t oldShape = 0;
  bool first = true;
  while (!e.done) {
    // The old shape is fetched on the first pass alone; later passes would fetch the shape set
    // here, and the caller's could not be restored.
    SetCursorShape(gCommon.insertMode ? 2 : 1, first ? &oldShape : nullptr);
    first = false;
    if (static_cast<int>(e.buf.size()) > e.length) e.buf.resize(e.length);
    FollowCursor(e);
    Draw(e, x, y, focusColour, flags);
    SetCursorPos(static_cast<int16_t>(x + e.cursor - 1 - e.offset), y);
    WaitKey();
    // The character picked from the table replaces the key, so it is handled as if typed.
    if (gKeyboard.lastKey == kCtrlF1) gKeyboard.lastKey = CharacterTable(CharAtCursor(e, e.cursor));
    ActOn(e, gKeyboard.lastKey, tabWidth, flags);
  }
  // The cursor is not moved back with the trimmed text. If the caller resumes there, PadTo
  // restores the missing blanks.
  e.buf = TrimRight(e.buf);
  if (flags & kFieldUpper) e.buf = UpperString(e.buf);
  gEditBuffer = e.buf;
  cursorColumn = static_cast<int16_t>(e.cursor);
  FollowCursor(e);
  offset = static_cast<int16_t>(e.offset);
  Draw(e, x, y, normalColour, flags);
  SetCursorShape(oldShape);
}

}  // namespace zk::ui
