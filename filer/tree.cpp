// Tree windows: the scan, the tree log, tree lines and the commands that switch views.
#include "filer/tree.h"

#include <sys/vfs.h>

#include <set>
#include <utility>
#include <vector>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/dialogs.h"
#include "filer/filer.h"
#include "filer/opdialogs.h"
#include "filer/settings.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "platform/dos.h"
#include "ui/form.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "ui/window.h"

namespace zk::filer {

namespace {

// Holds a drive's directories as one flat list in which each directory is followed by its subtree
// and attr carries the level, 0 for the root. Parents, paths and branch lines are all worked out
// from that order, so every insertion must keep it. BuildTree fills the list from the drive's log
// or, failing that, from a scan that WriteTreeLog then saves for logged drives. To see the disk
// afresh the log has to be deleted before building, as RereadTree and SwitchView do. The commands
// below move through the list, switch a window between tree and files, or choose drives.
std::string DriveOf(int slot) {
  std::string t = WindowPath(slot);
  return t.size() >= 2 ? t.substr(0, 2) : std::string("C:");
}

// A node after where; nullptr when memory ran short.
Entry* AddNode(EntryList& list, Entry* where, int16_t level, const std::string& name) {
  if (!EnoughMemory()) return nullptr;
  auto e = std::make_unique<Entry>();
  e->attr = static_cast<uint16_t>(level);
  SetEntryName(*e, name);
  // The raw pointer is taken first because the move on the next line leaves e empty.
  Entry* raw = e.get();
  return list.InsertAfter(where, std::move(e)) ? raw : nullptr;
}

// False sends BuildTree to the disk scan: the log could not be opened, or it does not begin with a
// valid root record.
bool ReadTreeLog(WinRecord& w, char drive) {
  int handle = -1;
  if (dos::OpenFile(TreeLogName(drive), dos::OpenMode::Read, handle) != dos::kOk) return false;
  std::string bytes;
  char buf[4096];
  for (;;) {
    size_t got = 0;
    // A read error ends the loop just like the end of the file. The bytes gathered so far are
    // still decoded, and a record cut short at the end is left out.
    if (dos::ReadFile(handle, buf, sizeof buf, got) != dos::kOk || got == 0) break;
    bytes.append(buf, got);
  }
  dos::CloseFile(handle);
  // A damaged log without even its root record is no tree: the drive is scanned instead.
  std::vector<TreeRecord> records = DecodeTreeLog(bytes);
  if (records.empty()) return false;
  // Low memory stops the read without a report; what was read stays.
  for (const TreeRecord& r : records) {
    if (!AddNode(w.list, w.list.Last(), r.level, r.name)) break;
  }
  return true;
}

// Mount points of the kernel's own file systems (/proc, /sys, /dev ...) count as system
// directories: a tree of "/" leaves them out unless the filter asks for system entries.
bool PseudoFileSystem(const std::string& dosDir) {
  dos::Resolved r;
  // When the path cannot be resolved or queried, the directory counts as an ordinary one and stays
  // in the tree.
  if (dos::Resolve(dosDir, r) != dos::kOk) return false;
  struct statfs fs {};
  if (statfs(r.host.c_str(), &fs) != 0) return false;
  static const std::set<unsigned long> kPseudo = {
      0x9fa0,     0x62656572, 0x1cd1,     0x27e0eb,   0x63677270, 0x64626720,
      0x74726163, 0x73636673, 0x6165676C, 0xcafe4a11, 0x19800202, 0x958458f6,
      0x62656570, 0x65735543, 0x42494e4d, 0x6e736673, 0x0187};
  if (kPseudo.count(static_cast<unsigned long>(fs.f_type))) return true;
  // These two are recognised by their host path, whatever type their file system reports.
  return r.host == "/dev" || r.host == "/run";
}

// Breadth first, level by level; children follow their parent in the order DOS gives them.
// Links are never followed and a directory met twice (a bind mount) is scanned once.
bool ScanTree(WinRecord& w, const std::string& drive) {
  Entry* root = AddNode(w.list, &w.list.head, 0, "");
  if (!root) return false;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  uint64_t dev = 0, ino = 0;
  // The root is entered at once, so a mount that leads back to it further down is not scanned
  // again.
  if (dos::FileIdentity(drive + "\\", dev, ino) == dos::kOk) seen.insert({dev, ino});
  bool hidden = (gSettings.attributeFilter & dos::kAttrHidden) != 0;
  // Each node of the level goes with its path and its listing entry, so no path is searched
  // for in the list and the DOS machine need not resolve it again.
  struct Pending {
    Entry* node;
    std::string path;
    dos::DirListEntry listed;
  };
  dos::DirListEntry top;
  // Children compare their device with that of their parent to notice a mount point; the root has
  // no listing entry, so its device is filled in by hand.
  top.device = dev;
  std::vector<Pending> level;
  level.push_back(Pending{root, drive + "\\", std::move(top)});
  bool system = (gSettings.attributeFilter & dos::kAttrSystem) != 0;
  std::vector<dos::DirListEntry> subs;
  while (!level.empty()) {
    std::vector<Pending> next;
    for (Pending& p : level) {
      const std::string& path = p.path;
      // A directory that cannot be listed stays in the tree without children, and the scan goes
      // on. The root passes nullptr because top did not come from a listing.
      if (dos::ListDirectories(path, subs, p.node == root ? nullptr : &p.listed) != dos::kOk)
        continue;
      // Each child goes in behind the one before it. With A and B under the root, the list is
      // root, A, B; A's children are later inserted right after A and so land before B.
      Entry* after = p.node;
      for (dos::DirListEntry& d : subs) {
        if (d.link || (d.hidden && !hidden) || (d.system && !system)) continue;
        if (!seen.insert({d.device, d.inode}).second) continue;
        // The file system is queried only where the device changes, that is at a mount point,
        // which spares the query for the other directories.
        if (!system && d.device != p.listed.device && PseudoFileSystem(path + d.name)) continue;
        // path ends in a backslash, so a directory's path has at most 78 characters, and 79 once
        // its own backslash is added. CompletePath in the target dialog keeps the same limit.
        if (path.size() + d.name.size() > 78) continue;  // a path DOS could not name
        Entry* child = AddNode(w.list, after, static_cast<int16_t>(p.node->attr + 1), d.name);
        if (!child) return false;
        after = child;
        // Built before d is moved into next, since the name is gone from d afterwards. Children go
        // into next rather than level, because growing level would leave p dangling.
        std::string childPath = path + d.name + "\\";
        next.push_back(Pending{child, std::move(childPath), std::move(d)});
      }
    }
    level = std::move(next);
  }
  return true;
}

// Keeps a damaged log from bringing in names that would break a path. Names have 1 to 12
// characters, without spaces, control characters or separators; reading them as unsigned lets
// characters from 128 upwards pass the first test.
bool ValidLogName(const std::string& name) {
  if (name.empty() || name.size() > 12) return false;
  for (unsigned char c : name) {
    if (c < 33 ||
        std::string("\\/:*?\"<>|+=;,[]").find(static_cast<char>(c)) != std::string::npos) {
      return false;
    }
  }
  return name[0] != '.' && NameCheck(name);
}

}  // namespace

// Walks backwards and takes the first node found at each lower level, which is the parent. For D
// at level 3 in the order A(1), B(2), C(2), D(3), it takes C, skips B and takes A, giving
// "C:\A\C\D". The root gives "C:" without a backslash, so callers add one.
std::string TreePath(const WinRecord& w, const Entry* node, const std::string& drive) {
  if (!node || node == &w.list.head || node->attr == 0) return drive;
  std::vector<const Entry*> chain = {node};
  uint16_t want = node->attr;
  for (const Entry* e = node->prev; e != &w.list.head && want > 1; e = e->prev) {
    if (e->attr == want - 1) {
      chain.push_back(e);
      --want;
    }
  }
  std::string path = drive;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += "\\" + (*it)->FullName();
  return path;
}

Entry* FindNode(WinRecord& w, const std::string& drive, const std::string& path) {
  std::string want = UpperString(path);
  // The root's node is spelled "C:", so "C:\" is shortened to match. Other paths must come without
  // a trailing backslash.
  if (want.size() == 3 && want[2] == '\\') want.resize(2);
  std::vector<std::string> names;
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    // names is the path to the current node. Resizing drops what is deeper: after A and A\B, a
    // node D at level 1 cuts the list to one name and overwrites it, giving "C:\D".
    names.resize(e->attr);
    if (e->attr > 0) names[e->attr - 1] = e->FullName();
    std::string p = UpperString(drive);
    for (const std::string& n : names) p += "\\" + n;
    if (UpperString(p) == want) return e;
  }
  return nullptr;
}

