// Viewer windows: the file read into the window's entry list, one entry per line.
#include "filer/viewer.h"

#include <algorithm>
#include <array>
#include <memory>

#include "base/dosfile.h"
#include "base/screen.h"
#include "base/state.h"
#include "filer/windows.h"
#include "platform/console.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "msg/filer.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends one line after the current entry and makes it current; false when memory ran out.
bool AddLine(WinRecord& w, std::string text) {
  if (!EnoughMemory()) return false;
  auto e = std::make_unique<Entry>();
  if (text.size() > kViewLineMax) text.resize(kViewLineMax);
  e->line = std::make_unique<std::string>(std::move(text));
  Entry* raw = e.get();
  if (!w.list.InsertAfter(w.current, std::move(e))) return false;
  w.current = raw;
  return true;
}

// Once the window's first rows are read they are shown, so that a large file is on the
// screen at once while the rest loads; the cursor stays on the first line.
void ShowFirstPage(int slot, WinRecord& w) {
  Entry* last = w.current;
  w.current = w.list.First();
  RedrawWindow(slot, 1);
  w.current = last;
  con::Flush();
}

}  // namespace

std::string HexLine(const uint8_t* bytes, size_t count) {
  std::array<uint8_t, kViewHex> b{};
  for (size_t i = 0; i < count && i < b.size(); ++i) b[i] = bytes[i];
  std::string line;
  for (size_t i = 0; i < b.size(); ++i) {
    line += kHexDigits[b[i] >> 4];
    line += kHexDigits[b[i] & 15];
    if (i % 4 == 3) line += ' ';
  }
  for (uint8_t c : b) {
    if (c == 26) {
      line += "<eof>";
      break;
    }
    line += static_cast<char>(c);
  }
  // "<eof>" late in a record would carry the line past the window's 80 columns.
  if (line.size() > kViewLineMax) line.resize(kViewLineMax);
  return line;
}

void LoadViewer(int slot, bool progress) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  w.list.Clear();
  w.current = &w.list.head;
  const std::string name = tw->title;
  const bool hex = w.viewerMode == kViewHex;
  if (progress) ShowMessage(msg::filer::kReadingFile, true);
  bool outOfMemory = false;
  const size_t page = static_cast<size_t>(std::max(1, tw->bottom - tw->top - 1));
  size_t lines = 0;
  auto added = [&] {
    if (++lines == page && progress) ShowFirstPage(slot, w);
  };
  int file = FileOpen(name, hex ? kViewHex : 0, kModeRead);
  if (file >= 0) {
    bool err = false;
    if (hex) {
      std::array<uint8_t, kViewHex> buffer{};
      while (!err && !FileEof(file)) {
        size_t got = FileReadBlock(file, buffer.data(), buffer.size(), err);
        if (got == 0) break;
        if (!AddLine(w, HexLine(buffer.data(), got))) {
          outOfMemory = true;
          break;
        }
        added();
        if (got < buffer.size()) break;
      }
    } else {
      std::string text;
      while (!err && !FileEof(file)) {
        FileReadLine(file, text, err);
        if (err) break;
        if (!AddLine(w, text)) {
          outOfMemory = true;
          break;
        }
        added();
      }
    }
    bool closeErr = false;
    FileClose(file, closeErr);
  }
  w.kind = kViewerWin;
  w.current = w.list.First();
  if (progress) {
    gScreen.messageText.clear();
    DrawStatusRow();
    RedrawWindow(slot, 1);
  } else {
    FillLines(slot, 1);
  }
  if (outOfMemory) OutOfMemoryBox();
}

bool OpenViewer(const std::string& fileName, int16_t mode, bool progress) {
  // Viewer windows count against the nine user windows like every other.
  if (TextWinCount() > kUserLimit) return false;
  int slot = NewWindow(fileName, kViewerWin, mode);
  if (slot < 0) return false;
  RedrawAll();
  LoadViewer(slot, progress);
  return true;
}

void ViewCurrentFile() {
  WinRecord& w = CurrentWin();
  if (w.kind != kFileWin || w.current == &w.list.head || w.current->IsDirectory()) return;
  std::string name = WindowPath(CurrentSlot()) + w.current->FullName();
  OpenViewer(name, FileKind(name) == kKindProgram ? kViewHex : kViewText, true);
}

void SwitchViewerMode() {
  WinRecord& w = CurrentWin();
  if (w.kind != kViewerWin) return;
  w.viewerMode = w.viewerMode == kViewHex ? kViewText : kViewHex;
  LoadViewer(CurrentSlot(), true);
}

}  // namespace zk::filer
