// ZKDEMO: the toolkit's demonstration program, a menu bar over every registered demo.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "tests/ui/demo/demo.h"
#include "tests/ui/demo/demo_internal.h"
#include "ui/buttonbar.h"
#include "ui/common.h"
#include "ui/init.h"
#include "ui/menu.h"
#include "tests/support/layer.h"

namespace zk::test {

namespace {

constexpr int kMaxDemos = 24;
constexpr int16_t kFirstDemoSlot = 2002;
constexpr int16_t cmdFirstDemo = 700;

std::vector<DemoEntry>& Registered() {
  static std::vector<DemoEntry> entries;
  return entries;
}

std::array<uint8_t, kProgramRecordSize> gSettings{};
Menu gDemosMenu, gMenusMenu, gLockedMenu;
bool gFlag = false;
int16_t gLastCommand = 0;

// "~Name" -> the name without the marker and the position of the letter after it.
void PutDemoLabel(int16_t slot, const std::string& name) {
  const auto marker = name.find('~');
  if (marker == std::string::npos) {
    SetRuntimeMessage(slot, name, 0);
    return;
  }
  std::string text = name;
  text.erase(marker, 1);
  SetRuntimeMessage(slot, text, static_cast<int16_t>(marker + 1));
}

void BuildMenus() {
  MenuAddSubmenu(gMenuBar, 1, kMsgDemos, &gDemosMenu);
  MenuAddSubmenu(gMenuBar, 2, kMsgMenus, &gMenusMenu);
  MenuAddSubmenu(gMenuBar, 3, kMsgLocked, &gLockedMenu);
  // A bar item that is a command of its own, among the pull-down titles.
  MenuAddItem(gMenuBar, 4, kMsgGo, kEnableWhenClear, nullptr, false, cmdGo);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, kMsgHelp, &gHelpMenu);

  MenuInit(gDemosMenu, 999, 999, kPullDown, &gMenuBar, 1, "*DEM");
  auto& entries = Registered();
  // Sorted by the shown text so the order does not depend on the link order.
  const auto shown = [](const char* name) {
    std::string text = name;
    std::erase(text, '~');
    return text;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const DemoEntry& a, const DemoEntry& b) {
    return shown(a.name) < shown(b.name);
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto slot = static_cast<int16_t>(kFirstDemoSlot + i);
    PutDemoLabel(slot, entries[i].name);
    MenuAddItem(gDemosMenu, static_cast<int16_t>(i + 1), slot, kEnableWhenClear, nullptr, true,
                static_cast<int16_t>(cmdFirstDemo + i));
  }

  MenuInit(gMenusMenu, 999, 999, kPullDown, &gMenuBar, 2, "*MEN");
  MenuAddItem(gMenusMenu, 1, kMsgToggle, kEnableWhenClear, nullptr, false, cmdToggleFlag);
  MenuAddItem(gMenusMenu, 2, kMsgWhenClear, kEnableWhenClear, &gFlag, false, cmdWhenClear);
  MenuAddItem(gMenusMenu, 3, kMsgWhenSet, kEnableWhenSet, &gFlag, false, cmdWhenSet);
  MenuAddItem(gMenusMenu, 4, kMsgNever, kEnableWhenSet, nullptr, false, cmdNever);
  MenuAddSeparator(gMenusMenu);
  MenuAddItem(gMenusMenu, 5, kMsgShortcut, kEnableWhenClear, nullptr, false, kF5);
  MenuAddItem(gMenusMenu, kWindowItem, kMsgWindow, kEnableWhenClear, nullptr, true, cmdWindow);
  MenuAddItem(gMenusMenu, kPointItem, kMsgPoint, kEnableWhenClear, nullptr, true, cmdPoint);
  MenuAddItem(gMenusMenu, kBoxItem, kMsgBox, kEnableWhenClear, nullptr, true, cmdBox);

  // Every item disabled: the keyboard must not be able to hang in it.
  MenuInit(gLockedMenu, 999, 999, kPullDown, &gMenuBar, 3, "");
  MenuAddItem(gLockedMenu, 1, kMsgLockedOne, kEnableWhenSet, nullptr, false, 0);
  MenuAddItem(gLockedMenu, 2, kMsgLockedTwo, kEnableWhenSet, nullptr, false, 0);

