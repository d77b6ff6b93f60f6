// Find files: directories read into lists of no window; a window opens only on a match.
#include "filer/findfiles.h"

#include <vector>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/dialogs.h"
#include "filer/entries.h"
#include "filer/fileops.h"
#include "filer/filer.h"
#include "filer/keybars.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/windows.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "ui/form.h"
#include "platform/dos.h"
#include "ui/textwin.h"

namespace zk::filer {

namespace {

// The mask asked for; empty when cancelled.
std::string AskMask(const std::string& drive) {
  // Asks for the mask in a dialog placed under the Find item of the second pull-down.
  Form form;
  FormInit(form, 999, 999, 44, 5, PullDown(2), 4, "*B2");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0,
               SubstitutePercent(MessageText(msg::filer::kFindLine), drive), kNoLabel, 0);
  FormAddField(form, kFieldText, 2, 20, 4, 12, kFieldUpper, "*.*", msg::filer::kFileMask, -18);
  // Fields count from 0 in the order they were added, so 1 is the mask field and not the line of
  // text above it.
  form.currentField = 1;
  if (RunDialog(form) != 0) return std::string();
  // A mask of blanks is trimmed to nothing, and FindFiles then treats it like a cancelled dialog.
  return UpperString(TrimRight(form.fields[1].text));
}

// Moves a window's cursor onto the entry named name, drawn on row 1.
void ShowEntry(int slot, const std::string& name) {
  WinRecord& w = Win(slot);
  // The list is a ring closed by its head, so reaching the head means the name was not found; the
  // cursor then stays where it was and the window is still redrawn.
  for (Entry* e = w.list.First(); e != &w.list.head; e = e->next) {
    if (e->FullName() == name) {
      w.current = e;
      break;
    }
  }
  RedrawWindow(slot, 1);
}

// Shows the match and waits: true to go on (Enter), false to stop (Esc).
bool ShowMatch(WinRecord* tree, const std::string& dir, const std::string& name) {
  // A window already showing the directory is reused and gets its cursor back afterwards.
  // Otherwise a window is opened for this match alone and closed again.
  int shown = SlotShowing(dir);
  bool opened = false;
  Entry* kept = nullptr;
  if (shown >= 0) {
    TextWinActivate(shown);
    kept = Win(shown).current;
  } else {
    // A window that cannot be opened does not end the search: the match is passed over as if Enter
    // had been pressed.
    if (!OpenFileWindow(dir, kToolLimit, true, false, false)) return true;
    shown = CurrentSlot();
    opened = true;
  }
  ShowEntry(shown, name);
  gScreen.messageText = SubstitutePercent(MessageText(msg::filer::kFound), name);
  DrawStatusRow();
  ShowDialogKeyBar();
  int16_t key = 0;
  do {
    WaitKey();
    // Drops a command set by a menu or user key during the wait, so that it does not run once the
    // search is over.
    gKeyboard.pendingCommand = 0;
    key = gKeyboard.lastKey;
  } while (key != kEnter && key != kEsc);
  ShowMainKeyBar();
  if (opened) {
    CloseWindow();
  } else if (kept) {
    Win(shown).current = kept;
  }
  // The tree is found again by its record, because windows may have been opened and closed since
  // its slot was last known.
  int t = SlotOf(tree);
  if (t >= 0) TextWinActivate(t);
  RedrawAll();
  return key == kEnter;
}

}  // namespace

