// File windows: reading, sorting, marking, drawing and moving through directories.
#include "filer/windows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/colours.h"
#include "base/datetime.h"
#include "base/dosfile.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/keybars.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "platform/dos.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "filer/layer.h"

namespace zk::filer {

// One record per slot, matching the text window of the same number; the two must move together, as
// CompactWindows does. WindowsInit creates the records, and Win and CurrentWin dereference them
// unchecked, so it has to run first.
std::array<std::unique_ptr<WinRecord>, kSlots> gWins;

namespace {

std::string gSearch;  // quick-search text, upper case, at most 12
// While this is set the search row stands in place of the status row, and UpdateMarkedStatus
// leaves the screen alone.
bool gSearchActive = false;

// The rows inside the frame: top 2 and bottom 23 leave 23 - 2 - 1 = 20. Top 2 and bottom 3 leave
// 0, which is why callers that need a row to work with take at least 1.
int RowsOf(const TextWindow* tw) { return tw->bottom - tw->top - 1; }

// Runs fn with slot as the text window manager's current window, whose lines the
// line operations act on.
template <typename Fn>
void WithSlot(int slot, Fn fn) {
  // The former current slot is put back afterwards, so a change of gDesktop.current inside fn does
  // not last.
  int saved = gDesktop.current;
  gDesktop.current = static_cast<int16_t>(slot);
  fn();
  gDesktop.current = static_cast<int16_t>(saved);
}

// Two digits with a leading zero, written straight into the field.
void PutTwo(char* s, int v) {
  v %= 100;
  s[0] = static_cast<char>('0' + v / 10);
  s[1] = static_cast<char>('0' + v % 10);
}

// Turns a directory search result into the texts a line is drawn from, plus a key for comparing
// dates. The texts are made once here, so LineText only has to join them.
void FillFromFind(Entry& e, const dos::FindEntry& f, bool directory) {
  SetEntryName(e, f.name);
  e.attr = f.attr;
  char attr[4] = {'-', '-', '-', '-'};
  if (f.attr & dos::kAttrReadOnly) attr[0] = 'R';
  if (f.attr & dos::kAttrHidden) attr[1] = 'H';
  if (f.attr & dos::kAttrSystem) attr[2] = 'S';
  if (f.attr & dos::kAttrArchive) attr[3] = 'A';
  e.attrText.assign(std::string_view(attr, 4));
  e.size = directory ? 0 : f.size;
  if (directory) e.sizeText = "  <DIR>";
  else e.sizeText = SizeText(f.size);
  // DOS packs a date as years since 1980, month and day in 7, 4 and 5 bits. 7788 is 15, 3 and 12:
  // 12 March 1995. The time 19392 is 9:30; its seconds are not used.
  int year = 1980 + (f.date >> 9), month = (f.date >> 5) & 15, day = f.date & 31;
  int hour = f.time >> 11, minute = (f.time >> 5) & 63;
  char key[12];
  PutTwo(key, year / 100);
  PutTwo(key + 2, year);
  PutTwo(key + 4, month);
  PutTwo(key + 6, day);
  PutTwo(key + 8, hour);
  PutTwo(key + 10, minute);
  // Year, month, day, hour and minute at fixed width, so comparing the text compares the times:
  // "199503120930". The date field takes "950312" out of it and the time field "0930".
  e.sortKey.assign(std::string_view(key, 12));
  e.date.assign(std::string_view(key + 2, 6));
  e.time.assign(std::string_view(key + 8, 4));
}

// How many optional columns fit, from 0 to 3. An inner width of 30 gives 1, 35 gives 2 and the 78
// of a full-width window gives 3.
int WidthClass(const TextWindow* tw) {
  int w = tw->right - tw->left - 1;
  return (w > 21) + (w > 31) + (w > 37);
}

// Name, extension and mark are in the line at any width; size, date, then time with attributes
// join as the class rises.
std::string LineText(const Entry& e, int cls) {
  std::string t = PadRight(e.name, 9) + PadRight(e.ext, 3) + static_cast<char>(e.Mark());
  if (cls >= 1) t += e.sizeText;
  if (cls >= 2) t += " " + FormatDateTime(e.date, false);
  // The stored time has no seconds, so "00" is added to give six digits like the date.
  if (cls >= 3) t += "  " + FormatDateTime(e.time + "00", true) + "  " + e.attrText;
  return t;
}

// The entry on the window's first row when the current one is on the given row: row - 1 steps
// back, fewer when the list starts sooner.
Entry* TopEntry(WinRecord& w, int row) {
  Entry* e = w.current;
  for (int i = 1; i < row && e->prev != &w.list.head; ++i) e = e->prev;
  return e;
}

// Directories: attribute exactly 16 and not "."; files: no directory bit.
bool TakenInPass(const dos::FindEntry& f, int pass) {
  // The exact comparison leaves a directory with a further bit, such as hidden, out of both
  // passes. ".." is taken, and EnterDirectory needs it to go up.
  if (pass == 1) return f.attr == dos::kAttrDirectory && f.name != ".";
  return (f.attr & dos::kAttrDirectory) == 0;
}

// Inserts a new entry after where; false when memory ran short (nothing inserted).
Entry* AddEntry(WinRecord& w, Entry* where, const dos::FindEntry& f, bool directory) {
  if (!EnoughMemory()) return nullptr;
  auto e = std::make_unique<Entry>();
  FillFromFind(*e, f, directory);
  Entry* raw = e.get();
  return w.list.InsertAfter(where, std::move(e)) ? raw : nullptr;
}

// One reading pass: each taken entry goes after the current one and becomes current.
bool ReadPass(WinRecord& w, const std::string& path, uint8_t attr, int pass) {
  dos::FindState st;
  dos::FindEntry f;
  for (int rc = dos::FindFirst(path + "*.*", attr, st, f); rc == dos::kOk;
       rc = dos::FindNext(st, f)) {
    if (!TakenInPass(f, pass)) continue;
    Entry* e = AddEntry(w, w.current, f, pass == 1);
    // What was read before memory ran short stays in the list; the caller decides what to do with
    // it.
    if (!e) return false;
    w.current = e;
  }
  return true;
}

// Both passes' entries from one search: directories after the last directory, files at
// the end.
bool ReadOnePass(WinRecord& w, const std::string& path, uint8_t filter) {
  // Gives the order of two passes from one search: a file, directory D1, another file and
  // directory D2 end up as D1, D2 and then the two files in the order found.
  dos::FindState st;
  dos::FindEntry first;
  // Starting at the head puts the first directory at the front, even when files were read before
  // it.
  Entry* lastDir = &w.list.head;
  // The search's own list, read in place: a big directory's names are not copied once more.
  if (dos::FindFirst(path + "*.*", filter | dos::kAttrDirectory, st, first) != dos::kOk)
    st.matches.clear();
  for (const dos::FindEntry& f : st.matches) {
    if (TakenInPass(f, 1)) {
      Entry* e = AddEntry(w, lastDir, f, true);
      if (!e) return false;
      lastDir = e;
    } else if (TakenInPass(f, 2)) {
      if (!AddEntry(w, w.list.Last(), f, false)) return false;
    }
  }
  w.current = w.list.Last();
  return true;
}

bool HasParentEntry(const WinRecord& w) {
  for (const Entry* e = w.list.head.next; e != &w.list.head; e = e->next) {
    if (e->name == ".." && e->IsDirectory()) return true;
  }
  return false;
}

}  // namespace

// May run again: existing records are kept and emptied. A current entry equal to the list head is
// the sign for no entry, which the other functions test before they use it.
void WindowsInit(int screenRows) {
  TextWinSetup(kSlots, 1, 2, 80, screenRows - 2, true);
  for (auto& w : gWins) {
    if (!w) w = std::make_unique<WinRecord>();
    w->list.Clear();
    w->kind = kNoWindow;
    w->current = &w->list.head;
  }
}

// The records themselves stay, so Win still has something to return.
void WindowsFree() {
  for (auto& w : gWins) {
    if (!w) continue;
    w->list.Clear();
    w->current = &w->list.head;
  }
}

int CurrentSlot() { return gDesktop.current; }
WinRecord& Win(int slot) { return *gWins[slot]; }
WinRecord& CurrentWin() { return *gWins[gDesktop.current]; }

// Finds a record again after slots may have shifted; -1 when it is in no slot.
int SlotOf(const WinRecord* w) {
  for (int s = 0; s < kSlots; ++s) {
    if (gWins[s].get() == w) return s;
  }
  return -1;
}

// The window title doubles as the path. For a file window it ends in a backslash, so a file name
// can be appended directly.
std::string WindowPath(int slot) {
  TextWindow* tw = TextWin(slot);
  return tw ? tw->title : std::string();
}

int OpenWindowCount() { return TextWinCount(); }

// The comparison is exact, so a path in other letter case counts as not shown.
int SlotShowing(const std::string& path) {
  for (int s = 0; s < kSlots; ++s) {
    if (TextWin(s) && Win(s).kind != kNoWindow && TextWin(s)->title == path) return s;
  }
  return -1;
}

// The place of an entry, counted from 0; -1 for the head or an entry not in this list. The first
// and last are answered at once, others from the remembered place, and a full walk is the last
// resort.
int IndexOf(const WinRecord& w, const Entry* e) {
  const Entry* head = &w.list.head;
  if (e == head || w.list.Empty()) return -1;
  // The answer is stored with the list's change count. Once the list has changed, the counts
  // differ and the remembered entry is not used, as it may be gone.
  auto remember = [&](int i) {
    w.knownEntry = e;
    w.knownIndex = i;
    w.knownChanges = w.list.Changes();
    return i;
  };
  if (e == head->next) return remember(0);
  if (e == head->prev) return remember(static_cast<int>(w.list.Count()) - 1);
  // Out from the remembered entry both ways; a key moves a page at most.
  if (w.knownEntry && w.knownChanges == w.list.Changes()) {
    constexpr int kNear = 4096;
    const Entry* ahead = w.knownEntry;
    const Entry* behind = w.knownEntry;
    // With index 40 remembered and the wanted entry 19 further on, step 19 meets it and returns
    // 59. A side that reaches the head waits there; after 4096 steps the full walk takes over.
    for (int step = 0; step <= kNear && (ahead != head || behind != head); ++step) {
      if (ahead == e) return remember(w.knownIndex + step);
      if (behind == e) return remember(w.knownIndex - step);
      if (ahead != head) ahead = ahead->next;
      if (behind != head) behind = behind->prev;
    }
  }
  int i = 0;
  for (const Entry* x = head->next; x != head; x = x->next, ++i) {
    if (x == e) return remember(i);
  }
  return -1;
}

int NewWindow(const std::string& title, int16_t kind, int16_t viewerMode) {
  int before = TextWinCount();
  TextWinOpen(true, title, gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
  // An unchanged count is how a failed opening shows.
  if (TextWinCount() == before) {
    OutOfMemoryBox();
    return -1;
  }
  // The new window is now the current one, so its slot is the current slot. The record may hold an
  // earlier window's entries and is emptied first.
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  w.list.Clear();
  w.current = &w.list.head;
  w.kind = kind;
  w.viewerMode = viewerMode;
  TextWinTile();
  return slot;
}

bool OpenFileWindow(const std::string& path, int limit, bool read, bool sort, bool filter) {
  if (path.empty()) return false;  // the tree window's directory comes with tree windows
  int shown = SlotShowing(path);
  // A directory already on show is only activated, not read again.
  if (shown >= 0) {
    TextWinActivate(shown);
    return true;
  }
  // The count is taken before the new window opens, so a limit of 8 still lets a ninth one open.
  if (TextWinCount() > limit) return false;
  int slot = NewWindow(path, kFileWin, 0);
  if (slot < 0) return false;
  if (read) ReadDirectory(slot, sort, filter, false);
  RedrawAll();
  return true;
}

// Adds one directory to a file window without reading the whole directory again; a name already
// listed as a directory is left alone.
void AddDirectoryEntry(int slot, const std::string& name) {
  WinRecord& w = Win(slot);
  if (w.kind != kFileWin) return;
  std::string path = WindowPath(slot);
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    if (e->IsDirectory() && e->FullName() == name) return;
  }
  // The new directory is looked up on disk for its date and attributes; nothing is added when it
  // is not found or has more than the directory bit.
  dos::FindState st;
  dos::FindEntry f;
  if (dos::FindFirst(path + name, dos::kAttrDirectory, st, f) != dos::kOk ||
      f.attr != dos::kAttrDirectory) {
    return;
  }
  // After the last directory: the files stay apart from the directories for the sort.
  Entry* where = &w.list.head;
  while (where->next != &w.list.head && where->next->IsDirectory()) where = where->next;
  Entry* kept = w.current;
  if (!AddEntry(w, where, f, true)) return;
  // In an empty window there was no entry to stay on, so the cursor goes to the first.
  if (kept == &w.list.head) w.current = w.list.First();
  SortWindow(slot, false);
  RedrawWindow(slot, -1);
}

// Fills a record without touching the screen: no sort, no marks and no added "..". False means the
// list is incomplete because memory ran short.
bool ReadEntries(WinRecord& w, const std::string& path) {
  w.list.Clear();
  w.current = &w.list.head;
  uint8_t filter = static_cast<uint8_t>(gSettings.attributeFilter & 0xFF);
  bool complete = true;
  if ((filter & dos::kAttrVolume) || !ReadOnePass(w, path, filter)) {
    w.list.Clear();
    w.current = &w.list.head;
    for (int pass = 1; pass <= 2 && complete; ++pass) {
      complete = ReadPass(w, path, pass == 1 ? filter | dos::kAttrDirectory : filter, pass);
    }
  }
  w.kind = kFileWin;
  w.current = w.list.First();
  return complete;
}

// Reads, sorts and marks, but leaves drawing the lines to the caller. The order matters: the
// parent entry must be in the list before the sort, and the cursor goes to the first entry after
// it.
void ReadDirectory(int slot, bool sort, bool autoFilter, bool progress) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  if (tw->title.empty()) tw->title = CurrentDir(0);
  if (progress) {
    gScreen.messageText.clear();
    // The frame carries the path, which may just have changed.
    if (slot == CurrentSlot()) TextWinDraw();
    ShowMessage(124, true);
  }
  // The current entry goes back to the head along with the clearing, since it pointed into the old
  // list and both ways of reading start from it.
  w.list.Clear();
  w.current = &w.list.head;
  const std::string& path = tw->title;
  uint8_t filter = static_cast<uint8_t>(gSettings.attributeFilter & 0xFF);
  bool lowMemory = false;
  // One search with the directory bit finds the same files in the same order as the
  // second pass would, at half the cost; a volume search, or memory running short, takes
  // the two passes, so what a short read keeps is what it always kept.
  if ((filter & dos::kAttrVolume) || !ReadOnePass(w, path, filter)) {
    w.list.Clear();
    w.current = &w.list.head;
    for (int pass = 1; pass <= 2 && !lowMemory; ++pass) {
      lowMemory = !ReadPass(w, path, pass == 1 ? filter | dos::kAttrDirectory : filter, pass);
    }
  }
  w.kind = kFileWin;
  if (lowMemory) OutOfMemoryBox();
  // A directory that cannot be read, or one that has gone, still leads back to its parent.
  if (path.size() > 3 && !HasParentEntry(w)) {
    // The test above spares a root such as "C:\", whose 3 characters have no parent.
    dos::FindEntry up;
    up.name = "..";
    up.attr = dos::kAttrDirectory;
    up.date = (1 << 5) | 1;  // 1 January 1980: nothing better is known
    AddEntry(w, &w.list.head, up, true);
  }
  w.current = w.list.First();
  if (sort) {
    SortWindow(slot, progress);
    // Sorting may put another entry first, so the cursor is set once more.
    w.current = w.list.First();
  }
  if (autoFilter && gSettings.autoSelect) SetMarks(slot, kMarkByFilter, false);
  tw->cursorRow = 1;
  UpdatePosition(slot);
  if (progress) {
    gScreen.messageText.clear();
    UpdateMarkedStatus();
  }
}

