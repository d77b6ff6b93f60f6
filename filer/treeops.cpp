// Branch copy, move and delete through lists of no window, tree rename and new directories.
#include "filer/treeops.h"

#include <vector>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/fileops.h"
#include "filer/opdialogs.h"
#include "filer/target.h"
#include "filer/tree.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "platform/dos.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::filer {

namespace {

std::string DriveOfSlot(int slot) { return WindowPath(slot).substr(0, 2); }

// A path without a backslash comes back unchanged, so the parent of "C:\DOS" is "C:" and the
// parent of "C:" is "C:" again.
std::string ParentPath(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(0, cut);
}

// The last node of the branch below node (node itself when it has no children).
Entry* BranchEnd(WinRecord& w, Entry* node) {
  // In a tree list attr holds the depth of the node, and pre-order puts a branch's deeper nodes
  // right after it. With depths 0 1 2 2 1 the branch of the first 1 ends at the second 2.
  Entry* e = node;
  while (e->next != &w.list.head && e->next->attr > node->attr) e = e->next;
  return e;
}

// A child of parent by name, or nullptr.
Entry* ChildNamed(WinRecord& w, Entry* parent, const std::string& name) {
  for (Entry* e = parent->next; e != &w.list.head && e->attr > parent->attr; e = e->next) {
    // Only nodes exactly one level deeper are children; grandchildren lie in the same run and are
    // passed over.
    if (e->attr == parent->attr + 1 && UpperString(e->FullName()) == UpperString(name)) return e;
  }
  return nullptr;
}

// A new node below parent: first (right below it) or last among its children.
Entry* AddChild(WinRecord& w, Entry* parent, const std::string& name, bool first) {
  // On nullptr the tree is unchanged; callers test for it before they use the node.
  if (!EnoughMemory()) return nullptr;
  auto e = std::make_unique<Entry>();
  e->attr = static_cast<uint16_t>(parent->attr + 1);
  SetEntryName(*e, name);
  Entry* raw = e.get();
  // Right after the parent the node becomes its first child; after the parent's whole branch it
  // becomes the last, still ahead of the parent's next sibling. Both keep the pre-order.
  Entry* where = first ? parent : BranchEnd(w, parent);
  return w.list.InsertAfter(where, std::move(e)) ? raw : nullptr;
}

// The prefixes are worked out again before the lines are drawn, and row -1 keeps the cursor's row.
// A record that sits in no slot is updated but not drawn.
void RedrawTree(WinRecord& w) {
  UpdateTreeLines(w);
  int s = SlotOf(&w);
  if (s >= 0) RedrawWindow(s, -1);
}

// The result messages follow each other in the order of the operation codes: code 1 picks
// kDeletedInTree itself, code 2 the message after it.
void ShowTreeResult(int16_t code, int done) {
  std::string count = done > 0 ? std::to_string(done) : MessageText(msg::filer::kNoneCount);
  gScreen.messageText = SubstitutePercent(
      MessageText(static_cast<int16_t>(msg::filer::kDeletedInTree - 1 + code)), count);
  DrawStatusRow();
}

bool DirectoryExists(const std::string& path) {
  // A bare drive such as "C:" counts as existing without a disk access, so the root passes.
  if (path.size() <= 2) return true;
  uint8_t attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk && (attr & dos::kAttrDirectory);
}

// The nodes are stored in pre-order, so a parent's index is smaller than its child's.
struct BranchNode {
  std::string path;  // source tree path
  std::string name;
  int parent = -1;  // index of the parent within the branch
};

}  // namespace

void RemoveNode(WinRecord& w, Entry* node) {
  // The list head and the root are refused, so in a tree that starts with its root the entry
  // before the node can take the cursor.
  if (!node || node == &w.list.head || node->attr == 0) return;
  Entry* end = BranchEnd(w, node);
  Entry* before = node->prev;
  bool onIt = false;
  // The cursor may be anywhere in the branch, and it is moved off before the unlinking, or
  // w.current would point at an entry no longer in the list.
  for (Entry* e = node;; e = e->next) {
    if (e == w.current) onIt = true;
    if (e == end) break;
  }
  if (onIt) {
    w.current = before;
    int s = SlotOf(&w);
    if (s >= 0 && TextWin(s)->cursorRow > 1) --TextWin(s)->cursorRow;
  }
  // The stop is read first because end itself is unlinked in the loop; next is read before Unlink
  // for the same reason.
  Entry* stop = end->next;
  while (node != stop) {
    Entry* next = node->next;
    w.list.Unlink(node);
    node = next;
  }
}

