// Choose target: open windows as rows, a typed path made and opened, the source refused.
#include "filer/target.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/copyfile.h"
#include "filer/dialogs.h"
#include "filer/filer.h"
#include "filer/opdialogs.h"
#include "filer/tree.h"
#include "filer/windows.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "platform/dos.h"
#include "ui/form.h"
#include "ui/listbox.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// Lets the user settle where a copy, move, tree operation, window switch or comparison goes, and
// answers with a window slot. ChooseTarget loops around the list dialog from RunList: a file
// window is taken as it stands, a tree window hands over to PickInTree, and the typed row goes
// through TypedTarget, which completes the path and makes missing directories. Esc in a tree or an
// empty typed path leads back to the list, while cancelling the list ends the call. Before a
// file-mode answer is given, the directory is compared with the source and a window is found or
// opened for it, with the source window made current again.
constexpr uint8_t kTypedRow = 0xFF;
// Result of the Edit button and F5 in the list. It must differ from 0, which is OK, and be above
// it, since RunList loops while the result is negative.
constexpr int16_t kResultTyped = 2;

// Rows of the list: slots, and the typed-path row in file mode.
std::vector<uint8_t> ListedSlots(TargetMode mode) {
  std::vector<uint8_t> slots;
  int current = CurrentSlot();
  for (int s = 0; s < kSlots; ++s) {
    if (!TextWin(s) || Win(s).kind == kNoWindow) continue;
    // Tree mode takes tree windows alone, the current one included, because a branch may go
    // elsewhere in its own tree.
    if (mode == TargetMode::kTree) {
      if (Win(s).kind == kTreeWin) slots.push_back(static_cast<uint8_t>(s));
      continue;
    }
    // The current file window is the source, so it is no target. A current tree or viewer window
    // passes this line; viewers are then dropped in file mode only, and stay for the window list
    // and the comparison.
    if (s == current && Win(s).kind == kFileWin) continue;
    if (mode == TargetMode::kFile && Win(s).kind == kViewerWin) continue;
    slots.push_back(static_cast<uint8_t>(s));
  }
  return slots;
}

// The list dialog: a slot, kTypedRow, or kTargetCancelled.
int RunList(const std::string& title, TargetMode mode, const std::vector<uint8_t>& slots) {
  std::vector<uint8_t> rows = slots;
  if (mode == TargetMode::kFile) rows.push_back(kTypedRow);
  // File mode has at least the typed row. The other modes can come up empty, for example tree mode
  // with no tree window open, and then count as cancelled without a dialog.
  if (rows.empty()) return kTargetCancelled;
  int shown = std::min<int>(static_cast<int>(rows.size()), 9);
  ScreenImage image;
  SaveScreen(image);
  ListBox list;
  ListBoxInit(list, 999, 999, 64, shown);
  if (mode == TargetMode::kWindowList) {
    WindowInit(list.window, kCentred, kFromParent, 64, shown + 2, PullDown(4), 4, "");
  } else if (mode == TargetMode::kCompare) {
    WindowInit(list.window, kCentred, kFromParent, 64, shown + 2, PullDown(1), 6, "");
  } else {
    WindowInit(list.window, kCentred, kFromParent, 64, shown + 2, PullDown(1), 2, "");
  }
  if (mode == TargetMode::kFile)
    WindowAddButton(list.window, msg::common::kEdit, kF5, kResultTyped);
  WindowAddOkCancel(list.window, msg::common::kOk);
  list.title = title.substr(0, 79);
  // One byte goes with each row: the slot number, or kTypedRow. It is read back below through
  // ListBoxData, so the order of the rows carries no meaning.
  list.dataSize = 1;
  ListBoxOpen(list);
  for (uint8_t s : rows) {
    std::string text;
    if (s == kTypedRow) {
      text = MessageText(msg::filer::kTypedPathRow);
    } else {
      text = WindowPath(s);
      // A tree window's row shows only its drive, such as "C:", and a suffix, as its directory is
      // picked later.
      if (Win(s).kind == kTreeWin)
        text = text.substr(0, 2) + MessageText(msg::filer::kTreeRowSuffix);
    }
    ListBoxAppend(list, text, &s);
  }
  ListBoxRewind(list);
  ListBoxRedraw(list);
  list.result = -1;
  while (list.result < 0) {
    ListBoxStep(list);
    // A command left pending by a step is dropped here and once more after closing, so that none
    // raised inside the dialog reaches the caller.
    gKeyboard.pendingCommand = 0;
    if (list.redraw) ListBoxRedraw(list);
  }
  int chosen = kTargetCancelled;
  // The button gives kTypedRow whichever row is highlighted. OK on the typed row gives the same
  // value through the row's data byte, so both ways meet in the caller.
  if (list.result == kResultTyped) {
    chosen = kTypedRow;
  } else if (list.result == 0 && ListBoxData(list)) {
    chosen = *ListBoxData(list);
  }
  ListBoxClose(list);
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  return chosen;
}

