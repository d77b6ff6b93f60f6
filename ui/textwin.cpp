// The text window manager: up to 16 stacked or tiled windows of 48 coloured lines.
#include "ui/textwin.h"

#include <algorithm>
#include <cmath>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/strings.h"
#include "platform/dos.h"
#include "ui/layer.h"

namespace zk::ui {

// Keeps a set of text windows in numbered slots, each with its own lines, colours, cursor row,
// scroll bar and stacking depth. Many calls act on the slot named by gDesktop.current, so a window
// is made current first and then filled, scrolled or drawn. TextWinSetup comes before the rest,
// because it frees old windows and sets the desktop bounds and slot limit. Overlap is produced by
// TextWinActivate, which repaints from the deepest window to the front one. Memory is also counted
// by hand, so each dos::MemoryTake needs its matching MemoryGive.
Desktop gDesktop;

namespace {

// Owns the windows; a null entry is a free slot. Slot numbers count from 0, while the number drawn
// on the frame is one higher.
std::array<std::unique_ptr<TextWindow>, kTextWinSlots> gSlots;

constexpr uint8_t kCloseGlyph = 254, kZoomedGlyph = 18, kZoomGlyph = 24;

bool ValidLine(int line) { return line >= 1 && line <= kTextWinLines; }

int16_t ColourOf(const TextWindow& w, int number) {
  switch (number) {
    case 1: return w.cursorColour;
    case 2: return w.markedColour;
    default: return w.normalColour;
  }
}

// Rows inside the frame: top 2 and bottom 12 give 9. The result may exceed the number of stored
// lines, so code that indexes lines checks that limit separately.
int Rows(const TextWindow& w) { return w.bottom - w.top - 1; }

// Memory is given back only when the line had text, so freeing an empty line again does not upset
// the count.
void FreeLineText(TextLine& line) {
  if (line.text) {
    line.text.reset();
    dos::MemoryGive(kTextWinLineBytes);
  }
}

void ClampCursor(TextWindow& w) {
  // At least 1, so that the cursor row stays a valid line number even in a window with no room
  // inside.
  const int rows = std::max(1, Rows(w));
  if (w.cursorRow > rows) w.cursorRow = static_cast<int16_t>(rows);
}

void Put(int column, int row, const std::string& text, int16_t colour) {
  WriteAt(static_cast<int16_t>(column), static_cast<int16_t>(row), text,
          static_cast<uint8_t>(colour));
}

void DrawPosition(const TextWindow& w) {
  if (!w.showPosition || !w.active) return;
  std::string text = IntToText(w.line, 3) + ":" + PadRight(std::to_string(w.column), 3);
  Put(w.left + 2, w.bottom, text, w.normalColour);
}

}  // namespace

TextWindow* TextWin(int slot) {
  if (slot < 0 || slot >= kTextWinSlots) return nullptr;
  return gSlots[static_cast<size_t>(slot)].get();
}

TextWindow* TextWinCurrent() { return TextWin(gDesktop.current); }

void TextWinSetup(int slotCount, int left, int top, int right, int bottom, bool autoTile) {
  TextWinFreeAll();
  // maxSlot is an index, not a count: 5 slots give 4, and a count of 0 still leaves one usable
  // slot.
  gDesktop.maxSlot = static_cast<int16_t>(std::clamp(slotCount - 1, 0, kTextWinSlots - 1));
  gDesktop.left = static_cast<int16_t>(left);
  gDesktop.top = static_cast<int16_t>(top);
  gDesktop.right = static_cast<int16_t>(right);
  gDesktop.bottom = static_cast<int16_t>(bottom);
  gDesktop.autoTile = autoTile;
  gDesktop.redrawNeeded = false;
  gDesktop.current = 0;
}

// Returns silently when slots or memory run out, leaving the current window as it was. On success
// the new window becomes current but is not painted; TextWinActivate brings it to the front.
void TextWinOpen(bool showPosition, const std::string& title, int left, int top, int right,
                 int bottom) {
  if (TextWinCount() > gDesktop.maxSlot || !EnoughMemory()) return;
  int slot = 0;
  while (slot <= gDesktop.maxSlot && gSlots[static_cast<size_t>(slot)]) ++slot;
  if (slot > gDesktop.maxSlot || !dos::MemoryTake(kTextWinBytes)) return;
  auto w = std::make_unique<TextWindow>();
  int16_t depth = 0;
  // Finds the lowest unused depth. The scan restarts after each hit because slots are not ordered
  // by depth: with depths 0, 1 and 3 in use it settles on 2.
  for (bool used = true; used;) {
    used = false;
    for (const auto& other : gSlots) {
      if (other && other->depth == depth) {
        used = true;
        ++depth;
        break;
      }
    }
  }
  w->depth = depth;
  w->title = title.substr(0, 80);
  w->showPosition = showPosition;
  w->normalColour = static_cast<int16_t>(ColourAttr(kRoleWork));
  w->cursorColour = static_cast<int16_t>(ColourAttr(kRoleCursor));
  w->markedColour = static_cast<int16_t>(ColourAttr(kRoleMarked));
  for (TextLine& line : w->lines) line.colour = line.savedColour = w->normalColour;
  ScrollBarInit(w->bar, w->normalColour);
  // The saved bounds start out equal to the real ones, so a restore without an earlier zoom
  // changes nothing.
  w->left = w->savedLeft = static_cast<int16_t>(left);
  w->top = w->savedTop = static_cast<int16_t>(top);
  w->right = w->savedRight = static_cast<int16_t>(right);
  w->bottom = w->savedBottom = static_cast<int16_t>(bottom);
  gSlots[static_cast<size_t>(slot)] = std::move(w);
  gDesktop.current = static_cast<int16_t>(slot);
}

int TextWinCount() {
  return static_cast<int>(
      std::count_if(gSlots.begin(), gSlots.end(), [](const auto& w) { return w != nullptr; }));
}

int TextWinRows() {
  const TextWindow* w = TextWinCurrent();
  return w ? Rows(*w) : 0;
}

// Stores text in the current window without drawing it; line -1 means the cursor row. Memory is
// charged only when the line first gets text, and later calls reuse that string.
void TextWinSetLine(int colourNumber, const std::string& text, int line, int indent) {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  if (line == -1) line = w->cursorRow;
  if (!ValidLine(line)) return;
  TextLine& l = w->lines[static_cast<size_t>(line - 1)];
  if (!l.text) {
    if (!EnoughMemory() || !dos::MemoryTake(kTextWinLineBytes)) return;
    l.text = std::make_unique<std::string>();
  }
  // The indent is a 1-based column: 5 puts four spaces in front, while 0 and 1 put none. Clamping
  // before the cast keeps a negative value from becoming a huge length.
  std::string value(static_cast<size_t>(std::clamp(indent - 1, 0, kTextWinLineMax)), ' ');
  value += text.substr(0, kTextWinLineMax);
  value.resize(std::min<size_t>(value.size(), kTextWinLineMax));
  *l.text = value;
  l.colour = l.savedColour = ColourOf(*w, colourNumber);
}

void TextWinSetLineColour(int slot, int line, int colourNumber) {
  TextWindow* w = TextWin(slot);
  if (w == nullptr || !ValidLine(line)) return;
  TextLine& l = w->lines[static_cast<size_t>(line - 1)];
  // Only one earlier colour is remembered, so a second call overwrites what the first one saved.
  l.savedColour = l.colour;
  l.colour = ColourOf(*w, colourNumber);
}

// Calls must alternate between on and off: a second on would save the cursor colour as the line's
// own. The bar has to be switched off before cursorRow changes, because off restores whichever row
// is current then.
void TextWinCursorBar(int slot, bool on) {
  TextWindow* w = TextWin(slot);
  if (w == nullptr || !ValidLine(w->cursorRow)) return;
  TextLine& l = w->lines[static_cast<size_t>(w->cursorRow - 1)];
  if (on) {
    l.savedColour = l.colour;
    l.colour = w->cursorColour;
  } else {
    l.colour = l.savedColour;
  }
  TextWinDrawLine(slot, w->cursorRow);
}

void TextWinDrawLine(int slot, int line) {
  const TextWindow* w = TextWin(slot);
  if (w == nullptr || line < 1 || line > Rows(*w) || !ValidLine(line)) return;
  const TextLine& l = w->lines[static_cast<size_t>(line - 1)];
  const int width = std::max(0, w->right - w->left - 1);
  const std::string text = l.text ? l.text->substr(0, static_cast<size_t>(width)) : std::string();
  // Padding to the full inner width wipes out what a longer text left behind.
  Put(w->left + 1, w->top + line, PadRight(text, width), l.colour);
}

void TextWinDrawLines() {
  const TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  for (int line = 1; line <= Rows(*w) && line <= kTextWinLines; ++line)
    TextWinDrawLine(gDesktop.current, line);
  if (w->active) TextWinScrollDraw();
}

void TextWinDraw() {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  // The frame goes first because the position, buttons, title and window number are all written
  // over its edges.
  DrawBox(w->left, w->top, w->right, w->bottom, static_cast<uint8_t>(w->normalColour), w->active,
          false);
  DrawPosition(*w);
  if (w->active && gMouse.present) {
    Put(w->left + 1, w->top, std::string("[") + static_cast<char>(kCloseGlyph) + "]",
        w->normalColour);
    Put(w->right - 3, w->top,
        std::string("[") + static_cast<char>(w->zoomed ? kZoomedGlyph : kZoomGlyph) + "]",
        w->normalColour);
  }
  // Leaves room for the buttons and the window number. With left 1 and right 40 the title gets 28
  // columns, 6 to 33, and the number stands at 35. TextWinZones uses the same formula, so change
  // both together.
  const int titleWidth = w->right - w->left - 11;
  if (!w->title.empty() && titleWidth > 0)
    Put(w->left + 5, w->top, ShortenPath(w->title, titleWidth), w->normalColour);
  Put(w->right - 5, w->top, std::to_string(gDesktop.current + 1), w->normalColour);
  TextWinDrawLines();
}

void TextWinScrollPlace() {
  TextWindow* w = TextWinCurrent();
  if (w != nullptr) ScrollBarPlace(w->bar, w->right, w->top + 1, w->right, w->bottom - 1);
}

void TextWinScrollDraw() {
  TextWinScrollPlace();
  const TextWindow* w = TextWinCurrent();
  if (w != nullptr) ScrollBarDraw(w->bar);
}

void TextWinScrollSet(int above, int below) {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  // The track length must be current before the counts are scaled to it.
  TextWinScrollPlace();
  ScrollBarSetPosition(w->bar, above, below);
}

// Brings a window to the front and repaints them all. TextWinDraw works on the current slot, so
// gDesktop.current is borrowed for each window in turn and set to the target last.
void TextWinActivate(int slot) {
  TextWindow* target = TextWin(slot);
  if (target == nullptr) return;
  for (auto& w : gSlots) {
    // Only windows in front of the target move back one, which keeps depths distinct: with depths
    // 0, 1 and 2, activating the last gives 1, 2 and 0.
    if (w && w->depth < target->depth) ++w->depth;
  }
  target->depth = 0;
  for (int depth = kTextWinSlots - 1; depth >= 1; --depth) {
    for (int s = 0; s < kTextWinSlots; ++s) {
      TextWindow* w = gSlots[static_cast<size_t>(s)].get();
      if (w == nullptr || w->depth != depth) continue;
      gDesktop.current = static_cast<int16_t>(s);
      w->active = false;
      TextWinDraw();
    }
  }
  gDesktop.current = static_cast<int16_t>(slot);
  target->active = true;
  TextWinDraw();
  gDesktop.redrawNeeded = false;
}

void TextWinNext() {
  const int span = gDesktop.maxSlot + 1;
  // The last step comes back to the current slot, so a lone window is simply activated again.
  for (int step = 1; step <= span; ++step) {
    const int slot = (gDesktop.current + step) % span;
    if (TextWin(slot) != nullptr) {
      TextWinActivate(slot);
      return;
    }
  }
}

void TextWinPrevious() {
  const int span = gDesktop.maxSlot + 1;
  for (int step = 1; step <= span; ++step) {
    // The remainder of a negative number is negative in C++, hence the added span: from slot 0
    // with 5 slots, -1 becomes 4.
    const int slot = ((gDesktop.current - step) % span + span) % span;
    if (TextWin(slot) != nullptr) {
      TextWinActivate(slot);
      return;
    }
  }
}

// Only looks up the slot and activates nothing. Returns the given slot when no other window is
// open.
int TextWinPreviousOpen(int slot) {
  const int span = gDesktop.maxSlot + 1;
  for (int step = 1; step < span; ++step) {
    const int prev = ((slot - step) % span + span) % span;
    if (TextWin(prev) != nullptr) return prev;
  }
  return slot;
}

bool TextWinActivateAt() {
  // A click inside the current window is its own, whatever lies hidden beneath it (a
  // zoomed window covers the others).
  if (const TextWindow* cur = TextWinCurrent();
      cur != nullptr && ClickInside(cur->left, cur->top, cur->right, cur->bottom)) {
    return false;
  }
  for (int s = 0; s < kTextWinSlots; ++s) {
    const TextWindow* w = TextWin(s);
    if (w == nullptr || s == gDesktop.current) continue;
    if (ClickInside(w->left, w->top, w->right, w->bottom)) {
      TextWinActivate(s);
      return true;
    }
  }
  return false;
}

int TextWinAt(int column, int row) {
  int found = -1;
  for (int s = 0; s < kTextWinSlots; ++s) {
    const TextWindow* w = TextWin(s);
    if (w == nullptr || column < w->left || column > w->right || row < w->top || row > w->bottom)
      continue;
    // The current window wins outright; otherwise the smallest depth does, being the window
    // painted last at that spot.
    if (s == gDesktop.current) return s;
    if (found < 0 || w->depth < TextWin(found)->depth) found = s;
  }
  return found;
}

void TextWinZoom(int mode) {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  TextWinActivate(gDesktop.current);
  if (mode == kZoomMax) {
    // Zooming a window that is already zoomed must not replace its saved bounds with those of the
    // desktop.
    if (!w->flag1 && !w->zoomed) {
      w->savedLeft = w->left;
      w->savedTop = w->top;
      w->savedRight = w->right;
      w->savedBottom = w->bottom;
    }
    w->left = gDesktop.left;
    w->top = gDesktop.top;
    w->right = gDesktop.right;
    w->bottom = gDesktop.bottom;
    w->zoomed = true;
  } else if (mode == kZoomRestore) {
    w->left = w->savedLeft;
    w->top = w->savedTop;
    w->right = w->savedRight;
    w->bottom = w->savedBottom;
    w->zoomed = false;
    // The old offset was scaled to the zoomed track, so the thumb is dropped until the position is
    // set again.
    w->bar.thumb = -1;
  }
  w->fullRedraw = -1;
  ClampCursor(*w);
  TextWinActivate(gDesktop.current);
  // Has to follow TextWinActivate, which clears this flag.
  gDesktop.redrawNeeded = true;
}

// Changes the windows' colours but not those stored in their lines, so existing text keeps its old
// colours until it is set or recoloured.
void TextWinRecolour() {
  for (int s = 0; s <= gDesktop.maxSlot; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw) continue;
    tw->normalColour = static_cast<int16_t>(ColourAttr(kRoleWork));
    tw->cursorColour = static_cast<int16_t>(ColourAttr(kRoleCursor));
    tw->markedColour = static_cast<int16_t>(ColourAttr(kRoleMarked));
    tw->bar.colour = tw->normalColour;  // the scroll bar keeps its own copy
  }
}

