// Opening, saving and deleting files, the unsaved-changes question, windows, the pick list.
#include "editor/files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "editor/blocks.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "editor/records.h"
#include "editor/safefile.h"
#include "editor/settings.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "platform/dos.h"
#include "ui/filepick.h"
#include "ui/form.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

// Moves text between disk files and the editor's documents, and keeps the window slots and the
// pick list in step with that. OpenFile reads a file through ReadLines into the current document's
// ring of lines; SaveFile walks the ring back into one string for SafeWriteFile. Cur() and
// CurWin() follow gDesktop.current, so code that works on another slot switches that index and
// puts it back afterwards. Commands get their names from NameDialog, and those that discard a
// document call AskSave first and stop at -1. A window and the gWins entry with the same slot
// number belong together and must move together.
constexpr int kNameField = 65;
// Files are read 65536 bytes at a time, so a line, or a CR and its LF, may be split over two
// blocks; ReadLines carries the unfinished line across.
constexpr size_t kReadBlock = 1 << 16;

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Upper case matters here: the pick list and the window titles are compared character by
// character, so the same file must come out in the same spelling each time.
std::string FullName(const std::string& name) {
  std::string full;
  if (dos::FullPath(name, full) != dos::kOk) return UpperString(name);
  return UpperString(full);
}

// Acts only in record mode (mode 1). Masks and names ending in a backslash or colon are left
// alone, because NameDialog answers those with the file list instead of taking them as a file.
void ForceTableExtension(std::string& name) {
  if (Cur().mode == 1 && !name.empty() && !HasWildcards(name) && name.back() != '\\' &&
      name.back() != ':') {
    name = ChangeExtension(name, "ZKT");
  }
}

// The window's stamp of the file as it now is on disk.
void StampFromDisk(WinState& w, const std::string& name) {
  uint64_t size = 0;
  uint16_t date = 0, time = 0;
  // Both queries must succeed. Otherwise stamped is false, and ChangedOnDisk then reports no
  // change because it has nothing to compare with.
  w.stamped =
      dos::GetFileSize(name, size) == dos::kOk && dos::GetFileTime(name, date, time) == dos::kOk;
  w.diskSize = static_cast<int64_t>(size);
  w.diskDate = date;
  w.diskTime = time;
}

// Compares size, date and time with the stamp taken at the last load or save; a difference in one
// of them is enough, whether or not the text differs.
bool ChangedOnDisk(const WinState& w, const std::string& name) {
  if (!w.stamped) return false;
  uint64_t size = 0;
  uint16_t date = 0, time = 0;
  if (dos::GetFileSize(name, size) != dos::kOk || dos::GetFileTime(name, date, time) != dos::kOk) {
    return false;  // gone: nothing to overwrite
  }
  return static_cast<int64_t>(size) != w.diskSize || date != w.diskDate || time != w.diskTime;
}

// A result of 0 means there is nothing to tell the user; OpenFile tests for it before showing a
// box.
int16_t IncompleteMessage(Incomplete why) {
  switch (why) {
    case Incomplete::LongLine: return msg::edit::kLongLineCut;
    case Incomplete::Memory: return msg::edit::kMemoryRanOut;
    case Incomplete::ReadError: return msg::edit::kReadErrorPart;
    case Incomplete::AfterCtrlZ: return msg::edit::kAfterCtrlZ;
    default: return 0;
  }
}

int PickIndex(const std::string& name) {
  for (int i = 0; i < kPickEntries; ++i) {
    if (!gSettings.pick[i].name.empty() && gSettings.pick[i].name == name) return i;
  }
  return -1;
}

struct ReadOutcome {
  bool readError = false;
  bool outOfMemory = false;
  bool longLine = false;
  bool afterCtrlZ = false;
  bool sawCr = false;
  bool sawLf = false;
};

