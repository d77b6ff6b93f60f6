// The file manager's start-up, menu bar, key bars, main loop and command dispatch.
#include "filer/filer.h"

#include <array>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "platform/console.h"
#include "filer/commands.h"
#include "filer/dialogs.h"
#include "filer/fileops.h"
#include "filer/keybars.h"
#include "filer/layout.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/windows.h"
#include "ui/buttonbar.h"
#include "ui/colourdlg.h"
#include "ui/common.h"
#include "ui/displayopts.h"
#include "ui/help.h"
#include "ui/scrollbar.h"
#include "ui/init.h"
#include "ui/menu.h"
#include "ui/textwin.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// The settings record the library loads into and saves from.
std::array<uint8_t, kSettingsBytes> gRecord{};

Menu gMenuFiles, gMenuWindow, gMenuOptions, gMenuWindows;
bool gNotTree = true;   // the current window is not a tree window
bool gSeveral = false;  // more than one window is open

ButtonBar gMainBar, gDialogBar, gSearchBar;
std::string gDrives;
int gLastSlot = -1;
bool gForceRedraw = true;

// Naming messages of the eleven user-key records, in table order.
constexpr std::array<int16_t, kUserKeys> kUserKeyNames = {-27, -36, 95, 98, -28, -29,
                                                          102, 93, 61, 99, 106};

struct ItemDef {
  int16_t id;
  int16_t label;  // 0 for a separator
  int rule;       // 0 always, 1 tree only, 2 not tree, 3 several
  bool dialog;
  int16_t command;
};

constexpr ItemDef kFilesItems[] = {
    {9, 91, 1, true, cmdBackup},       {10, 92, 1, true, cmdMakeDir},
    {1, -27, 0, true, cmdDelete},      {11, -36, 2, false, cmdEdit},
    {7, 95, 2, false, cmdView},        {8, 96, 2, false, cmdRun},
    {4, 97, 2, true, cmdAttributes},   {5, 98, 0, true, cmdRename},
    {2, -28, 0, true, cmdCopy},        {3, -29, 0, true, cmdMove},
    {6, 100, 2, true, cmdCompare},     {0, 0, 0, false, 0},
    {14, -25, 0, false, cmdQuit},
};
constexpr ItemDef kWindowItems[] = {
    {3, 103, 0, true, cmdAttributeFilter}, {1, 93, 0, true, cmdSortDialog},
    {2, 61, 2, true, cmdSelectFilter},     {0, 0, 0, false, 0},
    {5, 106, 0, false, cmdSwitchTree},     {7, 102, 0, true, cmdChangeDrive},
    {0, 0, 0, false, 0},                   {4, 99, 0, true, cmdFind},
    {6, 101, 1, false, cmdRereadTree},
};
constexpr ItemDef kOptionsItems[] = {
    {1, -50, 0, true, cmdColours},   {2, -52, 0, true, cmdDisplayOptions},
    {3, -32, 0, true, cmdSettings},  {4, 121, 0, true, cmdUserKeys},
    {5, 63, 0, true, cmdLoggedDrives}, {6, 130, 0, true, cmdAssociations},
};
constexpr ItemDef kWindowsItems[] = {
    {2, 104, 0, false, cmdCloseWindow},
    {3, 105, 0, false, cmdCloseOthers},
    {4, -23, 3, true, cmdWindowList},
};

template <size_t N>
void AddItems(Menu& menu, const ItemDef (&items)[N]) {
  for (const ItemDef& d : items) {
    if (d.label == 0) {
      MenuAddSeparator(menu);
      continue;
    }
    int16_t when = kEnableWhenClear;
    const bool* flag = nullptr;
    switch (d.rule) {
      case 1: flag = &gNotTree; break;
      case 2: flag = &gNotTree; when = kEnableWhenSet; break;
      case 3: flag = &gSeveral; when = kEnableWhenSet; break;
      default: break;
    }
    MenuAddItem(menu, d.id, d.label, when, flag, d.dialog, d.command);
  }
}

void ComputeFlags() {
  gNotTree = CurrentWin().kind != kTreeWin;
  gSeveral = OpenWindowCount() > 1;
}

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

