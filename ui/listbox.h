// List boxes: a framed window over a ring of one-line entries with type-ahead search.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/keyboard.h"
#include "base/mouse.h"
#include "ui/scrollbar.h"
#include "ui/window.h"
#include "ui/layer.h"

namespace zk::ui {

// One entry of a list ring; the head entry (sentinel) holds no text and is never shown.
struct ListNode {
  ListNode* prev = nullptr;
  ListNode* next = nullptr;
  std::string text;           // at most 76 characters
  std::vector<uint8_t> data;  // the caller's block, of the list's data size
};

inline constexpr int kListNodeBytes = 89;  // counted against the heap budget per entry
inline constexpr int kListTextMax = 76;

// The last key ListBoxUp leaves when asked to signal a step above the first line: callers
// take it as the key of the list's title (the file pick's "edit the file specification").
inline constexpr int16_t kListAboveTop = kF5;

struct ListBox {
  int16_t dataSize = 0;
  int16_t rightColumn = 0;
  int16_t rememberedRow = 0;
  int16_t cursorRow = 1;  // 1-based row of the current entry among the visible rows
  int16_t opened = 0;
  int16_t visibleRows = 0;
  int16_t textWidth = 0;
  int16_t result = -1;
  uint8_t savedCursor = 0;
  bool redraw = false;
  bool moreAbove = false, moreBelow = false;
  int16_t spare = 0;
  std::string title;   // at most 79 characters
  std::string search;  // at most 8 characters
  Window window;
  ScrollBar bar;
  ZoneList* previousZones = nullptr;
  ZoneList zones;
  ListNode* sentinel = nullptr;
  ListNode* current = nullptr;
  ListNode* scratch = nullptr;
  // Index cache: counting a long ring on every key would be quadratic over a session.
  int count = 0;
  const ListNode* indexedNode = nullptr;
  int indexedAt = -1;
  bool sentinelCounted = false;
};

// Entry allocation is the caller's: true when more than 6000 bytes would stay free
// after an entry with a data block of dataSize bytes. On false the caller shows the
// out-of-memory message on the message row and adds nothing.
bool ListEntryAffordable(int dataSize);

void ListBoxInit(ListBox& list, int x, int y, int width, int visibleRows);
void ListBoxOpen(ListBox& list);
// Links a new entry after the current one and makes it current. data is copied,
// padded or cut to the list's data size. Returns false when memory is short.
bool ListBoxAppend(ListBox& list, const std::string& text, const void* data = nullptr);
void ListBoxClear(ListBox& list);
void ListBoxClose(ListBox& list);
void ListBoxRewind(ListBox& list);
bool ListBoxIsEmpty(const ListBox& list);
void ListBoxDrawEntry(ListBox& list, int colourRole, int marker, int hotPosition);
void ListBoxRedraw(ListBox& list);
void ListBoxKey(ListBox& list);
void ListBoxUp(ListBox& list, bool scroll, bool signalTop);
void ListBoxDown(ListBox& list, bool scroll);

// Unlinks and frees the current entry; the entry after it (or the first) becomes current.
void ListBoxRemove(ListBox& list);
// The caller's loop step: the current entry highlighted, a key read, drawn plain again,
// ListBoxKey. The caller then acts on gKeyboard.lastKey and redraws when list.redraw is set.
void ListBoxStep(ListBox& list);
// The data block of the current entry (null on the sentinel).
uint8_t* ListBoxData(ListBox& list);

// Entries in the ring, and the 0-based index of the current one (-1 on the sentinel).
int ListBoxCount(const ListBox& list);
int ListBoxIndex(const ListBox& list);
// Moves the highlight to the entry at index (0-based), keeping the rows sensible.
void ListBoxGoTo(ListBox& list, int index);

}  // namespace zk::ui