void TextWinTile() {
  const int n = TextWinCount();
  if (n == 0) return;
  // The grid has floor(sqrt(n)) rows and n / rows columns, rounded: 7 windows give 2 rows and 3.5,
  // rounded to 4 columns.
  const int rows = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n))));
  int columns = static_cast<int>(std::lround(static_cast<double>(n) / rows));
  // For 10 and 13 windows the rounding goes down and leaves a cell too few: 3 rows of 3 hold 9,
  // and 3 rows of 4 hold 12.
  if (n == 10) columns = 4;
  if (n == 13) columns = 5;
  const int cellW = (gDesktop.right - gDesktop.left + 1) / columns;
  const int cellH = (gDesktop.bottom - gDesktop.top + 1) / rows;
  int c = 1, r = 1, widest = 0;
  TextWindow* last = nullptr;
  for (auto& w : gSlots) {
    if (!w) continue;
    w->left = static_cast<int16_t>(cellW * (c - 1) + gDesktop.left);
    w->top = static_cast<int16_t>(cellH * (r - 1) + gDesktop.top);
    // The last column and row run to the desktop edge and absorb the division's remainder: 80
    // columns in three cells give widths 26, 26 and 28.
    w->right = static_cast<int16_t>(c == columns ? gDesktop.right : cellW * c + gDesktop.left - 1);
    w->bottom = static_cast<int16_t>(r == rows ? gDesktop.bottom : cellH * r + gDesktop.top - 1);
    w->fullRedraw = -1;
    // Every window, not only the current one, must keep its cursor bar inside.
    ClampCursor(*w);
    widest = std::max<int>(widest, w->right);
    last = w.get();
    if (++c > columns) {
      c = 1;
      if (++r > rows) r = 1;
    }
  }
  // Stretches the last window over the cells left empty in the bottom row, such as the eighth cell
  // when there are 7 windows.
  last->right = static_cast<int16_t>(widest);
  ClampCursor(*last);
  TextWinActivate(gDesktop.current);
}