void RecolourWindows() {
  for (int s = 0; s < kSlots; ++s) {
    TextWindow* tw = TextWin(s);
    if (!tw) continue;
    tw->normalColour = ColourAttr(kRoleWork);
    tw->cursorColour = ColourAttr(kRoleCursor);
    tw->markedColour = ColourAttr(kRoleMarked);
  }
}

// A click on the desktop: into another window, or onto a line of the current one.
void DesktopClick() {
  // A click into another window only makes it current and moves its cursor there.
  bool switched = TextWinActivateAt();
  if (switched) {
    ClearQuickSearch();
    RedrawAll();
    gForceRedraw = true;
  }
  int slot = CurrentSlot();
  TextWindow* tw = TextWin(slot);
  WinRecord& w = Win(slot);
  if (!tw || w.current == &w.list.head) return;
  int rows = tw->bottom - tw->top - 1;
  int line = gMouse.clickRow - tw->top;
  if (gMouse.clickColumn <= tw->left || gMouse.clickColumn >= tw->right || line < 1 ||
      line > rows) {
    return;
  }
  Entry* top = w.current;
  for (int i = 1; i < tw->cursorRow && top->prev != &w.list.head; ++i) top = top->prev;
  Entry* hit = top;
  for (int i = 1; i < line && hit->next != &w.list.head; ++i) hit = hit->next;
  if (IndexOf(w, hit) - IndexOf(w, top) != line - 1) return;  // below the last entry
  bool again = hit == w.current;
  MoveToEntry(slot, hit);
  if (switched || w.kind != kFileWin) return;
  if (again && hit->IsDirectory()) {
    EnterDirectory();
    return;
  }
  // Marks follow the pointer while the button is held.
  int lastLine = line;
  auto toggle = [&](Entry* e) {
    if (!e->IsDirectory()) e->mark = e->mark == kUnmarked ? kMarked : kUnmarked;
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
      if (next == &w.list.head) break;
      lastLine += step;
      MoveToEntry(slot, next);
      toggle(next);
    }
    RedrawWindow(slot, -1);
    return true;
  });
  UpdateMarkedStatus();
}

void ScrollDrag() {
  TextWindow* tw = TextWinCurrent();
  if (!tw) return;
  WinRecord& w = CurrentWin();
  double fraction = 0;
  auto follow = [&](bool first) {
    if (ScrollBarDrag(tw->bar, first, fraction)) {
      int count = static_cast<int>(w.list.Count());
      int target = static_cast<int>(fraction * (count - 1) + 0.5);
      Entry* e = w.list.First();
      for (int i = 0; i < target && e->next != &w.list.head; ++i) e = e->next;
      if (e != &w.list.head) MoveToEntry(CurrentSlot(), e);
    }
    return true;
  };
  follow(true);
  MouseDrag([&] { return follow(false); });
}

void EndCheck() {
  ConfirmQuit();
  if (gProgram.runState < 0) return;
  gProgram.runState = kLeave;
  if (gSettings.forgetLayout) ForgetLayout();
}

