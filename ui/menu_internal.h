// Menu internals shared by the menu files and the tests.
#pragma once

namespace zk {

struct Menu;

// The keyboard's translation of the last key through the menu key list, as WaitKey does
// it: a bar key becomes 500 + (i - 1), any other menu key itself.
void TranslateMenuCommand();

// Frees the items of one menu (one not hanging from the bar, which MenuFreeAll misses).
void MenuFreeItems(Menu& menu);

// Frees every menu item, empties the key lists and re-initialises the bar.
void MenuResetForTest();

}  // namespace zk
