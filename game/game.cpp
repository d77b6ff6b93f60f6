// ZKtumble's start-up, menu bar, key bar, main loop, fall timer and commands.
#include "game/game.h"

#include <cstdlib>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "game/draw.h"
#include "msg/game.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/buttonbar.h"
#include "ui/colourdlg.h"
#include "ui/common.h"
#include "ui/displayopts.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/init.h"
#include "ui/menu.h"
#include "game/layer.h"

namespace zk::game {

GameState gGame;

namespace {

inline constexpr int16_t cmdNewGame = kF2;
inline constexpr int16_t cmdLeave = kF3;
inline constexpr int16_t cmdColours = kShiftF7;
inline constexpr int16_t cmdDisplayOptions = 556;

// Roles the colour dialog offers, each as role + 1: work text, blocks, key bar, menus,
// selection, hot letters.
constexpr RoleList kGameRoles = {2, 3, 9, 7, 5, 1, 0, 0, 0, 0};

Record gRecord{};
Menu gMenuGame, gMenuOptions;
ButtonBar gKeyBarGame;

uint16_t EmptyColour() { return gColours[kRoleWork]; }

int16_t ClockHundredths() {
  dos::DateTime now = dos::Now();
  return static_cast<int16_t>(now.second * 100 + now.hundredths);
}

void LoadSettings() {
  if (LoadProgramSettings(gRecord.data(), kRecordBytes)) {
    gGame.settings = DecodeSettings(gRecord);
  } else {
    gGame.settings = GameSettings{};
  }
}

void BuildMenus() {
  MenuAddSubmenu(gMenuBar, 1, msg::game::kMenuGame, &gMenuGame);
  MenuAddSubmenu(gMenuBar, 2, -49, &gMenuOptions);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, -21, &gHelpMenu);
  gMenuBar.helpKey = "*A";
  MenuInit(gMenuGame, 999, 999, kPullDown, &gMenuBar, 1, "*B");
  MenuAddItem(gMenuGame, 1, -38, kEnableWhenClear, nullptr, false, cmdNewGame);
  MenuAddItem(gMenuGame, 2, -25, kEnableWhenClear, nullptr, false, cmdLeave);
  MenuInit(gMenuOptions, 999, 999, kPullDown, &gMenuBar, 2, "*C");
  MenuAddItem(gMenuOptions, 1, -50, kEnableWhenClear, nullptr, true, cmdColours);
  MenuAddItem(gMenuOptions, 2, -52, kEnableWhenClear, nullptr, true, cmdDisplayOptions);
  HelpMenuBuild();
}

void BuildKeyBar() {
  ButtonBarInit(gKeyBarGame, kStyleTextLine);
  ButtonBarAdd(gKeyBarGame, -25, kAltX, kAltX);
  ButtonBarAdd(gKeyBarGame, -35, kF10, kF10);
}

void Redraw() {
  KeyBarShow(gKeyBarGame);
  DrawScreen();
}

void AddToScore(int points) {
  gGame.score = AddScore(gGame.score, points);
  gGame.interval = FallInterval(gGame.score);
  DrawScore();
}

// The sweep of a full row is only worth seeing on a terminal; headless runs keep their
// virtual time for the fall steps.
void ShowClearedCell() {
  DrawWell();
  if (!con::IsHeadless()) {
    con::Flush();
    con::WaitInput(8);
  }
}

// The landed piece settles, full rows vanish and the next piece enters.
void Land() {
  gGame.bonus = 20;
  ClearFullRows(gGame.well, EmptyColour(), ShowClearedCell);
  Settle(gGame.well, gColours[kRoleMarked]);
  gGame.falling = PieceOf(gGame.nextNumber);
  gGame.nextNumber = static_cast<int16_t>(gGame.random.Next(kPieceCount));
  DrawNext();
  DrawBonus();
  if (Blocked(gGame.well, gGame.falling)) {
    gProgram.runState = kGameOver;
    return;
  }
  PutIn(gGame.well, gGame.falling);
}

void NewGame() {
  gGame.score = 0;
  gGame.nextNumber = static_cast<int16_t>(gGame.random.Next(kPieceCount));
  gGame.lastFall = 0;
  gGame.interval = 50;
  gGame.bonus = 20;
  ClearWell(gGame.well, EmptyColour());
  gGame.falling = Piece{};
  Redraw();
  Land();
}

bool StepDown() {
  if (!MovePiece(gGame.well, gGame.falling, 0, 1, EmptyColour())) return false;
  if (gGame.bonus > -32768) --gGame.bonus;
  return true;
}

void FallStep() {
  if (StepDown()) {
    DrawBonus();
    return;
  }
  AddToScore(gGame.bonus);
  Land();
}

void Drop() {
  AddToScore(gGame.bonus);
  while (StepDown()) {}
  Land();
}

// Milliseconds until the fall timer is due; 0 when it is due now.
int FallDueIn() {
  int16_t t = ClockHundredths();
  int diff = std::abs(t - gGame.lastFall);
  if (diff > gGame.interval) return 0;
  // Once the minute turns the difference is large at once: the step comes early, as it
  // always has, and the timer never stalls.
  if (t < gGame.lastFall) return 0;
  return (gGame.interval + 1 - diff) * 10;
}

void GameOver() {
  DrawWell();  // the last piece where it landed, under the dialog
  Form form;
  FormInit(form, kCentred, kCentred, 44, 5, nullptr, 0, "*N");
  form.window.title = MessageText(msg::game::kNameHeading).substr(0, 40);
  WindowAddOkCancel(form.window, -22);
  FormAddField(form, kFieldText, 1, 2, 2, kNameMax, 0, "", kNoLabel, 0);
  FormAddField(form, kFieldStatic, 2, 2, 4, 0, 0, MessageText(msg::game::kNameNote), kNoLabel, 0);
  int16_t result = RunDialog(form);
  gProgram.runState = kRunning;
  if (result == 0) {
    RecordScore(gGame.settings.best, form.fields[0].text, gGame.score);
    gProgram.settingsChanged = true;
    // Saved at once: a closed terminal must not take the new best score with it.
    EncodeSettings(gGame.settings, gRecord);
    SaveProgramSettings(gRecord.data());
  }
  NewGame();
}

void ColourCommand() {
  const uint16_t oldWork = gColours[kRoleWork], oldBlocks = gColours[kRoleMarked];
  if (ColourDialog(kGameRoles, &gMenuOptions) == 0) {
    if (gColours[kRoleWork] != oldWork) Recolour(gGame.well, oldWork, gColours[kRoleWork]);
    if (gColours[kRoleMarked] != oldBlocks) Recolour(gGame.well, oldBlocks, gColours[kRoleMarked]);
  }
}

void Dispatch(int16_t command) {
  CommonCommand();
  gKeyboard.pendingCommand = 0;
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + 10) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    if (command >= cmdHelpContents) Redraw();
    return;
  }
  int16_t result = 1;
  switch (command) {
    case cmdNewGame:
      gMenuBar.result = -1;
      NewGame();
      result = 0;
      break;
    case cmdLeave: gProgram.runState = kLeave; break;
    case cmdColours:
      ColourCommand();
      result = 0;
      break;
    case cmdDisplayOptions: {
      bool languageChanged = false, screenChanged = false;
      DisplayOptions(languageChanged, screenChanged, &gMenuOptions);
      if (languageChanged || screenChanged) {
        MenuFreeAll();
        MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
        BuildMenus();
        BuildKeyBar();
      }
      result = 0;
      break;
    }
    default: break;
  }
  MenuBarCloseOnOk(gMenuBar, result);
  Redraw();
}