void SortWindow(int slot, bool progress) {
  WinRecord& w = Win(slot);
  if (w.kind != kFileWin) return;
  // Field and order are folded into one number: with order 0 or 1, field 1 gives 2 or 1 and field
  // 2 gives 4 or 3, so no two settings share a type.
  int type = 2 * gSettings.sortField - gSettings.sortOrder;
  // Field 0 means unsorted: the entries stay in the order they were read.
  if (gSettings.sortField == 0) return;
  if (progress) ShowMessage(125, true);
  SortEntries(w.list, type);
}

namespace {

SelectionFilter CurrentFilter() {
  SelectionFilter f;
  f.include = gSettings.includeMasks;
  f.exclude = gSettings.excludeMasks;
  f.fromDate = gSettings.fromDate;
  f.toDate = gSettings.toDate;
  f.archiveOnly = gSettings.archiveOnly;
  f.todayOnly = gSettings.todayOnly;
  return f;
}

}  // namespace

void SetMarks(int slot, int how, bool redraw) {
  WinRecord& w = Win(slot);
  Entry* head = &w.list.head;
  // A toggle: one unmarked file is enough to mark them all, and only when all are marked are they
  // unmarked. Directories do not count.
  if (how == kMarkAllOrNone) {
    bool all = true;
    for (Entry* e = head->next; e != head; e = e->next) {
      if (!e->IsDirectory() && !e->Marked()) all = false;
    }
    how = all ? kUnmarkAll : kMarkAll;
  }
  std::string today = CurrentDateText();
  SelectionFilter f = CurrentFilter();
  for (Entry* e = head->next; e != head; e = e->next) {
    if (how == kMarkByFilter) {
      // Marks are set through the list, which also answers for the number and bytes of marked
      // files. Directories reach this branch too; FilterMark decides on them.
      w.list.SetMark(e, FilterMark(*e, f, today));
    } else if (!e->IsDirectory()) {
      w.list.SetMark(e, how == kMarkAll ? kMarked : kUnmarked);
    }
  }
  if (redraw) {
    RedrawWindow(slot, -1);
    UpdateMarkedStatus();
  }
}