// Keys of the main loop that the cursor handling did not take.
void KeyTable(int16_t key) {
  WinRecord& w = CurrentWin();
  bool fileWin = w.kind == kFileWin;
  switch (key) {
    case kTab: case kRight: case kCtrlF6:
      ClearQuickSearch();
      TextWinNext();
      return;
    case kShiftTab: case kLeft:
      ClearQuickSearch();
      TextWinPrevious();
      return;
    case kCtrlEnter:
      QuickSearch(key);
      return;
    case kEnter:
      if (w.kind == kTreeWin) TreeEnter();
      if (!fileWin || w.current == &w.list.head) return;
      if (w.current->IsDirectory()) {
        ClearQuickSearch();
        EnterDirectory();
      } else {
        gKeyboard.pendingCommand = cmdRun;
      }
      return;
    case kEsc:
      if (QuickSearchActive()) {
        ClearQuickSearch();
        UpdateMarkedStatus();
      } else {
        gKeyboard.pendingCommand = cmdCloseWindow;
      }
      return;
    case kSpace:
      if (fileWin) ToggleMark();
      return;
    case kCtrlSpace:
      if (fileWin) SetMarks(CurrentSlot(), 3, true);
      return;
    case kAltX: gProgram.runState = kLeave; return;
    case kF1: Help("*" + std::to_string(w.kind)); return;
    case kF10: case kTapAlt: gMenuBar.result = 0; return;
    case kIns: gKeyboard.pendingCommand = cmdMakeDir; return;
    case kDel: gKeyboard.pendingCommand = cmdDelete; return;
    case kAltF4: gKeyboard.pendingCommand = cmdQuit; return;
    case kAltF5: TextWinZoom(kZoomRestore); RedrawAll(); return;
    case kAltF10: TextWinZoom(kZoomMax); RedrawAll(); return;
    case kClickOutside: DesktopClick(); return;
    case kCtrlLeft: case kCtrlRight: TreeLevelMove(key); return;
    case kThumbZone: ScrollDrag(); return;
    default: break;
  }
  if (key == kBackspace || (key >= 32 && key <= 255)) QuickSearch(key);
}

void MainLoopPass() {
  if (gKeyboard.pendingCommand != 0) {
    int16_t command = gKeyboard.pendingCommand;
    MenuDraw(gMenuBar, 0);
    Dispatch(command);
    if (gKeyboard.pendingCommand == command) gKeyboard.pendingCommand = 0;
    MenuDraw(gMenuBar, 0);
    if (TextWinCurrent()) TextWinActivate(CurrentSlot());
    gForceRedraw = true;
    return;
  }
  if (gMenuBar.result < 0) {
    if (CurrentSlot() != gLastSlot || gForceRedraw) {
      if (!QuickSearchActive()) ShowMainKeyBar();
      UpdatePosition(CurrentSlot());
      if (CurrentSlot() != gLastSlot) UpdateMarkedStatus();
      gLastSlot = CurrentSlot();
      gForceRedraw = false;
    }
    CursorBar(true);
    WaitKey();
    CursorBar(false);
    int16_t key = gKeyboard.lastKey;
    if (gKeyboard.pendingCommand != 0 && key != kClickOutside) return;  // a menu or user key
    if (!MoveCursor(key)) KeyTable(key);
  } else {
    ComputeFlags();
    MenuBarRun(gMenuBar);
    if (gKeyboard.lastKey == kClickOutside && gKeyboard.pendingCommand == 0) {
      gMenuBar.result = -1;
      DesktopClick();
    }
    gForceRedraw = true;
  }
}

}  // namespace

std::string LayoutFileName() { return gProgram.workDir + "ZKF.WIN"; }
std::string ScreenFileName() { return gProgram.workDir + "ZKF.SCR"; }
std::string ExitBatchFileName() { return gProgram.workDir + "ZKFDO.BAT"; }
std::string EndBatchFileName() { return gProgram.workDir + "ZKFEND.BAT"; }
std::string DriveList() { return gDrives; }

void ShowMainKeyBar() { KeyBarShow(gMainBar); }
void ShowSearchKeyBar() { KeyBarShow(gSearchBar); }

void BuildMenus() {
  MenuAddSubmenu(gMenuBar, 1, 88, &gMenuFiles);
  MenuAddSubmenu(gMenuBar, 2, 89, &gMenuWindow);
  MenuAddSubmenu(gMenuBar, 3, -49, &gMenuOptions);
  MenuAddSubmenu(gMenuBar, 4, 90, &gMenuWindows);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, -21, &gHelpMenu);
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

