// Demonstrations of windows, buttons and the point and box moves.
#include <string>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "tests/ui/demo/demo_internal.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/window.h"
#include "tests/support/layer.h"

namespace zk::test {

namespace {

constexpr int16_t kSaveMessage = -19;
constexpr int16_t kOkMessage = -22;

// A window hung under its menu item with OK, Cancel, F2 and the automatic F1 button.
// Ends with the chosen button's result shown on the message row.
void ButtonWindow(Menu& parent) {
  Window w;
  WindowInit(w, 999, 999, 36, 3, &parent, kWindowItem, "*D1");
  WindowAddOkCancel(w, kOkMessage);
  WindowAddButton(w, kSaveMessage, kF2, 2);
  ScreenImage image;
  SaveScreen(image);
  ZoneList* previous = CurrentZones();
  int16_t result = -1;
  while (result == -1) {
    WindowDraw(w);
    WriteAt(static_cast<int16_t>(w.x + 2), static_cast<int16_t>(w.y + 2),
            MessageText(kMsgPushButton), static_cast<uint8_t>(w.colours[kRoleWindow]));
    ZoneList zones{};
    ZoneListClear(zones);
    WindowZones(w, zones);
    WaitKey();
    WindowButtonForKey(w, result);
    if (result == kHelpButtonResult) {
      Help(w.helpKey);
      result = -1;
    }
  }
  SetCurrentZones(previous);
  RestoreScreen(image);
  SetTempMessage(SubstitutePercent(MessageText(kMsgButtonResult), std::to_string(result)));
  ShowMessage(2000, false);
}

// Moves a marker cell inside a frame with the cursor keys until Enter or Esc.
void PointDemo() {
  ScreenImage image;
  SaveScreen(image);
  const int16_t left = 20, top = 6, right = 60, bottom = 16;
  DrawShadowBox(left, top, right, bottom, ColourAttr(kRoleWindow), false, true);
  int16_t x = 30, y = 10, outcome = -1;
  while (outcome < 0) {
    FillBox(left + 1, top + 1, right - 1, bottom - 1, ColourAttr(kRoleWindow));
    WriteAt(x, y, "*", ColourAttr(kRoleSelect));
    WriteAt(left + 2, bottom,
            " " +
                SubstitutePercent(MessageText(kMsgPosition),
                                  std::to_string(x) + "," + std::to_string(y)) +
                " ",
            ColourAttr(kRoleWindow));
    SetCursorPos(x, y);
    WaitKey();
    outcome = -1;
    MovePoint(x, y, left + 1, right - 1, top + 1, bottom - 1, true, outcome);
    if (outcome == -2 || outcome == -3) {
      Beep();
      outcome = -1;
    }
  }
  RestoreScreen(image);
}

void BoxDemo() {
  ScreenImage image;
  SaveScreen(image);
  int16_t x = 30, y = 8, outcome = -1;
  MoveBox(x, y, 12, 4, outcome);
  RestoreScreen(image);
  SetTempMessage(
      SubstitutePercent(MessageText(kMsgPosition), std::to_string(x) + "," + std::to_string(y)));
  ShowMessage(2000, false);
}

}  // namespace

void RunWindowDemo(int16_t command, Menu& parent) {
  switch (command) {
    case cmdWindow: ButtonWindow(parent); break;
    case cmdPoint: PointDemo(); break;
    case cmdBox: BoxDemo(); break;
    default: break;
  }
}

}  // namespace zk::test
