// Hooks through which start-up and shut-down reach the toolkit, which sits above base.
#pragma once
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

// The toolkit fills these when it initialises; an unset hook makes its step do nothing.

// Shows a message box (text, or message number when text is empty, button set) and
// returns the key that ended it: 27 when it was closed with Esc.
extern int16_t (*gMessageBoxHook)(const std::string& text, int16_t number, int16_t buttonSet);

// Initialises the program's menu bar record (column 2, row 1, bar, no parent, no help key).
extern void (*gMenuInitHook)();

// Frees every item of the menu bar and its pull-downs.
extern void (*gMenuFreeAllHook)();

}  // namespace zk::base
