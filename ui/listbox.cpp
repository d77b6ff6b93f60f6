// List boxes: a framed window over a ring of one-line entries with type-ahead search.
#include "ui/listbox.h"

#include <algorithm>
#include <cstring>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/strings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/layer.h"

namespace zk::ui {

namespace {

// Shows a scrolling list in a framed window and turns keys, clicks and wheel events into moves of
// a current entry. The entries form a circular doubly linked ring in which one sentinel node
// stands for both ends and for the empty list. ListBoxInit must come before ListBoxOpen, which
// makes the ring and installs the click zones; entries are appended after that, and ListBoxClose
// gives back memory, zones and cursor shape. In use, ListBoxStep reads a key and passes it through
// ListBoxKey to ActOnKey. The first visible entry isn't stored: it follows from the current entry
// and cursorRow, so a move has to keep these two in step.
constexpr int16_t kEntryArea = 999;
// Lies above 255, so ActOnKey does not take it for a typed character and leaves it in lastKey for
// the caller.
constexpr int16_t kTitleZone = 319;
constexpr int kSearchMax = 8;
constexpr uint8_t kArrowUp = 24, kArrowDown = 25;

uint8_t Attr(const ListBox& list, int role) {
  return static_cast<uint8_t>(list.window.colours[role] & 0xFF);
}

// Entries are charged and refunded with this same sum, so dataSize must not change while the ring
// holds entries. With dataSize 11 an entry counts as 89 + 11 = 100 bytes.
size_t NodeBytes(const ListBox& list) {
  return static_cast<size_t>(kListNodeBytes) + static_cast<size_t>(std::max<int>(0, list.dataSize));
}

// Gives the sentinel itself when the ring is empty, and null only while there is no ring.
ListNode* First(const ListBox& list) { return list.sentinel ? list.sentinel->next : nullptr; }
// Counts a null current as the sentinel too, so one test covers a box that is not open and an
// empty one.
bool AtSentinel(const ListBox& list) {
  return list.current == nullptr || list.current == list.sentinel;
}

// Moves the current entry without touching the screen; keeps the index cache right.
void StepDown(ListBox& list) {
  // The cached index moves along only if it belonged to the entry being left. Otherwise it stays
  // behind on its own node, and ListBoxIndex counts afresh when it is next asked.
  bool cached = list.indexedNode == list.current;
  list.current = list.current->next;
  if (cached) {
    list.indexedNode = list.current;
    list.indexedAt = list.current == list.sentinel ? -1 : list.indexedAt + 1;
  }
}
void StepUp(ListBox& list) {
  // Going up from the sentinel leads to the last entry, whose index can't be had by taking one
  // from -1. So a cached -1 is not carried along here, while in StepDown it rightly becomes 0.
  bool cached = list.indexedNode == list.current && list.indexedAt >= 0;
  list.current = list.current->prev;
  if (cached) {
    list.indexedNode = list.current;
    list.indexedAt = list.current == list.sentinel ? -1 : list.indexedAt - 1;
  }
}

// Both columns match the one-cell kUp and kDown zones of ListBoxOpen: textWidth is innerWidth - 2,
// so the arrows stand at rightColumn - 2 and rightColumn - 1. A blank is written when there is
// nothing more that way, to wipe an old arrow.
void DrawArrows(const ListBox& list) {
  const int16_t row = static_cast<int16_t>(list.window.y + 1);
  const int16_t col = static_cast<int16_t>(list.window.x + list.textWidth);
  WriteAt(col, row, std::string(1, static_cast<char>(list.moreAbove ? kArrowUp : ' ')),
          Attr(list, kRoleWindow));
  WriteAt(static_cast<int16_t>(col + 1), row,
          std::string(1, static_cast<char>(list.moreBelow ? kArrowDown : ' ')),
          Attr(list, kRoleWindow));
}

void DrawTitleRow(const ListBox& list) {
  // A running search takes the place of the title. Padding to textWidth - 1 wipes the longer text
  // before it and ends just left of the up arrow.
  const std::string& text = list.search.empty() ? list.title : list.search;
  const int width = std::max(0, list.textWidth - 1);
  WriteAt(static_cast<int16_t>(list.window.x + 1), static_cast<int16_t>(list.window.y + 1),
          PadRight(text.substr(0, width), width), Attr(list, kRoleWindow));
  DrawArrows(list);
  WriteAt(list.rightColumn, static_cast<int16_t>(list.window.y + 1), " ", Attr(list, kRoleWindow));
}

void UpdateScrollBar(ListBox& list) {
  // The bar is given the entries above and below the current one: index 3 of 10 gives 3 and 6. On
  // the sentinel both are 0.
  const int index = std::max(0, ListBoxIndex(list));
  const int below = AtSentinel(list) ? 0 : list.count - 1 - index;
  ScrollBarSetPosition(list.bar, index, below);
  ScrollBarDraw(list.bar);
  ScrollBarMoveZones(list.bar, list.zones);
}

// Only text is folded to upper case, so prefix must already be upper case, as TypeAhead stores it.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (UpperChar(static_cast<uint8_t>(text[i])) != static_cast<uint8_t>(prefix[i])) return false;
  }
  return true;
}

