// The file-window operations: the per-file loop with its statuses, target windows kept in
// step, and making and removing directories.
#include "filer/fileops.h"

#include <algorithm>
#include <unordered_map>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/commands.h"
#include "filer/copyfile.h"
#include "filer/opdialogs.h"
#include "filer/settings.h"
#include "filer/target.h"
#include "filer/tree.h"
#include "filer/treeops.h"
#include "filer/windows.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// Runs the file manager's copy, move, delete, attribute and rename commands over the marked
// entries of a window, and makes and removes directories. FileWindowOperation, after asking the
// user, or BranchFiles, without a window, fills an Operation and hands it to PerFileLoop, which
// passes the marked entries one by one to ProcessEntry and reads the returned status. Lists,
// current entries and cursor rows are changed as each file is done, so windows match the disk
// without a new read. An Esc noticed during a copy reaches the loop through gEscSeen, which
// PerFileLoop clears at its start.
constexpr uint64_t kRedrawMs = 50;

// Esc seen by a copy's progress report: the copy stops, and so does the loop.
bool gEscSeen = false;

// One operation's state besides the entry lists.
struct Operation {
  // Also an offset into the message tables: ProgressText and ShowResult add it to the delete
  // message's number, so those messages must stand in the order of the codes.
  int16_t code = 0;
  WinRecord* source = nullptr;
  WinRecord* target = nullptr;  // copy and move
  // The closing backslash matters, because entry names are appended to this and to targetDir as
  // they are.
  std::string sourceDir;        // ends in "\"
  std::string targetDir;
  bool askNames = false;
  uint16_t newAttr = 0;
  std::string givenName;  // a typed file name, for the first file only
  // Counts only the entries that ended with kStatusDone; skipped and refused ones are left out of
  // the result line.
  int done = 0;
  bool cancelled = false;
  // Set when a copied file found no room in the target list. The copy on the disk stands and the
  // loop goes on; the message comes once, at the end.
  bool outOfMemory = false;
  // UnlinkEntry must move this on when the entry is freed, or PerFileLoop would restore a dangling
  // pointer.
  Entry* keep = nullptr;  // the entry to be current again at the end
  // The target list by name, so each file finds its entry at once.
  std::unordered_map<std::string, Entry*> targetNames;
  uint64_t lastDraw = 0;
};

void ShowNotPossible() { MessageBox("", msg::filer::kNotPossibleHere, kButtonsOk); }

std::string ProgressText(const Operation& op, const std::string& path) {
  // Rename has no progress text in the numbered row and borrows the one for attributes. Copy and
  // move texts have a second place to fill, for the target directory.
  int16_t message = op.code == kOpRename
                        ? msg::filer::kAttributeProgress
                        : static_cast<int16_t>(msg::filer::kDeleteProgress - kOpDelete + op.code);
  std::string t = SubstitutePercent(MessageText(message), path);
  if (op.code == kOpCopy || op.code == kOpMove) t = SubstitutePercent(t, op.targetDir);
  return t;
}

void ShowProgress(const std::string& text) {
  SetTempMessage(text);
  ShowMessage(2000, true);
}

// Both windows at most every 50 ms while files go by; always when forced.
void RedrawOperationWindows(Operation& op, bool force) {
  uint64_t now = dos::MonotonicMs();
  if (!force && now - op.lastDraw < kRedrawMs) return;
  op.lastDraw = now;
  for (WinRecord* w : {op.source, op.target}) {
    // BranchFiles works on records that belong to no window; these have no slot and are passed
    // over here.
    int s = w ? SlotOf(w) : -1;
    if (s >= 0) RedrawWindow(s, -1);
  }
  con::FlushIfDue();
}

// Takes the entry out of its list; the references to it move to a neighbour.
void UnlinkEntry(Operation& op, WinRecord& w, Entry* e) {
  Entry* head = &w.list.head;
  if (w.current == e) {
    // The following entry moves up into the freed row, so the cursor row can stay. Only when the
    // last entry goes does the entry before it become current, and the cursor goes up a row with
    // it: of A, B, C with C current, removing C leaves B. In a list that becomes empty the current
    // entry is the head.
    w.current = e->next != head ? e->next : e->prev;
    if (e->next == head) {
      int s = SlotOf(&w);
      if (s >= 0 && TextWin(s) && TextWin(s)->cursorRow > 1) --TextWin(s)->cursorRow;
    }
  }
  // Has to come before Unlink, which frees the entry.
  if (op.keep == e) op.keep = e->next != head ? e->next : e->prev;
  w.list.Unlink(e);
}