  HelpMenuBuild();
}

void DrawWorkArea() {
  FillBox(1, 2, 80, static_cast<int16_t>(gScreen.rows - 2), ColourAttr(kRoleWork));
  const std::string command = gLastCommand == 0 ? std::string("-") : std::to_string(gLastCommand);
  WriteAt(3, 3, SubstitutePercent(MessageText(kMsgLastCommand), command), ColourAttr(kRoleWork));
  WriteAt(3, 4, SubstitutePercent(MessageText(kMsgFlag), MessageText(gFlag ? kMsgOn : kMsgOff)),
          ColourAttr(kRoleWork));
}

void DrawDemoScreen() {
  TopLineRedraw();
  DrawWorkArea();
}

void ShowKeyBar() {
  ButtonBar keys;
  ButtonBarInit(keys, kStyleTextLine);
  ButtonBarAdd(keys, kMsgKeyMenu, kF10, 0);
  ButtonBarAdd(keys, kMsgKeyExit, kAltX, 0);
  KeyBarShow(keys);
}

// Menus keep the texts they were built with, so a new language needs them built again.
void RebuildMenus() {
  MenuFreeAll();
  MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
  BuildMenus();
}

// A demonstration may change the language or the row count (display options); the saved
// image then holds old texts or too few rows, so the screen is built anew instead.
void RunDemo(const DemoEntry& entry) {
  const std::string language = gCommon.language;
  const int rows = gScreen.rows;
  ScreenImage image;
  SaveScreen(image);
  entry.run();
  const bool newLanguage = gCommon.language != language;
  if (!newLanguage && gScreen.rows == rows) {
    RestoreScreen(image);
    return;
  }
  if (newLanguage) RebuildMenus();
  ClearScreen();
  ShowKeyBar();  // its zones sit on the bottom row, which may have moved
  DrawDemoScreen();
}

void Dispatch(int16_t command) {
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + gMenuBar.itemCount) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    return;
  }
  const auto& entries = Registered();
  const int demo = command - cmdFirstDemo;
  if (demo >= 0 && demo < static_cast<int>(entries.size())) {
    RunDemo(entries[demo]);
  } else if (command == cmdToggleFlag) {
    gFlag = !gFlag;
  } else {
    RunWindowDemo(command, gMenusMenu);
  }
  gLastCommand = command;
  MenuBarCloseOnOk(gMenuBar, 0);
  DrawWorkArea();
}

void MainLoop() {
  while (gProgram.runState < 0) {
    ConfirmQuit();
    if (gProgram.runState >= kLeave) break;
    if (gKeyboard.pendingCommand != 0) {
      const int16_t command = gKeyboard.pendingCommand;
      CommonCommand();
      Dispatch(command);
      gKeyboard.pendingCommand = 0;
    } else if (gMenuBar.result == -1) {
      WaitKey();
      if (gKeyboard.lastKey == kF10 || gKeyboard.lastKey == kTapAlt) {
        gMenuBar.pullDownOpen = false;
        gMenuBar.result = 0;
      } else if (gKeyboard.lastKey == kAltX) {
        gProgram.runState = kLeave;
      }
    } else {
      MenuBarRun(gMenuBar);
    }
  }
}

}  // namespace

bool DemoRegister(DemoEntry entry) {
  if (entry.name == nullptr || entry.run == nullptr) return false;
  if (Registered().size() >= kMaxDemos) return false;
  Registered().push_back(entry);
  return true;
}

}  // namespace zk::test

int main(int argc, char** argv) {
  using namespace zk::test;
  SetCommandLine(argc, argv);
  UiInit();
  ScreenInit();
  gProgram.displayName = "ZKdemo";
  StartUp(kProgGame, true);
  LoadProgramSettings(gSettings.data(), kProgramRecordSize);
  BuildMenus();
  DrawDemoScreen();
  ShowKeyBar();
  MainLoop();
  gProgram.runState = kLeave;
  ShutDown(gSettings.data());
  return 0;
}