void FindFiles() {
  int before = CurrentSlot();
  int treeSlot = before;
  if (Win(before).kind != kTreeWin) {
    std::string path = WindowPath(before);
    // The tree is opened on the drive of the current window's path, or on C when that window has
    // no path.
    treeSlot = OpenTreeWindow(path.empty() ? 'C' : path[0], kUserLimit);
    if (treeSlot < 0) return;
  }
  WinRecord* tree = &Win(treeSlot);
  std::string drive = WindowPath(treeSlot).substr(0, 2);
  std::string mask = AskMask(drive);
  if (mask.empty()) {
    int b = SlotOf(gWins[before].get());
    if (b >= 0 && TextWin(b)) TextWinActivate(b);
    RedrawAll();
    return;
  }
  // Put back only when nothing matched; after a match the tree cursor goes to the last directory
  // shown.
  Entry* saved = tree->current;
  gScreen.messageText = MessageText(msg::filer::kSearching);
  DrawStatusRow();
  bool stopped = false;
  std::string lastPath, lastName;
  uint64_t lastDraw = 0;
  std::vector<std::string> names;  // the path of the node, level by level
  uint8_t filter = static_cast<uint8_t>(gSettings.attributeFilter & ~dos::kAttrVolume);
  for (Entry* node = tree->list.First(); node != &tree->list.head && !stopped; node = node->next) {
    if (EscapePressed()) {
      stopped = true;
      break;
    }
    // In a tree node attr holds the level, 0 for the root. Cutting the list to that level drops
    // the names of a branch already left: after DOS (1) and UTIL (2), TEMP (1) leaves just TEMP,
    // giving "C:\TEMP\". This needs each parent to come before its children in the list.
    names.resize(node->attr);
    if (node->attr > 0) names[node->attr - 1] = node->FullName();
    std::string dir = drive + "\\";
    for (const std::string& n : names) dir += n + "\\";
    tree->current = node;
    // The line of the directory searched, at most every 50 ms.
    uint64_t now = dos::MonotonicMs();
    if (now - lastDraw >= 50) {
      lastDraw = now;
      int t = SlotOf(tree);
      if (t >= 0) RedrawWindow(t, -1);
    }
    // Only the names are needed: one search for the mask (the DOS layer looks at nothing
    // else), every candidate then judged by the file manager's own match.
    std::vector<std::string> matches;
    dos::FindState st;
    dos::FindEntry f;
    // A mask with several parts, such as "*.C;*.H", cannot go to a single search, so everything is
    // listed and WildcardMatch applies the whole mask.
    std::string search = mask.find(';') == std::string::npos ? mask : std::string("*.*");
    for (int rc = dos::FindFirst(dir + search, filter, st, f); rc == dos::kOk;
         rc = dos::FindNext(st, f)) {
      if (!(f.attr & dos::kAttrDirectory) && WildcardMatch(mask, f.name)) matches.push_back(f.name);
    }
    for (const std::string& name : matches) {
      // The root "C:\" has 3 characters and becomes "C:"; a longer path only loses its final
      // backslash, "C:\DOS\" becoming "C:\DOS". AddBackslash restores it for the final window.
      lastPath = dir.size() > 3 ? dir.substr(0, dir.size() - 1) : drive;
      lastName = name;
      // Path and name are noted before this call, so a match on which the user presses Esc still
      // counts as the last one.
      if (!ShowMatch(tree, dir, lastName)) {
        stopped = true;
        break;
      }
      gScreen.messageText = MessageText(msg::filer::kSearching);
      DrawStatusRow();
    }
  }
  int t = SlotOf(tree);
  // Whether the search ran to its end or was stopped, the last match is left open in an ordinary
  // file window with the cursor on it.
  if (!lastPath.empty()) {
    tree->current = FindNode(*tree, drive, lastPath);
    if (!tree->current) tree->current = tree->list.First();
    if (OpenFileWindow(AddBackslash(lastPath), kUserLimit, true, true, true)) {
      ShowEntry(CurrentSlot(), lastName);
    }
  } else {
    tree->current = saved;
    if (t >= 0) TextWinActivate(t);
  }
  RedrawAll();
  if (!stopped) {
    // The main loop keeps a text left here on the status row; after a stop it is emptied instead.
    gScreen.messageText = SubstitutePercent(
        MessageText(lastPath.empty() ? msg::filer::kNothingMatches : msg::filer::kFindDone), mask);
  } else {
    gScreen.messageText.clear();
  }
  DrawStatusRow();
}

}  // namespace zk::filer
