// The file manager's dialogs of this module: sort order, selection filter, user keys and
// the choice of another window.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::ui {
struct Form;
}

namespace zk::filer {

int16_t SortDialog();
// 0 confirmed (the filter stored), 1 cancelled.
int16_t FilterDialog();
int16_t UserKeyDialog();
// The file manager settings (Shift+F8): commands and the seven switches.
int16_t SettingsDialog();
// The target choice list without a name: every open window but a current file window.
// Returns the chosen slot, or kNoWindowChosen when cancelled. titleMessage 21 (window list) or 40
// (comparison).
inline constexpr int kNoWindowChosen = 99;
int ChooseWindow(int16_t titleMessage);

}  // namespace zk::filer
