// Record mode: the field table of a window and the header of table files (.ZKT).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/layer.h"

namespace zk::editor {

struct WinState;

inline constexpr int kMaxFields = 24;
inline constexpr int kFieldTableBytes = 1638;
inline constexpr int kMaxFieldWidth = 45;

enum FieldType : int16_t { kTypeText = 0, kTypeNumber = 1, kTypeDate = 2, kTypeTime = 3 };

struct Field {
  std::string name;  // at most 20, upper case, unique
  int16_t type = kTypeText;
  int16_t width = 20;
  int16_t start = 1;
  std::string text;  // at most 40, upper case
};

struct FieldTable {
  int16_t last = -1;  // index of the last field, -1 = none
  int16_t sortField = 0;
  int16_t sortDirection = 0;  // 0 ascending, 1 descending
  std::array<Field, kMaxFields> fields{};
  int Count() const { return last + 1; }
};

// A table charged to the memory budget, or null when the reserve would be touched.
FieldTable* AllocFieldTable();
void FreeFieldTable(WinState& w);
void ComputeStarts(FieldTable& t);

// The parsed header of a table file's text, or false when it is no valid header: no
// "ZKT" line within the first 26 lines, or a field line that does not parse. bytes is
// the header's length in the file.
bool ParseTableHeader(const std::string& text, FieldTable& out, int64_t& bytes);
std::string FormatTableHeader(const FieldTable& t, const char* eol);

// For the current window: reads the header of the file and installs the table; returns
// the header's length, or -1 (with the warning shown) when the file is not a table.
int64_t ReadTableHeader(const std::string& name);
// The current window's header text, empty without a table.
std::string TableHeaderText(const char* eol);

}  // namespace zk::editor

namespace zk::editor {

// Enter, Space, Ins and Del on a record.
void RecordKey(int16_t key);
// The records of a document sorted by their text from column start (comb sort).
void SortRecords(WinState& w, int start, bool descending);
// F8, F9 and Shift+F3; false when command is none of them.
bool RecordCommand(int16_t command);

}  // namespace zk::editor