void TreesAfterMake(const std::string& parent, const std::string& name) {
  for (int s = 0; s < kSlots; ++s) {
    if (!TextWin(s) || Win(s).kind != kTreeWin) continue;
    if (UpperString(DriveOfSlot(s)) != UpperString(parent.substr(0, 2))) continue;
    WinRecord& w = Win(s);
    Entry* p = FindNode(w, DriveOfSlot(s), parent);
    // A tree that lacks the parent, or already has the child, is left alone, so a repeated call
    // adds no second node.
    if (!p || ChildNamed(w, p, name)) continue;
    if (AddChild(w, p, name, true)) {
      RedrawTree(w);
      WriteTreeLog(s);
    }
  }
}

void TreesAfterRemoval(int fromSlot, const std::string& path) {
  for (int s = 0; s < kSlots; ++s) {
    if (s == fromSlot || !TextWin(s) || Win(s).kind != kTreeWin) continue;
    if (UpperString(DriveOfSlot(s)) != UpperString(path.substr(0, 2))) continue;
    WinRecord& w = Win(s);
    Entry* node = FindNode(w, DriveOfSlot(s), path);
    if (!node) continue;
    RemoveNode(w, node);
    RedrawTree(w);
    WriteTreeLog(s);
  }
}

void TreeOperation(int16_t code) {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin || w.current == &w.list.head) return;
  Entry* d = w.current;
  std::string drive = DriveOfSlot(slot);
  std::string dPath = TreePath(w, d, drive);
  bool root = d->attr == 0;
  if (root && code != kOpDelete) {
    MessageBox("", msg::filer::kNotPossibleHere, kButtonsOk);
    return;
  }
  // A stale log may name a directory that is gone: nothing is done on it.
  if (!DirectoryExists(dPath)) {
    RereadTree();
    return;
  }
  std::string shown = root ? std::string("\\") : d->FullName();
  if (code == kOpDelete &&
      MessageBox(SubstitutePercent(MessageText(msg::filer::kRemoveDirQuestion), shown), 0,
                 kButtonsOkCancel) == kEsc) {
    return;
  }
  bool hasSubs = d->next != &w.list.head && d->next->attr > d->attr;
  // A move takes the subdirectories without asking; copy and delete ask when there are some.
  bool withSubs = code == kOpMove;
  if (hasSubs && code != kOpMove) {
    int16_t key = MessageBox("", msg::filer::kIncludeSubdirectories, kButtonsYesNo);
    if (key == kEsc) return;
    // The key is compared with the locale's letter for yes, both in upper case; another key than
    // Esc means no.
    withSubs = UpperChar(static_cast<char>(key)) == UpperChar(gLocale.yesLetter);
  }
  WinRecord* target = nullptr;
  Entry* picked = nullptr;
  if (code != kOpDelete) {
    std::string given;
    int t = ChooseTarget(shown, dPath, TargetMode::kTree, given);
    if (t == kTargetCancelled) {
      RedrawAll();
      return;
    }
    // The record is kept, not its slot number: CompactWindows can carry a record to another slot,
    // and SlotOf finds it again.
    target = &Win(t);
    picked = target->current;
  }
  // The branch as paths, taken before any tree changes.
  std::vector<BranchNode> branch;
  // atLevel[k] is the index of the latest node at depth k. Depths 0 1 2 1 give the parents -1, 0,
  // 1, 0: for the last node the resize drops depth 2, and atLevel[0] is still 0.
  std::vector<int> atLevel;
  Entry* end = withSubs ? BranchEnd(w, d) : d;
  for (Entry* e = d;; e = e->next) {
    BranchNode n;
    n.path = TreePath(w, e, drive);
    n.name = e->FullName();
    size_t depth = e->attr - d->attr;
    atLevel.resize(depth + 1);
    atLevel[depth] = static_cast<int>(branch.size());
    n.parent = depth == 0 ? -1 : atLevel[depth - 1];
    branch.push_back(n);
    if (e == end) break;
  }
  int done = 0;
  bool stopped = false;
  size_t processed = 0;
  // Runs parallel to branch. A parent comes before its children, so its entry is settled when they
  // ask; if it is still nullptr, the loop ends.
  std::vector<Entry*> made(branch.size(), nullptr);
  for (size_t i = 0; i < branch.size() && !stopped; ++i) {
    const BranchNode& n = branch[i];
    std::string from = AddBackslash(n.path);
    std::string to;
    if (target) {
      // Each directory goes below the one made for its own parent.
      Entry* parent = n.parent < 0 ? picked : made[n.parent];
      if (!parent) break;
      int t = SlotOf(target);
      std::string parentPath = TreePath(*target, parent, WindowPath(t).substr(0, 2));
      std::string dir = AddBackslash(parentPath) + n.name;
      // A directory that already exists is used as it is, and so is its node below.
      if (!DirectoryExists(dir)) {
        bool err = false;
        MakeDir(dir, err);
        if (err) {
          MessageBox("", msg::filer::kMakeDirFailed, kButtonsOk);
          DiskReset();
          break;
        }
        // File windows on the parent list it (the trees are kept in step here).
        std::string onParent = AddBackslash(UpperString(parentPath));
        for (int s = 0; s < kSlots; ++s) {
          if (TextWin(s) && UpperString(WindowPath(s)) == onParent) AddDirectoryEntry(s, n.name);
        }
      }
      made[i] = ChildNamed(*target, parent, n.name);
      if (!made[i]) made[i] = AddChild(*target, parent, n.name, false);
      to = dir + "\\";
    }
    stopped = !BranchFiles(code, from, to);
    // A directory whose files were stopped counts as processed but not as done: the removal below
    // starts with it, while the message counts the finished ones.
    processed = i + 1;
    if (!stopped) ++done;
  }
  if (code == kOpDelete || code == kOpMove) {
    // Bottom-up: a directory still holding anything stops the removal.
    for (size_t i = processed; i-- > 0;) {
      const BranchNode& n = branch[i];
      // A path of two characters is the bare drive: the root directory stays, only its files were
      // handled.
      if (n.path.size() <= 2) break;
      std::string parent = AddBackslash(ParentPath(n.path));
      if (parent.size() == 2) parent += "\\";
      if (!RemoveDirectoryOf(parent, n.name, false)) break;
      int s = SlotOf(&w);
      // The node is looked up again by its path, since the tree may have changed after the branch
      // was listed.
      Entry* node = FindNode(w, drive, n.path);
      if (node) RemoveNode(w, node);
      WindowsAfterRemoval(s, parent, n.name);
    }
  }
  if (target) {
    RedrawTree(*target);
    int t = SlotOf(target);
    // When source and target are the same tree, its log is written once, further down.
    if (t >= 0 && target != &w) WriteTreeLog(t);
  }
  RedrawTree(w);
  int s = SlotOf(&w);
  if (s >= 0) {
    TextWinActivate(s);
    WriteTreeLog(s);
  }
  RedrawAll();
  ShowTreeResult(code, done);
}