// Moves to target as a run of non-scrolling steps would, so the cursor row stays on screen.
void MoveTo(ListBox& list, int fromIndex, int toIndex, ListNode* target) {
  // With 10 visible rows and the cursor on row 4, going from index 5 to 8 gives row 7, and going
  // to 20 stops at row 10. Going up stops at row 1 in the same way. Nothing is drawn, so the
  // caller must see to a redraw.
  if (toIndex > fromIndex) {
    list.cursorRow = static_cast<int16_t>(
        std::min<int>(list.cursorRow + (toIndex - fromIndex), list.visibleRows));
  } else {
    list.cursorRow = static_cast<int16_t>(std::max<int>(list.cursorRow - (fromIndex - toIndex), 1));
  }
  list.current = target;
  list.indexedNode = target;
  list.indexedAt = toIndex;
}

// A typed character joins the search on trial and is taken off again when no entry starts with the
// longer text, so the search shown always has a match. Backspace shortens it and searches again;
// Ctrl+Enter looks for the next match of the same text.
void TypeAhead(ListBox& list, int16_t key) {
  bool added = false;
  if (key == kBackspace) {
    if (!list.search.empty()) list.search.pop_back();
  } else if (key != kCtrlEnter && static_cast<int>(list.search.size()) < kSearchMax) {
    list.search.push_back(static_cast<char>(UpperChar(static_cast<uint8_t>(key))));
    added = true;
  }
  // With no search text or no entries there is nothing to compare, and the loop below needs at
  // least one real entry. A character typed into an empty list is dropped here.
  if (list.search.empty() || list.count == 0) {
    if (added) list.search.pop_back();
    DrawTitleRow(list);
    return;
  }
  const int from = std::max(0, ListBoxIndex(list));
  ListNode* node = AtSentinel(list) ? First(list) : list.current;
  int index = AtSentinel(list) ? 0 : from;
  // Starting one entry further on is what makes Ctrl+Enter go to the next match; typing starts at
  // the current entry, which stays current while it still fits.
  if (key == kCtrlEnter) {
    node = node->next;
    ++index;
  }
  // One full turn of the ring; the sentinel is passed over, not examined.
  for (int seen = 0; seen <= list.count; ++seen) {
    // Wrapping round sets the index back to 0 along with the node, as MoveTo stores the pair in
    // the index cache. The count + 1 comparisons let Ctrl+Enter come back to its starting entry
    // when that is the only match.
    if (node == list.sentinel) {
      node = node->next;
      index = 0;
    }
    if (StartsWithNoCase(node->text, list.search)) {
      MoveTo(list, from, index, node);
      list.redraw = true;
      return;
    }
    node = node->next;
    ++index;
  }
  if (added) list.search.pop_back();
  DrawTitleRow(list);
}

void ClickEntry(ListBox& list) {
  // Entries start at window row y + 3, so a click there gives row 1, the same counting as
  // cursorRow.
  const int row = gMouse.clickRow - (list.window.y + 2);
  // A click on the highlighted entry acts as Enter; a click on another one only moves the
  // highlight.
  if (row == list.cursorRow) {
    gKeyboard.lastKey = kEnter;
    return;
  }
  if (AtSentinel(list)) return;
  // Entry and row change together, so the view does not scroll. A click below the last entry stops
  // on that entry.
  while (row < list.cursorRow && list.current->prev != list.sentinel) {
    StepUp(list);
    --list.cursorRow;
  }
  while (row > list.cursorRow && list.current->next != list.sentinel) {
    StepDown(list);
    ++list.cursorRow;
  }
}

