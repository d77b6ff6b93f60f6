// The file manager's command table: every command and every key of the main loop, with
// when the menus offer it and what runs it.
#include "filer/commands.h"

#include <string>

#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "filer/dialogs.h"
#include "filer/filer.h"
#include "filer/fileops.h"
#include "filer/findfiles.h"
#include "filer/run.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/treeops.h"
#include "filer/viewer.h"
#include "filer/windows.h"
#include "ui/buttonbar.h"
#include "ui/colourdlg.h"
#include "ui/common.h"
#include "ui/displayopts.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/scrollbar.h"
#include "ui/textwin.h"
#include "msg/filer.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// What a handler gives back: kClosesMenu closes the menu bar a command came from, anything
// else (a cancelled dialog) leaves it open. Keys ignore it.
constexpr int16_t kClosesMenu = 0;
constexpr int16_t kKeepsMenu = 1;

// Where a row's code comes from.
enum class From : uint8_t { Command, Key };

using Handler = int16_t (*)(int16_t code);

// Command codes reuse key codes (cmdMakeDir is kF2), so a row is identified by code and origin
// together; a lookup by code alone could confuse a key with a command.
struct CommandRow {
  int16_t code;
  From from;
  Offered offered;
  Handler run;  // nullptr: not built yet; the command does nothing and leaves the menu open
};

// A viewer window is neither a tree nor a file window, so the negation of one test does not imply
// the other.
bool InTree() { return CurrentWin().kind == kTreeWin; }
bool InFileWindow() { return CurrentWin().kind == kFileWin; }

// Runs f and closes the menu: for the handlers that report nothing.
template <auto f>
int16_t Done(int16_t) {
  // The function is a template argument, so each instance is a plain function whose address fits
  // the Handler column of the constant table.
  f();
  return kClosesMenu;
}

// A click on the desktop: into another window, or onto a line of the current one.
void DesktopClick() {
  // A click into another window only makes it current and moves its cursor there.
  bool switched = TextWinActivateAt();
  if (switched) {
    ClearQuickSearch();
    RedrawAll();
    ForceMainRedraw();
  }
  // Read only now, because the click may just have made another window current.
  int slot = CurrentSlot();
  TextWindow* tw = TextWin(slot);
  WinRecord& w = Win(slot);
  // An empty list has its head node as the current entry, and there is nothing to hit.
  if (!tw || w.current == &w.list.head) return;
  int rows = tw->bottom - tw->top - 1;
  int line = gMouse.clickRow - tw->top;
  if (gMouse.clickColumn <= tw->left || gMouse.clickColumn >= tw->right || line < 1 ||
      line > rows) {
    return;
  }
  Entry* top = w.current;
  // The first visible entry is found by walking back from the current one, cursorRow - 1 steps or
  // as far as the list goes.
  for (int i = 1; i < tw->cursorRow && top->prev != &w.list.head; ++i) top = top->prev;
  Entry* hit = top;
  for (int i = 1; i < line && hit->next != &w.list.head; ++i) hit = hit->next;
  if (IndexOf(w, hit) - IndexOf(w, top) != line - 1) return;  // below the last entry
  // Must be taken before MoveToEntry, which makes the clicked entry the current one.
  bool again = hit == w.current;
  MoveToEntry(slot, hit);
  if (switched || w.kind != kFileWin) return;
  // A directory is entered only by a click on the entry that was already current; the first click
  // just moves there. A file changes its mark on either click.
  if (again && hit->IsDirectory()) {
    EnterDirectory();
    return;
  }
  // Marks follow the pointer while the button is held.
  int lastLine = line;
  auto toggle = [&](Entry* e) {
    if (!e->IsDirectory()) w.list.ToggleMark(e);
  };
  toggle(hit);
  RedrawWindow(slot, -1);
  MouseDrag([&] {
    int now = gMouse.row - tw->top;
    if (now == lastLine || now < 1 || now > rows) return true;
    int step = now > lastLine ? 1 : -1;
    while (lastLine != now) {
      Entry* e = w.current;
      Entry* next = step > 0 ? e->next : e->prev;
      // At either end of the list lastLine stays on the last entry reached, so a pointer that
      // comes back is measured from there and not from the blank rows.
      if (next == &w.list.head) break;
      lastLine += step;
      MoveToEntry(slot, next);
      toggle(next);
    }
    RedrawWindow(slot, -1);
    return true;
  });
  // The totals are brought up to date once, after the drag, rather than for each entry.
  UpdateMarkedStatus();
}

