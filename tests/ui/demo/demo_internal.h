// The demonstration program's own message numbers, commands and window demonstrations.
#pragma once
#include <cstdint>

#include "tests/support/layer.h"

namespace zk::ui {
struct Menu;
}

namespace zk::test {

// Program messages of the demo's message file.
inline constexpr int16_t kMsgDemos = 2, kMsgMenus = 3, kMsgLocked = 4, kMsgHelp = 5, kMsgToggle = 6,
                         kMsgWhenClear = 7, kMsgWhenSet = 8, kMsgNever = 9, kMsgShortcut = 10,
                         kMsgWindow = 11, kMsgPoint = 12, kMsgBox = 13, kMsgLockedOne = 14,
                         kMsgLockedTwo = 15, kMsgKeyMenu = 16, kMsgKeyExit = 17,
                         kMsgLastCommand = 18, kMsgFlag = 19, kMsgOn = 20, kMsgOff = 21,
                         kMsgPushButton = 22, kMsgPosition = 23, kMsgButtonResult = 24, kMsgGo = 25;

// Commands of the Menus pull-down (512 up: no key of their own, except the shortcut F5).
inline constexpr int16_t cmdToggleFlag = 520, cmdWhenClear = 521, cmdWhenSet = 522, cmdNever = 523,
                         cmdWindow = 530, cmdPoint = 531, cmdBox = 532, cmdGo = 540;
// Item ids of the window demonstrations, so their windows hang under the item.
inline constexpr int16_t kWindowItem = 6, kPointItem = 7, kBoxItem = 8;

// Runs the window, point or box demonstration for command; others do nothing.
void RunWindowDemo(int16_t command, Menu& parent);

}  // namespace zk::test