char DriveOf(const std::string& path) { return path.empty() ? 'C' : path[0]; }

// Deletes the source file until it is gone, skipped or the operation cancelled.
int16_t DeleteSource(Operation& op, Entry* e, const std::string& path) {
  for (;;) {
    int rc = dos::DeleteFile(path);
    if (rc == dos::kOk) {
      UnlinkEntry(op, *op.source, e);
      return kStatusDone;
    }
    // Try goes round again. The dialog's kStatusDone means the user gives up on this file, so it
    // is turned into kStatusNothing and not counted as deleted.
    int16_t answer = ErrorDialog(kStatusDeleteFailed, e->FullName(), rc, DriveOf(path));
    if (answer != kStatusTry) return answer == kStatusDone ? kStatusNothing : answer;
  }
}

// The target window's entry for a copied file: the listed one, or a new one after the
// current entry.
void UpdateTargetEntry(Operation& op, const Entry& from, const std::string& name) {
  WinRecord& t = *op.target;
  Entry* te = nullptr;
  auto it = op.targetNames.find(name);
  if (it != op.targetNames.end()) {
    te = it->second;
  } else {
    // Without memory the file is only missing from the list; the caller carries on, and a move
    // still deletes its source.
    if (!EnoughMemory()) {
      op.outOfMemory = true;
      return;
    }
    auto fresh = std::make_unique<Entry>();
    te = fresh.get();
    Entry* where = t.current == &t.list.head ? &t.list.head : t.current;
    if (!t.list.InsertAfter(where, std::move(fresh))) {
      op.outOfMemory = true;
      return;
    }
    // A later file of the same name in this run then updates this entry instead of adding a second
    // one.
    op.targetNames[name] = te;
    t.current = te;
    int s = SlotOf(&t);
    TextWindow* tw = s >= 0 ? TextWin(s) : nullptr;
    // The new entry stands one row below the former current one and is now current, so the cursor
    // follows it, except on the bottom row or when it is the only entry.
    if (tw && tw->cursorRow < tw->bottom - tw->top - 1 && t.list.First() != te) ++tw->cursorRow;
  }
  // Unmarked before its size changes: the list's marked bytes hold the old size.
  t.list.SetMark(te, kUnmarked);
  SetEntryName(*te, name);
  te->attr = from.attr;
  te->attrText = from.attrText;
  te->size = from.size;
  te->sizeText = from.sizeText;
  te->date = from.date;
  te->time = from.time;
  te->sortKey = from.sortKey;
}

// Asks for the attributes rather than opening the file; the value is dropped, as success alone
// tells that the name is taken.
bool TargetExists(const std::string& path) {
  uint8_t attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk;
}