// Reads the file's lines after `after`; each becomes a line record, the last one current.
ReadOutcome ReadLines(int handle, WinState& w, Line* after, int64_t skipBytes) {
  ReadOutcome out;
  std::vector<char> buf(kReadBlock);
  std::string line;
  // Set when characters of the line being gathered were dropped. It is kept apart from
  // out.longLine because the line may still be growing over several blocks when the loss happens.
  bool cut = false;
  bool ended = false;    // a Ctrl+Z was met
  // Tells an unfinished last line from no line at all: "a\nb" gives two lines, while "a\n" gives
  // one and no empty line after it.
  bool pending = false;  // a line has begun
  Line* at = after;
  int64_t skipped = 0;
  // Ends the gathered line: inserts it after the previous one and moves the insertion point on, so
  // the file's order is kept. On failure the line stays unstored and outOfMemory stops both the
  // loop and the final emit.
  auto emit = [&]() -> bool {
    Line* l = NewLine();
    if (!l) {
      out.outOfMemory = true;
      return false;
    }
    l->text = line;
    DocInsertAfter(w, l, at);
    at = l;
    line.clear();
    cut = false;
    pending = false;
    return true;
  };
  for (;;) {
    size_t got = 0;
    if (dos::ReadFile(handle, buf.data(), buf.size(), got) != dos::kOk) {
      out.readError = true;
      break;
    }
    if (got == 0) break;
    size_t i = 0;
    // Passes over the table header that ReadTableHeader has already parsed. The count runs across
    // blocks, so a header longer than one block would still be skipped in full.
    if (skipped < skipBytes) {
      size_t s =
          static_cast<size_t>(std::min<int64_t>(skipBytes - skipped, static_cast<int64_t>(got)));
      skipped += static_cast<int64_t>(s);
      i = s;
    }
    if (ended) {
      if (i < got) out.afterCtrlZ = true;
      break;
    }
    while (i < got) {
      const char* p = buf.data() + i;
      size_t n = got - i;
      const void* lf = std::memchr(p, '\n', n);
      // Ctrl+Z (26) is searched only up to the next line feed, so an earlier line is finished
      // before a later end mark is noticed.
      const void* z =
          std::memchr(p, 26, lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n);
      size_t take = z ? static_cast<size_t>(static_cast<const char*>(z) - p)
                      : (lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n);
      if (take > 0) {
        pending = true;
        // Room for 256 characters in all. A line of 255 plus CR fits, loses the CR below and is
        // whole; with 256 plus CR, 257 characters meet a room of 256, so cut is set and 255
        // remain.
        size_t room = kLineMax + 1 - std::min<size_t>(line.size(), kLineMax + 1);
        // One character beyond 255 is kept for a moment: it may be the CR of the line end.
        line.append(p, std::min(take, room));
        if (take > room) cut = true;
      }
      i += take;
      if (z) {
        ended = true;
        ++i;
        if (i < got) out.afterCtrlZ = true;
        break;
      }
      if (lf) {
        ++i;
        out.sawLf = true;
        // The CR is looked for in the gathered line, not in the block, so a CR that ended the
        // previous block is still removed.
        if (!line.empty() && line.back() == '\r') {
          line.pop_back();
          out.sawCr = true;
        }
        if (line.size() > kLineMax) {
          line.resize(kLineMax);
          cut = true;
        }
        if (cut) out.longLine = true;
        if (!emit()) break;
      }
    }
    if (out.outOfMemory || (ended && out.afterCtrlZ)) break;
    if (ended) {
      // Anything in the next blocks is text after the Ctrl+Z.
      size_t more = 0;
      char probe;
      if (dos::ReadFile(handle, &probe, 1, more) == dos::kOk && more > 0) out.afterCtrlZ = true;
      break;
    }
  }
  // A last line without a line end, or one closed by Ctrl+Z, is still held here and has to be
  // stored. After a read error the part already gathered is kept too.
  if (!out.outOfMemory && pending) {
    if (line.size() > kLineMax) {
      line.resize(kLineMax);
      cut = true;
    }
    if (cut) out.longLine = true;
    emit();
  }
  w.current = at;
  return out;
}

// Copies from the highest index down so that no entry is overwritten before it has moved: A, B, C
// becomes A, A, B, C. Entry 0 is then a duplicate for the caller to replace.
void MovePickDown(int from) {
  for (int i = std::min(from, kPickEntries - 1); i > 0; --i)
    gSettings.pick[i] = gSettings.pick[i - 1];
}

}  // namespace

// Refuses "C:\" for lack of a file part, and "RUN.exe" as well as "RUN.EXE", since the extension
// is compared in upper case. NameDialog and OpenStartFiles both rely on it, and SaveFile uses it
// to decide whether to ask for a name.
bool NameRefused(const std::string& n) {
  if (n.empty() || n.back() == ':' || n.back() == '\\') return true;
  for (char c : n) {
    uint8_t u = static_cast<uint8_t>(c);
    if (u == ' ' || u == 146 || u == 157 || u == 143) return true;
  }
  std::string ext = UpperString(Extension(n));
  return ext == "COM" || ext == "EXE";
}

