// The line editor, word wrap, joins and the Enter split.
#include "editor/editing.h"

#include <algorithm>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/screen.h"
#include "base/state.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "editor/settings.h"
#include "ui/chartable.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

// Edits one line of text and moves text between neighbouring lines. LineEditor works on
// gEditBuffer until a key arrives that it cannot deal with inside the visible part of the line,
// and returns that key. WrapLine, JoinLines, JoinBackward and SplitLine work on the line records
// at w.current instead, so edited text has to be stored in its record before they run. A character
// that no longer fits travels in gOverflow from LineEditor to WrapLine. The functions that add or
// remove lines also keep the block's ends on lines that exist.
std::string gEditBuffer;
// 0 means none. LineEditor clears it on entry, and WrapLine adds it to the words it moves and
// clears it once the wrap is done.
uint8_t gOverflow = 0;

namespace {

bool IsBlank(char c) { return c == ' '; }

std::string TrimRightBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A string of blanks alone gives its full length.
int LeadingBlanks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[static_cast<size_t>(n)] == ' ') ++n;
  return n;
}

void ShowBuffer(int x, int y, int first, int width, uint8_t colour) {
  std::string shown;
  if (static_cast<size_t>(first - 1) < gEditBuffer.size()) {
    shown = gEditBuffer.substr(static_cast<size_t>(first - 1), static_cast<size_t>(width));
  }
  // Padded to the full width so that remains of a longer text are painted over; a first column
  // beyond the text gives a blank row.
  shown.resize(static_cast<size_t>(width), ' ');
  WriteAt(static_cast<int16_t>(x), static_cast<int16_t>(y), shown, colour);
}

}  // namespace

bool RefusedCharacter(int16_t key) { return key == 10 || key == 13 || key == 26; }