// For drive c this is workDir followed by "ZKFC.LOG"; nothing is put between the two.
std::string TreeLogName(char drive) {
  return gProgram.workDir + "ZKF" + std::string(1, UpperChar(drive)) + ".LOG";
}

bool DriveLogged(char drive) {
  // Bit 0 of the first byte is C and bit 7 of the last is Z. K gives k = 8, so byte 1, bit 0. A
  // and B fall below zero and are never logged.
  int k = UpperChar(drive) - 'C';
  if (k < 0 || k >= 24) return false;
  return (gSettings.loggedDrives[k / 8] >> (k % 8)) & 1;
}

// Decoding stops at the first bad record and keeps those before it, so the result may be a
// shortened tree but its levels always fit together. An empty result means not even the root was
// valid.
std::vector<TreeRecord> DecodeTreeLog(const std::string& bytes) {
  std::vector<TreeRecord> out;
  for (size_t at = 0; at + kTreeRecordBytes <= bytes.size(); at += kTreeRecordBytes) {
    auto b = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    TreeRecord r;
    r.level = static_cast<int16_t>(b[0] | (b[1] << 8));
    size_t len = b[2];
    if (len > 12) break;
    r.name.assign(reinterpret_cast<const char*>(b + 3), len);
    if (out.empty()) {
      if (r.level != 0 || len != 0) break;
    } else if (r.level < 1 || r.level > out.back().level + 1 || !ValidLogName(r.name)) {
      break;
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::string EncodeTreeLog(const std::vector<TreeRecord>& records) {
  std::string out;
  out.reserve(records.size() * kTreeRecordBytes);
  for (const TreeRecord& r : records) {
    // Starting with zeros gives every record the same length and pads short names, which
    // DecodeTreeLog needs to step from one record to the next.
    std::string rec(kTreeRecordBytes, '\0');
    rec[0] = static_cast<char>(r.level & 0xFF);
    rec[1] = static_cast<char>((r.level >> 8) & 0xFF);
    size_t len = std::min<size_t>(r.name.size(), 12);
    rec[2] = static_cast<char>(len);
    rec.replace(3, len, r.name.substr(0, len));
    out += rec;
  }
  return out;
}

void UpdateTreeLines(WinRecord& w) {
  // Backwards: continues[k] says a node of level k comes later before any node above it.
  std::vector<bool> continues;
  for (Entry* e = w.list.Last(); e != &w.list.head; e = e->prev) {
    size_t level = e->attr;
    if (continues.size() < level + 1) continues.resize(level + 1, false);
    std::string prefix;
    // Example with root, A(1), B(2), C(1), taken from the end: C has nothing after it and gets the
    // closing form. B gets the upright for level 1, because C is still to come, and the closing
    // form for itself. A gets the branching form, again because of C.
    for (size_t k = 1; k <= level; ++k) {
      bool more = continues[k];
      if (k < level) {
        prefix += more ? std::string("\xB3  ") : std::string("   ");
      } else {
        prefix += more ? std::string("\xC3\xC4 ") : std::string("\xC0\xC4 ");
      }
    }
    e->treePrefix = prefix;
    continues[level] = true;
    // Going further back, deeper nodes belong to another parent, so what was noted for deeper
    // levels must not draw lines there.
    for (size_t k = level + 1; k < continues.size(); ++k) continues[k] = false;
  }
}

// The prefix comes from UpdateTreeLines, so that has to run after the list changes and before rows
// are drawn. Lines are cut at 80 characters.
std::string TreeLineText(const Entry& e) {
  if (e.attr == 0) return "\\";
  return (e.treePrefix + e.FullName()).substr(0, 80);
}

void BuildTree(int slot, bool progress) {
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  WinRecord& w = Win(slot);
  std::string drive = DriveOf(slot);
  tw->title = drive;
  if (progress && slot == CurrentSlot()) TextWinDraw();
  w.list.Clear();
  // Clearing the list leaves the old cursor pointing at an entry that is no longer there, so it is
  // parked on the head until the new tree is in.
  w.current = &w.list.head;
  // Must be set before WriteTreeLog below, which writes nothing for a window of another kind.
  w.kind = kTreeWin;
  if (!ReadTreeLog(w, drive[0])) {
    if (progress) {
      SetTempMessage(SubstitutePercent(MessageText(msg::filer::kReadingTree), drive.substr(0, 1)));
      ShowMessage(2000, true);
    }
    bool complete = ScanTree(w, drive);
    if (!complete) OutOfMemoryBox();
    WriteTreeLog(slot);
  }
  w.current = w.list.First();
  UpdateTreeLines(w);
  // Row 1 belongs to the first entry, set just above; the two have to change together.
  tw->cursorRow = 1;
  if (progress) {
    RedrawWindow(slot, 1);
    gScreen.messageText.clear();
    DrawStatusRow();
  }
  UpdatePosition(slot);
}

bool WriteTreeLog(int slot) {
  WinRecord& w = Win(slot);
  std::string drive = DriveOf(slot);
  // Having nothing to write counts as success, so false means only that writing failed and the
  // user has been told.
  if (w.kind != kTreeWin || !DriveLogged(drive[0])) return true;
  std::vector<TreeRecord> records;
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    records.push_back({static_cast<int16_t>(e->attr), e->FullName()});
  }
  std::string bytes = EncodeTreeLog(records);
  bool err = false;
  FileReplaceIfChanged(TreeLogName(drive[0]), bytes.data(), bytes.size(), err);
  if (err) {
    MessageBox("", msg::filer::kTreeLogNotWritten, kButtonsOk);
    DiskReset();
    return false;
  }
  return true;
}

bool DeleteTreeLog(char drive) {
  std::string name = TreeLogName(drive);
  uint8_t attr = 0;
  // A log that is not there counts as deleted. Callers build again only on true, since BuildTree
  // would otherwise read the old log back in.
  if (dos::GetAttributes(name, attr) != dos::kOk) return true;
  bool err = false;
  FileErase(name, err);
  if (err) {
    MessageBox("", msg::filer::kTreeLogNotDeleted, kButtonsOk);
    DiskReset();
    return false;
  }
  return true;
}

int OpenTreeWindow(char drive, int limit) {
  std::string bare = std::string(1, UpperChar(drive)) + ":";
  for (int s = 0; s < kSlots; ++s) {
    // A drive has its tree window reused wherever it is open, so the limit matters only for a new
    // one. The bare "C:" tells a tree from a file window on the root, "C:\".
    if (TextWin(s) && Win(s).kind == kTreeWin && WindowPath(s) == bare) {
      TextWinActivate(s);
      if (Win(s).list.Empty()) BuildTree(s, true);
      RedrawAll();
      return s;
    }
  }
  // The count is taken before the new window exists. -1 means that none was opened, here or by
  // NewWindow.
  if (TextWinCount() > limit) return -1;
  int slot = NewWindow(bare, kTreeWin, 0);
  if (slot < 0) return -1;
  RedrawAll();
  BuildTree(slot, true);
  RedrawAll();
  return slot;
}

void MoveTreeCursorTo(int slot, const std::string& dir) {
  WinRecord& w = Win(slot);
  Entry* found = FindNode(w, DriveOf(slot), dir);
  // When the directory is not in the tree, the cursor goes to the last node.
  if (!found) found = w.list.Last();
  if (found && found != &w.list.head) {
    // Puts the cursor entry and its row back to a matching pair, the first entry on row 1, before
    // MoveToEntry goes on from there.
    w.current = w.list.First();
    TextWin(slot)->cursorRow = 1;
    MoveToEntry(slot, found);
  }
}

void TreeEnter() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin || w.current == &w.list.head) return;
  std::string path = AddBackslash(TreePath(w, w.current, DriveOf(slot)));
  uint8_t attr = 0;
  // The attributes are asked for without the final backslash. The root is not checked, as it has
  // no entry of its own to lose.
  if (path.size() > 3 && dos::GetAttributes(path.substr(0, path.size() - 1), attr) != dos::kOk) {
    // The log named a directory that is gone: the tree is read again instead.
    RereadTree();
    return;
  }
  if (OpenFileWindow(path, kUserLimit, true, true, true)) RedrawWindow(CurrentSlot(), 1);
}

