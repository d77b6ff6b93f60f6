// The user key table as a list dialog, shared by the programs that have one.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/keyboard.h"
#include "ui/layer.h"

namespace zk::ui {

struct Menu;

// What a program makes of the dialog: where it opens, its texts and its rules.
struct UserKeyList {
  Menu* parent = nullptr;  // the pull-down it opens from, and the item
  int16_t item = 0;
  int16_t title = 0;  // messages: the list's title, the F10 button, the OK button
  int16_t showButton = 0;
  int16_t okButton = 0;
  std::function<std::string(int, const UserKey&)> row;  // one slot's row of text
  std::function<bool(int16_t)> reserved;                // keys the dialog keeps for itself
  std::function<void(const std::array<UserKey, kUserKeyMax>&)> show;  // the key bar as keys make it
};

// A key typed on a row becomes its user key (Space none), F10 shows or hides it on the key
// bar; keys is changed in place and the screen is put back. The button's result (0 OK).
int16_t UserKeyListDialog(std::array<UserKey, kUserKeyMax>& keys, const UserKeyList& look);

}  // namespace zk::ui