void ToggleMark() {
  WinRecord& w = CurrentWin();
  if (w.kind != kFileWin || w.current == &w.list.head) return;
  Entry* e = w.current;
  // On a directory no mark changes, but the cursor still moves down.
  if (!e->IsDirectory()) w.list.ToggleMark(e);
  UpdateMarkedStatus();
  // The move down draws the window, the new mark with it; on the last entry it does not move.
  if (e->next != &w.list.head) {
    MoveCursor(kDown);
  } else {
    RedrawWindow(CurrentSlot(), -1);
  }
}

// Goes into the directory under the cursor, or up through "..", by changing the title and reading
// again. After going up, the cursor is put on the directory just left.
void EnterDirectory() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  TextWindow* tw = TextWin(slot);
  if (!tw || w.current == &w.list.head || !w.current->IsDirectory()) return;
  std::string p = tw->title;
  std::string left;
  std::string next;
  if (w.current->name == "..") {
    left = p.substr(0, p.size() - 1);
    size_t cut = p.size() >= 2 ? p.rfind('\\', p.size() - 2) : std::string::npos;
    if (cut == std::string::npos) return;
    next = p.substr(0, cut + 1);
    if (next.size() == 2 && next[1] == ':') {
      next += "\\";
      left = left.substr(0, 2) + "\\" + left.substr(2);
    }
  } else {
    next = p + w.current->FullName() + "\\";
    // A path of more than 79 characters is not entered; the window stays as it is.
    if (next.size() > 79) return;
  }
  tw->title = next;
  ReadDirectory(slot, true, true, true);
  if (!left.empty()) {
    while (w.current->next != &w.list.head && next + w.current->FullName() != left) {
      w.current = w.current->next;
    }
    // Index 4 goes on row 5; index 50 in a window of 20 rows goes on row 20.
    tw->cursorRow = static_cast<int16_t>(std::min(IndexOf(w, w.current) + 1, RowsOf(tw)));
  }
  RedrawWindow(slot, left.empty() ? 1 : -1);
}