void SwitchView() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  TextWindow* tw = TextWin(slot);
  if (!tw) return;
  if (w.kind == kTreeWin) {
    if (w.current == &w.list.head) return;
    // The path must be worked out while the list still holds the tree, before ReadDirectory turns
    // the window over to files.
    tw->title = AddBackslash(TreePath(w, w.current, DriveOf(slot)));
    ReadDirectory(slot, true, true, true);
    RedrawWindow(slot, 1);
    return;
  }
  if (w.kind != kFileWin) return;
  // Copied before the title is cut down to the drive, because the directory is needed afterwards
  // to place the cursor.
  std::string dir = tw->title;
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  tw->title = dir.substr(0, 2);
  BuildTree(slot, true);
  // The log may be older than the directory. It is deleted and the drive scanned, at most twice; a
  // directory the scan leaves out, such as a hidden one under the current filter, ends with the
  // cursor on the last node.
  for (int attempt = 0; attempt < 2 && !FindNode(w, DriveOf(slot), dir); ++attempt) {
    if (!DeleteTreeLog(dir[0])) break;
    BuildTree(slot, true);
  }
  MoveTreeCursorTo(slot, dir);
  UpdateMarkedStatus();
}

void RereadTree() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin) return;
  char drive = UpperChar(DriveOf(slot)[0]);
  if (drive == 'A' || drive == 'B') {
    MessageBox("", msg::filer::kNotPossibleHere, kButtonsOk);
    return;
  }
  // If the log could not be deleted, the present tree is kept.
  if (DeleteTreeLog(drive)) BuildTree(slot, true);
}

