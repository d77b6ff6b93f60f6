// Line blocks: marking, the clipboard and the block commands.
#include "editor/blocks.h"

#include "base/dosfile.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

Line* gClipboard = nullptr;  // head of the clipboard ring
bool gClipboardOnDisk = false;

}  // namespace

void MarkRange() {
  WinState& w = Cur();
  bool inside = false;
  for (Line* l = w.head->next; l != w.head; l = l->next) {
    if (l == w.blockStart) inside = true;
    l->mark = inside ? kMarkBlock : kMarkNone;
    if (l == w.blockEnd) inside = false;
  }
  gBlockMarked = w.blockStart != nullptr;
}

void Unmark() {
  WinState& w = Cur();
  for (Line* l = w.head->next; l != w.head; l = l->next) l->mark = kMarkNone;
  w.blockStart = nullptr;
  w.blockEnd = w.head;
  gBlockMarked = false;
}

void ExtendBlock(bool down) {
  WinState& w = Cur();
  if (!gBlockMarked || !w.blockStart) {
    if (gBlockMarked) Unmark();
    w.blockStart = w.blockEnd = w.current;
    w.current->mark = kMarkBlock;
    gBlockMarked = true;
  }
  // Only the line the cursor leaves or enters changes: a keystroke never walks the document.
  Line* was = w.current;
  if (down) {
    bool atEnd = w.current == w.blockEnd;
    if (!LineDown(true)) return;
    if (atEnd) {
      w.blockEnd = w.current;
      w.current->mark = kMarkBlock;
    } else {
      was->mark = kMarkNone;
      w.blockStart = w.current;
    }
  } else {
    bool atStart = w.current == w.blockStart;
    if (!LineUp(true)) return;
    if (atStart) {
      w.blockStart = w.current;
      w.current->mark = kMarkBlock;
    } else {
      was->mark = kMarkNone;
      w.blockEnd = w.current;
    }
  }
}

void MarkAll() {
  WinState& w = Cur();
  w.blockStart = w.head->next;
  w.blockEnd = w.head->prev;
  MarkRange();
}

void ClipboardInit() {
  if (!gClipboard) gClipboard = NewHead();
  FreeLines(gClipboard);
  gClipboardOnDisk = false;
  gClipboardEmpty = true;
}

void ClipboardEnd() {
  bool ignored = false;
  FileErase(gClipboardFile, ignored);
  if (gClipboard) {
    FreeLines(gClipboard);
    delete gClipboard;
    gClipboard = nullptr;
  }
}

bool BlockCommand(int16_t) { return false; }

}  // namespace zk::editor