void KeyAction(int16_t key) {
  switch (key) {
    case kFallStep: FallStep(); return;
    case kLeft:
    case '7': MovePiece(gGame.well, gGame.falling, -1, 0, EmptyColour()); return;
    case kRight:
    case '9': MovePiece(gGame.well, gGame.falling, 1, 0, EmptyColour()); return;
    case kUp:
    case '8': TurnPiece(gGame.well, gGame.falling, EmptyColour()); return;
    case kDown:
    case kEnter:
    case kSpace: Drop(); return;
    case kF1:
      Help("*X");
      Redraw();
      return;
    case kF10:
    case kTapAlt: gMenuBar.result = 0; return;
    case kEsc: gKeyboard.pendingCommand = cmdLeave; return;
    case kAltX: gProgram.runState = kLeave; return;
    default: return;
  }
}

void MainLoopPass() {
  if (gKeyboard.pendingCommand != 0) {
    int16_t command = gKeyboard.pendingCommand;
    Dispatch(command);
    if (gKeyboard.pendingCommand == command) gKeyboard.pendingCommand = 0;
    return;
  }
  if (gMenuBar.result < 0) {
    DrawWell();
    // A key held down must not hold the piece up: a due step comes first.
    int due = FallDueIn();
    int16_t key = kFallStep;
    // The wheel turns no piece and drops none: its notches come as a key no action takes.
    if (due > 0) key = WaitKeyOrWheelFor(due) ? gKeyboard.lastKey : kNoKey;
    if (key == 0) {
      if (FallDueIn() > 0) return;
      key = kFallStep;
    }
    if (key == kFallStep) {
      gGame.lastFall = ClockHundredths();
      ClearKey();
    } else if (gKeyboard.pendingCommand != 0) {
      return;  // a menu key or shortcut
    }
    KeyAction(key);
  } else {
    MenuBarRun(gMenuBar);
    if (gMenuBar.result < 0 && gKeyboard.pendingCommand == 0) Redraw();
  }
}

}  // namespace

int GameMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  ScreenInit();
  UiInit();
  gProgram.displayName = "ZKtumble";
  gProgram.modeSwitchAllowed = false;
  StartUp(kProgGame, true);
  LoadSettings();
  BuildMenus();
  BuildKeyBar();
  dos::DateTime now = dos::Now();
  gGame.random.Seed(SeedFromClock(now.year, now.month, now.day, now.hour, now.minute, now.second));
  if (gProgram.runState < 0) NewGame();
  while (gProgram.runState < 0) {
    MainLoopPass();
    if (gProgram.runState == kGameOver) GameOver();
    if (gProgram.runState > kGameOver) ConfirmQuit();
  }
  EncodeSettings(gGame.settings, gRecord);
  ShutDown(gRecord.data());
  return 0;
}

}  // namespace zk::game
