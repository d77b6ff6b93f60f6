// Documents as rings of line records, each counted at 265 bytes against the memory budget.
#pragma once
#include <cstdint>
#include <string>

#include "editor/layer.h"

namespace zk::editor {

inline constexpr int kLineBytes = 265;
inline constexpr int kLineMax = 255;
inline constexpr int64_t kReserve = 6000;
inline constexpr uint8_t kMarkNone = ' ';
inline constexpr uint8_t kMarkBlock = 7;

struct Line {
  Line* prev = nullptr;
  Line* next = nullptr;
  uint8_t mark = kMarkNone;
  bool charged = true;  // counted against the budget
  std::string text;     // at most 255 characters
};

// A line record, or null when no more than the reserve would stay free.
Line* NewLine();
// A line even when the budget is used up (a document always holds one line).
Line* NewLineForced();
void FreeLine(Line* line);
// A head record (never shown), linked to itself.
Line* NewHead();
void InsertAfter(Line* line, Line* after);
void Unlink(Line* line);
// Frees every line of the ring but the head.
void FreeLines(Line* head);
// True while one more line record may be allocated.
bool LineAffordable();
// Bytes that may still be taken before the reserve is reached.
int64_t FreeBeyondReserve();

}  // namespace zk::editor