// The only remaining window is never closed. Afterwards gDesktop.current still names the freed
// slot, so TextWinCurrent gives null until another window becomes current.
void TextWinClose() {
  if (TextWinCount() <= 1) return;
  TextWinFree(gDesktop.current);
  if (gDesktop.autoTile) TextWinTile();
  gDesktop.redrawNeeded = true;
}

bool TextWinLineUp() {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return false;
  if (w->cursorRow > 1) {
    --w->cursorRow;
    return true;
  }
  // Freed before the shift, since moving another line over it would destroy the text without
  // giving its memory back.
  FreeLineText(w->lines.back());
  std::move_backward(w->lines.begin(), w->lines.end() - 1, w->lines.end());
  w->lines.front() = TextLine{nullptr, w->normalColour, w->normalColour};
  return false;
}

bool TextWinLineDown() {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return false;
  if (w->cursorRow < Rows(*w)) {
    ++w->cursorRow;
    return true;
  }
  FreeLineText(w->lines.front());
  std::move(w->lines.begin() + 1, w->lines.end(), w->lines.begin());
  w->lines.back() = TextLine{nullptr, w->normalColour, w->normalColour};
  return false;
}

void TextWinFreeLine(int slot, int line) {
  TextWindow* w = TextWin(slot);
  if (w != nullptr && ValidLine(line)) FreeLineText(w->lines[static_cast<size_t>(line - 1)]);
}