// Ctrl-Left goes back to the nearest node of a lower level, the parent. The other direction goes
// on to the next node of the same level, even under another parent, or to the last node if there
// is none. True means the key was dealt with, even when the cursor stays put.
bool TreeLevelMove(int16_t key) {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin || w.current == &w.list.head) return false;
  Entry* head = &w.list.head;
  Entry* e = w.current;
  uint16_t start = e->attr;
  if (key == kCtrlLeft) {
    while (e->prev != head && e->attr >= start && e->attr != 0) e = e->prev;
  } else {
    if (e->next == head) return true;
    // No other node has level 0, so from the root the search takes the level of the next node and
    // stops there at once.
    if (start == 0) start = e->next->attr;
    e = e->next;
    while (e->next != head && e->attr != start) e = e->next;
  }
  MoveToEntry(slot, e);
  return true;
}

char DriveChooser(const std::string& title, char preselected) {
  std::string drives = DriveList();
  if (drives.empty()) return 0;
  int at = static_cast<int>(drives.find(UpperChar(preselected)));
  // A preselected drive that is not in the list is not found, which turns into -1 here, and the
  // first drive is highlighted.
  if (at < 0) at = 0;
  int n = static_cast<int>(drives.size());
  // Each drive takes three columns, as in "C: ". The drawing step and the click test below use the
  // same three.
  int16_t width = static_cast<int16_t>(std::max<size_t>(3 * n + 2, title.size() + 4));
  Window box;
  WindowInit(box, 999, 999, static_cast<int16_t>(width + 2), title.empty() ? 1 : 2, PullDown(2), 7,
             "");
  ScreenImage image;
  SaveScreen(image);
  WindowDraw(box);
  int16_t x = static_cast<int16_t>(box.x + 2), y = static_cast<int16_t>(box.y + 1);
  if (!title.empty()) {
    WriteAt(x, y, title, ColourAttr(kRoleWindow));
    ++y;
  }
  char chosen = 0;
  for (;;) {
    for (int i = 0; i < n; ++i) {
      WriteAt(static_cast<int16_t>(x + 3 * i), y, std::string(1, drives[i]) + ": ",
              ColourAttr(i == at ? kRoleSelect : kRoleWindow));
    }
    WaitKey();
    gKeyboard.pendingCommand = 0;
    int16_t key = gKeyboard.lastKey;
    if (key == kEsc) break;
    if (key == kEnter || key == kDown) {
      chosen = drives[at];
      break;
    }
    // The click must fall on the row of drives. With x = 10, column 17 gives (17 - 10) / 3 = 2,
    // the third drive.
    if (key == kClickOutside && gMouse.clickRow == y && gMouse.clickColumn >= x &&
        gMouse.clickColumn < x + 3 * n) {
      // A click highlights a drive; a click on the highlighted one chooses it.
      int hit = (gMouse.clickColumn - x) / 3;
      if (hit == at) {
        chosen = drives[at];
        break;
      }
      at = hit;
      continue;
    }
    if (key == kLeft) at = at == 0 ? n - 1 : at - 1;
    if (key == kRight) at = at == n - 1 ? 0 : at + 1;
    if (key == kHome) at = 0;
    if (key == kEnd) at = n - 1;
    if (key == kF1) {
      // The free space of every drive, five rows at most.
      std::vector<std::string> rows(std::min(n, 5));
      for (int i = 0; i < n; ++i) {
        // Drives are dealt out over the rows in turn: with seven, the sixth and seventh join the
        // first and second rows.
        rows[i % 5] +=
            std::string(1, drives[i]) + ":" + FreeSpaceText(drives[i] - 'A' + 1) + "    ";
      }
      Form info;
      size_t widest = 0;
      for (const auto& r : rows) widest = std::max(widest, r.size());
      FormInit(info, kCentred, kCentred, static_cast<int16_t>(std::max<size_t>(widest + 4, 30)),
               static_cast<int16_t>(rows.size() + 2), nullptr, 0, "");
      info.window.title = MessageText(msg::filer::kFreeSpaceTitle).substr(0, 40);
      for (size_t i = 0; i < rows.size(); ++i) {
        FormAddField(info, kFieldStatic, 1, 2, static_cast<int16_t>(2 + i), 0, 0, rows[i], kNoLabel,
                     0);
      }
      WindowAddOkCancel(info.window, msg::common::kOk);
      RunDialog(info);
    }
    if (key > 32 && key < 256) {
      // Typing a drive's letter chooses it at once, without Enter; letters of absent drives do
      // nothing.
      size_t p = drives.find(UpperChar(static_cast<char>(key)));
      if (p != std::string::npos) {
        chosen = drives[p];
        break;
      }
    }
  }
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  return chosen;
}