int NameDialog(const std::string& helpKey, int16_t textMessage, std::string& name, Menu* parent,
               int16_t itemId) {
  std::string proposed = name;
  // Each round builds the form anew. A rejected entry goes into proposed, so the user can correct
  // it instead of typing it again; name itself is written only on success.
  for (;;) {
    ForceTableExtension(proposed);
    Form form;
    FormInit(form, kCentred, kFromParent, 70, 7, parent, itemId, helpKey);
    WindowAddButton(form.window, msg::edit::kFilesButton, kF6, 2);
    WindowAddOkCancel(form.window, msg::common::kOk);
    FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, MessageText(textMessage), kNoLabel, 0);
    FormAddField(form, kFieldStatic, 1, 2, 4, 0, 0,
                 SubstitutePercent(MessageText(msg::edit::kCurrentDirectory), CurrentDir(0)),
                 kNoLabel, 0);
    const std::string shown = proposed.substr(0, kFieldTextMax);
    FormAddField(form, kFieldText, 2, 2, 6, kNameField, kFieldUpper, shown, kNoLabel, 0);
    form.currentField = 2;
    int16_t result = RunDialog(form);
    if (result == 1 || result < 0) return 1;
    // Index 2 is the text field, added after the two static ones.
    std::string typed = TrimRight(form.fields[2].text);
    // A name longer than the field comes back cut: unless the user changed it, the whole
    // name stays, so the document is never written to a shortened path.
    std::string candidate = typed == TrimRight(shown) ? proposed : typed;
    // Result 2 is the Files button. The stored mask takes the place of the typed name and normally
    // leads into the file list below.
    if (result == 2) candidate = gSettings.fileMask;
    ForceTableExtension(candidate);
    std::string trimmed = TrimRight(candidate);
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
    if (trimmed.size() > dos::kMaxPath) {
      MessageBox("", msg::edit::kInvalidName, kButtonsOk);
      proposed = trimmed;
      continue;
    }
    std::string full = trimmed.empty() ? std::string() : ExpandFileSpec(trimmed);
    // An empty entry, a mask such as "*.TXT", or a bare drive or directory does not name one file,
    // so the file list opens on it. An empty entry uses the stored mask, or "*.*" when there is
    // none.
    if (trimmed.empty() || HasWildcards(full) || trimmed.back() == '\\' || trimmed.back() == ':') {
      std::string mask = trimmed.empty() ? gSettings.fileMask : full;
      if (mask.empty()) mask = ExpandFileSpec("*.*");
      std::string before = mask, chosen;
      int picked = FilePick(mask, chosen, 36, 3, gScreen.rows - 12);
      // FilePick may hand back another mask than it was given; that one is remembered for the next
      // dialog, cut to 79 characters.
      if (mask != before && mask != gSettings.fileMask) {
        gSettings.fileMask = mask.substr(0, 79);
        gProgram.settingsChanged = true;
      }
      if (picked != 0) {
        proposed = trimmed;
        continue;
      }
      full = chosen;
    }
    full = FullName(full);
    // Repeated because a name chosen from the file list has not been through the earlier call.
    ForceTableExtension(full);
    // The typed form is tested as well as the expanded one, so a character refused in either of
    // them sends the user back to the dialog.
    if (NameRefused(full) || NameRefused(trimmed)) {
      MessageBox("", msg::edit::kInvalidName, kButtonsOk);
      proposed = full;
      continue;
    }
    name = full;
    return 0;
  }
}

// ---- Pick list ------------------------------------------------------------------------

void PickAdd(const std::string& name) {
  if (name.empty()) return;
  // A known file is taken out and put back in front with its stored position: adding C to A, B, C
  // gives C, A, B. A new file takes its position from the current window, and the entry in the
  // last place drops off.
  int at = PickIndex(name);
  PickEntry entry;
  if (at >= 0) {
    entry = gSettings.pick[static_cast<size_t>(at)];
    for (int i = at; i < kPickEntries - 1; ++i) gSettings.pick[i] = gSettings.pick[i + 1];
    gSettings.pick[kPickEntries - 1] = PickEntry{};
  } else {
    TextWindow* tw = CurWin();
    entry.name = name.substr(0, 79);
    entry.row = tw ? static_cast<uint16_t>(tw->cursorRow) : 1;
    entry.column = static_cast<uint16_t>(Cur().column);
    entry.line = static_cast<uint16_t>(std::min<int32_t>(Cur().lineNumber, 65535));
  }
  MovePickDown(kPickEntries - 1);
  entry.open = 1;
  gSettings.pick[0] = entry;
  RebuildPickItems();
  gProgram.settingsChanged = true;
}

