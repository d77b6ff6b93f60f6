// The file manager's start-up, menu bar, key bars, main loop and command dispatch.
#include "filer/filer.h"

#include <array>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "filer/commands.h"
#include "filer/dialogs.h"
#include "filer/fileops.h"
#include "filer/keybars.h"
#include "filer/layout.h"
#include "filer/run.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/windows.h"
#include "ui/buttonbar.h"
#include "ui/common.h"
#include "ui/help.h"
#include "ui/init.h"
#include "ui/menu.h"
#include "ui/textwin.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// The settings record the library loads into and saves from.
std::array<uint8_t, kSettingsBytes> gRecord{};

// These stay at file level because the bar keeps their addresses from BuildMenus, and PullDown
// hands the same addresses to dialogs.
Menu gMenuFiles, gMenuWindow, gMenuOptions, gMenuWindows;
bool gNotTree = true;   // the current window is not a tree window
bool gSeveral = false;  // more than one window is open

ButtonBar gMainBar, gDialogBar, gSearchBar;
std::string gDrives;
// No slot has this number, so the first pass that waits for a key counts as a window change and
// also updates the marked-files status.
int gLastSlot = -1;
bool gForceRedraw = true;

// Naming messages of the eleven user-key records, in table order.
constexpr std::array<int16_t, kUserKeys> kUserKeyNames = {-27, -36, 95, 98, -28, -29,
                                                          102, 93,  61, 99, 106};

// A menu item; when it is offered comes from the command's row in the command table.
struct ItemDef {
  // An id has to be unique within its own menu only, and it does not follow the display order.
  // Dialogs name their parent item by it: the find dialog passes PullDown(2) and 4, the id of the
  // Find item below.
  int16_t id;
  int16_t label;  // 0 for a separator
  bool dialog;
  int16_t command;
};

constexpr ItemDef kFilesItems[] = {
    {9, msg::filer::kBackup, true, cmdBackup},
    {10, msg::filer::kMakeDirectory, true, cmdMakeDir},
    {1, msg::common::kDelete, true, cmdDelete},
    {11, msg::common::kEdit, false, cmdEdit},
    {7, msg::filer::kView, false, cmdView},
    {8, msg::filer::kRun, false, cmdRun},
    {4, msg::filer::kAttributes, true, cmdAttributes},
    {5, msg::filer::kRename, true, cmdRename},
    {2, msg::common::kCopy, true, cmdCopy},
    {3, msg::common::kMove, true, cmdMove},
    {6, msg::filer::kCompare, true, cmdCompare},
    {0, 0, false, 0},
    {14, msg::common::kExit, false, cmdQuit},
};
constexpr ItemDef kWindowItems[] = {
    {3, msg::filer::kAttributeFilterItem, true, cmdAttributeFilter},
    {1, msg::filer::kSort, true, cmdSortDialog},
    {2, msg::filer::kSelectFiles, true, cmdSelectFilter},
    {0, 0, false, 0},
    {5, msg::filer::kTreeOrList, false, cmdSwitchTree},
    {7, msg::filer::kChangeDrive, true, cmdChangeDrive},
    {0, 0, false, 0},
    {4, msg::filer::kFind, true, cmdFind},
    {6, msg::filer::kReadTreeAgain, false, cmdRereadTree},
};
constexpr ItemDef kOptionsItems[] = {
    {1, msg::common::kColours, true, cmdColours},
    {2, msg::common::kDisplayOptions, true, cmdDisplayOptions},
    {3, msg::common::kProgramSettings, true, cmdSettings},
    {4, msg::filer::kUserKeys, true, cmdUserKeys},
    {5, msg::filer::kLoggedDrives, true, cmdLoggedDrives},
    {6, msg::filer::kAssociations, true, cmdAssociations},
};
constexpr ItemDef kWindowsItems[] = {
    {2, msg::filer::kCloseWindow, false, cmdCloseWindow},
    {3, msg::filer::kCloseOthers, false, cmdCloseOthers},
    {4, msg::common::kWindowList, true, cmdWindowList},
};

// Turns a table into menu items. The menu gets the address of a flag, not its value, so
// ComputeFlags can change what is offered later without the menus being built again.
template <size_t N>
void AddItems(Menu& menu, const ItemDef (&items)[N]) {
  for (const ItemDef& d : items) {
    if (d.label == 0) {
      MenuAddSeparator(menu);
      continue;
    }
    // A command that is always offered keeps this pair, with no flag to test.
    int16_t when = kEnableWhenClear;
    const bool* flag = nullptr;
    switch (OfferedWhen(d.command)) {
      // Uses the default of enabled while the flag is clear: with a tree window current gNotTree
      // is false, so the item is offered.
      case Offered::InTree: flag = &gNotTree; break;
      case Offered::OutsideTree:
        flag = &gNotTree;
        when = kEnableWhenSet;
        break;
      case Offered::SeveralWindows:
        flag = &gSeveral;
        when = kEnableWhenSet;
        break;
      case Offered::Always: break;
    }
    MenuAddItem(menu, d.id, d.label, when, flag, d.dialog, d.command);
  }
}