void ScrollDrag() {
  TextWindow* tw = TextWinCurrent();
  if (!tw) return;
  WinRecord& w = CurrentWin();
  // Declared outside the lambda because the value has to live on from one drag call to the next.
  double fraction = 0;
  auto follow = [&](bool first) {
    if (ScrollBarDrag(tw->bar, first, fraction)) {
      int count = static_cast<int>(w.list.Count());
      // Fraction 0 is the first entry and 1 the last, rounded to the nearest: with 11 entries, 0.5
      // gives 0.5 * 10 + 0.5 = 5.5, cut to 5, which is the sixth entry.
      int target = static_cast<int>(fraction * (count - 1) + 0.5);
      Entry* e = w.list.First();
      for (int i = 0; i < target && e->next != &w.list.head; ++i) e = e->next;
      // Keeps the head node of an empty list from being taken as an entry.
      if (e != &w.list.head) MoveToEntry(CurrentSlot(), e);
    }
    return true;
  };
  // The first call handles the press itself; the later ones pass false and follow the pointer.
  follow(true);
  MouseDrag([&] { return follow(false); });
}

// --- Commands --------------------------------------------------------------------------

int16_t Quit(int16_t) {
  // Only the run state is set; the handler returns normally and ends nothing itself.
  gProgram.runState = kLeave;
  return kKeepsMenu;
}

int16_t Colours(int16_t) {
  auto result = static_cast<int16_t>(ColourDialog(kFilerRoles, PullDown(3)));
  // Only result 0 takes the dialog's colours into the settings. The redraw below runs after a
  // cancel too.
  if (result == 0) {
    gSettings.colours = gColours;
    TextWinRecolour();
  }
  TopLineRedraw();
  RedrawAll();
  return result;
}

int16_t CloseCurrent(int16_t) {
  // Closing the only window left counts as leaving the program, so it sets the run state that asks
  // first instead of closing anything.
  if (OpenWindowCount() < 2) {
    gProgram.runState = kLeaveAsk;
  } else {
    CloseWindow();
  }
  return kClosesMenu;
}

int16_t Compare(int16_t) {
  // Tested again although the menu greys the command out: the menu offers it in a viewer window
  // too, and a key gets here whatever the window.
  if (!InFileWindow() || OpenWindowCount() < 2) return kKeepsMenu;
  int other = ChooseWindow(msg::filer::kCompareTitle);
  // Only another file window has files to compare with.
  if (other == kNoWindowChosen || other == CurrentSlot() || Win(other).kind != kFileWin) {
    return kKeepsMenu;
  }
  CompareWindows(other);
  return kClosesMenu;
}

int16_t SelectFilter(int16_t) {
  if (!InFileWindow()) return kKeepsMenu;
  int16_t result = FilterDialog();
  // FilterDialog has stored the masks and dates in gSettings by the time it returns 0, so marking
  // has to come after it.
  if (result == 0) SetMarks(CurrentSlot(), kMarkByFilter, true);
  return result;
}

int16_t WindowList(int16_t) {
  if (OpenWindowCount() < 2) return kKeepsMenu;
  int chosen = ChooseWindow(msg::filer::kWindowListTitle);
  if (chosen == kNoWindowChosen) return kKeepsMenu;
  ClearQuickSearch();
  TextWinActivate(chosen);
  RedrawAll();
  return kClosesMenu;
}

int16_t DisplayOptionsCommand(int16_t) {
  bool languageChanged = false, screenChanged = false;
  DisplayOptions(languageChanged, screenChanged, PullDown(3));
  // The menus and key bars hold texts in the previous language. The old menus are freed before the
  // bar is set up again, and only then is it filled.
  if (languageChanged) {
    MenuFreeAll();
    MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
    BuildMenus();
    BuildKeyBars();
  }
  if (screenChanged) {
    // The desktop has to take the new height before the windows are tiled: 50 screen rows put its
    // bottom at 48.
    gDesktop.bottom = static_cast<int16_t>(gScreen.rows - 2);
    TextWinTile();
  }
  TopLineRedraw();
  RedrawAll();
  return kClosesMenu;
}

int16_t Delete(int16_t) {
  // Neither operation reports a result here, so the menu closes even if the user gave up in
  // between. A viewer window takes the file-window branch.
  InTree() ? TreeOperation(kOpDelete) : FileWindowOperation(kOpDelete);
  return kClosesMenu;
}
int16_t Copy(int16_t) {
  InTree() ? TreeOperation(kOpCopy) : FileWindowOperation(kOpCopy);
  return kClosesMenu;
}
int16_t Move(int16_t) {
  InTree() ? TreeOperation(kOpMove) : FileWindowOperation(kOpMove);
  return kClosesMenu;
}
int16_t Rename(int16_t) {
  InTree() ? TreeRename() : FileWindowOperation(kOpRename);
  return kClosesMenu;
}
int16_t MakeDirectory(int16_t) {
  InTree() ? TreeMakeDirectory() : MakeDirectoryCommand();
  return kClosesMenu;
}
int16_t Attributes(int16_t) {
  FileWindowOperation(kOpAttributes);
  return kClosesMenu;
}