// Follows the thumb by stepping entry by entry until index / count fits the dragged fraction. The
// list is redrawn inside the drag, since the caller's loop gets no turn until it ends.
void ThumbDrag(ListBox& list) {
  double fraction = 0.0;
  auto follow = [&](bool first) {
    if (ScrollBarDrag(list.bar, first, fraction) && list.count > 0 && !AtSentinel(list)) {
      int index = ListBoxIndex(list);
      // The first loop may go one too far and the second brings it back. With 20 entries and
      // fraction 0.52, index 5 climbs to 11 (0.55) and drops to 10 (0.50); coming from 15 it also
      // ends at 10. The sentinel tests keep it on a real entry at both ends.
      while (static_cast<double>(index) / list.count < fraction &&
             list.current->next != list.sentinel) {
        StepDown(list);
        ++index;
      }
      while (static_cast<double>(index) / list.count > fraction &&
             list.current->prev != list.sentinel) {
        StepUp(list);
        --index;
      }
      ListBoxRedraw(list);
    }
    return true;
  };
  follow(true);
  MouseDrag([&] { return follow(false); });
  list.redraw = true;
}

// A wheel event over the box scrolls its entries; the highlight keeps its entry while that
// stays in view. Elsewhere the box ignores it.
void WheelScroll(ListBox& list) {
  const Window& w = list.window;
  const bool over =
      WheelInside(w.x, w.y, w.x + w.innerWidth + 1, w.y + w.bodyHeight + gScreen.footHeight);
  gKeyboard.lastKey = 0;  // nothing for the caller to act on
  if (!over || AtSentinel(list)) return;
  const ViewScroll v =
      ScrollView(list.count, list.visibleRows, ListBoxIndex(list), list.cursorRow, WheelLines());
  if (!v.moved) return;
  // cursorMove is signed: 2 runs the first loop twice, -2 the second, and 0 neither. The steps
  // leave the row alone, so it is set separately afterwards.
  for (int i = 0; i < v.cursorMove; ++i) StepDown(list);
  for (int i = 0; i > v.cursorMove; --i) StepUp(list);
  list.cursorRow = static_cast<int16_t>(v.cursorRow);
  list.redraw = true;
}

// The key table; true for the keys of the type-ahead search.
bool ActOnKey(ListBox& list, int16_t key) {
  // One line less than a page, so a line of the old view stays visible: 10 rows move by 9. A box
  // of one row still moves by 1.
  const int pageStep = std::max(1, list.visibleRows - 1);
  bool searchKey = false;
  switch (key) {
    case kEntryArea: ClickEntry(list); break;
    case kEsc:
      // Esc works in two stages: the first press drops a running search, and only a press without
      // one sets the result that ends the list.
      if (!list.search.empty()) {
        list.search.clear();
        DrawTitleRow(list);
        gKeyboard.lastKey = 0;  // only the search ends, not the list
      } else {
        list.result = 1;
      }
      break;
    case kCtrlEnter:
      searchKey = true;
      TypeAhead(list, key);
      break;
    case kHome:
    case kCtrlHome:
      // Goes to the top visible row, not to the start of the list. As the row is above 1 at every
      // step, nothing has to scroll.
      while (list.cursorRow > 1 && !AtSentinel(list) && list.current->prev != list.sentinel)
        ListBoxUp(list, false, false);
      break;
    case kUp: ListBoxUp(list, true, true); break;
    case kPgUp:
      // Once row 1 is reached the entry goes on changing while the row stays, so the screen is out
      // of date until the redraw. Scrolling line by line is switched off for that reason.
      for (int i = 0; i < pageStep; ++i) ListBoxUp(list, false, false);
      list.redraw = true;
      break;
    case kEnd:
    case kCtrlEnd:
      // The counterpart of Home: it stops at the bottom row or the last entry, whichever comes
      // first.
      while (list.cursorRow < list.visibleRows && !AtSentinel(list) &&
             list.current->next != list.sentinel) {
        ListBoxDown(list, false);
      }
      break;
    case kDown: ListBoxDown(list, true); break;
    case kPgDn:
      for (int i = 0; i < pageStep; ++i) ListBoxDown(list, false);
      list.redraw = true;
      break;
    case kCtrlPgDn:
      if (list.count > 0) {
        ListBoxGoTo(list, list.count - 1);
        // Overrides the row MoveTo worked out, so that the last entry sits on the bottom row. Five
        // entries in a box of 10 rows give row 5.
        list.cursorRow = static_cast<int16_t>(std::min<int>(list.visibleRows, list.count));
      }
      list.redraw = true;
      break;
    case kCtrlPgUp:
      ListBoxRewind(list);
      list.redraw = true;
      break;
    case kThumbZone: ThumbDrag(list); break;
    case kWheel: WheelScroll(list); break;
    default:
      // Codes above 255 and control keys without a case fall through untouched and stay in lastKey
      // for the caller.
      if (key == kBackspace || (key >= 32 && key <= 255)) {
        searchKey = true;
        TypeAhead(list, key);
      }
      break;
  }
  return searchKey;
}

}  // namespace

