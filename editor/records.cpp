// Record mode: field tables and the table-file header.
#include "editor/records.h"

#include <algorithm>
#include <cctype>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/strings.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "msg/edit.h"
#include "platform/dos.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

constexpr int kHeaderSearchLines = 26;

bool ParseNumber(const std::string& s, int& value) {
  std::string t = s;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty() || t.size() > 5) return false;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  value = std::stoi(t);
  return true;
}

}  // namespace

FieldTable* AllocFieldTable() {
  if (dos::LargestFreeBlock() - kFieldTableBytes <= 6000 || !dos::MemoryTake(kFieldTableBytes)) {
    return nullptr;
  }
  return new FieldTable;
}

void FreeFieldTable(WinState& w) {
  if (!w.fields) return;
  delete w.fields;
  w.fields = nullptr;
  dos::MemoryGive(kFieldTableBytes);
}

void ComputeStarts(FieldTable& t) {
  int16_t start = 1;
  for (int i = 0; i <= t.last; ++i) {
    t.fields[static_cast<size_t>(i)].start = start;
    start = static_cast<int16_t>(start + t.fields[static_cast<size_t>(i)].width);
  }
}

bool ParseTableHeader(const std::string& text, FieldTable& out, int64_t& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  bool found = false;
  while (pos < text.size() && static_cast<int>(lines.size()) < kHeaderSearchLines) {
    size_t lf = text.find('\n', pos);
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
  if (first.size() < 4 || !ParseNumber(first.substr(0, 3), sortField) ||
      !ParseNumber(first.substr(3, 1), direction)) {
    return false;
  }
  if (lines.size() - 1 > static_cast<size_t>(kMaxFields)) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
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
    f.type = static_cast<int16_t>(std::clamp(type, 0, 3));
    f.width = static_cast<int16_t>(std::clamp(width, 1, kMaxFieldWidth));
    if (f.type == kTypeDate) f.width = 8;
    if (f.type == kTypeTime) f.width = 5;
    f.text = UpperString(TrimRight(l.size() > 23 ? l.substr(23, 40) : std::string()));
    t.fields[i - 1] = f;
    t.last = static_cast<int16_t>(i - 1);
  }
  t.sortField = static_cast<int16_t>(std::clamp(sortField, 0, std::max<int>(0, t.last)));
  t.sortDirection = static_cast<int16_t>(direction ? 1 : 0);
  ComputeStarts(t);
  out = t;
  bytes = static_cast<int64_t>(pos);
  return true;
}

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
  if (!w.fields) return FormatTableHeader(FieldTable{}, eol);
  return FormatTableHeader(*w.fields, eol);
}

}  // namespace zk::editor

namespace zk::editor {

void RecordKey(int16_t key) {
  WinState& w = Cur();
  switch (key) {
    case kIns: {
      Line* l = NewLine();
      if (!l) {
        OutOfMemoryBox();
        return;
      }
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
        gone->text.clear();
      } else {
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
      if (!w.fields || w.fields->last < 0) MessageBox("", msg::edit::kNoFields, kButtonsOk);
      return;
    default:
      return;
  }
}

bool RecordCommand(int16_t command) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (command != kF8) return false;
  if (w.mode == 1) {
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
    if (tw && !tw->title.empty()) tw->title = ChangeExtension(tw->title, "ZKT");
  }
  if (tw) TextWinDraw();
  Redraw(-1);
  return true;
}

}  // namespace zk::editor
