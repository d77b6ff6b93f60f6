// Record mode: field tables and the table-file header.
#include "editor/records.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/datetime.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "platform/dos.h"
#include "ui/form.h"
#include "ui/listbox.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

// Handles documents whose lines are records cut into fixed columns by a field table.
// ReadTableHeader fills the current document's table from the start of a file, and TableHeaderText
// produces the same layout for saving. RecordKey and RecordCommand are the entries from the
// keyboard and lead to the forms for a record, for the field definitions and for sorting. A
// field's start is derived from the widths before it, so ComputeStarts must run after a change of
// width or order and before a start is used. When a definition changes, ShiftColumns can move the
// text of all records to match.
constexpr int kHeaderSearchLines = 26;

// Accepts blanks around the digits, so " 12" gives 12, but no sign and no empty text. On failure
// value is left as it was.
bool ParseNumber(const std::string& s, int& value) {
  std::string t = s;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // Five digits at most, 99999, so std::stoi cannot overflow.
  if (t.empty() || t.size() > 5) return false;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::stoi(t);
  return true;
}

}  // namespace

// Gives null unless more than 6000 bytes would stay free after the table. The memory is booked
// with MemoryTake separately from new, so the table must be released through FreeFieldTable, which
// gives the booking back.
FieldTable* AllocFieldTable() {
  if (dos::LargestFreeBlock() - kFieldTableBytes <= 6000 || !dos::MemoryTake(kFieldTableBytes)) {
    return nullptr;
  }
  return new FieldTable;
}

void FreeFieldTable(WinState& w) {
  if (!w.fields) return;
  delete w.fields;
  // Cleared so that a second call does nothing and the booked memory is not given back twice.
  w.fields = nullptr;
  dos::MemoryGive(kFieldTableBytes);
}

// Starts count from 1: widths 20, 8 and 5 give starts 1, 21 and 29. An empty table has last at -1,
// and the loop does not run.
void ComputeStarts(FieldTable& t) {
  int16_t start = 1;
  for (int i = 0; i <= t.last; ++i) {
    t.fields[static_cast<size_t>(i)].start = start;
    start = static_cast<int16_t>(start + t.fields[static_cast<size_t>(i)].width);
  }
}

// Expects a sort line, one line per field and the closing line ZKT. Works on a local table, so out
// and bytes are untouched unless the whole header is good.
bool ParseTableHeader(const std::string& text, FieldTable& out, int64_t& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  bool found = false;
  // The closing line must be the 26th at the latest: one sort line, up to 24 fields and ZKT
  // itself. Without the limit, ordinary text would be searched much further for a chance match.
  while (pos < text.size() && static_cast<int>(lines.size()) < kHeaderSearchLines) {
    size_t lf = text.find('\n', pos);
    // A line without a line feed is not accepted, so a header cut off in the middle counts as
    // missing.
    if (lf == std::string::npos) break;
    std::string line = text.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = lf + 1;
    if (line == "ZKT") {
      found = true;
      break;
    }
    lines.push_back(line);
  }
  if (!found || lines.empty()) return false;
  FieldTable t;
  int sortField = 0, direction = 0;
  const std::string& first = lines[0];
  // Three characters for the sort field and one for the direction: "  21" means field index 2,
  // descending.
  if (first.size() < 4 || !ParseNumber(first.substr(0, 3), sortField) ||
      !ParseNumber(first.substr(3, 1), direction)) {
    return false;
  }
  if (lines.size() - 1 > static_cast<size_t>(kMaxFields)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // 20 characters of name, 1 of type and 2 of width are required; the up to 40 characters of
    // text after them may be missing.
    if (l.size() < 23) return false;
    Field f;
    f.name = UpperString(TrimRight(l.substr(0, 20)));
    int type = 0, width = 0;
    if (f.name.empty() || !ParseNumber(l.substr(20, 1), type) ||
        !ParseNumber(l.substr(21, 2), width)) {
      return false;
    }
    for (size_t j = 1; j < i; ++j) {
      if (t.fields[j - 1].name == f.name) return false;  // names are unique in a table
    }
    // Numbers out of range are pulled into it rather than refused. Date and time have fixed
    // widths, 8 and 5, whatever the file says, to fit their display form.
    f.type = static_cast<int16_t>(std::clamp(type, 0, 3));
    f.width = static_cast<int16_t>(std::clamp(width, 1, kMaxFieldWidth));
    if (f.type == kTypeDate) f.width = 8;
    if (f.type == kTypeTime) f.width = 5;
    f.text = UpperString(TrimRight(l.size() > 23 ? l.substr(23, 40) : std::string()));
    t.fields[i - 1] = f;
    t.last = static_cast<int16_t>(i - 1);
  }
  // The index has to point at an existing field; with no fields it becomes 0.
  t.sortField = static_cast<int16_t>(std::clamp(sortField, 0, std::max<int>(0, t.last)));
  t.sortDirection = static_cast<int16_t>(direction ? 1 : 0);
  ComputeStarts(t);
  out = t;
  // The offset just behind the ZKT line, which is where the records begin. OpenFile has ReadLines
  // skip this many bytes.
  bytes = static_cast<int64_t>(pos);
  return true;
}

