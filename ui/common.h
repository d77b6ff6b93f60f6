// The shared Help pull-down and the commands every program serves the same way.
#pragma once
#include "ui/menu.h"
#include "ui/layer.h"

namespace zk::ui {

// Bar item id under which the Help pull-down hangs.
inline constexpr int16_t kHelpBarItemId = 9;

// The shared Help pull-down; the program adds bar item 9 with this as its submenu.
extern Menu gHelpMenu;

// Builds gHelpMenu (help key "*HLP") under bar item 9 of gMenuBar.
void HelpMenuBuild();

// For every pending command, before the program's own dispatch: 600-605 open help or
// the about box; others reset the highlights, and 500+i-1 re-opens bar position i.
void CommonCommand();

}  // namespace zk::ui