// Takes the text from gEditBuffer and leaves it there; column is 1-based and is updated. Scrolling
// is left to the caller: a move beyond columns F to F + W - 1 ends the edit and returns the key.
int16_t LineEditor(int16_t& column, const LineEditorFrame& frame) {
  const int L = frame.limit, F = frame.first, W = frame.width, T = frame.tabWidth;
  if (static_cast<int>(gEditBuffer.size()) > L) gEditBuffer.resize(static_cast<size_t>(L));
  column = static_cast<int16_t>(std::clamp<int>(column, 1, L + 1));
  gOverflow = 0;
  int16_t oldShape = 1;
  SetCursorShape(gCommon.insertMode ? 2 : 1, &oldShape);
  int16_t key = 0;
  // Whether blanks at the end are cut on leaving. Typing, Enter, Esc and Del beyond the text clear
  // it, and it is not set again during the call.
  bool trim = true;
  for (;;) {
    // Blanks fill the gap up to the cursor. The cases below count on at least column - 1
    // characters when they index, insert or erase just before the cursor.
    if (static_cast<int>(gEditBuffer.size()) < column - 1) {
      gEditBuffer.resize(static_cast<size_t>(column - 1), ' ');
    }
    ShowBuffer(frame.x, frame.y, F, W, frame.colour);
    SetCursorPos(static_cast<int16_t>(frame.x + column - F), static_cast<int16_t>(frame.y));
    Cur().column = column;
    ShowPosition();
    WaitKeyOrWheel();  // a notch ends the line's editing like a cursor key
    key = gKeyboard.lastKey;
    if (gKeyboard.pendingCommand != 0) break;  // a menu key or a user key
    if (key == kCtrlF1) {
      uint8_t under = column <= static_cast<int>(gEditBuffer.size())
                          ? static_cast<uint8_t>(gEditBuffer[static_cast<size_t>(column - 1)])
                          : ' ';
      // The chosen character goes on into the switch as if typed; 0 means that none was chosen.
      key = CharacterTable(under);
      gKeyboard.pendingCommand = 0;
      if (key == 0) continue;
    }
    int len = static_cast<int>(gEditBuffer.size());
    bool done = false;
    switch (key) {
      case kLeft:
        if (column == F) done = true;
        else --column;
        break;
      case kRight:
        // Column 256 is the place behind a full line of 255 characters, so the cursor goes no
        // further.
        if (column == F + W - 1 || column >= 256) {
          done = true;
        } else {
          ++column;
          if (column - 1 > len && column - 1 <= kLineMax) gEditBuffer.push_back(' ');
        }
        break;
      case kDel:
        if (column > len) {
          done = true;
          // Keeps the blanks between the text and the cursor, so that a join after this key can
          // begin at the cursor.
          trim = false;
        } else {
          gEditBuffer.erase(static_cast<size_t>(column - 1), 1);
        }
        break;
      case kHome:
        if (F != 1) done = true;
        column = 1;
        break;
      case kEnd:
        gEditBuffer = TrimRightBlanks(gEditBuffer);
        column = static_cast<int16_t>(gEditBuffer.size() + 1);
        if (column < F || column > F + W - 1) done = true;
        break;
      case kIns:
        gCommon.insertMode = !gCommon.insertMode;
        SetCursorShape(gCommon.insertMode ? 2 : 1);
        break;
      case kCtrlLeft: {
        if (column < 2) {
          done = true;
          break;
        }
        // Back over blanks, then over the word: in "ab  cd" column 5 leads to 1.
        int c = column;
        while (c > 1 && IsBlank(gEditBuffer[static_cast<size_t>(c - 2)])) --c;
        while (c > 1 && !IsBlank(gEditBuffer[static_cast<size_t>(c - 2)])) --c;
        column = static_cast<int16_t>(c);
        // Ending on a blank means there was no word to the left: in "  ab" column 3 leads to 1,
        // and the key goes to the caller.
        if (column < F ||
            (column <= len && IsBlank(gEditBuffer[static_cast<size_t>(column - 1)]))) {
          done = true;
        }
        break;
      }
      case kCtrlRight: {
        // Over the rest of the word, then over the blanks: in "ab  cd" column 1 leads to 5. Beyond
        // the last word the edit ends.
        int c = column;
        while (c <= len && !IsBlank(gEditBuffer[static_cast<size_t>(c - 1)])) ++c;
        while (c <= len && IsBlank(gEditBuffer[static_cast<size_t>(c - 1)])) ++c;
        column = static_cast<int16_t>(c);
        if (column > F + W - 1 || column > len) done = true;
        break;
      }
      case kBackspace:
        if (column == 1) {
          done = true;
          break;
        }
        if (column - 1 <= len) gEditBuffer.erase(static_cast<size_t>(column - 2), 1);
        --column;
        if (column < F) done = true;
        break;
      case kTab: {
        if (T <= 0) {
          done = true;
          break;
        }
        // Stops lie at the multiples of T: with T at 8, columns 1 to 7 go to 8 and column 8 goes
        // to 16, but not beyond L. Insert mode pushes the text along with blanks; overwrite mode
        // just moves the cursor.
        int target = std::min(T * (column / T + 1), L);
        if (gCommon.insertMode) {
          while (column < target && static_cast<int>(gEditBuffer.size()) < L) {
            gEditBuffer.insert(static_cast<size_t>(column - 1), 1, ' ');
            ++column;
          }
        } else if (target > column) {
          column = static_cast<int16_t>(target);
        }
        if (column > F + W - 1) done = true;
        break;
      }
      case kShiftTab:
        if (T <= 0) {
          done = true;
          break;
        }
        // The stop before the cursor: with T at 8, column 20 goes to 16, 16 to 8, and 8 to 1.
        column = static_cast<int16_t>(std::max(1, T * ((column - 1) / T)));
        if (column < F) done = true;
        break;
      case kCtrlE:
        if (column - 1 < len) gEditBuffer.resize(static_cast<size_t>(column - 1));
        break;
      case kEnter:
      case kEsc:
        done = true;
        trim = false;
        break;
      default:
        if (key >= 1 && key <= 255) {
          if (RefusedCharacter(key)) {
            // A stored line feed would split the line, a Ctrl+Z end the file at the next load.
            Beep();
            break;
          }
          char ch = static_cast<char>(key);
          if (gCommon.insertMode) {
            if (column >= 256) {
              gOverflow = static_cast<uint8_t>(ch);
            } else {
              gEditBuffer.insert(static_cast<size_t>(column - 1), 1, ch);
              // Inserting into a line of 255 characters pushes its last one out into gOverflow.
              // The typed character stays at the cursor, and the edit ends so that the line can be
              // wrapped.
              if (gEditBuffer.size() > static_cast<size_t>(kLineMax)) {
                gOverflow = static_cast<uint8_t>(gEditBuffer.back());
                gEditBuffer.pop_back();
              }
            }
          } else if (column >= 256) {
            gOverflow = static_cast<uint8_t>(ch);
          } else if (column - 1 < static_cast<int>(gEditBuffer.size())) {
            gEditBuffer[static_cast<size_t>(column - 1)] = ch;
          } else {
            gEditBuffer.push_back(ch);
          }
          if (column < 256) ++column;
          trim = false;
          if (static_cast<int>(gEditBuffer.size()) > L || gOverflow != 0 || column > F + W - 1 ||
              column > L + 1) {
            done = true;
          }
        } else {
          done = true;
        }
        break;
    }
    if (done) break;
  }
  if (trim && gKeyboard.pendingCommand == 0) gEditBuffer = TrimRightBlanks(gEditBuffer);
  // A menu or user key cuts the blanks at the end even after typing, when trim is false.
  if (gKeyboard.pendingCommand != 0) gEditBuffer = TrimRightBlanks(gEditBuffer);
  ShowBuffer(frame.x, frame.y, F, W, frame.colour);
  SetCursorShape(oldShape);
  return key;
}