void PickRemove(const std::string& name) {
  int at = PickIndex(name);
  if (at < 0) return;
  // Closing the gap keeps the used entries together at the front; OpenStartFiles depends on that,
  // as it stops at the first empty name.
  for (int i = at; i < kPickEntries - 1; ++i) gSettings.pick[i] = gSettings.pick[i + 1];
  gSettings.pick[kPickEntries - 1] = PickEntry{};
  RebuildPickItems();
  gProgram.settingsChanged = true;
}

void PickStorePosition(const std::string& name) {
  int at = PickIndex(name);
  TextWindow* tw = CurWin();
  if (at < 0 || !tw) return;
  PickEntry& e = gSettings.pick[static_cast<size_t>(at)];
  PickEntry before = e;
  e.row = static_cast<uint16_t>(tw->cursorRow);
  e.column = static_cast<uint16_t>(Cur().column);
  e.line = static_cast<uint16_t>(std::min<int32_t>(Cur().lineNumber, 65535));
  // Compared with the old entry first, so that merely leaving a file whose cursor has not moved
  // does not cause the settings to be written.
  if (!(e == before)) gProgram.settingsChanged = true;
}

void PickRestorePosition(const std::string& name) {
  int at = PickIndex(name);
  TextWindow* tw = CurWin();
  if (at < 0 || !tw) return;
  const PickEntry& e = gSettings.pick[static_cast<size_t>(at)];
  WinState& w = Cur();
  for (int32_t n = 1; n < e.line && w.current->next != w.head; ++n) {
    w.current = w.current->next;
    ++w.lineNumber;
  }
  tw->cursorRow = static_cast<int16_t>(std::max<int>(1, e.row));
  // Column 256 is allowed because the cursor may stand just behind a full line of 255 characters.
  w.column = static_cast<int16_t>(std::clamp<int>(e.column, 1, 256));
}

// ---- Opening --------------------------------------------------------------------------