// The typed-path dialog; Up and Down bring the listed windows' paths. Empty when the
// field was left empty or the dialog cancelled.
std::string TypedPathDialog(const std::vector<uint8_t>& slots, bool& cancelled) {
  Form form;
  FormInit(form, kCentred, kCentred, 66, 4, nullptr, 0, "*E2");
  form.window.title = MessageText(msg::filer::kTypedPathRow).substr(0, 40);
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldText, 1, 2, 2, 60, kFieldUpper, "", kNoLabel, 0);
  ScreenImage image;
  SaveScreen(image);
  FormDraw(form);
  int at = -1;
  int16_t result = -1;
  while (result < 0) {
    FormStep(form, result);
    if (result < 0 && (gKeyboard.lastKey == kUp || gKeyboard.lastKey == kDown) && !slots.empty()) {
      int n = static_cast<int>(slots.size());
      // Steps through the listed windows and wraps. With three slots and at = -1, Down goes to 0
      // and Up to 2; a further Down from 2 goes back to 0.
      at = gKeyboard.lastKey == kDown ? (at + 1) % n : (at <= 0 ? n - 1 : at - 1);
      form.fields[0].text = WindowPath(slots[at]).substr(0, 60);
      form.cursorColumn = 1;
      FormDraw(form);
    }
  }
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  cancelled = result != 0;
  return cancelled ? std::string() : TrimRight(form.fields[0].text);
}

// Whether the missing last component of path is a directory (true) or a file name.
bool AskDirectoryOrFile(const std::string& path, bool& cancelled) {
  Form form;
  std::string line = SubstitutePercent(MessageText(msg::filer::kPathNotFound), path);
  FormInit(form, kCentred, kCentred,
           static_cast<int16_t>(std::clamp<size_t>(line.size() + 4, 44, 78)), 6, nullptr, 0, "*E4");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, line.substr(0, 74), kNoLabel, 0);
  std::string mark(1, static_cast<char>(kRadioMark));
  FormAddField(form, kFieldRadio, 2, 2, 4, 1, 0, mark, msg::filer::kLastIsDirectory, 4);
  FormAddField(form, kFieldRadio, 2, 2, 5, 1, 0, " ", msg::filer::kLastIsFile, 4);
  // Group 2 holds the answer of both radio fields: 1 for directory, preset here and matching the
  // mark on the first field, and 2 for file name. Callers must look at cancelled first, since the
  // return value is then only the last choice.
  form.groups[2].value = 1;
  form.currentField = 1;
  int16_t result = RunDialog(form);
  cancelled = result != 0;
  return form.groups[2].value != 2;
}

// A path of three characters is a root such as "C:\" and is judged by its drive being mapped,
// without asking for attributes.
bool IsDirectory(const std::string& path) {
  if (path.size() == 3) return dos::DriveMapped(path[0]);
  uint8_t attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk && (attr & dos::kAttrDirectory);
}

// True for files and directories alike; a failed attribute query counts as missing.
bool Exists(const std::string& path) {
  uint8_t attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk;
}

// The directory a typed path names (ending in "\"), made when missing; empty to go back
// to the list. A last component naming a file becomes givenName.
std::string TypedTarget(const std::vector<uint8_t>& slots, std::string& givenName,
                        bool& cancelled) {
  std::string typed = TypedPathDialog(slots, cancelled);
  if (typed.empty()) return std::string();
  std::string path = CompletePath(typed);
  if (path.empty() || !dos::DriveMapped(path[0])) {
    MessageBox("", msg::filer::kInvalidName, kButtonsOk);
    return std::string();
  }
  if (path.size() == 3) return path;
  // Taken from the typed text because CompletePath drops a trailing backslash. "C:\NEW\" is thus a
  // directory to make without a question, while "C:\NEW" asks when nothing of that name exists.
  bool endsInSlash = typed.back() == '\\';
  std::string name;
  if (Exists(path) && !IsDirectory(path)) {
    name = path.substr(path.rfind('\\') + 1);
  } else if (!Exists(path) && !endsInSlash) {
    bool stop = false;
    bool directory = AskDirectoryOrFile(path, stop);
    if (stop) return std::string();
    if (!directory) name = path.substr(path.rfind('\\') + 1);
  }
  if (!name.empty()) {
    // Cuts the name and the backslash before it. "C:\A\B.TXT" becomes "C:\A", and "C:\B.TXT"
    // becomes "C:", which gets its root backslash back on the next line.
    path.resize(path.size() - name.size() - 1);
    if (path.size() == 2) path += "\\";
  }
  // A true result from MakePath is taken as failure. Roots are left out, as there is nothing to
  // make.
  if (path.size() > 3 && MakePath(path)) {
    MessageBox("", msg::filer::kMakeDirFailed, kButtonsOk);
    DiskReset();
    return std::string();
  }
  if (!IsDirectory(path)) {
    MessageBox("", msg::filer::kMakeDirFailed, kButtonsOk);
    return std::string();
  }
  // Set only once the directory is known to exist, so the earlier returns leave the caller's
  // givenName as it was.
  givenName = name;
  return AddBackslash(path);
}