// Puts the entries around the current one into the window's lines, with the current one on the
// given row, or on its present row when that is negative. It stores the row but draws nothing.
void FillLines(int slot, int row) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  int rows = std::max(1, RowsOf(tw));
  if (row < 0) row = tw->cursorRow;
  int above = w.current == &w.list.head ? 0 : IndexOf(w, w.current);
  // With 3 entries above the current one, row 10 would leave a gap at the top, so the row becomes
  // 4.
  if (above < row - 1) row = above + 1;
  row = std::clamp(row, 1, rows);
  tw->cursorRow = static_cast<int16_t>(row);
  int cls = WidthClass(tw);
  WithSlot(slot, [&] {
    Entry* e = w.current == &w.list.head ? &w.list.head : TopEntry(w, row);
    // Lines past the end of the list are blanked, or entries of a longer list would remain there.
    for (int line = 1; line < kTextWinLines; ++line) {
      if (e != &w.list.head) {
        bool marked = e->Marked();
        std::string text = w.kind == kFileWin   ? LineText(*e, cls)
                           : w.kind == kTreeWin ? TreeLineText(*e)
                                                : (e->line ? *e->line : e->name);
        TextWinSetLine(marked ? 2 : 0, text, line, w.kind);
        e = e->next;
      } else {
        TextWinSetLine(0, "", line, w.kind);
      }
    }
  });
}