// Has to run just before the menu bar does, since nothing else refreshes the two flags the items
// point to.
void ComputeFlags() {
  gNotTree = CurrentWin().kind != kTreeWin;
  gSeveral = OpenWindowCount() > 1;
}

// Fills gSettings from the saved record, or from defaults combined with the colours already in
// use. Either way the user keys are then passed on in raw form, so the key table and gSettings
// agree.
void LoadSettings() {
  if (LoadProgramSettings(gRecord.data(), kSettingsBytes)) {
    gSettings = DecodeSettings(gRecord.data());
  } else {
    gSettings = DefaultSettings(gProgram.homeDir, gProgram.workDir);
    gSettings.colours = gColours;
  }
  auto keys = EncodeUserKeys(gSettings.userKeys);
  SetUserKeysRaw(keys.data(), kUserKeys);
}

void EndCheck() {
  ConfirmQuit();
  // A negative state means the program goes on running, so the main loop continues as if no end
  // had been asked for.
  if (gProgram.runState < 0) return;
  gProgram.runState = kLeave;
  // FilerMain skips SaveLayout under the same condition; otherwise the layout erased here would be
  // written again.
  if (gSettings.forgetLayout) ForgetLayout();
}

// One pass does one of three things: runs a pending command, waits for a key in the current
// window, or runs the menu bar. A pending command comes first, so a command chosen by key or menu
// is run by the pass after the one that read it.
void MainLoopPass() {
  if (gKeyboard.pendingCommand != 0) {
    int16_t command = gKeyboard.pendingCommand;
    MenuDraw(gMenuBar, 0);
    Dispatch(command);
    // Dispatch may have left another command pending. That one differs from the copy taken above,
    // so it survives and runs on the next pass.
    if (gKeyboard.pendingCommand == command) gKeyboard.pendingCommand = 0;
    MenuDraw(gMenuBar, 0);
    if (TextWinCurrent()) TextWinActivate(CurrentSlot());
    // A command that ends on a message (find files, a result) keeps it on the row.
    if (!gScreen.messageText.empty()) gLastSlot = CurrentSlot();
    gForceRedraw = true;
    return;
  }
  // A negative result means the menu bar is not in use and keys belong to the current window.
  if (gMenuBar.result < 0) {
    if (CurrentSlot() != gLastSlot || gForceRedraw) {
      if (!QuickSearchActive()) ShowMainKeyBar();
      UpdatePosition(CurrentSlot());
      // Depends on a real change of window; a forced redraw alone leaves the status as it is.
      if (CurrentSlot() != gLastSlot) UpdateMarkedStatus();
      gLastSlot = CurrentSlot();
      gForceRedraw = false;
    }
    // The bar is shown only during the wait, so it is off again before a key moves the cursor or
    // starts anything.
    CursorBar(true);
    WaitKeyOrWheel();
    CursorBar(false);
    int16_t key = gKeyboard.lastKey;
    if (gKeyboard.pendingCommand != 0 && key != kClickOutside) return;  // a menu or user key
    // Cursor movement gets the key first; DispatchKey sees only what MoveCursor did not take.
    if (!MoveCursor(key)) DispatchKey(key);
  } else {
    ComputeFlags();
    MenuBarRun(gMenuBar);
    // A click outside the menu leaves the bar and is then handled like a click made while a window
    // had the keys. If a command is pending, the command is left for the next pass instead.
    if (gKeyboard.lastKey == kClickOutside && gKeyboard.pendingCommand == 0) {
      gMenuBar.result = -1;
      DispatchKey(kClickOutside);
    }
    gForceRedraw = true;
  }
}

}  // namespace

// The name is appended without a separator, so workDir must already end in one. The three
// functions below rely on the same.
std::string LayoutFileName() { return gProgram.workDir + "ZKF.WIN"; }
std::string ScreenFileName() { return gProgram.workDir + "ZKF.SCR"; }
std::string ExitBatchFileName() { return gProgram.workDir + "ZKFDO.BAT"; }
std::string EndBatchFileName() { return gProgram.workDir + "ZKFEND.BAT"; }
std::string DriveList() { return gDrives; }

void ForceMainRedraw() { gForceRedraw = true; }
void ShowMainKeyBar() { KeyBarShow(gMainBar); }
void ShowSearchKeyBar() { KeyBarShow(gSearchBar); }
void ShowDialogKeyBar() { KeyBarShow(gDialogBar); }