// Only asks and reserves nothing. For dataSize 11 the need is 100 bytes, so a largest free block
// of 6101 passes and one of 6100 does not.
bool ListEntryAffordable(int dataSize) {
  const int64_t need = kListNodeBytes + std::max(0, dataSize);
  return dos::LargestFreeBlock() - need > 6000;
}

// The body has two rows more than the entries, for the title row and the divider below it. The
// text width set here is provisional, as ListBoxOpen takes it again from the window. The ring,
// dataSize and title are left as they are.
void ListBoxInit(ListBox& list, int x, int y, int width, int visibleRows) {
  list.visibleRows = static_cast<int16_t>(std::max(1, visibleRows));
  list.textWidth = static_cast<int16_t>(width - 4);
  list.cursorRow = 1;
  list.result = -1;
  list.redraw = false;
  list.moreAbove = list.moreBelow = false;
  list.search.clear();
  WindowInit(list.window, static_cast<int16_t>(x), static_cast<int16_t>(y),
             static_cast<int16_t>(width), static_cast<int16_t>(list.visibleRows + 2), nullptr, 0,
             "");
}

void ListBoxOpen(ListBox& list) {
  int16_t shape = 0;
  // Cursor shape 0 is set for as long as the box is open; the shape handed back is kept for
  // ListBoxClose.
  SetCursorShape(0, &shape);
  list.savedCursor = static_cast<uint8_t>(shape);
  WindowDraw(list.window);
  const Window& w = list.window;
  list.rightColumn = static_cast<int16_t>(w.x + w.innerWidth);
  list.textWidth = static_cast<int16_t>(w.innerWidth - 2);
  list.opened = 1;
  list.spare = 0;
  // Only the pointer is kept, so the zone list in force now must still exist when ListBoxClose
  // puts it back. Boxes opened one over another have to be closed in reverse order.
  list.previousZones = CurrentZones();
  ZoneListClear(list.zones);
  WindowZones(list.window, list.zones);
  ZoneAdd(list.zones, static_cast<int16_t>(w.x + 1), static_cast<int16_t>(w.y + 3),
          list.rightColumn, static_cast<int16_t>(w.y + w.bodyHeight), kEntryArea);
  ZoneAdd(list.zones, static_cast<int16_t>(w.x + 1), static_cast<int16_t>(w.y + 1),
          static_cast<int16_t>(list.rightColumn - 4), static_cast<int16_t>(w.y + 1), kTitleZone);
  ZoneAdd(list.zones, static_cast<int16_t>(list.rightColumn - 2), static_cast<int16_t>(w.y + 1),
          static_cast<int16_t>(list.rightColumn - 2), static_cast<int16_t>(w.y + 1), kUp);
  // Takes no zone argument, so each call has to follow directly on the ZoneAdd of its arrow.
  ZoneSetRepeat(list.zones);
  ZoneAdd(list.zones, static_cast<int16_t>(list.rightColumn - 1), static_cast<int16_t>(w.y + 1),
          static_cast<int16_t>(list.rightColumn - 1), static_cast<int16_t>(w.y + 1), kDown);
  ZoneSetRepeat(list.zones);
  ScrollBarInit(list.bar, Attr(list, kRoleWindow));
  // Stands on the right frame column, one beyond the entry area, beside the entry rows only.
  ScrollBarPlace(list.bar, list.rightColumn + 1, w.y + 3, list.rightColumn + 1,
                 w.y + list.visibleRows + 2);
  ScrollBarZones(list.bar, list.zones);
  SetCurrentZones(&list.zones);
  if (list.sentinel != nullptr) {
    ListBoxClear(list);  // opened again: the old ring must not leak
  } else {
    // Counted when the budget allows; the box still opens without it, so its keys work.
    list.sentinelCounted = dos::MemoryTake(kListNodeBytes);
    list.sentinel = new ListNode;
    // An empty ring is the sentinel linked to itself, so linking and unlinking never meet a null
    // neighbour.
    list.sentinel->prev = list.sentinel->next = list.sentinel;
  }
  list.current = list.sentinel;
  list.count = 0;
  list.indexedNode = list.sentinel;
  list.indexedAt = -1;
  list.cursorRow = 1;
  list.search.clear();
  list.result = -1;
}