// Line drawing works on the text window manager's current window, so another slot is made current
// just for the drawing.
void RedrawWindow(int slot, int row) {
  FillLines(slot, row);
  if (slot == CurrentSlot()) {
    TextWinDrawLines();
  } else {
    WithSlot(slot, [] { TextWinDrawLines(); });
  }
  UpdatePosition(slot);
}

void RedrawAll() {
  for (int s = 0; s < kSlots; ++s) {
    // Row -1 keeps the cursor row of each window, unless its list has become too short for it.
    if (TextWin(s)) FillLines(s, -1);
  }
  if (TextWin(CurrentSlot())) TextWinActivate(CurrentSlot());
  UpdatePosition(CurrentSlot());
}

void CursorBar(bool on) {
  int slot = CurrentSlot();
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  // Rows count from 1, the lines array from 0.
  TextLine& line = tw->lines[tw->cursorRow - 1];
  // The indent blank carries the marker on monochrome displays.
  if ((w.kind == kFileWin || w.kind == kTreeWin) && line.text && !line.text->empty()) {
    (*line.text)[0] = on && gScreen.selectionMarkerStyle == 2 ? 16 : ' ';
  }
  TextWinCursorBar(slot, on);
}

// The frame's position display counts the entries above and below the current one.
void UpdatePosition(int slot) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  int count = static_cast<int>(w.list.Count());
  int above = w.current == &w.list.head ? 0 : IndexOf(w, w.current);
  // For 10 entries with the current one at index 3 there are 3 above and 6 below. An empty list
  // would give -1, hence the lower bound.
  int below = std::max(0, count - above - 1);
  // The frame has three digits for each number, so these stop at 999; the scroll bar gets the full
  // counts.
  tw->line = std::min(above, 999);
  tw->column = std::min(below, 999);
  // The numbers are stored for any open window, but only the current one goes on to the drawing.
  if (slot != CurrentSlot()) return;
  TextWinScrollSet(above, below);
  TextWinScrollDraw();
  if (tw->showPosition && tw->active) {
    WriteAt(static_cast<int16_t>(tw->left + 2), tw->bottom,
            IntToText(tw->line, 3) + ":" + PadRight(std::to_string(tw->column), 3),
            static_cast<uint8_t>(tw->normalColour));
  }
}

