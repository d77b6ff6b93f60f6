// Editing menus from the shell: entries, the title, the window's place and colours.
#include "menu/shell.h"

namespace zk::menu {

bool EditCommand(int16_t, int16_t&) { return false; }
void LoadClipboard() {}
void SaveClipboard() {}

}  // namespace zk::menu