// Copy or move of one file; the status the loop counts by.
int16_t CopyOrMove(Operation& op, Entry* e, const std::string& path, const std::string& progress) {
  std::string name = e->FullName();
  // Cleared on use, so that the second marked file does not land on the same name as the first.
  if (!op.givenName.empty()) {
    name = op.givenName;
    op.givenName.clear();
  }
  if (op.askNames) {
    int slot = SlotOf(op.source);
    TextWindow* tw = slot >= 0 ? TextWin(slot) : nullptr;
    int rows = tw ? tw->bottom - tw->top + 1 : 0;
    if (NameDialog(op.code, name, op.askNames, rows) != 0) return kStatusCancelled;
    RedrawAll();
  }
  std::string to = op.targetDir + name;
  // What is on the disk decides, not only what the target window lists.
  bool exists = op.targetNames.count(name) > 0 || TargetExists(to);
  if (exists && gSettings.confirmOverwrite) {
    int16_t key = MessageBox(SubstitutePercent(MessageText(msg::filer::kOverwriteQuestion), to), 0,
                             kButtonsYesNo);
    // Esc ends the whole operation, while any character key but the yes letter skips just this
    // file. Letter case does not matter.
    if (key == kEsc) return kStatusCancelled;
    if (key > 0 && key < 256 && UpperChar(static_cast<char>(key)) != UpperChar(gLocale.yesLetter)) {
      return kStatusNothing;
    }
  }
  bool isProtected = IsProtectedFile(path);
  // Within one drive a rename gives what copy and delete would, at once.
  bool renamed = false;
  // Left out for an existing target, a start-up file and a read-only source, which go the longer
  // way with its own checks and questions. A rename that fails, as between drives, is no error:
  // the status stays kStatusTry and the copy loop below takes over.
  if (op.code == kOpMove && !exists && !isProtected && !(e->attr & dos::kAttrReadOnly)) {
    renamed = dos::RenameFile(path, to) == dos::kOk;
  }
  // Counted from the start of the copy, so a file done within 50 ms shows no percentage.
  uint64_t lastShown = dos::MonotonicMs();
  auto onProgress = [&](uint64_t done, uint64_t total) {
    uint64_t now = dos::MonotonicMs();
    // An empty file has a total of 0, which must not reach the division. 30000 of 120000 bytes
    // show as 25%.
    if (total > 0 && now - lastShown >= kRedrawMs) {
      lastShown = now;
      ShowProgress(progress + " " + std::to_string(done * 100 / total) + "%");
      con::FlushIfDue();
    }
    // An Esc after the last block is too late for this file: the loop stops after it.
    if (EscapePressed()) gEscSeen = true;
    // False tells CopyFile to stop.
    return !gEscSeen;
  };
  int16_t status = renamed ? kStatusDone : kStatusTry;
  while (status == kStatusTry) {
    status = CopyFile(path, to, onProgress);
    if (status == kStatusSourceFailed || status == kStatusTargetFailed) {
      // The name shown is that of the side that failed; the two differ when a new name was typed.
      std::string shown = status == kStatusSourceFailed ? e->FullName() : name;
      status = ErrorDialog(status, shown, LastCopyError(), DriveOf(to));
      if (status == kStatusDone) return kStatusNothing;
      RedrawAll();
    }
  }
  if (status == kStatusCancelled) return status;
  if (status == kStatusSameFile) {
    // A link in the target to the source itself: both stay untouched.
    MessageBox("", msg::filer::kTargetIsSource, kButtonsOk);
    return kStatusNothing;
  }
  // Before a move unlinks the entry, since e is freed by then. The target entry is also filled
  // from e first, for the same reason.
  if (gSettings.unmarkAfterCopy) op.source->list.SetMark(e, kUnmarked);
  UpdateTargetEntry(op, *e, name);
  RedrawOperationWindows(op, false);
  if (op.code == kOpCopy) return kStatusDone;
  if (renamed) {
    UnlinkEntry(op, *op.source, e);
    return kStatusDone;
  }
  // A protected start-up file keeps its place: the copy stays, the move is not done.
  if (isProtected) return kStatusNothing;
  return DeleteSource(op, e, path);
}

// Every window whose path starts with from (a directory path ending in "\") shows the
// same place under to.
void RenameWindowPaths(const std::string& from, const std::string& to) {
  for (int s = 0; s < kSlots; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw || Win(s).kind != kFileWin) continue;
    if (UpperString(tw->title).compare(0, from.size(), from) != 0) continue;
    tw->title = to + tw->title.substr(from.size());
    if (s != CurrentSlot()) continue;
    TextWinDraw();
  }
}

// A cancelled dialog or a failed rename gives kStatusNothing, so the loop goes on to the next
// marked entry. The entry is renamed in place; the window is sorted only after the loop.
int16_t RenameOne(Operation& op, Entry* e) {
  std::string oldName = e->FullName();
  std::string newName;
  if (RenameDialog(oldName, newName) != 0) return kStatusNothing;
  std::string from = op.sourceDir + oldName, to = op.sourceDir + newName;
  if (dos::RenameFile(from, to) != dos::kOk) {
    MessageBox("", msg::filer::kRenameFileFailed, kButtonsOk);
    DiskReset();
    return kStatusNothing;
  }
  SetEntryName(*e, newName);
  if (e->IsDirectory()) RenameWindowPaths(UpperString(from) + "\\", UpperString(to) + "\\");
  return kStatusDone;
}