void BuildKeyBars() {
  ButtonBarInit(gMainBar, kStyleTextLine);
  ButtonBarAdd(gMainBar, -25, kAltX, kAltX);
  // As many shown user keys as leave room for F10=Menu, which is always there.
  auto menuFits = [](const ButtonBar& bar) {
    ButtonBar trial = bar;
    ButtonBarAdd(trial, -35, kF10, kF10);
    const ButtonEntry& menu = trial.entries[trial.lastEntry];
    return menu.result == kF10 && menu.endColumn - 2 <= kButtonTextLineMax;
  };
  int shown = 0;
  for (int i = 0; i < kUserKeys && shown < 5; ++i) {
    const UserKey& k = gSettings.userKeys[i];
    if (!k.shown) continue;
    int16_t key = k.userKey > 0 ? k.userKey : k.commandKey;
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

int16_t UserKeyNameMessage(int i) { return kUserKeyNames[i]; }

Menu* PullDown(int barItem) {
  switch (barItem) {
    case 1: return &gMenuFiles;
    case 2: return &gMenuWindow;
    case 3: return &gMenuOptions;
    default: return &gMenuWindows;
  }
}

void Dispatch(int16_t command) {
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + 10) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    CommonCommand();
    gKeyboard.pendingCommand = 0;
    return;
  }
  CommonCommand();
  gKeyboard.pendingCommand = 0;
  int16_t result = 1;
  WinRecord& w = CurrentWin();
  switch (command) {
    case cmdQuit:
      gProgram.runState = kLeave;
      break;
    case cmdSortDialog:
      result = SortDialog();
      break;
    case cmdCloseOthers:
      CloseOtherWindows();
      result = 0;
      break;
    case cmdColours:
      result = static_cast<int16_t>(ColourDialog(kFilerRoles, &gMenuOptions));
      if (result == 0) {
        gSettings.colours = gColours;
        RecolourWindows();
      }
      TopLineRedraw();
      RedrawAll();
      break;
    case cmdCloseWindow:
      if (OpenWindowCount() < 2) {
        gProgram.runState = kLeaveAsk;
      } else {
        CloseWindow();
      }
      result = 0;
      break;
    case cmdCompare:
      if (w.kind == kFileWin && OpenWindowCount() >= 2) {
        int other = ChooseWindow(40);
        // Only another file window has files to compare with.
        if (other != 99 && other != CurrentSlot() && Win(other).kind == kFileWin) {
          CompareWindows(other);
          result = 0;
        }
      }
      break;
    case cmdSelectFilter:
      if (w.kind == kFileWin) {
        result = FilterDialog();
        if (result == 0) SetMarks(CurrentSlot(), 4, true);
      }
      break;
    case cmdWindowList:
      if (OpenWindowCount() >= 2) {
        int chosen = ChooseWindow(21);
        if (chosen != 99) {
          ClearQuickSearch();
          TextWinActivate(chosen);
          RedrawAll();
          result = 0;
        }
      }
      break;
    case cmdUserKeys:
      result = UserKeyDialog();
      break;
    case cmdSettings:
      result = SettingsDialog();
      break;
    case cmdDisplayOptions: {
      bool languageChanged = false, screenChanged = false;
      DisplayOptions(languageChanged, screenChanged, &gMenuOptions);
      if (languageChanged) {
        MenuFreeAll();
        MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
        BuildMenus();
        BuildKeyBars();
      }
      if (screenChanged) {
        gDesktop.bottom = static_cast<int16_t>(gScreen.rows - 2);
        TextWinTile();
      }
      TopLineRedraw();
      RedrawAll();
      result = 0;
      break;
    }
    default:
      OperationCommand(command, result);
      break;
  }
  MenuBarCloseOnOk(gMenuBar, result);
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
  for (char d = 'A'; d <= 'Z'; ++d) {
    if (DriveExists(d)) gDrives += d;
  }
  WindowsInit(gScreen.rows);
  if (gProgram.runState < 0) {
    TopLineRedraw();
    ShowMainKeyBar();
    RestoreLayout();
    UpdateMarkedStatus();
  }
  while (gProgram.runState < 0) {
    MainLoopPass();
    if (gProgram.runState >= kLeave) EndCheck();
  }
  // Quitting with the layout forgotten has deleted the file; leaving to run a program
  // always keeps the desktop for the restart.
  if (!(gProgram.runState == kLeave && gSettings.forgetLayout)) SaveLayout();
  WindowsFree();
  gSettings.colours = gColours;
  gRecord = EncodeSettings(gSettings);
  ShutDown(gRecord.data());
  return 0;
}

}  // namespace zk::filer