// ---- Wrap, join, split ----------------------------------------------------------------

bool WrapLine(int margin, bool forced, bool joinNext) {
  WinState& w = Cur();
  Line* cur = w.current;
  std::string text = cur->text;
  const int M = margin;
  int p = 0;
  for (int i = std::min<int>(M, static_cast<int>(text.size())); i >= 1; --i) {
    if (text[static_cast<size_t>(i - 1)] == ' ') {
      p = i;
      break;
    }
  }
  std::string ovf = gOverflow ? std::string(1, static_cast<char>(gOverflow)) : std::string();
  Line* next = cur->next;
  int breakAt = 0;  // characters after this position leave the line
  int lead = 0;
  bool moved = false;
  // Rearranged, this says that the tail and the next line together are no longer than M. With M at
  // 20, 24 characters and p at 18, the tail is 6, so a next line of 14 is taken and one of 15 is
  // not.
  if (joinNext && next != w.head && !next->text.empty() && p > 0 &&
      p - static_cast<int>(text.size()) >= static_cast<int>(next->text.size()) - M) {
    std::string words = text.substr(static_cast<size_t>(p));
    lead = LeadingBlanks(next->text);
    // The words go behind the next line's own indentation, which is kept.
    std::string joined = next->text.substr(0, static_cast<size_t>(lead)) + words + ovf + " " +
                         next->text.substr(static_cast<size_t>(lead));
    joined = TrimRightBlanks(joined);
    // Words move only when the line they join stays within 255 characters.
    if (static_cast<int>(joined.size()) <= kLineMax) {
      next->text = joined;
      breakAt = p;
      moved = true;
    }
  }
  if (!moved) {
    // Without a blank to break at, an unforced wrap changes nothing, and gOverflow keeps its
    // character.
    if (p == 0 && !forced) return false;
    Line* fresh = NewLine();
    if (!fresh) {
      OutOfMemoryBox();
      return false;
    }
    // A forced wrap without a blank cuts the text hard after M characters.
    breakAt = p > 0 ? p : std::min<int>(M, static_cast<int>(text.size()));
    std::string rest = text.substr(static_cast<size_t>(breakAt)) + ovf;
    if (p == 0 && static_cast<int>(rest.size()) == 0) rest = ovf;
    if (gSettings.autoIndent && !gKeyboard.lastKeyPasted) {
      int want = LeadingBlanks(text);
      while (lead < want && static_cast<int>(rest.size()) + lead < std::min(M, kLineMax)) ++lead;
    }
    fresh->text = std::string(static_cast<size_t>(lead), ' ') + rest;
    if (fresh->text.size() > static_cast<size_t>(kLineMax)) fresh->text.resize(kLineMax);
    // When the block's last line is broken, its tail stays in the block and becomes the new end.
    if (cur->mark == kMarkBlock && w.blockEnd == cur) {
      fresh->mark = kMarkBlock;
      w.blockEnd = fresh;
    }
    DocInsertAfter(w, fresh, cur);
    next = fresh;
  }
  cur->text = TrimRightBlanks(text.substr(0, static_cast<size_t>(p > 0 ? p - 1 : breakAt)));
  gOverflow = 0;
  w.modified = true;
  // With the break at 11 and no indentation, column 14 becomes 1 + (14 - 12) = 3. A column at or
  // before the break leaves the cursor and w.current where they are.
  if (w.column > breakAt) {
    // The cursor follows its character into the next line.
    int col = lead + 1 + (w.column - (breakAt + 1));
    w.column = static_cast<int16_t>(std::clamp(col, 1, 256));
    LineDown(true);
  }
  return true;
}