// The entry may be freed on return, so the caller must not touch it again. Directories are removed
// only by delete; copy and move just unmark them.
int16_t ProcessEntry(Operation& op, Entry* e) {
  std::string path = op.sourceDir + e->FullName();
  std::string progress = ProgressText(op, path);
  ShowProgress(progress);
  switch (op.code) {
    case kOpDelete:
      if (e->IsDirectory()) {
        op.source->list.SetMark(e, kUnmarked);
        std::string name = e->FullName();
        if (!RemoveDirectoryOf(op.sourceDir, name, true)) return kStatusNothing;
        // Looked up after the removal, because RemoveDirectoryOf may close windows and so shift
        // the slots. WindowsAfterRemoval leaves this window out, and its entry is unlinked here.
        int slot = SlotOf(op.source);
        WindowsAfterRemoval(slot, op.sourceDir, name);
        UnlinkEntry(op, *op.source, e);
        return kStatusDone;
      }
      if (IsProtectedFile(path)) return kStatusNothing;
      return DeleteSource(op, e, path);
    case kOpCopy:
    case kOpMove:
      if (e->IsDirectory()) {
        op.source->list.SetMark(e, kUnmarked);
        return kStatusNothing;
      }
      return CopyOrMove(op, e, path, progress);
    case kOpAttributes: {
      // The directory bit is taken from the entry and never from the chosen attributes, so one
      // choice can serve files and directories alike.
      uint16_t attr = static_cast<uint16_t>((op.newAttr & ~dos::kAttrDirectory) |
                                            (e->attr & dos::kAttrDirectory));
      if (dos::SetAttributes(path, static_cast<uint8_t>(attr)) != dos::kOk) {
        return kStatusNothing;
      }
      op.source->list.SetMark(e, kUnmarked);
      e->attr = attr;
      e->attrText = AttributeText(attr);
      return kStatusDone;
    }
    case kOpRename: op.source->list.SetMark(e, kUnmarked); return RenameOne(op, e);
    default: return kStatusNothing;
  }
}

void PerFileLoop(Operation& op) {
  gEscSeen = false;
  WinRecord& w = *op.source;
  Entry* head = &w.list.head;
  if (op.target) {
    for (Entry* t = op.target->list.First(); t != &op.target->list.head; t = t->next) {
      op.targetNames[t->FullName()] = t;
    }
  }
  for (Entry* e = head->next; e != head;) {
    // Fetched first, because a delete or move frees e.
    Entry* next = e->next;
    if (!e->Marked()) {
      e = next;
      continue;
    }
    // Leaves the loop rather than the function: after a cancel the current entry, the sorting and
    // the memory message are still seen to.
    if (gEscSeen || EscapePressed()) {
      op.cancelled = true;
      break;
    }
    int16_t status = ProcessEntry(op, e);
    if (status == kStatusCancelled) {
      op.cancelled = true;
      break;
    }
    if (status == kStatusDone) ++op.done;
    RedrawOperationWindows(op, false);
    e = next;
  }
  if (op.keep && IndexOf(w, op.keep) >= 0) w.current = op.keep;
  if (w.current == head && !w.list.Empty()) w.current = w.list.First();
  if (op.target && (op.code == kOpCopy || op.code == kOpMove)) {
    int t = SlotOf(op.target);
    // New entries were put after the current one, not in sort order, so one sort at the end sets
    // them right.
    if (t >= 0) SortWindow(t, false);
  }
  if (op.code == kOpRename) {
    int s = SlotOf(op.source);
    if (s >= 0) SortWindow(s, false);
  }
  if (op.outOfMemory) OutOfMemoryBox();
}

void ShowResult(const Operation& op) {
  std::string count = op.done > 0 ? std::to_string(op.done) : MessageText(msg::filer::kNoneCount);
  gScreen.messageText = SubstitutePercent(
      MessageText(static_cast<int16_t>(msg::filer::kDeletedInFiles - kOpDelete + op.code)), count);
  DrawStatusRow();
}

}  // namespace

// A pressed Esc among the keys typed while the operation works; other keys typed meanwhile
// are taken and dropped, as the operation goes on.
bool EscapePressed() {
  for (int16_t key = PollKey(); key != 0; key = PollKey()) {
    // Keys typed after the Esc stay in the queue.
    if (key == kEsc) return true;
  }
  return false;
}

