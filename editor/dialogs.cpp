// The editor settings dialog and the user key dialog.
#include "editor/dialogs.h"

#include <algorithm>
#include <array>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "editor/editor.h"
#include "editor/files.h"
#include "editor/layer.h"
#include "editor/settings.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/textwin.h"
#include "ui/userkeys.h"
#include "ui/window.h"

namespace zk::editor {

namespace {

// Runs the two settings dialogs of the editor, reached through SettingsCommand. Both edit copies,
// in form fields or in a local key table, and write to gSettings when the dialog returns 0, so
// leaving another way keeps the old values. An accepted dialog also sets gProgram.settingsChanged.
// The key dialog briefly puts its table into gSettings to preview the key bar, and therefore
// builds the bars again when it ends.
int16_t SettingsDialog() {
  Form form;
  FormInit(form, kCentred, kFromParent, 44, 8, PullDown(4), 3, "*CNF");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldText, 1, 30, 2, 4, kFieldRequired | kFieldUpper, gSettings.printer,
               msg::edit::kPrinter, -28);
  FormAddField(form, kFieldText, 2, 30, 4, 3, kFieldRequired | kFieldDigits,
               IntToText(gSettings.rightMargin, 3), msg::edit::kRightMargin, -28);
  FormSetRange(form, 1, 255);
  FormAddField(form, kFieldCheck, 3, 2, 6, 1, 0, CheckText(gSettings.autoIndent),
               msg::edit::kAutoIndent, 5);
  FormAddField(form, kFieldCheck, 3, 2, 7, 1, 0, CheckText(gSettings.startEmpty),
               msg::edit::kStartEmpty, 5);
  // Bit 0 holds auto-indent and bit 1 the empty start, in the order the boxes were added: both on
  // give 3, the empty start alone gives 2. The same bits are read back below.
  form.groups[3].value =
      static_cast<int16_t>((gSettings.autoIndent ? 1 : 0) | (gSettings.startEmpty ? 2 : 0));
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  // The name is cut to four characters, and an empty one keeps the old printer.
  std::string printer = UpperString(TrimRight(form.fields[0].text)).substr(0, 4);
  if (!printer.empty()) gSettings.printer = printer;
  // Clamped again here whatever the field let through: 0 becomes 1 and 300 becomes 255, the
  // longest line the editor keeps.
  gSettings.rightMargin =
      static_cast<uint16_t>(std::clamp<int>(TextToInt(TrimRight(form.fields[1].text)), 1, 255));
  gSettings.autoIndent = (form.groups[3].value & 1) != 0;
  gSettings.startEmpty = (form.groups[3].value & 2) != 0;
  gProgram.settingsChanged = true;
  return result;
}

std::string UserKeyRow(int i, const UserKey& k) {
  return PadRight(MessageText(UserKeyNameMessage(i)), 30) + PadRight(KeyName(k.commandKey), 20) +
         PadRight(KeyName(k.userKey), 13) + (k.shown ? "X" : " ");
}

// The key bar as the table being edited would make it.
void ShowUserKeys(const std::array<UserKey, kUserKeys>& keys) {
  std::array<UserKey, kUserKeys> kept = gSettings.userKeys;
  gSettings.userKeys = keys;
  BuildKeyBars();
  ShowMainKeyBar();
  gSettings.userKeys = kept;
}

// Keys the dialog keeps for itself, and the printable characters, which would stop typing
// them: every other named key becomes the row's user key.
bool Reserved(int16_t key) {
  if (key >= 32 && key <= 255 && key != kSpace) return true;
  if (IsMenuKey(key)) return true;
  switch (key) {
    case kEnter:
    case kEsc:
    case kUp:
    case kDown:
    case kF1:
    case kF10:
    case 0:
    case kClickOutside:
    case -366:
    case kTitleRowZone:
    case kCornerZone: return true;
    // A key without a name is refused. Space gets past this and the character test above, so it
    // may be assigned.
    default: return key != kSpace && KeyName(key).empty();
  }
}

int16_t UserKeyDialog() {
  std::array<UserKey, kUserKeys> keys = gSettings.userKeys;  // Esc puts these back
  UserKeyList look;
  look.parent = PullDown(4);
  look.item = 4;
  look.title = msg::edit::kUserKeys;
  look.showButton = msg::edit::kShowButton;
  look.okButton = msg::common::kOk;
  look.row = UserKeyRow;
  look.reserved = Reserved;
  look.show = ShowUserKeys;
  int16_t result = UserKeyListDialog(keys, look);
  if (result == 0) {
    gSettings.userKeys = keys;
    // The encoded table is handed over together with gSettings.userKeys so that the two agree.
    auto raw = EncodeUserKeys(keys);
    SetUserKeysRaw(raw.data(), kUserKeys);
    gProgram.settingsChanged = true;
  }
  // Needed after Esc as well, since the bar on screen may still be the last preview.
  BuildKeyBars();
  ShowMainKeyBar();
  return result;
}

}  // namespace

// True means that the command belonged here, even if the user left the dialog without accepting.
bool SettingsCommand(int16_t command) {
  if (command == kShiftF8) {
    SettingsDialog();
    return true;
  }
  if (command == cmdUserKeys) {
    UserKeyDialog();
    return true;
  }
  return false;
}

}  // namespace zk::editor