void ChangeDrive() {
  int slot = CurrentSlot();
  std::string path = WindowPath(slot);
  char letter = DriveChooser("", path.empty() ? 'C' : path[0]);
  if (letter == 0) return;
  std::string bare = std::string(1, letter) + ":";
  // Only a tree window has a path like "C:", so choosing the drive already shown does nothing
  // there, while from a file window it goes on to that drive's tree.
  if (bare == path) return;
  if (Win(slot).kind == kTreeWin && !gSettings.driveOpensWindow) {
    TextWin(slot)->title = bare;
    BuildTree(slot, true);
    return;
  }
  OpenTreeWindow(letter, kUserLimit);
}

void LoggedDrivesDialog() {
  Form form;
  FormInit(form, 999, 999, 62, 10, PullDown(3), 5, "*D3");
  WindowAddOkCancel(form.window, msg::common::kOk);
  for (int k = 0; k < 24; ++k) {
    int column = k / 8;
    // Uses the same bit order as DriveLogged, one column for each byte. k = 9 is drive L: second
    // column, second row.
    bool on = (gSettings.loggedDrives[column] >> (k % 8)) & 1;
    FormAddField(form, kFieldCheck, static_cast<int16_t>(1 + column),
                 static_cast<int16_t>(2 + 20 * column), static_cast<int16_t>(2 + k % 8), 1, 0,
                 CheckText(on), static_cast<int16_t>(1002 + k), 5);
  }
  // The group values are what is read back after OK, so they must start from the same bits as the
  // check marks drawn above.
  for (int c = 0; c < 3; ++c) form.groups[1 + c].value = gSettings.loggedDrives[c];
  if (RunDialog(form) != 0) return;
  for (int c = 0; c < 3; ++c) {
    gSettings.loggedDrives[c] = static_cast<uint8_t>(form.groups[1 + c].value & 0xFF);
  }
  // Reached only after OK; cancelling leaves the settings and this flag untouched.
  gProgram.settingsChanged = true;
}

}  // namespace zk::filer
