// The file manager's window table: one record per text-window slot with its entry list.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "filer/entries.h"
#include "filer/layer.h"

namespace zk::filer {

inline constexpr int kSlots = 11;     // 0..8 the user's, 9 and 10 for find, copy, move
inline constexpr int kUserLimit = 8;  // user commands open at most 9 windows
inline constexpr int kToolLimit = 10;

enum WinKind : int16_t { kNoWindow = 0, kViewerWin = 1, kFileWin = 2, kTreeWin = 3 };

struct WinRecord {
  int16_t kind = kNoWindow;
  int16_t viewerMode = 0;  // viewer windows: 0 text, 24 hex
  EntryList list;
  Entry* current = nullptr;  // &list.head when the list is empty
  // The last position asked for: keys move near it, so no key walks the whole list.
  mutable const Entry* knownEntry = nullptr;
  mutable int knownIndex = -1;
  mutable uint64_t knownChanges = 0;
};

extern std::array<std::unique_ptr<WinRecord>, kSlots> gWins;

// Sets up the text window manager over the desktop and one empty list per slot.
void WindowsInit(int screenRows);
void WindowsFree();  // every entry list emptied (shut-down)

int CurrentSlot();
WinRecord& Win(int slot);
WinRecord& CurrentWin();
int SlotOf(const WinRecord* w);  // -1 when no slot holds it
std::string WindowPath(int slot);
int OpenWindowCount();
int SlotShowing(const std::string& path);  // -1 when no window shows it

// A new current text window titled title with an empty list of kind, the windows tiled; its
// slot, or -1 after the out-of-memory box.
int NewWindow(const std::string& title, int16_t kind, int16_t viewerMode);
// Open, read, sort, filter and draw; see the file manager's window rules.
bool OpenFileWindow(const std::string& path, int limit, bool read, bool sort, bool filter);
void ReadDirectory(int slot, bool sort, bool autoFilter, bool progress);
// A directory made inside the window's directory gets its entry (when the filter lists it).
void AddDirectoryEntry(int slot, const std::string& name);
// The entries of path into a list of no window (unsorted); false when memory ran short.
bool ReadEntries(WinRecord& w, const std::string& path);
void SortWindow(int slot, bool progress);
// How SetMarks marks a file window's files: all, none, all unless all are marked already
// (then none), or by the selection filter.
inline constexpr int kMarkAll = 1, kUnmarkAll = 2, kMarkAllOrNone = 3, kMarkByFilter = 4;
void SetMarks(int slot, int how, bool redraw);
void ToggleMark();
void EnterDirectory();
void CloseWindow();
void CloseOtherWindows();
void CompactWindows();

// Drawing: row -1 keeps the cursor row.
void FillLines(int slot, int row);
void RedrawWindow(int slot, int row);
void RedrawAll();
void CursorBar(bool on);
void UpdatePosition(int slot);

// Cursor keys of the main loop; true when the key was one of them. A wheel event (kWheel)
// scrolls the window under the pointer, made current first.
bool MoveCursor(int16_t key);
// Scrolls the window's view by lines (negative up); its cursor keeps its entry while that
// stays in view.
void ScrollWindow(int slot, int lines);
void MoveToEntry(int slot, Entry* target);
// Printable characters, Backspace and Ctrl+Enter.
void QuickSearch(int16_t key);
void ClearQuickSearch();
bool QuickSearchActive();
const std::string& QuickSearchText();

std::string CurrentEntryName();
// The marked-files status on the message row.
void UpdateMarkedStatus();

// The entry's place in the window's list from 0; -1 for the head or an entry not in it.
int IndexOf(const WinRecord& w, const Entry* e);

// Compares this window with another chosen window (Ctrl+F8).
void CompareWindows(int other);

}  // namespace zk::filer