// Both memory checks come before the first change, so a false return leaves the list as it was. As
// the new entry becomes current, repeated calls keep their order; cursorRow is not touched, so
// callers usually need ListBoxRewind before drawing.
bool ListBoxAppend(ListBox& list, const std::string& text, const void* data) {
  if (list.sentinel == nullptr || !EnoughMemory()) return false;
  if (!dos::MemoryTake(NodeBytes(list))) return false;
  auto* node = new ListNode;
  node->text = text.substr(0, kListTextMax);
  node->data.assign(static_cast<size_t>(std::max<int>(0, list.dataSize)), 0);
  // Copies the full dataSize bytes, so data must point to at least that many. Without data the
  // block stays all zeros.
  if (data != nullptr && !node->data.empty())
    std::memcpy(node->data.data(), data, node->data.size());
  ListNode* after = list.current != nullptr ? list.current : list.sentinel;
  // Must be read before current changes. On the sentinel it is -1, which makes the first entry
  // index 0.
  const int afterIndex = ListBoxIndex(list);
  node->prev = after;
  node->next = after->next;
  after->next->prev = node;
  after->next = node;
  list.current = node;
  ++list.count;
  list.indexedNode = node;
  list.indexedAt = afterIndex + 1;
  return true;
}

void ListBoxRemove(ListBox& list) {
  if (AtSentinel(list)) return;
  ListNode* node = list.current;
  // Taken before the unlinking, while the entry can still be counted from the start.
  const int index = ListBoxIndex(list);
  const bool wasLast = node->next == list.sentinel;
  node->prev->next = node->next;
  node->next->prev = node->prev;
  // After the last entry the highlight goes round to the first one on row 1. If the ring is now
  // empty, that is the sentinel, with index -1. Otherwise the following entry takes over index and
  // row: removing index 3 of 8 leaves the old index 4 at 3.
  list.current = wasLast ? list.sentinel->next : node->next;
  delete node;
  dos::MemoryGive(NodeBytes(list));
  --list.count;
  list.indexedNode = list.current;
  list.indexedAt = list.current == list.sentinel ? -1 : (wasLast ? 0 : index);
  if (wasLast) list.cursorRow = 1;
  list.redraw = true;
}

// Frees the entries but keeps the sentinel, so the box can be filled again at once. Pointers from
// ListBoxData are invalid afterwards.
void ListBoxClear(ListBox& list) {
  list.search.clear();
  if (list.sentinel == nullptr) return;
  ListNode* node = list.sentinel->next;
  while (node != list.sentinel) {
    // The link has to be read before the node that holds it is deleted.
    ListNode* next = node->next;
    delete node;
    dos::MemoryGive(NodeBytes(list));
    node = next;
  }
  list.sentinel->next = list.sentinel->prev = list.sentinel;
  list.current = list.sentinel;
  list.count = 0;
  list.indexedNode = list.sentinel;
  list.indexedAt = -1;
  list.cursorRow = 1;
}

void ListBoxClose(ListBox& list) {
  // Must run before the sentinel is deleted, because the walk over the ring starts and ends there.
  ListBoxClear(list);
  delete list.sentinel;
  // Given back only if ListBoxOpen was able to take it, or the budget would grow with each such
  // box.
  if (list.sentinelCounted) dos::MemoryGive(kListNodeBytes);
  list.sentinelCounted = false;
  list.sentinel = list.current = list.scratch = nullptr;
  list.indexedNode = nullptr;
  SetCurrentZones(list.previousZones);
  SetCursorShape(list.savedCursor);
  list.opened = 0;
}

