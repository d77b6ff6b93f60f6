// Menu internals shared by the menu files and the tests.
#pragma once

#include "ui/layer.h"

namespace zk::ui {

struct Menu;

// The last key through the keyboard's own translation, as WaitKey applies it: a bar
// item without a pull-down gets its command exactly as a key press would.
void TranslateMenuCommand();

// Frees every menu item, empties the key lists and re-initialises the bar.
void MenuResetForTest();

}  // namespace zk::ui