// Moves the cursor to an entry and shifts its row by the same distance, so the view stays still
// while the target is on it. From row 5, index 10 to 13 gives row 8; index 10 to 40 gives 35, held
// at the last row.
void MoveToEntry(int slot, Entry* target) {
  WinRecord& w = Win(slot);
  TextWindow* tw = TextWin(slot);
  if (!tw || !target) return;
  int from = IndexOf(w, w.current), to = IndexOf(w, target);
  // A target that is not in this window's list is ignored.
  if (to < 0) return;
  int row = tw->cursorRow + (to - from);
  w.current = target;
  RedrawWindow(slot, std::clamp(row, 1, std::max(1, RowsOf(tw))));
}

void ScrollWindow(int slot, int lines) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  if (w.current == &w.list.head) return;
  const ViewScroll v = ScrollView(static_cast<int>(w.list.Count()), std::max(1, RowsOf(tw)),
                                  IndexOf(w, w.current), tw->cursorRow, lines);
  if (!v.moved) return;
  // Depending on the sign of cursorMove at most one of the two loops runs; ScrollView's result has
  // to stay within the list, as the head is not tested here.
  for (int i = 0; i < v.cursorMove; ++i) w.current = w.current->next;
  for (int i = 0; i > v.cursorMove; --i) w.current = w.current->prev;
  RedrawWindow(slot, v.cursorRow);
}

// True means the key was used up, even when nothing moved, as for Up on the first entry; false
// leaves it to the caller.
bool MoveCursor(int16_t key) {
  int slot = CurrentSlot();
  TextWindow* tw = TextWin(slot);
  if (!tw) return false;
  if (key == kWheel) {
    // As a click would, a notch over another window makes it current, its cursor kept.
    const int under = TextWinAt(gMouse.wheelColumn, gMouse.wheelRow);
    if (under < 0) return true;
    if (under != slot) {
      ClearQuickSearch();
      TextWinActivate(under);
      RedrawAll();
    }
    ScrollWindow(under, WheelLines());
    return true;
  }
  WinRecord& w = Win(slot);
  Entry* head = &w.list.head;
  int rows = std::max(1, RowsOf(tw));
  int row = tw->cursorRow;
  if (key >= kAlt1 && key <= kAlt9) {
    // Alt+1 is slot 0. The key is used up even when that slot has no window.
    int target = key - kAlt1;
    if (TextWin(target)) {
      ClearQuickSearch();
      TextWinActivate(target);
      RedrawAll();
    }
    return true;
  }
  // With no current entry the movement keys are used up without effect. The list must match the
  // cases of the switch, which rely on a real entry.
  if (w.current == head) {
    return key == kUp || key == kDown || key == kHome || key == kEnd || key == kPgUp ||
           key == kPgDn || key == kCtrlHome || key == kCtrlEnd || key == kCtrlPgUp ||
           key == kCtrlPgDn;
  }
  switch (key) {
    case kUp:
      if (w.current->prev == head) return true;
      w.current = w.current->prev;
      // On the first row the row stays and the list scrolls instead; Down does the same on the
      // last row.
      row = std::max(1, row - 1);
      break;
    case kDown:
      if (w.current->next == head) return true;
      w.current = w.current->next;
      row = std::min(rows, row + 1);
      break;
    case kHome:
    case kCtrlHome:
      // Home goes to the top of the visible page, not of the list; Ctrl+PgUp goes to the first
      // entry.
      w.current = TopEntry(w, row);
      row = 1;
      break;
    case kEnd:
    case kCtrlEnd:
      while (row < rows && w.current->next != head) {
        w.current = w.current->next;
        ++row;
      }
      break;
    case kPgUp:
      // A page is one entry less than the rows, 19 for 20 rows, so one line of the old page
      // remains. The row is unchanged; near the start of the list FillLines moves it up.
      for (int i = 0; i < rows - 1 && w.current->prev != head; ++i) w.current = w.current->prev;
      break;
    case kPgDn:
      for (int i = 0; i < rows - 1 && w.current->next != head; ++i) w.current = w.current->next;
      break;
    case kCtrlPgUp:
      w.current = w.list.First();
      row = 1;
      break;
    case kCtrlPgDn:
      w.current = w.list.Last();
      // The last entry goes on the bottom row, or right after the others when the list is shorter
      // than the window.
      row = std::min(rows, static_cast<int>(w.list.Count()));
      break;
    default: return false;
  }
  RedrawWindow(slot, row);
  return true;
}