int OpenFile(const std::string& name, bool newWindow) {
  // With newWindow false the file is read into the current document instead, so the window limit
  // does not matter then.
  if (newWindow && TextWinCount() >= kMaxOpen) {
    MessageBox("", msg::edit::kTooManyWindows, kButtonsOk);
    return 1;
  }
  uint8_t attr = 0;
  if (dos::GetAttributes(name, attr) == dos::kOk) {
    if (attr & dos::kAttrDirectory) {
      MessageBoxWith(msg::common::kCannotOpen, name, kButtonsOk);
      return 1;
    }
    if (attr & dos::kAttrReadOnly) MessageBox("", msg::edit::kOpenedReadOnly, kButtonsOk);
  }
  int handle = -1;
  // The file is opened before a window is made or a document replaced, so a failure here leaves
  // everything as it was.
  if (dos::OpenFile(name, dos::OpenMode::Read, handle) != dos::kOk) {
    MessageBoxWith(msg::common::kCannotOpen, name, kButtonsOk);
    return 1;
  }
  Line* remembered = nullptr;
  if (newWindow) {
    // An empty current document is reused; only otherwise is a window added. TextWinOpen's success
    // is judged by the window count, and on failure the handle must be closed before returning.
    if (!DocumentEmpty(Cur())) {
      int before = TextWinCount();
      TextWinOpen(true, "", gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
      if (TextWinCount() == before) {
        dos::CloseFile(handle);
        OutOfMemoryBox();
        return 1;
      }
      TextWinTile();
    }
    NewDocument();
    FreeDocumentLines();
    // Done before reading: an entry already listed keeps its stored position, which
    // PickRestorePosition applies once the lines exist.
    PickAdd(name);
  } else {
    remembered = Cur().current;
  }
  ShowMessage(msg::edit::kReading, true);
  WinState& w = Cur();
  int64_t headerBytes = 0;
  bool table = newWindow && UpperString(Extension(name)) == "ZKT";
  if (table) headerBytes = ReadTableHeader(name);
  // Without a usable header the file is read as plain text from its first byte, so the header
  // lines then appear as ordinary text.
  if (table && headerBytes < 0) {
    table = false;
    headerBytes = 0;
  }
  ReadOutcome r = ReadLines(handle, w, newWindow ? w.head : remembered, headerBytes);
  dos::CloseFile(handle);
  // An empty file yields no lines, but w.current needs a real line to stand on, so one is
  // supplied.
  if (newWindow && w.head->next == w.head) {
    Line* l = NewLineForced();
    DocInsertAfter(w, l, w.head);
  }
  w.column = 1;
  if (newWindow) {
    w.current = w.head->next;
    w.lineNumber = 1;
    if (TextWindow* tw = CurWin()) tw->cursorRow = 1;
    PickRestorePosition(name);
    if (TextWindow* tw = CurWin()) tw->title = name.substr(0, 80);
    w.modified = false;
    // Only a file with line feeds and not one CR is saved with LF alone; a mixed file, or one
    // without line ends, gets CR LF.
    w.lfOnly = r.sawLf && !r.sawCr;
    w.mode = table ? 1 : 0;
    StampFromDisk(w, name);
    // One reason is kept, the first that applies in this order. It makes SaveFile ask before the
    // shortened document is written over its own file.
    w.incomplete = r.readError     ? Incomplete::ReadError
                   : r.outOfMemory ? Incomplete::Memory
                   : r.longLine    ? Incomplete::LongLine
                   : r.afterCtrlZ  ? Incomplete::AfterCtrlZ
                                   : Incomplete::No;
  } else {
    w.current = remembered;
    gSettings.blockName = name.substr(0, 79);
    gProgram.settingsChanged = true;
    w.modified = true;
  }
  gScreen.messageText.clear();
  DrawStatusRow();
  if (r.readError) MessageBoxWith(msg::edit::kReadError, name, kButtonsOk);
  // Freshly read lines carry no mark: only a document read into needs its marks cleared.
  if (!newWindow || gBlockMarked) Unmark();
  RedrawAll();
  if (r.outOfMemory) OutOfMemoryBox();
  // Memory and read errors already have boxes of their own above, so only the cut line and the
  // text after Ctrl+Z are reported here.
  if (int16_t m = IncompleteMessage(newWindow ? w.incomplete : Incomplete::No);
      m != 0 && m != msg::edit::kMemoryRanOut && m != msg::edit::kReadErrorPart) {
    MessageBoxWith(m, name, kButtonsOk);
  }
  return 0;
}

// ---- Saving ---------------------------------------------------------------------------

int SaveFile(bool wholeDocument, bool askName) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (!tw) return 1;
  Line* from = w.head->next;
  Line* to = w.head->prev;
  // Trailing empty lines are left out of the file but stay in the document. The walk stops at the
  // first line, so an empty document still writes one line end.
  if (wholeDocument) {
    while (to != from && to->text.empty()) to = to->prev;
  } else {
    if (!gBlockMarked || !w.blockStart) return 1;
    from = w.blockStart;
    to = w.blockEnd;
  }
  std::string docName = tw->title;
  std::string name = wholeDocument ? docName : gSettings.blockName;
  // A block asks each time, with the last block name proposed. A document asks when told to, when
  // it has no name, or when its name would be refused.
  bool ask = askName || !wholeDocument || docName.empty() || NameRefused(docName);
  for (;;) {
    if (ask) {
      int16_t text = !wholeDocument
                         ? msg::edit::kFileNamePrompt
                         : (w.mode == 1 ? msg::edit::kSaveTableAs : msg::edit::kSaveDocumentAs);
      if (NameDialog("*A1", text, name, PullDown(1), wholeDocument ? 4 : 4) != 0) return 1;
    }
    uint8_t attr = 0;
    bool exists = dos::GetAttributes(name, attr) == dos::kOk;
    if (exists && (attr & dos::kAttrDirectory)) {
      MessageBox("", msg::edit::kInvalidName, kButtonsOk);
      ask = true;
      continue;
    }
    if (exists && (attr & dos::kAttrReadOnly)) {
      MessageBox("", msg::edit::kTargetReadOnly, kButtonsOk);
      name.clear();
      return 1;
    }
    // Saving under the document's own name needs no overwrite question; the two checks that follow
    // guard that case instead.
    bool sameName = wholeDocument && name == docName;
    if (exists && !sameName) {
      if (MessageBoxWith(msg::edit::kOverwriteAsk, name, kButtonsOkCancel) != kEnter) return 1;
    }
    if (sameName && w.incomplete != Incomplete::No) {
      // The document holds less than the file: writing it over the file loses the rest.
      if (MessageBoxWith(msg::edit::kSaveIncompleteAsk, name, kButtonsOkCancel) != kEnter) {
        // Refusing here leads to the name dialog rather than ending the save, so the incomplete
        // document can go to another file.
        ask = true;
        continue;
      }
    }
    if (sameName && exists && ChangedOnDisk(w, name)) {
      if (MessageBoxWith(msg::edit::kChangedOnDiskAsk, name, kButtonsOkCancel) != kEnter) return 1;
    }
    break;
  }
  ShowMessage(msg::edit::kSaving, true);
  const char* eol = w.lfOnly ? "\n" : "\r\n";
  std::string data;
  if (w.mode == 1) data = TableHeaderText(eol);
  for (Line* l = from;; l = l->next) {
    data += l->text;
    data += eol;
    // The second test ends the loop at the last line of the ring even if `to` was not met on the
    // way.
    if (l == to || l->next == w.head) break;
  }
  bool ok = SafeWriteFile(name, data);
  gScreen.messageText.clear();
  DrawStatusRow();
  // A failed write returns before modified is cleared, so the document still counts as unsaved and
  // AskSave passes the failure on as a cancel.
  if (!ok) {
    MessageBox("", msg::edit::kSaveFailed, kButtonsOk);
    return 1;
  }
  if (!wholeDocument) {
    gSettings.blockName = name.substr(0, 79);
    gProgram.settingsChanged = true;
    return 0;
  }
  w.modified = false;
  w.incomplete = Incomplete::No;
  // Taken after the write; otherwise the editor's own save would look like a change by someone
  // else the next time.
  StampFromDisk(w, name);
  tw->title = name.substr(0, 80);
  PickAdd(name);
  TextWinDraw();
  ShowPosition();
  return 0;
}