void TreeRename() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin || w.current == &w.list.head || w.current->attr == 0) return;
  Entry* node = w.current;
  std::string drive = DriveOfSlot(slot);
  std::string oldPath = TreePath(w, node, drive);
  std::string newName;
  if (RenameDialog(node->FullName(), newName) != 0) return;
  // The directory stays below its parent: C:\DOS\TEMP with the new name WORK gives C:\DOS\WORK.
  std::string newPath = ParentPath(oldPath) + "\\" + newName;
  if (dos::RenameFile(oldPath, newPath) != dos::kOk) {
    MessageBox("", msg::filer::kRenameDirFailed, kButtonsOk);
    DiskReset();
    return;
  }
  SetEntryName(*node, newName);
  RedrawTree(w);
  WriteTreeLog(slot);
  // Every window at or below the old path now shows the same place by its new name.
  std::string from = UpperString(oldPath) + "\\", to = UpperString(newPath) + "\\";
  for (int s = 0; s < kSlots; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw || Win(s).kind != kFileWin) continue;
    if (UpperString(tw->title).compare(0, from.size(), from) != 0) continue;
    tw->title = to + tw->title.substr(from.size());
  }
  RedrawAll();
  gScreen.messageText = SubstitutePercent(MessageText(msg::filer::kRenamedInTree), "1");
  DrawStatusRow();
}

void TreeMakeDirectory() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin || w.current == &w.list.head) return;
  std::string parent = TreePath(w, w.current, DriveOfSlot(slot));
  std::string name;
  if (MakeDirDialog(parent.size() == 2 ? parent + "\\" : parent, name) != 0) return;
  bool err = false;
  MakeDir(AddBackslash(parent) + name, err);
  if (err) {
    MessageBox("", msg::filer::kMakeDirFailed, kButtonsOk);
    DiskReset();
    return;
  }
  Entry* node = AddChild(w, w.current, name, true);
  if (node) {
    // The prefixes come first because MoveToEntry redraws the window with them.
    UpdateTreeLines(w);
    MoveToEntry(slot, node);
  }
  WriteTreeLog(slot);
  WindowsAfterMake(parent, name);
  RedrawAll();
}

}  // namespace zk::filer
