// The user key list dialog.
#include "ui/userkeys.h"

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/window.h"

namespace zk::ui {

// Lets the user reassign keys in a scrolling list, one row per slot, working directly on the
// caller's array. Each pass marks the current row, waits for a key, then either edits that slot or
// hands the key to the list box. After an edit the row text is rebuilt and look.show receives the
// whole table. The loop ends once the list box sets a non-negative result, and the saved screen is
// put back.
int16_t UserKeyListDialog(std::array<UserKey, kUserKeyMax>& keys, const UserKeyList& look) {
  ScreenImage image;
  SaveScreen(image);
  ListBox list;
  // Twelve rows hold the title, its rule and ten list rows; the list scrolls to the last.
  ListBoxInit(list, 999, 999, 70, 10);
  WindowInit(list.window, kCentred, kFromParent, 70, 12, look.parent, look.item, "*OH");
  WindowAddButton(list.window, look.showButton, kF10, 2);
  WindowAddOkCancel(list.window, look.okButton);
  list.title = MessageText(look.title);
  list.dataSize = 1;
  ListBoxOpen(list);
  for (int i = 0; i < kUserKeyMax; ++i) {
    uint8_t index = static_cast<uint8_t>(i);
    ListBoxAppend(list, look.row(i, keys[static_cast<size_t>(i)]), &index);
  }
  ListBoxRewind(list);
  ListBoxRedraw(list);
  list.result = -1;
  while (list.result < 0) {
    ListBoxDrawEntry(list, kRoleSelect, gScreen.selectionMarkerStyle, 0);
    WaitKeyOrWheel();
    gKeyboard.pendingCommand = 0;
    ListBoxDrawEntry(list, kRoleWindow, 0, 0);
    int16_t key = gKeyboard.lastKey;
    int row = ListBoxIndex(list);
    if (key == kF1) {
      Help("*OH");
      ListBoxRedraw(list);
      continue;
    }
    if (row >= 0 && key == kF10) {
      keys[static_cast<size_t>(row)].shown = keys[static_cast<size_t>(row)].shown ? 0 : 1;
    } else if (row >= 0 && key != kWheel && !look.reserved(key)) {
      keys[static_cast<size_t>(row)].userKey = key == kSpace ? 0 : key;
    } else {
      ListBoxKey(list);
      if (list.result == 2) list.result = -1;  // F10 handled above
      if (list.redraw) ListBoxRedraw(list);
      continue;
    }
    list.current->text = look.row(row, keys[static_cast<size_t>(row)]);
    ListBoxDrawEntry(list, kRoleWindow, 0, 0);
    look.show(keys);
  }
  int16_t result = list.result;
  ListBoxClose(list);
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  return result;
}

}  // namespace zk::ui