// ---- Questions, commands --------------------------------------------------------------

int AskSave(int slot) {
  int16_t kept = gDesktop.current;
  // The functions called below work on the current slot, so the slot in question is made current
  // for the while.
  gDesktop.current = static_cast<int16_t>(slot);
  TextWindow* tw = CurWin();
  int result = 0;
  if (tw) {
    PickStorePosition(tw->title);
    if (Cur().modified) {
      std::string shown = tw->title.empty() ? MessageText(msg::edit::kUnnamed) : tw->title;
      int16_t answer = MessageBox(SubstitutePercent(MessageText(msg::edit::kSaveChangesAsk), shown),
                                  msg::common::kUnsavedChanges, kButtonsYesNo);
      if (answer == kEsc) {
        result = -1;
      } else if (UpperChar(static_cast<char>(answer)) == UpperChar(gLocale.yesLetter)) {
        // A save that fails or is cancelled counts as a cancel, so the caller does not go on to
        // discard the text. The answer No leaves the result at 0.
        if (SaveFile(true, false) != 0) result = -1;
      }
    }
  }
  if (result == -1) {
    gDesktop.current = kept;
    return result;
  }
  gDesktop.current = kept;
  return result;
}

int AskSaveAll() {
  // Stops at the first cancel; documents saved before that stay saved.
  for (int s = 0; s < kSlots; ++s) {
    if (TextWin(s) && AskSave(s) == -1) return -1;
  }
  return 0;
}

void OpenCommand() {
  if (TextWindow* tw = CurWin(); tw && !tw->title.empty()) {
    // Order matters: the position is stored first, because PickAdd keeps the stored position of a
    // file already listed.
    PickStorePosition(tw->title);
    PickAdd(tw->title);
  }
  std::string name = gSettings.fileMask;
  if (NameDialog("*A2", msg::edit::kFileNamePrompt, name, PullDown(1), 2) != 0) return;
  OpenFile(name, true);
}

void InsertFileCommand() {
  std::string name = gSettings.blockName;
  if (NameDialog("*A2", msg::edit::kFileNamePrompt, name, PullDown(2), 5) != 0) return;
  // The file goes in above the current line; the cursor ends on its first line.
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  w.current = w.current->prev;
  --w.lineNumber;
  if (tw && tw->cursorRow > 1) --tw->cursorRow;
  OpenFile(name, false);
  LineDown(false);
  Redraw(-1);
}