void TextWinFree(int slot) {
  TextWindow* w = TextWin(slot);
  if (w == nullptr) return;
  // Lines go first, because destroying the window would release their strings without correcting
  // the memory count.
  for (TextLine& line : w->lines) FreeLineText(line);
  gSlots[static_cast<size_t>(slot)].reset();
  dos::MemoryGive(kTextWinBytes);
}

void TextWinFreeAll() {
  // Goes through every slot rather than stopping at maxSlot, so a new setup with fewer slots
  // leaves no window behind.
  for (int s = 0; s < kTextWinSlots; ++s) TextWinFree(s);
}

void TextWinZones(ZoneList& zones) {
  TextWindow* w = TextWinCurrent();
  if (w == nullptr) return;
  TextWinScrollPlace();
  ScrollBarZones(w->bar, zones);
  const int titleWidth = std::max(0, w->right - w->left - 11);
  const int titleLength = static_cast<int>(ShortenPath(w->title, titleWidth).size());
  if (titleLength > 0) {
    ZoneAdd(zones, static_cast<int16_t>(w->left + 5), w->top,
            static_cast<int16_t>(w->left + 4 + titleLength), w->top, kCtrlSpace);
  }
  ZoneAdd(zones, static_cast<int16_t>(w->left + 1), w->top, static_cast<int16_t>(w->left + 3),
          w->top, kCtrlF4);
  // The same button yields the restore key while the window is zoomed and the zoom key otherwise.
  ZoneAdd(zones, static_cast<int16_t>(w->right - 3), w->top, static_cast<int16_t>(w->right - 1),
          w->top, w->zoomed ? kAltF5 : kAltF10);
  // Covers the whole desktop and so overlaps the zones above; it is added after them.
  ZoneAdd(zones, gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom, 999);
}

}  // namespace zk::ui

namespace zk::ui {

// The file manager compacts its window table by moving windows down into free slots.
void TextWinMoveSlot(int from, int to) {
  if (from < 0 || to < 0 || from >= kTextWinSlots || to >= kTextWinSlots || from == to) return;
  auto& src = gSlots[static_cast<size_t>(from)];
  auto& dst = gSlots[static_cast<size_t>(to)];
  // An occupied target is refused, so a move never destroys a window. Ownership passes with the
  // pointer, which leaves TextWindow addresses and the memory count unchanged.
  if (!src || dst) return;
  dst = std::move(src);
  if (gDesktop.current == from) gDesktop.current = static_cast<int16_t>(to);
}

}  // namespace zk::ui
