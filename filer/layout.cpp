// Saving and restoring the window layout and the screen image.
#include "filer/layout.h"

#include <array>
#include <cctype>
#include <cstring>

#include "base/bytes.h"
#include "base/dosfile.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/filer.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/viewer.h"
#include "filer/windows.h"
#include "ui/buttonbar.h"
#include "ui/textwin.h"
#include "msg/filer.h"
#include "platform/console.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// A second argument that is not a number counts as window 0.
int WindowArgument() {
  std::string a = ParamStr(2);
  if (a.empty()) return 0;
  for (char c : a) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  return TextToInt(a);
}

void OpenCurrentDirectory() { OpenFileWindow(CurrentDir(0), kUserLimit, true, true, true); }

}  // namespace

void EncodeLayoutRecord(const LayoutRecord& r, uint8_t* raw) {
  std::fill(raw, raw + kLayoutRecordBytes, 0);
  PutWord(raw, 0, static_cast<uint16_t>(r.sequence));
  PutWord(raw, 2, static_cast<uint16_t>(r.kind));
  PutWord(raw, 4, static_cast<uint16_t>(r.viewerMode));
  PutPascal(raw, 6, 80, r.path);
  PutPascal(raw, 87, 80, r.current);
  PutWord(raw, 168, static_cast<uint16_t>(r.cursorRow));
}

LayoutRecord DecodeLayoutRecord(const uint8_t* raw) {
  LayoutRecord r;
  r.sequence = static_cast<int16_t>(GetWord(raw, 0));
  r.kind = static_cast<int16_t>(GetWord(raw, 2));
  r.viewerMode = static_cast<int16_t>(GetWord(raw, 4));
  r.path = GetPascal(raw, 6, 80);
  r.current = GetPascal(raw, 87, 80);
  r.cursorRow = static_cast<int16_t>(GetWord(raw, 168));
  return r;
}

bool FileHolds(const std::string& name, const void* data, size_t size) {
  if (FileSize(name) != static_cast<int64_t>(size)) return false;
  int slot = FileOpen(name, 1, kModeRead);
  if (slot < 0) return false;
  std::string held(size + 1, '\0');
  bool err = false;
  size_t got = FileReadBlock(slot, held.data(), held.size(), err);
  FileClose(slot, err);
  return !err && got == size && std::memcmp(held.data(), data, size) == 0;
}

// Both files by safe replace: a save that fails keeps the previous pair whole, so the next
// start never meets a layout emptied by a full disk.
void SaveLayout() {
  ScreenImage image;
  SaveScreen(image);
  // Rows below the screen hold what a taller mode left there: zero, so that the same
  // screen always gives the same file.
  const size_t shown = static_cast<size_t>(gScreen.rows) * 160;
  if (shown < image.size())
    std::fill(image.begin() + static_cast<std::ptrdiff_t>(shown), image.end(), 0);
  bool err = false;
  if (!FileHolds(ScreenFileName(), image.data(), image.size())) {
    FileReplace(ScreenFileName(), image.data(), image.size(), err);
  }
  // A screen file that cannot be made is skipped; one whose write failed fails the save.
  const int rc = LastResult();
  if (err &&
      (rc == dos::kErrDiskFull || rc == dos::kErrWriteFault || rc == dos::kErrGeneralFailure)) {
    DiskReset();
    return;
  }
  err = false;
  std::string bytes;
  int16_t sequence = 0;
  for (int s = 0; s <= kUserLimit; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw) continue;
    WinRecord& w = Win(s);
    LayoutRecord r;
    r.sequence = sequence++;
    r.kind = w.kind;
    r.viewerMode = w.viewerMode;
    r.path = tw->title;
    if (w.current != &w.list.head && w.kind != kViewerWin) {
      r.current = w.kind == kTreeWin ? TreePath(w, w.current, tw->title.substr(0, 2))
                                     : w.current->FullName();
    }
    r.cursorRow = tw->cursorRow;
    std::array<uint8_t, kLayoutRecordBytes> raw{};
    EncodeLayoutRecord(r, raw.data());
    bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
  }
  if (!FileHolds(LayoutFileName(), bytes.data(), bytes.size())) {
    FileReplace(LayoutFileName(), bytes.data(), bytes.size(), err);
  }
  if (err) DiskReset();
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
  ShowMessage(msg::filer::kRestoringWindows, true);
  // The saved screen goes out now, whatever was sent just before: listing a big directory
  // takes a while, and the user should not face an empty terminal meanwhile.
  con::Flush();
  std::array<uint8_t, kLayoutRecordBytes> raw{};
  while (!FileEof(layout) && !err) {
    FileReadRecord(raw.data(), layout, err);
    if (err) break;
    LayoutRecord r = DecodeLayoutRecord(raw.data());
    // Every record gives a window, so that the window number of ZKF n still names the same
    // one: a kind this program does not know is read as a file window, a path it cannot use
    // is the current directory.
    if (r.kind != kViewerWin && r.kind != kTreeWin) r.kind = kFileWin;
    if (r.path.empty() || r.path.size() > 79) {
      r.kind = kFileWin;
      r.path = CurrentDir(0);
    }
    if (TextWinCount() > kUserLimit) break;
    int before = TextWinCount();
    TextWinOpen(true, r.path, gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
    if (TextWinCount() == before) break;
    int s = CurrentSlot();
    WinRecord& w = Win(s);
    w.kind = r.kind;
    w.viewerMode = r.viewerMode;
    TextWinTile();
    if (r.kind == kViewerWin) {
      w.viewerMode = r.viewerMode == kViewHex ? kViewHex : kViewText;
      LoadViewer(s, false);
      FillLines(s, r.cursorRow);
      continue;
    }
    if (r.kind == kTreeWin) {
      TextWin(s)->title = r.path.substr(0, 2);
      // A drive without a tree log is scanned: say so while it takes.
      const char drive = UpperChar(r.path[0]);
      const bool scans = !DriveLogged(drive) || FileSize(TreeLogName(drive)) < 0;
      if (scans) {
        SetTempMessage(
            SubstitutePercent(MessageText(msg::filer::kReadingTree), std::string(1, drive)));
        ShowMessage(2000, true);
      }
      BuildTree(s, false);
      if (scans) ShowMessage(msg::filer::kRestoringWindows, true);
      MoveTreeCursorTo(s, r.current);
      FillLines(s, r.cursorRow);
      continue;
    }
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
  gScreen.messageText.clear();
  DrawStatusRow();
  int wanted = WindowArgument();
  if (wanted < 0 || wanted >= kSlots || !TextWin(wanted)) wanted = 0;
  while (wanted > 0 && !TextWin(wanted)) --wanted;
  gDesktop.current = static_cast<int16_t>(wanted);
  RedrawAll();
}

}  // namespace zk::filer