void DeleteCommand() {
  std::string name;
  if (NameDialog("*A4", msg::edit::kFileNamePrompt, name, PullDown(1), 5) != 0) return;
  if (MessageBoxWith(msg::common::kDeleteQuestion, name, kButtonsOkCancel) != kEnter) return;
  if (dos::DeleteFile(name) == dos::kOk) {
    SetTempMessage(SubstitutePercent(MessageText(msg::common::kFileDeleted), name));
    ShowMessage(2000, false);
    PickRemove(name);
    gMenuBar.result = -1;
  } else {
    MessageBox("", msg::edit::kDeleteFailed, kButtonsOk);
  }
}

void NewDocumentCommand() {
  gMenuBar.result = -1;
  if (AskSave(CurrentSlot()) == -1) return;
  NewDocument();
  if (TextWindow* tw = CurWin()) {
    // Without a title the next save asks for a name and cannot fall on the previous file.
    tw->title.clear();
    tw->cursorRow = 1;
  }
  RedrawAll();
}

namespace {

void CompactSlots() {
  int current = CurrentSlot();
  bool moved = true;
  while (moved) {
    moved = false;
    for (int s = 1; s < kSlots; ++s) {
      // Moves windows into free slots below them until a pass changes nothing: slots 0, 2, 3
      // become 0, 1, 2. The document is swapped along with its window, and current follows the
      // window the user is in.
      if (TextWin(s) && !TextWin(s - 1)) {
        TextWinMoveSlot(s, s - 1);
        std::swap(gWins[static_cast<size_t>(s)], gWins[static_cast<size_t>(s - 1)]);
        if (current == s) current = s - 1;
        moved = true;
      }
    }
  }
  gDesktop.current = static_cast<int16_t>(current);
}

// Frees the lines and the field table, then starts a new document in the slot. Changes are dropped
// without a question, so callers must have been through AskSave.
void EmptySlotDocument(int slot) {
  WinState& w = gWins[static_cast<size_t>(slot)];
  w.modified = false;
  if (w.head) {
    FreeLines(w.head);
    w.lineCount = 0;
  }
  FreeFieldTable(w);
  int16_t kept = gDesktop.current;
  gDesktop.current = static_cast<int16_t>(slot);
  NewDocument();
  gDesktop.current = kept;
}

}  // namespace

void CloseWindowCommand() {
  if (TextWinCount() < 2) {
    // The last window is not closed here; the run state passes the matter on as a request to
    // leave.
    gProgram.runState = kLeaveAsk;
    return;
  }
  int slot = CurrentSlot();
  if (AskSave(slot) == -1) return;
  EmptySlotDocument(slot);
  TextWinClose();
  gDesktop.current = static_cast<int16_t>(TextWinPreviousOpen(slot));
  CompactSlots();
  TextWinRecolour();
  RedrawAll();
}

void CloseOthersCommand() {
  // All questions come before the first window is closed, so a cancel leaves every window open.
  if (AskSaveAll() == -1) return;
  // The window the user is in stays: it becomes window 1.
  const int keep = CurrentSlot();
  for (int s = 0; s < kSlots && TextWinCount() > 1; ++s) {
    if (!TextWin(s) || s == keep) continue;
    EmptySlotDocument(s);
    // TextWinClose takes no slot, so the window to close has to be the current one.
    gDesktop.current = static_cast<int16_t>(s);
    TextWinClose();
  }
  gDesktop.current = static_cast<int16_t>(keep);
  CompactSlots();
  TextWinRecolour();
  RedrawAll();
}

