// Window state, documents of the window slots, and drawing them through the text windows.
#include <algorithm>

#include "base/colours.h"
#include "base/screen.h"
#include "base/strings.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "ui/textwin.h"

namespace zk::editor {

// Keeps one document state per window slot and turns the stretch of lines around the cursor into
// rows of that slot's text window. Most functions work on the slot in gDesktop.current, so drawing
// another window means switching that global for a moment. Moving by a line changes the line
// pointer, the line number and the cursor row together, and scrolls only when the row is at the
// window's edge. The lines form a ring through a head node, so reaching w.head means having run
// off either end.
std::array<WinState, kSlots> gWins;

namespace {

// Rows a window is filled with, whatever its height: the manager keeps 48 line slots.
constexpr int kFillRows = kTextWinLines - 1;

// The two frame rows are left out: top 2 and bottom 12 give 9 rows. The minimum of 1 keeps the
// clamp in FillRows valid for a very flat window.
int RowsOf(const TextWindow* tw) { return std::max(1, tw->bottom - tw->top - 1); }

std::string Visible(const std::string& text, int first) {
  // Columns count from 1. A text of 10 characters scrolled to column 12 has nothing to show, and
  // substr would throw for a start beyond the end.
  if (static_cast<size_t>(first - 1) >= text.size()) return std::string();
  return text.substr(static_cast<size_t>(first - 1), kTextWinLineMax);
}

// Runs f with another slot made current for the window manager's calls.
template <typename F>
void WithSlot(int slot, F f) {
  // Cur() takes its slot from this global, so it is swapped around f and put back; a change f
  // makes to it is lost.
  int16_t kept = gDesktop.current;
  gDesktop.current = static_cast<int16_t>(slot);
  f();
  gDesktop.current = kept;
}

void FillRows(int row) {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  if (!tw || !w.head) return;
  int rows = RowsOf(tw);
  if (row < 0) row = tw->cursorRow;
  row = std::clamp(row, 1, rows);
  Line* top = w.current;
  int above = 0;
  while (above < row - 1 && top->prev != w.head) {
    top = top->prev;
    ++above;
  }
  tw->cursorRow = static_cast<int16_t>(above + 1);
  Line* l = top;
  // Slots past the last line are blanked, or text from an earlier fill would remain in them.
  for (int r = 1; r <= kFillRows; ++r) {
    if (l != w.head) {
      TextWinSetLine(l->mark == kMarkBlock ? 2 : 0, Visible(l->text, w.firstColumn), r, 1);
      l = l->next;
    } else {
      TextWinSetLine(0, "", r, 1);
    }
  }
}

}  // namespace

int CurrentSlot() { return gDesktop.current; }
WinState& Cur() {
  return gWins[static_cast<size_t>(std::clamp<int>(gDesktop.current, 0, kSlots - 1))];
}
TextWindow* CurWin() { return TextWinCurrent(); }

void NewDocument() {
  WinState& w = Cur();
  if (!w.head) w.head = NewHead();
  FreeLines(w.head);
  w.lineCount = 0;
  // A new document holds one line rather than none, because w.current must point to a real line
  // for drawing and movement.
  Line* l = NewLineForced();
  InsertAfter(l, w.head);
  w.lineCount = 1;
  w.current = l;
  w.blockStart = nullptr;
  w.blockEnd = w.head;
  w.firstColumn = 1;
  w.column = 1;
  w.mode = 0;
  w.modified = false;
  w.lineNumber = 1;
  w.incomplete = Incomplete::No;
  w.lfOnly = false;
  w.stamped = false;
}

bool DocumentEmpty(const WinState& w) {
  // In a ring, the head's two neighbours are the same only with one line or none, so this means a
  // single line without text.
  return w.head->next == w.head->prev && w.head->next->text.empty();
}

int32_t LineCount(const WinState& w) { return w.lineCount; }

void DocInsertAfter(WinState& w, Line* line, Line* after) {
  InsertAfter(line, after);
  ++w.lineCount;
}

void DocRemove(WinState& w, Line* line) {
  // Neither w.current nor the block ends are adjusted here; the caller must move them off the line
  // first.
  Unlink(line);
  FreeLine(line);
  --w.lineCount;
}

Line* LastLine(const WinState& w) { return w.head->prev; }

void Redraw(int row) {
  TextWindow* tw = CurWin();
  if (!tw) return;
  FillRows(row);
  TextWinDrawLines();
  ShowPosition();
}

void RedrawLine() {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  if (!tw) return;
  TextWinSetLine(w.current->mark == kMarkBlock ? 2 : 0, Visible(w.current->text, w.firstColumn), -1,
                 1);
  TextWinDrawLine(gDesktop.current, tw->cursorRow);
}

void ShowPosition() {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  if (!tw) return;
  tw->line = w.lineNumber;
  tw->column = w.column;
  int32_t above = w.lineNumber - 1;
  int32_t below = std::max<int32_t>(0, w.lineCount - w.lineNumber);
  TextWinScrollSet(static_cast<int>(above), static_cast<int>(below));
  TextWinScrollDraw();
  if (tw->showPosition && tw->active) {
    WriteAt(static_cast<int16_t>(tw->left + 2), tw->bottom,
            IntToText(w.lineNumber, 3) + ":" + PadRight(std::to_string(w.column), 3),
            static_cast<uint8_t>(tw->normalColour));
  }
}

void RedrawSlot(int slot) {
  if (!TextWin(slot)) return;
  WithSlot(slot, [] {
    FillRows(-1);
    TextWinDrawLines();
  });
}

void RedrawAll() {
  int current = gDesktop.current;
  for (int s = 0; s < kSlots; ++s) {
    // The rows of all open windows are refilled before TextWinActivate is called, so nothing it
    // paints comes from old text.
    if (TextWin(s) && s != current) WithSlot(s, [] { FillRows(-1); });
  }
  if (TextWin(current)) {
    FillRows(-1);
    TextWinActivate(current);
    ShowPosition();
  }
}

bool LineUp(bool redraw) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (w.current->prev == w.head) return false;
  w.current = w.current->prev;
  --w.lineNumber;
  // While the row can still move, the text stays where it is. At the top row the document scrolls
  // instead; with redraw false the caller has to draw, and the position display is left to it as
  // well.
  if (tw->cursorRow > 1) {
    --tw->cursorRow;
  } else if (redraw) {
    Redraw(1);
  }
  return true;
}

bool LineDown(bool redraw) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (w.current->next == w.head) return false;
  w.current = w.current->next;
  ++w.lineNumber;
  if (tw->cursorRow < RowsOf(tw)) {
    ++tw->cursorRow;
  } else if (redraw) {
    // The cursor line stays on the bottom row, so the text moves up by one.
    Redraw(RowsOf(tw));
  }
  return true;
}

}  // namespace zk::editor
