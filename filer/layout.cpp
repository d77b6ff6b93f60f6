// Saving and restoring the window layout and the screen image.
#include "filer/layout.h"

#include <array>
#include <cctype>

#include "base/dosfile.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/filer.h"
#include "filer/settings.h"
#include "filer/windows.h"
#include "ui/buttonbar.h"
#include "ui/textwin.h"

namespace zk::filer {

namespace {

void PutWord(uint8_t* p, int off, int16_t v) {
  p[off] = static_cast<uint8_t>(v & 0xFF);
  p[off + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

int16_t GetWord(const uint8_t* p, int off) {
  return static_cast<int16_t>(p[off] | (p[off + 1] << 8));
}

void PutString(uint8_t* p, int off, const std::string& s) {
  size_t n = std::min<size_t>(s.size(), 80);
  p[off] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < n; ++i) p[off + 1 + i] = static_cast<uint8_t>(s[i]);
}

std::string GetString(const uint8_t* p, int off) {
  size_t n = std::min<size_t>(p[off], 80);
  return std::string(reinterpret_cast<const char*>(p + off + 1), n);
}

// A second argument that is not a number counts as window 0.
int WindowArgument() {
  std::string a = ParamStr(2);
  if (a.empty()) return 0;
  for (char c : a) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  return TextToInt(a);
}

void OpenCurrentDirectory() {
  OpenFileWindow(CurrentDir(0), kUserLimit, true, true, true);
}

}  // namespace

void EncodeLayoutRecord(const LayoutRecord& r, uint8_t* raw) {
  std::fill(raw, raw + kLayoutRecordBytes, 0);
  PutWord(raw, 0, r.sequence);
  PutWord(raw, 2, r.kind);
  PutWord(raw, 4, r.viewerMode);
  PutString(raw, 6, r.path);
  PutString(raw, 87, r.current);
  PutWord(raw, 168, r.cursorRow);
}

LayoutRecord DecodeLayoutRecord(const uint8_t* raw) {
  LayoutRecord r;
  r.sequence = GetWord(raw, 0);
  r.kind = GetWord(raw, 2);
  r.viewerMode = GetWord(raw, 4);
  r.path = GetString(raw, 6);
  r.current = GetString(raw, 87);
  r.cursorRow = GetWord(raw, 168);
  return r;
}

void SaveLayout() {
  bool failed = false;
  bool err = false;
  int slot = FileOpen(ScreenFileName(), 8000, 1);
  if (slot >= 0) {
    ScreenImage image;
    SaveScreen(image);
    FileWriteRecord(image.data(), slot, err);
    FileClose(slot, err);
    failed = err;
  }
  err = false;
  int layout = FileOpen(LayoutFileName(), kLayoutRecordBytes, 1);
  if (layout < 0) {
    DiskReset();
    return;
  }
  int16_t sequence = 0;
  for (int s = 0; s <= kUserLimit && !failed; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw) continue;
    WinRecord& w = Win(s);
    LayoutRecord r;
    r.sequence = sequence++;
    r.kind = w.kind;
    r.viewerMode = w.viewerMode;
    r.path = tw->title;
    if (w.current != &w.list.head) r.current = w.current->FullName();
    r.cursorRow = tw->cursorRow;
    std::array<uint8_t, kLayoutRecordBytes> raw{};
    EncodeLayoutRecord(r, raw.data());
    FileWriteRecord(raw.data(), layout, err);
    if (err) failed = true;
  }
  FileClose(layout, err);
  if (failed || err) DiskReset();
}

void ForgetLayout() {
  bool err = false;
  FileErase(LayoutFileName(), err);
  if (err) DiskReset();
}

void RestoreLayout() {
  bool err = false;
  int screen = FileOpen(ScreenFileName(), 8000, 0);
  if (screen >= 0) {
    ScreenImage image;
    FileReadRecord(image.data(), screen, err);
    FileClose(screen, err);
    if (!err) RestoreScreen(image);
    TopLineRedraw();
  }
  err = false;
  int layout = FileOpen(LayoutFileName(), kLayoutRecordBytes, 0);
  if (layout < 0) {
    OpenCurrentDirectory();
    return;
  }
  ShowMessage(126, true);
  std::array<uint8_t, kLayoutRecordBytes> raw{};
  while (!FileEof(layout) && !err) {
    FileReadRecord(raw.data(), layout, err);
    if (err) break;
    LayoutRecord r = DecodeLayoutRecord(raw.data());
    // Tree and viewer windows are rebuilt by their own modules; a record of a kind this
    // program cannot show is passed over.
    if (r.kind != kFileWin || r.path.empty() || r.path.size() > 79) continue;
    if (TextWinCount() > kUserLimit) break;
    int before = TextWinCount();
    TextWinOpen(true, r.path, gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
    if (TextWinCount() == before) break;
    int s = CurrentSlot();
    WinRecord& w = Win(s);
    w.kind = kFileWin;
    w.viewerMode = r.viewerMode;
    TextWinTile();
    ReadDirectory(s, true, true, false);
    while (w.current != &w.list.head && w.current->next != &w.list.head &&
           w.current->FullName() != r.current) {
      w.current = w.current->next;
    }
    FillLines(s, r.cursorRow);
  }
  FileClose(layout, err);
  // A layout file without a usable record still leaves one window to work in.
  if (TextWinCount() == 0) OpenCurrentDirectory();
  gMessageText.clear();
  DrawStatusRow();
  int wanted = WindowArgument();
  if (wanted < 0 || wanted >= kSlots || !TextWin(wanted)) wanted = 0;
  while (wanted > 0 && !TextWin(wanted)) --wanted;
  gDesktop.current = static_cast<int16_t>(wanted);
  RedrawAll();
}

}  // namespace zk::filer