void WindowListCommand() {
  if (TextWinCount() < 2) return;
  std::array<uint8_t, kSlots> slots{};
  int n = 0;
  for (int s = 0; s < kSlots; ++s) {
    // Each row carries its slot number as one byte of data, so a choice is mapped back to a window
    // even where slots are free in between.
    if (TextWin(s)) slots[static_cast<size_t>(n++)] = static_cast<uint8_t>(s);
  }
  ScreenImage image;
  SaveScreen(image);
  ListBox list;
  ListBoxInit(list, 999, 999, 64, std::min(n, 9));
  WindowInit(list.window, kCentred, kFromParent, 64, std::min(n, 9) + 4, PullDown(5), 3, "*G1");
  WindowAddOkCancel(list.window, msg::common::kOk);
  list.title = MessageText(msg::edit::kOpenWindows);
  list.dataSize = 1;
  ListBoxOpen(list);
  for (int i = 0; i < n; ++i) {
    const std::string& t = TextWin(slots[static_cast<size_t>(i)])->title;
    ListBoxAppend(list, t.empty() ? MessageText(msg::edit::kUnnamed) : t,
                  &slots[static_cast<size_t>(i)]);
  }
  ListBoxRewind(list);
  ListBoxRedraw(list);
  list.result = -1;
  while (list.result < 0) {
    ListBoxStep(list);
    gKeyboard.pendingCommand = 0;
    if (list.redraw) ListBoxRedraw(list);
  }
  int chosen = -1;
  // The chosen byte is copied out before ListBoxClose, as it belongs to the list.
  if (list.result == 0 && ListBoxData(list)) chosen = *ListBoxData(list);
  ListBoxClose(list);
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  if (chosen >= 0 && TextWin(chosen)) {
    TextWinActivate(chosen);
    RedrawAll();
  }
}

void OpenPickEntry(int index) {
  if (index < 0 || index >= kPickEntries) return;
  // A copy, not a reference: OpenFile calls PickAdd, which reorders the list while the name is
  // still in use.
  std::string name = gSettings.pick[static_cast<size_t>(index)].name;
  if (name.empty()) return;
  for (int s = 0; s < kSlots; ++s) {
    // A file already open is shown in its window rather than read a second time.
    if (TextWin(s) && TextWin(s)->title == name) {
      TextWinActivate(s);
      RedrawAll();
      return;
    }
  }
  OpenFile(name, true);
}

// ---- Start and end --------------------------------------------------------------------

void OpenStartFiles() {
  int opened = 0;
  if (ParamCount() >= 2) {
    // The counter also goes up for refused names, so no more than eight arguments are looked at.
    for (int i = 2; i <= ParamCount() && opened < 8; ++i, ++opened) {
      std::string arg = ParamStr(i);
      std::string dosName;
      // A host path typed in a host shell names the same file on the machine's drives.
      if (!arg.empty() && arg[0] == '/' && dos::HostToDos(arg, dosName)) arg = dosName;
      std::string full = FullName(arg);
      if (NameRefused(full)) {
        MessageBox(full, msg::edit::kInvalidName, kButtonsOk);
        continue;
      }
      uint8_t attr = 0;
      if (dos::GetAttributes(full, attr) != dos::kOk) {
        // A new file: an empty document under its name, written at the first save.
        if (!DocumentEmpty(Cur()) || !CurWin()->title.empty()) {
          if (TextWinCount() >= kMaxOpen) break;
          int before = TextWinCount();
          TextWinOpen(true, "", gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
          if (TextWinCount() == before) break;
          TextWinTile();
          NewDocument();
        }
        CurWin()->title = full;
        PickAdd(full);
        continue;
      }
      OpenFile(full, true);
    }
    RedrawAll();
    return;
  }
  if (gSettings.startEmpty) return;
  // Works on a copy because each OpenFile moves its entry to the front; looping over the live list
  // would skip or repeat files.
  std::array<PickEntry, kPickEntries> entries = gSettings.pick;
  for (const PickEntry& e : entries) {
    if (e.name.empty() || opened >= 8) break;
    if (!e.open) continue;
    OpenFile(e.name, true);
    ++opened;
  }
  RedrawAll();
}

void EnterOpenFilesIntoPick() {
  // The settings are written only when the list came out different.
  const std::array<PickEntry, kPickEntries> before = gSettings.pick;
  const bool changedBefore = gProgram.settingsChanged;
  for (PickEntry& e : gSettings.pick) e.open = 0;
  int16_t kept = gDesktop.current;
  for (int s = 0; s < kSlots; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw || tw->title.empty()) continue;
    // PickAdd reads the cursor of the current window for a file not yet listed, so each slot is
    // made current in turn.
    gDesktop.current = static_cast<int16_t>(s);
    PickAdd(tw->title);
  }
  gDesktop.current = kept;
  // PickAdd sets the flag each time it runs, so the value is worked out again here; a change noted
  // earlier is kept.
  gProgram.settingsChanged = changedBefore || gSettings.pick != before;
}

}  // namespace zk::editor