// Copies, moves or deletes the files directly in one directory, without questions of its own at
// the start; subdirectories stay unmarked and are passed over. Returns false only for a cancel, so
// true does not mean that every file was done. Both paths must end in a backslash.
bool BranchFiles(int16_t code, const std::string& sourceDir, const std::string& targetDir) {
  WinRecord source, target;
  ReadEntries(source, sourceDir);
  for (Entry* e = source.list.First(); e != &source.list.head; e = e->next) {
    if (!e->IsDirectory()) source.list.SetMark(e, kMarked);
  }
  Operation op;
  op.code = code;
  op.source = &source;
  op.sourceDir = sourceDir;
  op.keep = source.current;
  if (code == kOpCopy || code == kOpMove) {
    // A window on the target directory is kept in step instead of a list of no window.
    int shown = SlotShowing(targetDir);
    if (shown >= 0 && Win(shown).kind == kFileWin) {
      op.target = &Win(shown);
    } else {
      ReadEntries(target, targetDir);
      op.target = &target;
    }
    op.targetDir = targetDir;
  }
  PerFileLoop(op);
  return !op.cancelled;
}

// Delete refuses such a file, and a move copies it but leaves the source. The comparison by name
// comes first and needs no disk access.
bool IsProtectedFile(const std::string& path) {
  std::string p = UpperString(path);
  static const char* const kStartUp[] = {"C:\\CONFIG.SYS", "C:\\COMMAND.COM", "C:\\AUTOEXEC.BAT"};
  for (const char* s : kStartUp) {
    if (p == s) return true;
  }
  // Another drive letter over the same folder, or a link, reaches the same file.
  for (const char* s : kStartUp) {
    if (dos::SameFile(path, s)) return true;
  }
  return false;
}

void FileWindowOperation(int16_t code) {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kFileWin) return;
  Operation op;
  op.code = code;
  op.source = &w;
  op.sourceDir = WindowPath(slot);
  op.keep = w.current;
  std::string name = CurrentEntryName();
  int marked = 0;
  uint16_t common = 0;
  bool first = true;
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    if (!e->Marked()) continue;
    ++marked;
    // The attributes all marked entries share, or 0 once two differ; 0 then stays to the end.
    // Marked entries with 0x20, 0x21 and 0x20 give 0x20, then 0, then 0.
    common = first ? e->attr : (common == e->attr ? common : 0);
    first = false;
  }
  Entry* tempMark = nullptr;
  if (marked == 0) {
    Entry* c = w.current;
    bool directory = c != &w.list.head && c->IsDirectory();
    if (c == &w.list.head || c->name == ".." ||
        (directory && (code == kOpCopy || code == kOpMove || code == kOpAttributes))) {
      ShowNotPossible();
      return;
    }
    // With nothing marked the current entry is marked for the loop to find. The count stays 0,
    // which is how the delete question below knows the case.
    w.list.SetMark(c, kMarked);
    tempMark = c;
    common = c->attr;
  }
  if (marked > 1) name = MessageText(msg::filer::kMarkedFiles);
  bool go = true;
  // A single unmarked directory is not asked about here, since RemoveDirectoryOf puts its own
  // question. Marked directories get both.
  if (code == kOpDelete && (marked > 0 || !w.current->IsDirectory())) {
    go = MessageBox(SubstitutePercent(MessageText(msg::common::kDeleteQuestion), name), 0,
                    kButtonsOkCancel) != kEsc;
  } else if (code == kOpCopy || code == kOpMove) {
    int target = ChooseTarget(name, op.sourceDir, TargetMode::kFile, op.givenName);
    go = target != kTargetCancelled;
    if (go) {
      op.target = &Win(target);
      op.targetDir = WindowPath(target);
      op.askNames = gSettings.askTargetNames;
    }
  } else if (code == kOpAttributes) {
    op.newAttr = common & ~dos::kAttrDirectory;
    go = AttributeDialog(op.newAttr, name, false) == 0;
  }
  RedrawAll();
  if (!go) {
    // Only on a cancel: after the loop this entry may already be freed.
    if (tempMark) w.list.SetMark(tempMark, kUnmarked);
    FillLines(slot, -1);
    RedrawAll();
    return;
  }
  PerFileLoop(op);
  UpdateMarkedStatus();
  RedrawAll();
  ShowResult(op);
}