// The numbers 1 to 4 appear three times and must agree: here as bar items, in the MenuInit calls
// as the parent item, and in PullDown.
void BuildMenus() {
  MenuAddSubmenu(gMenuBar, 1, msg::filer::kMenuFile, &gMenuFiles);
  MenuAddSubmenu(gMenuBar, 2, msg::filer::kMenuDirectory, &gMenuWindow);
  MenuAddSubmenu(gMenuBar, 3, msg::common::kOptions, &gMenuOptions);
  MenuAddSubmenu(gMenuBar, 4, msg::filer::kMenuWindow, &gMenuWindows);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, msg::common::kHelp, &gHelpMenu);
  gMenuBar.helpKey = "*A";
  MenuInit(gMenuFiles, 999, 999, kPullDown, &gMenuBar, 1, "*B");
  AddItems(gMenuFiles, kFilesItems);
  MenuInit(gMenuWindow, 999, 999, kPullDown, &gMenuBar, 2, "*C");
  AddItems(gMenuWindow, kWindowItems);
  MenuInit(gMenuOptions, 999, 999, kPullDown, &gMenuBar, 3, "*D");
  AddItems(gMenuOptions, kOptionsItems);
  MenuInit(gMenuWindows, 999, 999, kPullDown, &gMenuBar, 4, "*E");
  AddItems(gMenuWindows, kWindowsItems);
  HelpMenuBuild();
}

// Reads gSettings.userKeys, so the settings must be loaded first.
void BuildKeyBars() {
  ButtonBarInit(gMainBar, kStyleTextLine);
  ButtonBarAdd(gMainBar, -25, kAltX, kAltX);
  // As many shown user keys as leave room for F10=Menu, which is always there.
  auto menuFits = [](const ButtonBar& bar) {
    ButtonBar trial = bar;
    ButtonBarAdd(trial, -35, kF10, kF10);
    const ButtonEntry& menu = trial.entries[trial.lastEntry];
    // Tests that F10 really became the last entry and that its end column less 2 is within the
    // limit: an end column of 70 needs a limit of at least 68.
    return menu.result == kF10 && menu.endColumn - 2 <= kButtonTextLineMax;
  };
  int shown = 0;
  // Hidden keys are skipped without using up one of the five places. The first key that does not
  // fit ends the loop, so a later, shorter one is not tried.
  for (int i = 0; i < kUserKeys && shown < 5; ++i) {
    const UserKey& k = gSettings.userKeys[i];
    if (!k.shown) continue;
    // A key set by the user wins; zero or less falls back to the command's own key.
    int16_t key = k.userKey > 0 ? k.userKey : k.commandKey;
    // The key is added to a copy, so gMainBar stays unchanged when F10 would no longer fit after
    // it.
    ButtonBar trial = gMainBar;
    ButtonBarAdd(trial, kUserKeyNames[i], key, key);
    if (!menuFits(trial)) break;
    gMainBar = trial;
    ++shown;
  }
  ButtonBarAdd(gMainBar, -35, kF10, kF10);
  ButtonBarInit(gDialogBar, kStyleTextLine);
  ButtonBarAdd(gDialogBar, 77, kEnter, kEnter);
  ButtonBarAdd(gDialogBar, -20, kEsc, kEsc);
  ButtonBarInit(gSearchBar, kStyleTextLine);
  ButtonBarAdd(gSearchBar, 123, kCtrlEnter, kCtrlEnter);
}

// The index is not checked: it must be from 0 to kUserKeys - 1.
int16_t UserKeyNameMessage(int i) { return kUserKeyNames[i]; }

Menu* PullDown(int barItem) {
  switch (barItem) {
    case 1: return &gMenuFiles;
    case 2: return &gMenuWindow;
    case 3: return &gMenuOptions;
    // Takes 4 and also every number outside 1 to 3, so the result is never null.
    default: return &gMenuWindows;
  }
}

int FilerMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  ScreenInit();
  UiInit();
  gProgram.displayName = "ZKfiler";
  StartUp(0, true);
  LoadSettings();
  BuildMenus();
  BuildKeyBars();
  gDrives.clear();
  // Collects the letters in alphabetical order, for example "ACD" when only those three drives
  // exist.
  for (char d = 'A'; d <= 'Z'; ++d) {
    if (DriveExists(d)) gDrives += d;
  }
  WindowsInit(gScreen.rows);
  bool owner = ClaimWorkDirectory();
  // Whatever ends this run, ZKF.BAT runs ZKFDO.BAT next: a file from the last run must not
  // run its program again unless this run writes it anew.
  if (owner) ForgetExitBatch();
  // Start-up may already have ended the run. Then no windows are restored and the loop below is
  // passed over, but the closing steps still run.
  if (gProgram.runState < 0) {
    TopLineRedraw();
    ShowMainKeyBar();
    RestoreLayout();
    UpdateMarkedStatus();
    if (!owner) ShowWorkDirectoryTaken();
  }
  while (gProgram.runState < 0) {
    MainLoopPass();
    if (gProgram.runState >= kLeave) EndCheck();
  }
  // The exit batch file first, then the desktop for the restart; a file manager that does
  // not own the work directory writes neither.
  WriteExitBatch(gProgram.runState);
  // Has to come before WindowsFree, because the layout is read from the open windows, and before
  // the work directory is released.
  if (OwnsWorkDirectory() && !(gProgram.runState == kLeave && gSettings.forgetLayout)) SaveLayout();
  ReleaseWorkDirectory(gProgram.runState != kLeave);
  WindowsFree();
  // Colours are kept in gColours while the program runs; copying them back puts them into the
  // saved record.
  gSettings.colours = gColours;
  gRecord = EncodeSettings(gSettings);
  ShutDown(gRecord.data());
  return 0;
}

}  // namespace zk::filer