// --- Keys of the main loop -------------------------------------------------------------

int16_t NextWindow(int16_t) {
  ClearQuickSearch();
  TextWinNext();
  return kClosesMenu;
}

int16_t PreviousWindow(int16_t) {
  ClearQuickSearch();
  TextWinPrevious();
  return kClosesMenu;
}

int16_t SearchKey(int16_t key) {
  QuickSearch(key);
  return kClosesMenu;
}

int16_t EnterKey(int16_t) {
  WinRecord& w = CurrentWin();
  if (w.kind == kTreeWin) TreeEnter();
  if (w.kind != kFileWin || w.current == &w.list.head) return kClosesMenu;
  if (w.current->IsDirectory()) {
    ClearQuickSearch();
    EnterDirectory();
  } else {
    // Running a file is queued instead of called, so it passes through Dispatch and its common
    // steps like a choice from the menu.
    gKeyboard.pendingCommand = cmdRun;
  }
  return kClosesMenu;
}

int16_t EscKey(int16_t) {
  // Esc works in two stages: it first ends a running quick search, and only without one does it
  // ask to close the window. With a single window open that request turns into leaving, see
  // CloseCurrent.
  if (QuickSearchActive()) {
    ClearQuickSearch();
    UpdateMarkedStatus();
  } else {
    gKeyboard.pendingCommand = cmdCloseWindow;
  }
  return kClosesMenu;
}

int16_t MarkKey(int16_t) {
  if (InFileWindow()) ToggleMark();
  return kClosesMenu;
}

int16_t MarkAllKey(int16_t) {
  if (InFileWindow()) SetMarks(CurrentSlot(), kMarkAllOrNone, true);
  return kClosesMenu;
}

int16_t LeaveKey(int16_t) {
  // Sets the same state as Quit, so this key leaves without the question that closing the last
  // window brings.
  gProgram.runState = kLeave;
  return kClosesMenu;
}

int16_t HelpKey(int16_t) {
  // The topic name is a star followed by the number of the window's kind, so renumbering the kinds
  // would change which help page opens.
  Help("*" + std::to_string(CurrentWin().kind));
  return kClosesMenu;
}

int16_t MenuKey(int16_t) {
  gMenuBar.result = 0;
  return kClosesMenu;
}

// A key that stands for a command: the command runs on the next pass of the main loop.
template <int16_t command>
int16_t Queue(int16_t) {
  gKeyboard.pendingCommand = command;
  return kClosesMenu;
}

int16_t RestoreZoom(int16_t) {
  TextWinZoom(kZoomRestore);
  RedrawAll();
  ForceMainRedraw();  // the mouse zones follow the window's new frame
  return kClosesMenu;
}

int16_t MaximiseZoom(int16_t) {
  TextWinZoom(kZoomMax);
  RedrawAll();
  ForceMainRedraw();  // the mouse zones follow the window's new frame
  return kClosesMenu;
}

int16_t EditKey(int16_t) {
  EditOrView(true);
  return kClosesMenu;
}

int16_t ViewKey(int16_t) {
  EditOrView(false);
  return kClosesMenu;
}

// F8: a viewer window switches between text and hex, the others between list and tree.
int16_t SwitchKey(int16_t) {
  if (CurrentWin().kind == kViewerWin) {
    SwitchViewerMode();
  } else {
    SwitchView();
  }
  return kClosesMenu;
}

int16_t TreeLevelKey(int16_t key) {
  // The key is passed on because one handler serves both directions.
  TreeLevelMove(key);
  return kClosesMenu;
}