// Removes an empty directory and closes the other windows showing it. parent must end in a
// backslash. False means it is still there, whether refused, declined or failed, and failures have
// already been reported.
bool RemoveDirectoryOf(const std::string& parent, const std::string& name, bool ask) {
  std::string path = parent + name;
  if (name.empty() || path.size() <= 3) return false;
  dos::FindState st;
  dos::FindEntry f;
  for (int rc = dos::FindFirst(path + "\\*.*", dos::kAttrAllEntries, st, f); rc == dos::kOk;
       rc = dos::FindNext(st, f)) {
    // Only the two entries every subdirectory has may be left; anything else means it is not
    // empty.
    if (f.name != "." && f.name != "..") {
      MessageBox("", msg::filer::kRemoveDirFailed, kButtonsOk);
      return false;
    }
  }
  if (ask && MessageBox(SubstitutePercent(MessageText(msg::filer::kRemoveDirQuestion), name), 0,
                        kButtonsOkCancel) != kEnter) {
    return false;
  }
  char drive = path[0];
  // DOS does not remove a drive's current directory, so the drive is first set to its root.
  if (UpperString(dos::GetCurrentDir(drive)) == UpperString(path)) {
    dos::SetCurrentDir(std::string(1, drive) + ":\\");
  }
  if (dos::RemoveDirectory(path) != dos::kOk) {
    MessageBox("", msg::filer::kRemoveDirFailed, kButtonsOk);
    DiskReset();
    return false;
  }
  // Windows on the removed directory have nothing left to show.
  WinRecord* current = gWins[CurrentSlot()].get();
  std::string shown = UpperString(path) + "\\";
  for (int s = 0; s < kSlots; ++s) {
    if (!TextWin(s) || gWins[s].get() == current || UpperString(WindowPath(s)) != shown) continue;
    // CloseWindow works on the current window, so the one to close is made current for a moment.
    // The search then starts again from slot 0, and ends because every round closes a window.
    gDesktop.current = static_cast<int16_t>(s);
    CloseWindow();
    s = -1;  // slots moved
    gDesktop.current = static_cast<int16_t>(SlotOf(current));
  }
  TextWinActivate(SlotOf(current));
  return true;
}

void WindowsAfterRemoval(int fromSlot, const std::string& parent, const std::string& name) {
  TreesAfterRemoval(fromSlot, parent + name);
  std::string up = UpperString(parent);
  std::string upName = UpperString(name);
  for (int s = 0; s < kSlots; ++s) {
    if (s == fromSlot || !TextWin(s)) continue;
    WinRecord& w = Win(s);
    if (w.kind != kFileWin || UpperString(WindowPath(s)) != up) continue;
    for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
      if (!e->IsDirectory() || UpperString(e->FullName()) != upName) continue;
      // Serves only to call UnlinkEntry; with no entry to keep, just the window's current entry
      // and cursor row are adjusted.
      Operation none;
      none.source = &w;
      UnlinkEntry(none, w, e);
      RedrawWindow(s, -1);
      // e is freed by now, so the walk cannot go on from it.
      break;
    }
  }
}

void WindowsAfterMake(const std::string& parent, const std::string& name) {
  TreesAfterMake(parent, name);
  // Callers may pass the parent without its closing backslash, which window paths have.
  std::string shown = AddBackslash(UpperString(parent));
  for (int s = 0; s < kSlots; ++s) {
    if (TextWin(s) && UpperString(WindowPath(s)) == shown) AddDirectoryEntry(s, name);
  }
}

void MakeDirectoryCommand() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kFileWin) return;
  if (w.current == &w.list.head || !w.current->IsDirectory() || w.current->name == "..") {
    ShowNotPossible();
    return;
  }
  std::string parent = WindowPath(slot) + w.current->FullName();
  std::string name;
  if (MakeDirDialog(parent, name) != 0) return;
  bool err = false;
  MakeDir(parent + "\\" + name, err);
  if (err) {
    MessageBox("", msg::filer::kMakeDirFailed, kButtonsOk);
    DiskReset();
  } else {
    WindowsAfterMake(parent, name);
  }
  RedrawAll();
}

void AttributeFilterCommand() {
  uint16_t attr = gSettings.attributeFilter;
  // An unchanged filter ends here too, which spares a new read and leaves the settings unflagged.
  if (AttributeDialog(attr, "", true) != 0 || attr == gSettings.attributeFilter) return;
  gSettings.attributeFilter = attr;
  gProgram.settingsChanged = true;
  int slot = CurrentSlot();
  if (Win(slot).kind == kFileWin) {
    ReadDirectory(slot, true, true, true);
    RedrawWindow(slot, 1);
  } else if (Win(slot).kind == kTreeWin) {
    RereadTree();  // as Ctrl+F3
  }
}

}  // namespace zk::filer
