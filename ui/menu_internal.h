// Menu internals shared by the menu files and the tests.
#pragma once

namespace zk {

struct Menu;

// The keyboard's translation of the last key through the menu key list, as WaitKey does
// it: a bar key becomes 500 + (i - 1), any other menu key itself. The keyboard exports no
// translation of its own, so this mirrors it from the order in which the toolkit filled
// the list; replace it by the keyboard's once there is one. It skips the user key table,
// which changes nothing for MenuBarRun: a bar item's command is always in the menu key
// list, and the keyboard stops looking at the first match there.
void TranslateMenuCommand();

// Frees the items of one menu (one not hanging from the bar, which MenuFreeAll misses).
void MenuFreeItems(Menu& menu);

// Frees every menu item, empties the key lists and re-initialises the bar.
void MenuResetForTest();

}  // namespace zk