// Writes the columns that ParseTableHeader cuts apart, so a change to a width here must be made
// there too.
std::string FormatTableHeader(const FieldTable& t, const char* eol) {
  std::string s = IntToText(t.sortField, 3) + IntToText(t.sortDirection, 1) + eol;
  for (int i = 0; i <= t.last; ++i) {
    const Field& f = t.fields[static_cast<size_t>(i)];
    s += PadRight(f.name, 20).substr(0, 20) + IntToText(f.type, 1) + IntToText(f.width, 2) +
         f.text + eol;
  }
  s += "ZKT";
  s += eol;
  return s;
}

int64_t ReadTableHeader(const std::string& name) {
  int handle = -1;
  if (dos::OpenFile(name, dos::OpenMode::Read, handle) != dos::kOk) return -1;
  // 26 header lines of at most 65 characters and their line ends.
  std::string head(26 * 68, '\0');
  size_t got = 0;
  dos::ReadFile(handle, head.data(), head.size(), got);
  dos::CloseFile(handle);
  // A short file fills only part of the buffer; the zero bytes behind it must not reach the
  // parser.
  head.resize(got);
  FieldTable parsed;
  int64_t bytes = 0;
  if (!ParseTableHeader(head, parsed, bytes)) {
    // Read as plain text: a damaged header is never taken for field definitions that the
    // next save would write back in place of the data.
    MessageBox(SubstitutePercent(MessageText(msg::edit::kNoTableHeader), name), 0, kButtonsOk);
    return -1;
  }
  WinState& w = Cur();
  // A table the document already has is reused. It is overwritten only after the header has
  // parsed, so a damaged file does not disturb it.
  if (!w.fields) w.fields = AllocFieldTable();
  if (!w.fields) {
    OutOfMemoryBox();
    return -1;
  }
  *w.fields = parsed;
  return bytes;
}

std::string TableHeaderText(const char* eol) {
  const WinState& w = Cur();
  // A document without a table still gets a header, with a sort line and ZKT but no fields.
  if (!w.fields) return FormatTableHeader(FieldTable{}, eol);
  return FormatTableHeader(*w.fields, eol);
}

}  // namespace zk::editor

