// Command codes of the file manager: keys that name commands, and codes without a key.
#pragma once
#include <cstdint>

#include "base/keyboard.h"
#include "filer/layer.h"

namespace zk::filer {

inline constexpr int16_t cmdMakeDir = kF2;
inline constexpr int16_t cmdQuit = kF3;
inline constexpr int16_t cmdDelete = kF4;
inline constexpr int16_t cmdEdit = kF5;
inline constexpr int16_t cmdFind = kF6;
inline constexpr int16_t cmdSwitchTree = kF8;
inline constexpr int16_t cmdChangeDrive = kF9;
inline constexpr int16_t cmdSortDialog = kShiftF3;
inline constexpr int16_t cmdCloseOthers = kShiftF4;
inline constexpr int16_t cmdView = kShiftF5;
inline constexpr int16_t cmdMove = kShiftF6;
inline constexpr int16_t cmdColours = kShiftF7;
inline constexpr int16_t cmdSettings = kShiftF8;
inline constexpr int16_t cmdRename = kShiftF9;
inline constexpr int16_t cmdAttributes = kShiftF10;
inline constexpr int16_t cmdRereadTree = kCtrlF3;
inline constexpr int16_t cmdCloseWindow = kCtrlF4;
inline constexpr int16_t cmdCompare = kCtrlF8;
inline constexpr int16_t cmdSelectFilter = kAltF3;
inline constexpr int16_t cmdCopy = kAltF6;
inline constexpr int16_t cmdWindowList = kAlt0;
inline constexpr int16_t cmdBackup = 550;
inline constexpr int16_t cmdRun = 551;
inline constexpr int16_t cmdAttributeFilter = 552;
inline constexpr int16_t cmdUserKeys = 553;
inline constexpr int16_t cmdLoggedDrives = 554;
inline constexpr int16_t cmdAssociations = 555;
inline constexpr int16_t cmdDisplayOptions = 556;

// When the menus offer a command; they grey its item out otherwise. Keys reach the handler
// whatever the window, and the handler decides.
enum class Offered : uint8_t { Always, InTree, OutsideTree, SeveralWindows };

Offered OfferedWhen(int16_t command);

// A command from the menus, a menu key or a user key: its row of the command table runs.
void Dispatch(int16_t command);
// A key of the main loop that no menu item and no cursor movement took.
void DispatchKey(int16_t key);

// Run states of the file manager's own (leaving to run something).
inline constexpr int16_t kRunProgram = 12;
inline constexpr int16_t kRunCommandLine = 13;
inline constexpr int16_t kRunEditor = 14;
inline constexpr int16_t kRunViewer = 15;

}  // namespace zk::filer