// On an empty ring this lands on the sentinel with index -1. Only the state changes; nothing is
// drawn.
void ListBoxRewind(ListBox& list) {
  if (list.sentinel == nullptr) return;
  list.current = list.sentinel->next;
  list.indexedNode = list.current;
  list.indexedAt = list.current == list.sentinel ? -1 : 0;
  list.cursorRow = 1;
}

bool ListBoxIsEmpty(const ListBox& list) {
  return list.sentinel == nullptr || list.sentinel->next == list.sentinel;
}

int ListBoxCount(const ListBox& list) { return list.count; }

// Answers from the cache when it belongs to the current entry; otherwise it counts from the first
// entry and stores the result.
int ListBoxIndex(const ListBox& list) {
  if (AtSentinel(list)) return -1;
  if (list.indexedNode == list.current && list.indexedAt >= 0) return list.indexedAt;
  int index = 0;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel && n != list.current;
       n = n->next)
    ++index;
  // Writes only the two cache fields, but through a const reference, so the ListBox object itself
  // must not be defined const.
  auto& self = const_cast<ListBox&>(list);
  self.indexedNode = list.current;
  self.indexedAt = index;
  return index;
}

// Out-of-range positions are pulled in: 9 in a list of 5 goes to index 4. Nothing is drawn and
// list.redraw isn't set, so that is left to the caller.
void ListBoxGoTo(ListBox& list, int index) {
  if (list.count == 0) return;
  index = std::clamp(index, 0, list.count - 1);
  const int from = std::max(0, ListBoxIndex(list));
  ListNode* node = First(list);
  for (int i = 0; i < index; ++i) node = node->next;
  // With no entry current the old row means nothing. Counting from row 1 and index 0 puts index 3
  // on row 4 if the box is that high.
  if (AtSentinel(list)) list.cursorRow = 1;
  MoveTo(list, from, index, node);
}

// Null also when dataSize is 0. The pointer is good only until the entry is removed or the list
// cleared.
uint8_t* ListBoxData(ListBox& list) {
  if (AtSentinel(list) || list.current->data.empty()) return nullptr;
  return list.current->data.data();
}

// Draws the current entry on the row given by cursorRow, so both must be right beforehand.
void ListBoxDrawEntry(ListBox& list, int colourRole, int marker, int hotPosition) {
  if (AtSentinel(list)) return;
  const int16_t column = static_cast<int16_t>(list.window.x + 1);
  const int16_t row = static_cast<int16_t>(list.window.y + list.cursorRow + 2);
  const std::string text =
      list.current->text.substr(0, static_cast<size_t>(std::max<int>(0, list.textWidth)));
  WriteBracketed(column, row, text, Attr(list, colourRole), list.textWidth,
                 static_cast<int16_t>(marker));
  // hotPosition counts from 1 and the text begins one column right of the bracket cell, so
  // position 1 is at column + 1. The highlighted entry shows no hot letter.
  if (hotPosition > 0 && colourRole != kRoleSelect &&
      hotPosition <= static_cast<int>(text.size())) {
    WriteAt(static_cast<int16_t>(column + hotPosition), row, text.substr(hotPosition - 1, 1),
            Attr(list, kRoleHot));
  }
}