// Removes the trailing backslash except from a root: "C:\A\" gives "C:\A", but "C:\" stays whole
// because "C:" would mean something else to DOS.
std::string WithoutBackslash(const std::string& dir) {
  if (dir.size() > 3 && dir.back() == '\\') return dir.substr(0, dir.size() - 1);
  return dir;
}

// The spelling is compared first, without regard to case or a final backslash. Only then is the
// file system asked, which catches one directory reached by two different paths.
bool SameDirectory(const std::string& a, const std::string& b) {
  if (UpperString(AddBackslash(a)) == UpperString(AddBackslash(b))) return true;
  return dos::SameFile(WithoutBackslash(a), WithoutBackslash(b));
}

// The user picks a directory in a tree window; nullptr for Esc. The tree's cursor stays on
// the picked node.
Entry* PickInTree(int slot, const std::string& title) {
  int before = CurrentSlot();
  TextWinActivate(slot);
  RedrawAll();
  Entry* picked = nullptr;
  for (;;) {
    SetTempMessage(title);
    ShowMessage(2000, false);
    CursorBar(true);
    WaitKeyOrWheel();
    CursorBar(false);
    gKeyboard.pendingCommand = 0;
    int16_t key = gKeyboard.lastKey;
    if (key == kEnter) {
      // The list head is no node. Enter on an empty tree therefore gives nullptr, just like Esc.
      picked = Win(slot).current == &Win(slot).list.head ? nullptr : Win(slot).current;
      break;
    }
    if (key == kEsc) break;
    if (key >= kAlt1 && key <= kAlt9) continue;  // the choice stays in this tree
    if (key == kWheel) {
      // The wheel scrolls only when the mouse is over this tree; over another window the turn is
      // ignored.
      if (TextWinAt(gMouse.wheelColumn, gMouse.wheelRow) == slot) ScrollWindow(slot, WheelLines());
      continue;
    }
    if (!MoveCursor(key)) TreeLevelMove(key);
  }
  gScreen.messageText.clear();
  DrawStatusRow();
  // The window that was current on entry comes back before the return, since callers rely on
  // CurrentSlot and later activate the source themselves.
  TextWinActivate(before);
  RedrawAll();
  return picked;
}

// A branch goes nowhere inside itself or back into its own parent.
bool InsideBranch(const std::string& dir, const std::string& branch) {
  std::string p = UpperString(WithoutBackslash(dir)), b = UpperString(branch);
  // A root is shortened to "C:" so that it equals the parent cut from a branch such as "C:\A".
  if (p.size() == 3) p.resize(2);
  size_t cut = b.rfind('\\');
  std::string parent = cut == std::string::npos ? b : b.substr(0, cut);
  // The backslash added to b keeps neighbours apart: with branch "C:\A", "C:\A\X" is inside but
  // "C:\AB" is not.
  if (p == b || p == parent || (p.size() > b.size() && p.compare(0, b.size() + 1, b + "\\") == 0)) {
    return true;
  }
  // Asks the file system too, as the same directory may be reached under another spelling. Here a
  // bare "C:" needs its backslash again to name the root.
  return dos::SameFile(p.size() == 2 ? p + "\\" : p, b) ||
         dos::SameFile(p.size() == 2 ? p + "\\" : p, parent.size() == 2 ? parent + "\\" : parent);
}

}  // namespace