namespace zk::editor {

namespace {

constexpr int16_t kLabelSlot = 2002;  // run-time messages of the record form's labels

// The callers compare this sum with kLineMax before a field is added or widened, because a record
// has to fit in one line.
int RecordLength(const FieldTable& t) {
  int n = 0;
  for (int i = 0; i <= t.last; ++i) n += t.fields[static_cast<size_t>(i)].width;
  return n;
}

// Every line: characters before column c, then d blanks (d > 0) or d characters fewer.
void ShiftColumns(int c, int d) {
  WinState& w = Cur();
  if (d == 0) return;
  for (Line* l = w.head->next; l != w.head; l = l->next) {
    std::string& t = l->text;
    // Column c counts from 1. With c = 3, "ABCDEF" becomes "AB  CDEF" for d = 2 and "ABEF" for d =
    // -2. Shorter lines stay as they are.
    if (static_cast<int>(t.size()) < c) {
      if (d < 0 && static_cast<int>(t.size()) >= c) t.resize(static_cast<size_t>(c - 1));
      continue;  // nothing at or after the column to move
    }
    if (d > 0) {
      t.insert(static_cast<size_t>(c - 1), static_cast<size_t>(d), ' ');
      // Text pushed past the longest line is cut off at its end.
      if (t.size() > static_cast<size_t>(kLineMax)) t.resize(kLineMax);
    } else {
      t.erase(static_cast<size_t>(c - 1), static_cast<size_t>(-d));
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  w.modified = true;
}

// The record's text of a field, without trailing blanks.
std::string FieldValue(const std::string& record, const Field& f) {
  // Records are stored without trailing blanks, so a field may lie wholly behind the end of the
  // text; substr would throw there.
  if (static_cast<size_t>(f.start - 1) >= record.size()) return std::string();
  return TrimRight(record.substr(static_cast<size_t>(f.start - 1), static_cast<size_t>(f.width)));
}

// A stored date (8 characters in the display order) back to the field's YYMMDD, or false.
bool DateDigits(const std::string& shown, std::string& digits) {
  // An empty column proposes today's date. TimeDigits does the same with the current time.
  if (shown.empty()) {
    digits = CurrentDateText();
    return true;
  }
  if (shown.size() != 8) return false;
  DateTimeFields order = SplitDateTime("000000", false);
  // Each part is two digits and one separator, so it starts at three times its position. With day,
  // month, year order "24.12.95" gives parts at 0, 3 and 6 and the digits "951224".
  auto part = [&](int pos) { return shown.substr(static_cast<size_t>(pos) * 3, 2); };
  digits = part(order.yearPos) + part(order.monthPos) + part(order.dayPos);
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  // Formatting the digits again and comparing also checks the separators, which the cutting above
  // ignored.
  return FormatDateTime(digits, false) == shown;
}

bool TimeDigits(const std::string& shown, std::string& digits) {
  if (shown.empty()) {
    digits = CurrentTimeText();
    return true;
  }
  if (shown.size() != 5) return false;
  // "14:30" becomes "143000"; the seconds are filled in because the column does not hold them.
  digits = shown.substr(0, 2) + shown.substr(3, 2) + "00";
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return FormatDateTime(digits, true) == shown;
}

// The record form, a page of fields at a time so that 24 fields fit a 25-row screen.
void RecordForm() {
  WinState& w = Cur();
  FieldTable& t = *w.fields;
  ComputeStarts(t);
  const int n = t.Count();
  std::vector<std::string> values(static_cast<size_t>(n));
  // The kind is decided once per field and kept for all pages, since it also tells how the value
  // is turned back into column text at the end.
  std::vector<int16_t> kinds(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Field& f = t.fields[static_cast<size_t>(i)];
    std::string v = FieldValue(w.current->text, f);
    std::string digits;
    kinds[static_cast<size_t>(i)] = kFieldText;
    // A date or time column that holds something else is edited as text: nothing is lost.
    if (f.type == kTypeDate && DateDigits(v, digits)) {
      kinds[static_cast<size_t>(i)] = kFieldDate;
      v = digits;
    } else if (f.type == kTypeTime && TimeDigits(v, digits)) {
      kinds[static_cast<size_t>(i)] = kFieldTime;
      v = digits;
    }
    values[static_cast<size_t>(i)] = v;
  }
  // Taken after dates and times were filled in, so confirming the form with proposed values alone
  // does not change the record.
  const std::vector<std::string> before = values;
  // Fields on one page: a 25-row screen gives 17, so 24 fields take two pages. The lower bound of
  // 1 keeps paging possible on a very low screen.
  const int perPage = std::max(1, std::min(n, gScreen.rows - 8));
  int page = 0;
  int16_t result = -1;
  for (;;) {
    const int first = page * perPage, last = std::min(n, first + perPage) - 1;
    const bool more = n > perPage;
    Form form;
    FormInit(form, kCentred, kCentred, 76, static_cast<int16_t>(last - first + 3), nullptr, 0,
             "*D3");
    WindowAddOkCancel(form.window, msg::common::kOk);
    if (more) WindowAddButton(form.window, msg::edit::kMoreButton, kPgDn, 3);
    for (int i = first; i <= last; ++i) {
      const Field& f = t.fields[static_cast<size_t>(i)];
      // The label messages are reused from the first slot on each page, so they are set again
      // every time a page is built.
      SetRuntimeMessage(static_cast<int16_t>(kLabelSlot + i - first), f.name, 1);
      int16_t kind = kinds[static_cast<size_t>(i)];
      int16_t flags = f.type == kTypeNumber && kind == kFieldText ? kFieldDigits : 0;
      // Dates and times are edited as six digits without separators, whatever the width of the
      // column.
      int16_t width = kind == kFieldText ? f.width : 6;
      FormAddField(form, kind, static_cast<int16_t>(i - first + 1), 25,
                   static_cast<int16_t>(i - first + 2), width, flags,
                   values[static_cast<size_t>(i)], static_cast<int16_t>(kLabelSlot + i - first),
                   -23);
    }
    result = RunDialog(form);
    // The page's texts are collected on OK and on More, so paging keeps what was typed. A cancel
    // on any page drops the changes of all of them.
    if (result == 0 || result == 3) {
      for (int i = first; i <= last; ++i) {
        values[static_cast<size_t>(i)] = form.fields[static_cast<size_t>(i - first)].text;
      }
    }
    if (result == 3) {
      // Wraps round after the last page: with 24 fields and 17 a page, page 1 would be followed by
      // field 34, so page 0 comes next.
      page = (page + 1) * perPage >= n ? 0 : page + 1;
      continue;
    }
    break;
  }
  if (result != 0) return;
  if (values == before) return;
  std::string record;
  for (int i = 0; i < n; ++i) {
    const Field& f = t.fields[static_cast<size_t>(i)];
    std::string v = values[static_cast<size_t>(i)];
    if (kinds[static_cast<size_t>(i)] == kFieldDate) v = FormatDateTime(v, false);
    if (kinds[static_cast<size_t>(i)] == kFieldTime) v = FormatDateTime(v, true);
    v = TrimRight(v);
    // Pads or cuts to the exact width, as otherwise every following field would begin in the wrong
    // column.
    v.resize(static_cast<size_t>(f.width), ' ');
    record += v;
  }
  w.current->text = TrimRight(record).substr(0, kLineMax);
  w.modified = true;
  RedrawLine();
}

std::string RadioText(bool on) {
  return on ? std::string(1, static_cast<char>(kRadioMark)) : std::string(" ");
}

// The field form: 0 confirmed with f filled in, 1 cancelled.
int FieldForm(Field& f, int self, bool& after, bool& records, const std::string& currentName) {
  // self is the index of the field being edited, or negative for a new one. On a duplicate name f
  // is changed even if the user then cancels, so callers pass a copy.
  const bool adding = self < 0;
  WinState& w = Cur();
  FieldTable& t = *w.fields;
  // The question whether to insert after the current field makes sense only for a new field in a
  // table that already has some.
  const bool position = adding && t.Count() > 0;
  for (;;) {
    Form form;
    FormInit(form, kCentred, kCentred, 70, static_cast<int16_t>(position ? 16 : 14), nullptr, 0,
             "*D1");
    WindowAddOkCancel(form.window, msg::common::kOk);
    FormAddField(form, kFieldText, 1, 20, 2, 20, kFieldRequired | kFieldUpper, f.name,
                 msg::edit::kFieldName, -18);
    FormSetGroupLabel(form, 2, 2, 4, msg::edit::kFieldType);
    for (int i = 0; i < 4; ++i) {
      FormAddField(form, kFieldRadio, 2, 4, static_cast<int16_t>(5 + i), 1, 0,
                   RadioText(f.type == i), static_cast<int16_t>(msg::edit::kTypeText + i), 4);
    }
    // Radio groups count their choices from 1 while types count from 0, hence the shift by one
    // here and back after the dialog.
    form.groups[2].value = static_cast<int16_t>(f.type + 1);
    FormAddField(form, kFieldText, 3, 20, 9, 2, kFieldRequired | kFieldDigits,
                 IntToText(f.width, 2), msg::edit::kFieldWidth, -18);
    FormSetRange(form, 1, kMaxFieldWidth);
    FormAddField(form, kFieldText, 4, 20, 11, 40, kFieldUpper, f.text, msg::edit::kFieldText, -18);
    // The number of the next check box group. It becomes 6 when the position box is shown, so the
    // records box must be read through this variable.
    int16_t checks = 5;
    if (position) {
      constexpr int16_t kAfterLabel = 2030;
      SetRuntimeMessage(kAfterLabel,
                        SubstitutePercent(MessageText(msg::edit::kInsertAfter), currentName),
                        MessageHotKey(msg::edit::kInsertAfter));
      FormAddField(form, kFieldCheck, checks, 2, 13, 1, 0, CheckText(after), kAfterLabel, 5);
      form.groups[static_cast<size_t>(checks)].value = after ? 1 : 0;
      ++checks;
    }
    FormAddField(form, kFieldCheck, checks, 2, static_cast<int16_t>(position ? 15 : 13), 1, 0,
                 CheckText(records), msg::edit::kChangeRecords, 5);
    form.groups[static_cast<size_t>(checks)].value = records ? 1 : 0;
    int16_t result = RunDialog(form);
    if (result != 0) return 1;
    Field edited = f;
    edited.name = UpperString(TrimRight(form.fields[0].text)).substr(0, 20);
    edited.type = static_cast<int16_t>(std::clamp<int>(form.groups[2].value - 1, 0, 3));
    // fields counts single entries, not groups: 0 is the name, 1 to 4 the type buttons, 5 the
    // width and 6 the text. Adding a field before them shifts these numbers.
    edited.width = static_cast<int16_t>(
        std::clamp<int>(TextToInt(TrimRight(form.fields[5].text)), 1, kMaxFieldWidth));
    if (edited.type == kTypeDate) edited.width = 8;
    if (edited.type == kTypeTime) edited.width = 5;
    edited.text = UpperString(TrimRight(form.fields[6].text)).substr(0, 40);
    if (position) after = (form.groups[5].value & 1) != 0;
    records = (form.groups[static_cast<size_t>(checks)].value & 1) != 0;
    bool duplicate = false;
    for (int i = 0; i <= t.last; ++i) {
      const Field& other = t.fields[static_cast<size_t>(i)];
      // The field itself is left out of the comparison, so keeping its name is not a duplicate.
      // Both names are in upper case by now.
      if (i != self && other.name == edited.name) duplicate = true;
    }
    if (duplicate) {
      MessageBox("", msg::edit::kDuplicateField, kButtonsOk);
      f = edited;
      continue;
    }
    f = edited;
    return 0;
  }
}

std::string RightAligned(int value, int width) {
  std::string digits = std::to_string(value);
  // A number wider than the column is written out whole; the lower bound of 0 prevents a negative
  // count of blanks.
  return std::string(static_cast<size_t>(std::max<int>(0, width - static_cast<int>(digits.size()))),
                     ' ') +
         digits;
}

std::string FieldRow(const Field& f) {
  return PadRight(f.name, 25) +
         PadRight(MessageText(static_cast<int16_t>(msg::edit::kTypeText + f.type)), 15) +
         RightAligned(f.width, 15) + RightAligned(f.start, 15);
}

void FieldList() {
  WinState& w = Cur();
  FieldTable& t = *w.fields;
  int chosen = 0;
  ScreenImage image;
  SaveScreen(image);
  // The list is built anew after each action, because rows, starts and perhaps the height have
  // changed. Changes take effect at once, so both OK and cancel merely leave the loop.
  for (;;) {
    ComputeStarts(t);
    ListBox list;
    const int rows = std::clamp(t.Count(), 1, std::max(1, gScreen.rows - 12));
    ListBoxInit(list, 999, 999, 76, rows);
    WindowInit(list.window, kCentred, kFromParent, 76, rows + 2, PullDown(3), 1, "*D1");
    WindowAddButton(list.window, msg::common::kNew, kIns, 3);
    WindowAddButton(list.window, msg::common::kEdit, kF5, 4);
    WindowAddButton(list.window, msg::common::kDelete, kDel, 5);
    WindowAddOkCancel(list.window, msg::common::kOk);
    list.title = PadRight(MessageText(msg::edit::kFieldName), 25) +
                 PadRight(MessageText(msg::edit::kFieldType), 20) +
                 PadRight(MessageText(msg::edit::kFieldWidth), 11) +
                 MessageText(msg::edit::kStartHeading);
    list.dataSize = 1;
    ListBoxOpen(list);
    for (int i = 0; i <= t.last; ++i) {
      uint8_t index = static_cast<uint8_t>(i);
      ListBoxAppend(list, FieldRow(t.fields[static_cast<size_t>(i)]), &index);
    }
    ListBoxRewind(list);
    // Returns the bar to the field last added, edited or left next to a deleted one.
    if (t.Count() > 0) ListBoxGoTo(list, std::clamp<int>(chosen, 0, t.last));
    ListBoxRedraw(list);
    list.result = -1;
    while (list.result < 0) {
      ListBoxStep(list);
      gKeyboard.pendingCommand = 0;
      // The keys are turned into the results of the matching buttons, so both ways reach the same
      // branches below.
      if (gKeyboard.lastKey == kIns) list.result = 3;
      if (gKeyboard.lastKey == kF5) list.result = 4;
      if (gKeyboard.lastKey == kDel) list.result = 5;
      if (list.redraw && list.result < 0) ListBoxRedraw(list);
    }
    int16_t result = list.result;
    int current = ListBoxIndex(list);
    ListBoxClose(list);
    RestoreScreen(image);
    if (current < 0) current = 0;
    if (result == 0 || result == 1) break;
    if (result == 3) {
      if (t.Count() >= kMaxFields) {
        MessageBox("", msg::edit::kTooManyFields, kButtonsOk);
        continue;
      }
      Field f;
      bool after = false, records = true;
      const std::string currentName =
          t.Count() > 0 ? t.fields[static_cast<size_t>(std::min<int>(current, t.last))].name : "";
      if (FieldForm(f, -1, after, records, currentName) != 0) continue;
      // Checked before the table is touched, so a refusal leaves fields and records as they were.
      if (RecordLength(t) + f.width > kLineMax) {
        MessageBox("", msg::edit::kRecordTooLong, kButtonsOk);
        continue;
      }
      // at is the index the new field will get, and start the column where it begins. With widths
      // 20, 8 and 5 and insertion after the second field, at is 2 and start is 29.
      int at = t.Count() == 0 ? 0 : std::clamp(current + (after ? 1 : 0), 0, t.Count());
      int start = 1;
      for (int i = 0; i < at; ++i) start += t.fields[static_cast<size_t>(i)].width;
      // Runs from the end down so that no field is overwritten before it is copied. The test for
      // kMaxFields above keeps the index i + 1 inside the array.
      for (int i = t.last; i >= at; --i)
        t.fields[static_cast<size_t>(i + 1)] = t.fields[static_cast<size_t>(i)];
      t.fields[static_cast<size_t>(at)] = f;
      ++t.last;
      // With the box unticked only the definitions move, and the existing text is then read
      // through the new columns.
      if (records) ShiftColumns(start, f.width);
      chosen = at;
      w.modified = true;
    } else if (result == 4 && t.Count() > 0) {
      Field& f = t.fields[static_cast<size_t>(current)];
      Field edited = f;
      bool after = false, records = true;
      if (FieldForm(edited, current, after, records, f.name) != 0) continue;
      int d = edited.width - f.width;
      if (RecordLength(t) + d > kLineMax) {
        MessageBox("", msg::edit::kRecordTooLong, kButtonsOk);
        continue;
      }
      if (records) {
        // Widening adds blanks behind the field's old end. Narrowing removes its last columns:
        // start 21 and width 8 made 5 takes out columns 26 to 28. Both need f's old values, so f
        // is replaced afterwards.
        if (d > 0) ShiftColumns(f.start + f.width, d);
        if (d < 0) ShiftColumns(f.start + edited.width, d);
      }
      edited.start = f.start;
      f = edited;
      chosen = current;
      w.modified = true;
    } else if (result == 5 && t.Count() > 0) {
      if (t.Count() < 2) {
        MessageBox("", msg::edit::kOnlyField, kButtonsOk);
        continue;
      }
      // A copy, because the entry is overwritten when the later fields move up. Its columns are
      // removed from the records without a separate choice.
      Field f = t.fields[static_cast<size_t>(current)];
      if (MessageBox(SubstitutePercent(MessageText(msg::edit::kDeleteFieldAsk), f.name), 0,
                     kButtonsOkCancel) != kEnter) {
        continue;
      }
      ShiftColumns(f.start, -f.width);
      for (int i = current; i < t.last; ++i)
        t.fields[static_cast<size_t>(i)] = t.fields[static_cast<size_t>(i + 1)];
      t.fields[static_cast<size_t>(t.last)] = Field{};
      --t.last;
      // Keeps the sort field inside the table when the last field has gone.
      if (t.sortField > t.last) t.sortField = static_cast<int16_t>(std::max<int>(0, t.last));
      chosen = std::min(current, static_cast<int>(t.last));
      w.modified = true;
    }
    Redraw(-1);
    // The restored image must show the changed text, so it is saved again after the redraw. The
    // branches that continue have changed nothing and keep the old image.
    SaveScreen(image);
  }
  gKeyboard.pendingCommand = 0;
  Redraw(-1);
}

}  // namespace

// The records sorted by the sort field: the comb sort's gap rule over the lines, each pass
// walking two positions in step; the ring is relinked in the new order at the end.
void SortRecords(WinState& w, int start, bool descending) {
  std::vector<Line*> lines;
  lines.reserve(static_cast<size_t>(std::max<int32_t>(0, w.lineCount)));
  for (Line* l = w.head->next; l != w.head; l = l->next) lines.push_back(l);
  const size_t n = lines.size();
  // The key runs from the start column to the end of the line, so the columns behind the field
  // decide between equal values. It is compared as text: "10" sorts before "9". A record that ends
  // before the column has an empty key and comes first when ascending.
  auto key = [start](const Line* l) -> std::string_view {
    std::string_view t(l->text);
    return static_cast<size_t>(start - 1) < t.size() ? t.substr(static_cast<size_t>(start - 1))
                                                     : std::string_view();
  };
  auto after = [&](const Line* a, const Line* b) {
    int c = key(a).compare(key(b));
    return descending ? c < 0 : c > 0;
  };
  size_t gap = n;
  while (n > 1 && gap > 1) {
    // From 100 records the gaps are 72, 52, 37, 26, 18, 13, 11, 8, 5, 3 and 2; the 9 that follows
    // 13 is replaced by 11. Reaching 1 leaves the loop for the insertion phase.
    gap = gap * 8 / 11;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    if (gap == 1) break;
    for (size_t i = 0, j = gap; j < n; ++i, ++j) {
      if (after(lines[i], lines[j])) std::swap(lines[i], lines[j]);
    }
  }
  // The gap-1 phase moves each record straight to its place instead of one step a pass: the
  // same order as repeating gap-1 passes until none exchanges (equal keys never pass each
  // other), but linear on what the wider gaps leave, where the passes were quadratic.
  for (size_t i = 1; i < n; ++i) {
    Line* x = lines[i];
    size_t j = i;
    while (j > 0 && after(lines[j - 1], x)) {
      lines[j] = lines[j - 1];
      --j;
    }
    lines[j] = x;
  }
  // Only the links change; the Line objects stay where they are. The head closes the ring at both
  // ends, and for an empty document it points at itself.
  Line* prev = w.head;
  for (Line* l : lines) {
    prev->next = l;
    l->prev = prev;
    prev = l;
  }
  prev->next = w.head;
  w.head->prev = prev;
}

namespace {

void SortDialog() {
  WinState& w = Cur();
  FieldTable& t = *w.fields;
  if (t.Count() == 0) {
    MessageBox("", msg::edit::kNoFields, kButtonsOk);
    return;
  }
  ComputeStarts(t);
  // Up to twelve fields a column, so that the direction buttons always have room.
  const int n = t.Count();
  const int perColumn = 12;
  Form form;
  FormInit(form, kCentred, kFromParent, 76, static_cast<int16_t>(std::min(n, perColumn) + 3),
           PullDown(3), 2, "*D4");
  WindowAddOkCancel(form.window, msg::common::kOk);
  for (int i = 0; i < n; ++i) {
    const Field& f = t.fields[static_cast<size_t>(i)];
    // The letters A, B, C and so on come from the index, and each field has a message slot of its
    // own since they are all on one form.
    SetRuntimeMessage(static_cast<int16_t>(kLabelSlot + i),
                      std::string(1, static_cast<char>('A' + i)) + " " + f.name, 1);
    // The second column begins with the thirteenth field: index 12 stands at column 28 in the
    // first row again.
    FormAddField(form, kFieldRadio, 1, static_cast<int16_t>(i < perColumn ? 2 : 28),
                 static_cast<int16_t>(2 + i % perColumn), 1, 0, RadioText(i == t.sortField),
                 static_cast<int16_t>(kLabelSlot + i), 4);
  }
  for (int i = 0; i < 2; ++i) {
    FormAddField(form, kFieldRadio, 2, 54, static_cast<int16_t>(2 + i), 1, 0,
                 RadioText(t.sortDirection == i), static_cast<int16_t>(msg::edit::kAscending + i),
                 4);
  }
  form.groups[1].value = static_cast<int16_t>(t.sortField + 1);
  form.groups[2].value = static_cast<int16_t>(t.sortDirection + 1);
  form.currentField = static_cast<int16_t>(std::clamp<int>(t.sortField, 0, n - 1));
  if (RunDialog(form) != 0) return;
  // SortRecords needs a current start column, so the starts are worked out before the chosen field
  // is used.
  ComputeStarts(t);
  int16_t field = static_cast<int16_t>(std::clamp<int>(form.groups[1].value - 1, 0, t.last));
  int16_t direction = static_cast<int16_t>(form.groups[2].value == 2 ? 1 : 0);
  if (field != t.sortField || direction != t.sortDirection) w.modified = true;
  t.sortField = field;
  t.sortDirection = direction;
  ShowMessage(msg::edit::kSorting, true);
  SortRecords(w, t.fields[static_cast<size_t>(field)].start, direction == 1);
  // The order of the records is part of the document: leaving asks before it is lost.
  w.modified = true;
  gScreen.messageText.clear();
  DrawStatusRow();
  // After the sort the old line number no longer fits the current line, so the cursor goes to the
  // first record, where both are known.
  w.current = w.head->next;
  w.lineNumber = 1;
  Redraw(1);
}

}  // namespace

void RecordKey(int16_t key) {
  WinState& w = Cur();
  switch (key) {
    case kIns: {
      Line* l = NewLine();
      if (!l) {
        OutOfMemoryBox();
        return;
      }
      // The new record goes above the current one and takes over its line number, so lineNumber
      // stays. On the first record the previous line is the ring's head, which works the same way.
      DocInsertAfter(w, l, w.current->prev);
      w.current = l;
      w.modified = true;
      Redraw(-1);
      return;
    }
    case kDel: {
      if (MessageBox("", msg::edit::kDeleteRecordAsk, kButtonsOkCancel) != kEnter) return;
      Line* gone = w.current;
      if (w.lineCount <= 1) {
        // The last remaining record is emptied instead of removed, so that the document keeps a
        // line for w.current.
        gone->text.clear();
      } else {
        // The cursor leaves the line before DocRemove takes it out. It moves to the next record,
        // which inherits the number; from the last one it moves up, and the number drops by one.
        w.current = gone->next != w.head ? gone->next : gone->prev;
        if (gone->next == w.head) --w.lineNumber;
        DocRemove(w, gone);
      }
      w.modified = true;
      Redraw(-1);
      return;
    }
    case kEnter:
    case kSpace:
      if (!w.fields || w.fields->last < 0) {
        MessageBox("", msg::edit::kNoFields, kButtonsOk);
      } else {
        RecordForm();
      }
      return;
    default: return;
  }
}

// True means the command is used up here. F9 and Shift+F3 are used up outside record mode too, but
// do nothing there.
bool RecordCommand(int16_t command) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (command == kF9 || command == kShiftF3) {
    if (w.mode == 1 && w.fields) {
      if (command == kF9) {
        FieldList();
      } else {
        SortDialog();
      }
    }
    return true;
  }
  if (command != kF8) return false;
  if (w.mode == 1) {
    // The field table is kept when record mode is left, so switching back finds the same
    // definitions.
    w.mode = 0;
  } else {
    if (!w.fields) {
      w.fields = AllocFieldTable();
      if (!w.fields) {
        OutOfMemoryBox();
        return true;
      }
    }
    w.mode = 1;
    // The title is also the name SaveFile writes to, so from here on a plain save goes to the ZKT
    // file.
    if (tw && !tw->title.empty()) tw->title = ChangeExtension(tw->title, "ZKT");
  }
  if (tw) TextWinDraw();
  Redraw(-1);
  return true;
}

}  // namespace zk::editor