// One row per command and per key; a command without a handler is not built yet.
constexpr CommandRow kCommands[] = {
    // The File pull-down.
    {cmdBackup, From::Command, Offered::InTree, [](int16_t) { return BackupCommand(); }},
    {cmdMakeDir, From::Command, Offered::InTree, MakeDirectory},
    {cmdDelete, From::Command, Offered::Always, Delete},
    {cmdEdit, From::Command, Offered::OutsideTree, EditKey},
    {cmdView, From::Command, Offered::OutsideTree, ViewKey},
    {cmdRun, From::Command, Offered::OutsideTree, [](int16_t) { return RunCurrentFile(); }},
    {cmdAttributes, From::Command, Offered::OutsideTree, Attributes},
    {cmdRename, From::Command, Offered::Always, Rename},
    {cmdCopy, From::Command, Offered::Always, Copy},
    {cmdMove, From::Command, Offered::Always, Move},
    {cmdCompare, From::Command, Offered::OutsideTree, Compare},
    {cmdQuit, From::Command, Offered::Always, Quit},
    // The Directory pull-down.
    {cmdAttributeFilter, From::Command, Offered::Always, Done<AttributeFilterCommand>},
    {cmdSortDialog, From::Command, Offered::Always, [](int16_t) { return SortDialog(); }},
    {cmdSelectFilter, From::Command, Offered::OutsideTree, SelectFilter},
    {cmdSwitchTree, From::Command, Offered::Always, SwitchKey},
    {cmdChangeDrive, From::Command, Offered::Always, Done<ChangeDrive>},
    {cmdFind, From::Command, Offered::Always, Done<FindFiles>},
    {cmdRereadTree, From::Command, Offered::InTree, Done<RereadTree>},
    // The Options pull-down.
    {cmdColours, From::Command, Offered::Always, Colours},
    {cmdDisplayOptions, From::Command, Offered::Always, DisplayOptionsCommand},
    {cmdSettings, From::Command, Offered::Always, [](int16_t) { return SettingsDialog(); }},
    {cmdUserKeys, From::Command, Offered::Always, [](int16_t) { return UserKeyDialog(); }},
    {cmdLoggedDrives, From::Command, Offered::Always, Done<LoggedDrivesDialog>},
    {cmdAssociations, From::Command, Offered::Always, [](int16_t) { return AssociationsDialog(); }},
    // The Window pull-down.
    {cmdCloseWindow, From::Command, Offered::Always, CloseCurrent},
    {cmdCloseOthers, From::Command, Offered::Always, Done<CloseOtherWindows>},
    {cmdWindowList, From::Command, Offered::SeveralWindows, WindowList},
    // Keys of the main loop.
    {kTab, From::Key, Offered::Always, NextWindow},
    {kRight, From::Key, Offered::Always, NextWindow},
    {kCtrlF6, From::Key, Offered::Always, NextWindow},
    {kShiftTab, From::Key, Offered::Always, PreviousWindow},
    {kLeft, From::Key, Offered::Always, PreviousWindow},
    {kCtrlEnter, From::Key, Offered::Always, SearchKey},
    {kEnter, From::Key, Offered::Always, EnterKey},
    {kEsc, From::Key, Offered::Always, EscKey},
    {kSpace, From::Key, Offered::Always, MarkKey},
    {kCtrlSpace, From::Key, Offered::Always, MarkAllKey},
    {kAltX, From::Key, Offered::Always, LeaveKey},
    {kF1, From::Key, Offered::Always, HelpKey},
    {kF10, From::Key, Offered::Always, MenuKey},
    {kTapAlt, From::Key, Offered::Always, MenuKey},
    {kIns, From::Key, Offered::Always, Queue<cmdMakeDir>},
    {kDel, From::Key, Offered::Always, Queue<cmdDelete>},
    {kAltF4, From::Key, Offered::Always, Queue<cmdQuit>},
    {kAltF5, From::Key, Offered::Always, RestoreZoom},
    {kAltF10, From::Key, Offered::Always, MaximiseZoom},
    {kClickOutside, From::Key, Offered::Always, Done<DesktopClick>},
    {kCtrlLeft, From::Key, Offered::Always, TreeLevelKey},
    {kCtrlRight, From::Key, Offered::Always, TreeLevelKey},
    {kThumbZone, From::Key, Offered::Always, Done<ScrollDrag>},
};

const CommandRow* Find(int16_t code, From from) {
  // The first match wins, so a second row with the same code and origin would never run.
  for (const CommandRow& r : kCommands) {
    if (r.code == code && r.from == from) return &r;
  }
  return nullptr;
}

}  // namespace

Offered OfferedWhen(int16_t command) {
  const CommandRow* r = Find(command, From::Command);
  // Commands without a row, such as the help commands, count as always offered.
  return r != nullptr ? r->offered : Offered::Always;
}

void Dispatch(int16_t command) {
  CommonCommand();
  // Cleared before the handler runs, so a command that the handler queues itself is not lost.
  gKeyboard.pendingCommand = 0;
  // The pull-down openings and the help commands are the toolkit's.
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + 10) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    return;
  }
  const CommandRow* r = Find(command, From::Command);
  // A command without a row is treated like a cancelled dialog: nothing runs and the menu bar
  // stays open for another choice.
  int16_t result = r != nullptr && r->run != nullptr ? r->run(command) : kKeepsMenu;
  MenuBarCloseOnOk(gMenuBar, result);
}

void DispatchKey(int16_t key) {
  // Only key rows are searched, so a command's key such as F2 does nothing here; it has to arrive
  // through Dispatch. The handler is called without a check, so every key row needs one.
  if (const CommandRow* r = Find(key, From::Key)) {
    r->run(key);
  } else if (key == kBackspace || (key >= 32 && key <= 255)) {
    // Characters without a row of their own feed the quick search. Space has a row and marks the
    // entry, so it never gets this far.
    QuickSearch(key);
  }
}

}  // namespace zk::filer