std::string CompletePath(const std::string& typedIn) {
  std::string typed = UpperString(typedIn);
  for (char& c : typed) {
    if (c == '/') c = '\\';
  }
  char drive = 0;
  if (typed.size() >= 2 && typed[1] == ':') {
    drive = typed[0];
    typed = typed.substr(2);
  } else {
    drive = dos::CurrentDriveLetter();
  }
  if (drive < 'A' || drive > 'Z') return std::string();
  if (typed.empty() || typed[0] != '\\') {
    std::string cur = CurrentDir(drive - 'A' + 1);
    // Nothing is put between the two strings, so the current directory's text has to end in a
    // backslash for a relative name to be joined correctly.
    typed = (cur.size() > 2 ? cur.substr(2) : std::string("\\")) + typed;
  }
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= typed.size()) {
    size_t end = typed.find('\\', start);
    if (end == std::string::npos) end = typed.size();
    std::string part = typed.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // ".." at the root has nothing to remove and is ignored. "C:\A\..\B" leaves B alone, and
    // "C:\..\B" gives the same.
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!TypedNameValid(part)) return std::string();
    parts.push_back(part);
  }
  std::string out(1, drive);
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  // The window path adds a "\" and a file name needs room after it.
  if (out.size() > 78) return std::string();
  return out;
}

int ChooseTarget(const std::string& name, const std::string& sourceDir, TargetMode mode,
                 std::string& givenName) {
  int source = CurrentSlot();
  std::vector<uint8_t> slots = ListedSlots(mode);
  int16_t titleMessage = mode == TargetMode::kWindowList ? msg::filer::kWindowListTitle
                         : mode == TargetMode::kCompare  ? msg::filer::kCompareTitle
                                                         : msg::filer::kTargetTitle;
  std::string title = MessageText(titleMessage);
  if (titleMessage == msg::filer::kTargetTitle) title = SubstitutePercent(title, name);
  givenName.clear();
  for (;;) {
    int row = RunList(title, mode, slots);
    if (row == kTargetCancelled) return kTargetCancelled;
    // The window list wants only the slot; neither the source check nor a tree pick applies.
    if (mode == TargetMode::kWindowList) return row;
    if (mode == TargetMode::kCompare) {
      if (Win(row).kind != kTreeWin) return row;
      Entry* node = PickInTree(row, title);
      if (!node) continue;
      std::string dir = AddBackslash(TreePath(Win(row), node, WindowPath(row).substr(0, 2)));
      // A window already showing the directory is reused, so the comparison opens a new one only
      // when SlotShowing finds none.
      int shown = SlotShowing(dir);
      if (shown >= 0) return shown;
      if (!OpenFileWindow(dir, kToolLimit, true, true, false)) return kTargetCancelled;
      int opened = CurrentSlot();
      TextWinActivate(source);
      RedrawAll();
      return opened;
    }
    std::string dir;
    int target = -1;
    if (row == kTypedRow) {
      bool cancelled = false;
      dir = TypedTarget(slots, givenName, cancelled);
      if (dir.empty()) continue;
    } else if (Win(row).kind == kFileWin) {
      dir = WindowPath(row);
      target = row;
    } else {
      Entry* node = PickInTree(row, title);
      if (!node) continue;
      dir = AddBackslash(TreePath(Win(row), node, WindowPath(row).substr(0, 2)));
      // Tree mode answers with the tree's own slot. The caller can find the picked node there,
      // because the tree's cursor is still on it.
      if (mode == TargetMode::kTree) {
        if (InsideBranch(dir, sourceDir)) {
          MessageBox("", msg::filer::kTargetIsSource, kButtonsOk);
          continue;
        }
        return row;
      }
      target = SlotShowing(dir);
    }
    // A typed file name does not help here: a path into the source directory is refused even when
    // its last component differs. The name is cleared so that the next choice does not inherit it.
    if (mode != TargetMode::kTree && SameDirectory(dir, sourceDir)) {
      MessageBox("", msg::filer::kTargetIsSource, kButtonsOk);
      givenName.clear();
      continue;
    }
    if (target < 0) {
      target = SlotShowing(dir);
      if (target < 0) {
        // No window for the target: the operation cannot keep it in step, so it stops.
        if (TextWinCount() > kToolLimit || !OpenFileWindow(dir, kToolLimit, true, true, false)) {
          if (TextWinCount() > kToolLimit) OutOfMemoryBox();
          TextWinActivate(source);
          RedrawAll();
          return kTargetCancelled;
        }
        // The window just opened is the current one, so its slot must be read before the source is
        // activated again.
        target = CurrentSlot();
        TextWinActivate(source);
        RedrawAll();
      }
    }
    return target;
  }
}

}  // namespace zk::filer
