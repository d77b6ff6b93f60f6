// Line records and their rings; every record is charged to the machine's memory budget.
#include "editor/buffer.h"

#include "editor/layer.h"
#include "platform/dos.h"

namespace zk::editor {

bool LineAffordable() { return dos::LargestFreeBlock() - kLineBytes > kReserve; }

int64_t FreeBeyondReserve() { return dos::LargestFreeBlock() - kReserve; }

Line* NewLine() {
  if (!LineAffordable() || !dos::MemoryTake(kLineBytes)) return nullptr;
  return new Line;
}

Line* NewLineForced() {
  Line* l = new Line;
  l->charged = dos::MemoryTake(kLineBytes);
  return l;
}

void FreeLine(Line* line) {
  if (!line) return;
  if (line->charged) dos::MemoryGive(kLineBytes);
  delete line;
}

Line* NewHead() {
  // The head belongs to its window slot for the whole run and is not charged, so that a
  // document can always exist.
  Line* h = new Line;
  h->prev = h->next = h;
  return h;
}

void InsertAfter(Line* line, Line* after) {
  line->prev = after;
  line->next = after->next;
  after->next->prev = line;
  after->next = line;
}

void Unlink(Line* line) {
  line->prev->next = line->next;
  line->next->prev = line->prev;
  line->prev = line->next = nullptr;
}

void FreeLines(Line* head) {
  Line* l = head->next;
  while (l != head) {
    Line* n = l->next;
    FreeLine(l);
    l = n;
  }
  head->next = head->prev = head;
}

}  // namespace zk::editor