// Moves whole words up from the next line while they fit the margin. With margin 20, "one two
// three" and a blank leave room for 6: from "four fives six" the first word moves, using 5 with
// its blank, and "fives" stays. False means that no word moved and no line was removed.
bool JoinLines(int margin) {
  WinState& w = Cur();
  Line* cur = w.current;
  Line* next = cur->next;
  if (next == w.head) return false;
  std::string a = cur->text;
  if (!a.empty() && a.back() != ' ') a.push_back(' ');
  const std::string& b = next->text;
  int avail = margin - static_cast<int>(a.size());
  int pos = LeadingBlanks(b);
  int taken = pos;  // start of what stays
  int used = 0;
  bool movedAny = false;
  std::string moved;
  while (pos < static_cast<int>(b.size())) {
    int end = pos;
    while (end < static_cast<int>(b.size()) && b[static_cast<size_t>(end)] != ' ') ++end;
    int wordLen = end - pos;
    if (used + wordLen > avail) break;
    int after = end;
    while (after < static_cast<int>(b.size()) && b[static_cast<size_t>(after)] == ' ') ++after;
    moved += b.substr(static_cast<size_t>(pos), static_cast<size_t>(after - pos));
    used += after - pos;
    pos = after;
    taken = after;
    movedAny = true;
  }
  // Copied out before next->text is assigned, because b refers to that same string.
  std::string rest = b.substr(static_cast<size_t>(taken));
  cur->text = TrimRightBlanks(a + moved);
  if (cur->text.size() > static_cast<size_t>(kLineMax)) cur->text.resize(kLineMax);
  bool restEmpty = TrimRightBlanks(rest).empty();
  // If no word fitted, the next line keeps its indentation and loses just the blanks at its end.
  if (movedAny) next->text = TrimRightBlanks(rest);
  else next->text = TrimRightBlanks(next->text);
  if (restEmpty || next->text.empty()) {
    // The block's ends are moved off the line before it is removed. A start without a marked line
    // after it becomes null, which BlockValid and ExtendBlock test for.
    if (w.blockEnd == next) w.blockEnd = cur;
    if (w.blockStart == next) {
      w.blockStart = next->next != w.head && next->next->mark == kMarkBlock ? next->next : nullptr;
    }
    DocRemove(w, next);
    movedAny = true;
  }
  w.modified = true;
  return movedAny;
}

// Joins the current line to the one above and puts the cursor at the seam; on the first line
// nothing happens.
void JoinBackward(int margin) {
  WinState& w = Cur();
  if (w.current->prev == w.head) return;
  LineUp(true);
  int prevLen = static_cast<int>(w.current->text.size());
  bool blankAdded = prevLen > 0 && w.current->text.back() != ' ';
  w.column = static_cast<int16_t>(prevLen + 1);
  std::string before = w.current->text;
  JoinLines(margin);
  // JoinLines puts a blank between the lines, which is not wanted here: "ab" and "cd" first give
  // "ab cd", then "abcd" with the cursor at column 3. The size test makes sure that something came
  // up and that the index exists.
  if (blankAdded && w.current->text.size() > before.size() &&
      w.current->text[static_cast<size_t>(prevLen)] == ' ') {
    w.current->text.erase(static_cast<size_t>(prevLen), 1);
  }
}

bool SplitLine() {
  WinState& w = Cur();
  // The record is obtained before the text is touched, so a failure leaves the line whole.
  Line* fresh = NewLine();
  if (!fresh) {
    OutOfMemoryBox();
    return false;
  }
  Line* cur = w.current;
  // A cursor beyond the end of the text gives an empty new line.
  size_t at = std::min<size_t>(static_cast<size_t>(w.column - 1), cur->text.size());
  std::string rest = cur->text.substr(at);
  cur->text.resize(at);
  int lead = 0;
  if (gSettings.autoIndent && !gKeyboard.lastKeyPasted) {
    // Measured on the part left of the cursor. Splitting "    abc def" at column 9 gives "    def"
    // with the cursor at 5. A split inside the indentation, at column 3, adds 2 blanks to the 2
    // that move down, so the text keeps its column.
    int want = LeadingBlanks(cur->text);
    // Indentation only while the new line stays within 255 characters.
    lead = std::min<int>(want, kLineMax - static_cast<int>(rest.size()));
    lead = std::max(0, lead);
  }
  fresh->text = std::string(static_cast<size_t>(lead), ' ') + rest;
  // Splitting the block's last line keeps both halves in the block.
  if (cur->mark == kMarkBlock && w.blockEnd == cur) {
    fresh->mark = kMarkBlock;
    w.blockEnd = fresh;
  }
  DocInsertAfter(w, fresh, cur);
  w.column = static_cast<int16_t>(lead + 1);
  w.modified = true;
  LineDown(false);
  return true;
}

}  // namespace zk::editor