void ListBoxRedraw(ListBox& list) {
  const Window& w = list.window;
  DrawDivider(w.x, static_cast<int16_t>(w.y + 2), static_cast<int16_t>(w.x + w.innerWidth + 1),
              Attr(list, kRoleWindow), false);
  // Current entry and index are set aside because the drawing below moves current through all
  // visible entries.
  ListNode* const keep = list.current;
  const int keepIndex = ListBoxIndex(list);
  if (!AtSentinel(list)) {
    int back = 0;
    // Climbs from the current entry to the one that belongs on row 1. If too few lie above, the
    // row shrinks: index 2 on row 5 climbs 2 entries and ends on row 3.
    while (back < list.cursorRow - 1 && list.current->prev != list.sentinel) {
      StepUp(list);
      ++back;
    }
    list.cursorRow = static_cast<int16_t>(back + 1);
  } else {
    list.current = First(list);
    list.cursorRow = 1;
  }
  const int16_t savedRow = list.cursorRow;
  ListNode* top = list.current;
  list.moreAbove = top != list.sentinel && top->prev != list.sentinel;
  ListNode* node = top;
  for (int r = 1; r <= list.visibleRows; ++r) {
    const int16_t row = static_cast<int16_t>(w.y + r + 2);
    if (node != list.sentinel) {
      // ListBoxDrawEntry knows only the current entry and its row, so both are lent to it for each
      // line.
      list.current = node;
      list.cursorRow = static_cast<int16_t>(r);
      ListBoxDrawEntry(list, kRoleWindow, 0, 0);
      // Overwritten on each row, so the value of the last entry drawn remains.
      list.moreBelow = node->next != list.sentinel;
      node = node->next;
    } else {
      FillBox(static_cast<int16_t>(w.x + 1), row, list.rightColumn, row, Attr(list, kRoleWindow));
      if (r == 1) list.moreBelow = false;
    }
  }
  // Has to be undone before the title row and scroll bar are drawn, as the bar's position comes
  // from the current index.
  list.current = keep;
  list.indexedNode = keep;
  list.indexedAt = keepIndex;
  list.cursorRow = savedRow;
  DrawTitleRow(list);
  UpdateScrollBar(list);
  WindowDrawButtons(list.window, kNoHighlight);
  list.redraw = false;
}

// With scroll false on row 1 the entry changes but the screen does not, so the caller must redraw.
// With signalTop a step above the first entry, or in an empty list, is reported through lastKey.
void ListBoxUp(ListBox& list, bool scroll, bool signalTop) {
  if (!AtSentinel(list) && list.current->prev != list.sentinel) {
    StepUp(list);
    if (list.cursorRow > 1) {
      --list.cursorRow;
    } else if (scroll) {
      const Window& w = list.window;
      // Shifts the rows already shown and then draws only the one that came in, in plain colours;
      // ListBoxStep adds the highlight.
      ScrollDown(static_cast<int16_t>(w.x + 1), static_cast<int16_t>(w.y + 3), list.rightColumn,
                 static_cast<int16_t>(w.y + 2 + list.visibleRows), false);
      list.moreBelow = true;
      list.moreAbove = list.current->prev != list.sentinel;
      DrawArrows(list);
      ListBoxDrawEntry(list, kRoleWindow, 0, 0);
    }
  } else if (signalTop) {
    gKeyboard.lastKey = kListAboveTop;
  }
}

void ListBoxDown(ListBox& list, bool scroll) {
  // Stops silently at the last entry; unlike ListBoxUp there is no signal to the caller.
  if (AtSentinel(list) || list.current->next == list.sentinel) return;
  StepDown(list);
  if (list.cursorRow < list.visibleRows) {
    ++list.cursorRow;
  } else if (scroll) {
    const Window& w = list.window;
    ScrollUp(static_cast<int16_t>(w.x + 1), static_cast<int16_t>(w.y + 3), list.rightColumn,
             static_cast<int16_t>(w.y + 2 + list.visibleRows), false);
    list.moreAbove = true;
    list.moreBelow = list.current->next != list.sentinel;
    DrawArrows(list);
    ListBoxDrawEntry(list, kRoleWindow, 0, 0);
  }
}

void ListBoxKey(ListBox& list) {
  // Kept to notice a move. Any move not made by the search itself ends the search, since its text
  // would no longer fit the highlighted entry.
  const ListNode* before = list.current;
  const bool searchKey = ActOnKey(list, gKeyboard.lastKey);
  if (!searchKey && list.current != before && !list.search.empty()) {
    list.search.clear();
    DrawTitleRow(list);
  }
  UpdateScrollBar(list);
  WindowButtonForKey(list.window, list.result);
}

void ListBoxStep(ListBox& list) {
  ListBoxDrawEntry(list, kRoleSelect, gScreen.selectionMarkerStyle, 0);
  WaitKeyOrWheel();
  // Must come before ListBoxKey, which may change entry and row; the highlight would otherwise
  // stay behind on the old line.
  ListBoxDrawEntry(list, kRoleWindow, 0, 0);
  ListBoxKey(list);
}

}  // namespace zk::ui