bool QuickSearchActive() { return gSearchActive; }
const std::string& QuickSearchText() { return gSearch; }

namespace {

void DrawSearchRow() {
  int row = gScreen.rows - 1;
  // The prompt is padded to the full row to wipe out the status text; the typed text then goes
  // over it, padded to 12 so that deleted letters vanish.
  WriteAt(1, row, PadRight(" " + MessageText(99), 80), ColourAttr(kRoleWindow));
  WriteAt(9, row, PadRight(gSearch, 12), ColourAttr(kRoleSelect));
}

bool StartsWith(const std::string& name, const std::string& prefix) {
  return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void ClearQuickSearch() {
  // The screen is restored only if a search was showing, so callers need not check first.
  bool was = gSearchActive;
  gSearch.clear();
  gSearchActive = false;
  if (was) {
    DrawStatusRow();
    ShowMainKeyBar();
  }
}

void QuickSearch(int16_t key) {
  WinRecord& w = CurrentWin();
  Entry* head = &w.list.head;
  bool typed = false;
  if (key == kBackspace) {
    if (!gSearch.empty()) gSearch.pop_back();
  } else if (key != kCtrlEnter) {
    // A thirteenth character is dropped and the search stays as it was.
    if (gSearch.size() >= 12) return;
    gSearch += UpperChar(static_cast<char>(key));
    typed = true;
  }
  if (!gSearch.empty() && w.current != head) {
    // Ctrl+Enter looks for the next match and so starts behind the current entry; a typed letter
    // starts on it, so the cursor stays while the entry still matches.
    Entry* start = key == kCtrlEnter ? w.current->next : w.current;
    if (start == head) start = head->next;
    Entry* e = start;
    Entry* found = nullptr;
    // The list is a ring through its head: the walk passes over the head, wraps to the front and
    // ends back at the start.
    do {
      if (e != head && StartsWith(UpperString(e->FullName()), gSearch)) {
        found = e;
        break;
      }
      e = e->next;
    } while (e != start);
    if (found) {
      MoveToEntry(CurrentSlot(), found);
    } else if (typed) {
      Beep();
      // A letter that leads to no match is taken back, so the text shown still fits an entry.
      // Backspace and Ctrl+Enter leave the text alone.
      gSearch.pop_back();
    }
  } else if (!gSearch.empty() && typed) {
    // In an empty window no letter can match, so it is refused in the same way.
    Beep();
    gSearch.pop_back();
  }
  if (!gSearch.empty()) {
    if (!gSearchActive) ShowSearchKeyBar();
    gSearchActive = true;
    DrawSearchRow();
  } else {
    ClearQuickSearch();
  }
}

std::string CurrentEntryName() {
  WinRecord& w = CurrentWin();
  if (w.current == &w.list.head) return std::string();
  return w.current->FullName();
}

void UpdateMarkedStatus() {
  WinRecord& w = CurrentWin();
  size_t count = w.kind == kFileWin ? w.list.MarkedCount() : 0;
  uint64_t bytes = w.kind == kFileWin ? w.list.MarkedBytes() : 0;
  if (count == 0) {
    gScreen.messageText.clear();
  } else {
    std::string t = SubstitutePercent(MessageText(83), std::to_string(count));
    // The message takes the count first and the bytes second, and is cut to the 80 columns of the
    // row.
    gScreen.messageText = SubstitutePercent(t, std::to_string(bytes)).substr(0, 80);
  }
  // During a quick search the text is only stored; ClearQuickSearch draws the status row when the
  // search ends.
  if (!gSearchActive) DrawStatusRow();
}

// Marks in both windows the files that the other lacks or holds with another size or time. Earlier
// marks in both are cleared first.
void CompareWindows(int other) {
  int slot = CurrentSlot();
  WinRecord& a = Win(slot);
  WinRecord& b = Win(other);
  std::string status = SubstitutePercent(MessageText(45), WindowPath(slot));
  SetTempMessage(SubstitutePercent(status, WindowPath(other)));
  ShowMessage(2000, true);
  for (WinRecord* w : {&a, &b}) {
    for (Entry* e = w->list.First(); e != &w->list.head; e = e->next) {
      w->list.SetMark(e, kUnmarked);
    }
  }
  // Each side's files sorted by name once, so a match is a binary search: the windows'
  // own order may be by date or size. Equal names keep their list order.
  using Named = std::vector<std::pair<std::string, Entry*>>;
  auto byName = [](WinRecord& w) {
    Named v;
    for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
      if (!e->IsDirectory()) v.emplace_back(e->FullName(), e);
    }
    std::stable_sort(v.begin(), v.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    return v;
  };
  auto markSide = [](EntryList& list, const Named& from, const Named& to) {
    for (const auto& [n, e] : from) {
      auto it =
          std::lower_bound(to.begin(), to.end(), n,
                           [](const auto& x, const std::string& key) { return x.first < key; });
      const Entry* match = it != to.end() && it->first == n ? it->second : nullptr;
      // sortKey ends with the minutes, so times that differ only in seconds count as equal.
      if (!match || match->sizeText != e->sizeText || match->sortKey != e->sortKey) {
        list.SetMark(e, kMarked);
      }
    }
  };
  const Named namesA = byName(a), namesB = byName(b);
  markSide(a.list, namesA, namesB);
  // The second direction finds the files that only the other window has.
  markSide(b.list, namesB, namesA);
  gScreen.messageText.clear();
  RedrawAll();
  UpdateMarkedStatus();
}

// Closes gaps in the slot numbers while keeping the order of the windows. With slots 0 and 3 open,
// 3 moves to 2 in the first pass and to 1 in the second; a pass without a move ends it.
void CompactWindows() {
  int current = CurrentSlot();
  bool moved = true;
  while (moved) {
    moved = false;
    for (int s = 1; s < kSlots; ++s) {
      if (TextWin(s) && !TextWin(s - 1)) {
        TextWinMoveSlot(s, s - 1);
        // The record moves with its text window. Swapping leaves the unused record in the freed
        // slot, so no slot is without one.
        std::swap(gWins[s], gWins[s - 1]);
        if (current == s) current = s - 1;
        moved = true;
      }
    }
  }
  gDesktop.current = static_cast<int16_t>(current);
}

void CloseWindow() {
  // The last window cannot be closed.
  if (TextWinCount() < 2) return;
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  w.list.Clear();
  w.current = &w.list.head;
  w.kind = kNoWindow;
  TextWinClose();
  // The next current window is chosen before compacting, because CompactWindows follows the
  // current slot as it moves.
  gDesktop.current = static_cast<int16_t>(TextWinPreviousOpen(slot));
  CompactWindows();
  ClearQuickSearch();
  RedrawAll();
  UpdateMarkedStatus();
}

// Closes the windows from slot 1 up and keeps the one in slot 0, whichever was current; the count
// test makes sure one window is left.
void CloseOtherWindows() {
  for (int s = 1; s < kSlots && TextWinCount() > 1; ++s) {
    if (!TextWin(s)) continue;
    // TextWinClose takes no slot and works on the current window, so each one is made current
    // first.
    gDesktop.current = static_cast<int16_t>(s);
    WinRecord& w = Win(s);
    w.list.Clear();
    w.current = &w.list.head;
    w.kind = kNoWindow;
    TextWinClose();
  }
  gDesktop.current = 0;
  CompactWindows();
  ClearQuickSearch();
  RedrawAll();
  UpdateMarkedStatus();
}

}  // namespace zk::filer
