// The sort, selection-filter and user-key dialogs, and the choice of another window.
#include "filer/dialogs.h"

#include <algorithm>
#include <array>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/filer.h"
#include "filer/keybars.h"
#include "filer/settings.h"
#include "filer/target.h"
#include "filer/windows.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/scrollbar.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"
#include "ui/userkeys.h"
#include "ui/window.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// Builds each settings dialog as a Form filled from gSettings, runs it, and writes the values back
// only on result 0, so a cancelled dialog leaves the settings alone. Texts come back through
// form.fields in the order the fields were added, radio buttons and check boxes through the value
// of their numbered group. The sort dialog goes on to reorder and redraw windows. User keys are
// edited in a copy that is only lent to the settings for a preview, and choosing a window is
// handed to the target chooser.
constexpr int16_t kRadioLabel = 4;  // label column after "( )"

std::string RadioText(bool on) { return on ? std::string(1, static_cast<char>(kRadioMark)) : " "; }

void ResortWindow(int slot, bool reread) {
  // Tree and viewer windows have no file list to sort, so a run over all windows passes them by.
  if (Win(slot).kind != kFileWin) return;
  if (reread) {
    ReadDirectory(slot, false, true, false);
  } else {
    SortWindow(slot, true);
  }
  gScreen.messageText.clear();
  RedrawWindow(slot, -1);
}

}  // namespace

int16_t SortDialog() {
  Form form;
  FormInit(form, 999, 999, 0, 8, PullDown(2), 1, "*C3");
  WindowAddOkCancel(form.window, -22);
  for (int i = 0; i < 5; ++i) {
    FormAddField(form, kFieldRadio, 1, 2, static_cast<int16_t>(2 + i), 1, 0,
                 RadioText(gSettings.sortField == i), static_cast<int16_t>(107 + i), kRadioLabel);
  }
  for (int i = 0; i < 2; ++i) {
    FormAddField(form, kFieldRadio, 2, 30, static_cast<int16_t>(2 + i), 1, 0,
                 RadioText(gSettings.sortOrder == i), static_cast<int16_t>(112 + i), kRadioLabel);
  }
  for (int i = 0; i < 2; ++i) {
    FormAddField(form, kFieldRadio, 3, 30, static_cast<int16_t>(5 + i), 1, 0, RadioText(i == 0),
                 static_cast<int16_t>(1 + i), kRadioLabel);
  }
  // Group values count from 1 while the settings count from 0: sort field 2 goes in as 3 and is
  // read back as 2.
  form.groups[1].value = static_cast<int16_t>(gSettings.sortField + 1);
  form.groups[2].value = static_cast<int16_t>(gSettings.sortOrder + 1);
  // The third group is the scope, not a setting, so it starts on its first choice each time.
  form.groups[3].value = 1;
  // Focus on a radio button selects it: start on the chosen field.
  form.currentField = std::clamp<int16_t>(gSettings.sortField, 0, 4);
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  // A group value of 0 would give -1; the lower bound turns it into field 0.
  int16_t field = static_cast<int16_t>(std::max<int>(0, form.groups[1].value - 1));
  int16_t order = static_cast<int16_t>(std::max<int>(0, form.groups[2].value - 1));
  bool all = form.groups[3].value == 2;
  bool changed = field != gSettings.sortField || order != gSettings.sortOrder;
  gSettings.sortField = field;
  gSettings.sortOrder = order;
  // With the all-windows choice an unchanged order still has work to do, since it is applied to
  // the other windows too.
  if (!changed && !all) return result;
  gProgram.settingsChanged = true;
  bool reread = false;
  // Field 0 is not produced by sorting what is in memory; the directories have to be read again,
  // and only if the user answers with Enter. Otherwise the windows stay as they are, but the new
  // setting is kept.
  if (field == 0) reread = MessageBox("", 114, 3) == kEnter;
  if (field == 0 && !reread) return result;
  if (all) {
    for (int s = 0; s < kSlots; ++s) {
      if (TextWin(s)) ResortWindow(s, reread);
    }
  } else {
    ResortWindow(CurrentSlot(), reread);
  }
  RedrawAll();
  UpdateMarkedStatus();
  return result;
}

int16_t FilterDialog() {
  Form form;
  FormInit(form, 999, 999, 70, 11, PullDown(2), 2, "*B5");
  WindowAddOkCancel(form.window, -22);
  FormAddField(form, kFieldText, 1, 25, 2, 30, kFieldUpper, gSettings.includeMasks, 115, -23);
  FormAddField(form, kFieldText, 2, 25, 3, 30, kFieldUpper, gSettings.excludeMasks, 116, -23);
  FormAddField(form, kFieldDate, 3, 25, 5, 6, 0, gSettings.fromDate, 117, -23);
  FormAddField(form, kFieldDate, 4, 25, 6, 6, 0, gSettings.toDate, 118, -23);
  FormAddField(form, kFieldCheck, 5, 25, 8, 1, 0, CheckText(gSettings.todayOnly), 119, 5);
  FormAddField(form, kFieldCheck, 6, 25, 10, 1, 0, CheckText(gSettings.archiveOnly), 120, 5);
  // A check box is set in two places: the field text shows the tick, and bit 0 of the group value
  // carries the state that is read back after the dialog.
  form.groups[5].value = gSettings.todayOnly ? 1 : 0;
  form.groups[6].value = gSettings.archiveOnly ? 1 : 0;
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  gSettings.includeMasks = TrimRight(form.fields[0].text);
  // Clearing the include field means all files, so the dialog never stores an empty mask.
  if (gSettings.includeMasks.empty()) gSettings.includeMasks = "*.*";
  gSettings.excludeMasks = TrimRight(form.fields[1].text);
  gSettings.fromDate = form.fields[2].text;
  gSettings.toDate = form.fields[3].text;
  gSettings.todayOnly = (form.groups[5].value & 1) != 0;
  gSettings.archiveOnly = (form.groups[6].value & 1) != 0;
  gProgram.settingsChanged = true;
  return result;
}

namespace {

// Both the width of the fields and the length EditedCommand compares. The two must agree, or an
// untouched long command would look edited and lose its end.
constexpr int16_t kCommandField = 50;

// A command longer than its field comes back cut; unless the user changed what the
// field showed, the whole command stays.
std::string EditedCommand(const std::string& before, const std::string& field) {
  std::string shown = before.substr(0, kCommandField);
  // A command of 70 characters shows its first 50. If those come back unchanged, all 70 are kept;
  // if one was altered, the field's text replaces the whole command. Both sides are trimmed
  // because the cut may fall just after a space.
  if (TrimRight(field) == TrimRight(shown)) return before;
  return TrimRight(field).substr(0, 76);
}

}  // namespace

int16_t SettingsDialog() {
  Form form;
  // The commands' fields are 50 wide from column 15: the window is widened to hold them
  // and centred, so that it stays on the screen.
  FormInit(form, kCentred, kFromParent, 68, 13, PullDown(3), 3, "*CNF");
  WindowAddOkCancel(form.window, -22);
  FormAddField(form, kFieldText, 1, 15, 2, kCommandField, 0, gSettings.editorCommand, 59, -13);
  FormAddField(form, kFieldText, 2, 15, 4, kCommandField, 0, gSettings.viewerCommand, 60, -13);
  // The position in this array is also the bit in the group value, the offset of the row and the
  // index into kLabels, so the two arrays must keep the same order.
  bool* flags[7] = {&gSettings.autoSelect,       &gSettings.askTargetNames,
                    &gSettings.unmarkAfterCopy,  &gSettings.confirmOverwrite,
                    &gSettings.driveOpensWindow, &gSettings.forgetLayout,
                    &gSettings.pauseAfterRun};
  constexpr int16_t kLabels[7] = {62, 64, 65, 66, 67, 68, 122};
  int16_t ticks = 0;
  for (int i = 0; i < 7; ++i) {
    FormAddField(form, kFieldCheck, 3, 2, static_cast<int16_t>(6 + i), 1, 0, CheckText(*flags[i]),
                 kLabels[i], 5);
    // Flags 0 and 2 give 1 | 4 = 5; after the dialog, shifting 5 right by 2 finds the bit of flag
    // 2 again.
    if (*flags[i]) ticks = static_cast<int16_t>(ticks | (1 << i));
  }
  form.groups[3].value = ticks;
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  gSettings.editorCommand = EditedCommand(gSettings.editorCommand, form.fields[0].text);
  gSettings.viewerCommand = EditedCommand(gSettings.viewerCommand, form.fields[1].text);
  for (int i = 0; i < 7; ++i) *flags[i] = (form.groups[3].value >> i) & 1;
  gProgram.settingsChanged = true;
  return result;
}

namespace {

std::string UserKeyRow(int i, const UserKey& k) {
  // While the texts fit their widths, the user key starts at column 31, the command key at 51 and
  // the X stands at 64.
  return PadRight(MessageText(UserKeyNameMessage(i)), 30) + PadRight(KeyName(k.userKey), 20) +
         PadRight(KeyName(k.commandKey), 13) + (k.shown ? "X" : " ");
}

// The key bar as the table being edited would make it.
void ShowUserKeys(const std::array<UserKey, kUserKeys>& keys) {
  // The key bars are built from gSettings, so the edited table is put there just for the build and
  // the saved one goes back at once. A cancel then has nothing to undo in the settings.
  std::array<UserKey, kUserKeys> kept = gSettings.userKeys;
  gSettings.userKeys = keys;
  BuildKeyBars();
  ShowMainKeyBar();
  gSettings.userKeys = kept;
}

// Keys the dialog keeps for itself; every other key becomes the row's user key.
bool Reserved(int16_t key) {
  switch (key) {
    case kEnter:
    case kEsc:
    case kUp:
    case kDown:
    case kF1:
    case kF10:
    case kPgUp:
    case kPgDn:
    case kHome:
    case kEnd:
    case kCtrlPgUp:
    case kCtrlPgDn:
    case 0:
    case kClickOutside:
    case kListAboveTop:
    case kThumbZone:
    case kTitleRowZone:
    case kCornerZone: return true;
    // Of the negative codes, -299 to -1 are reserved except Ctrl+Space and Ctrl+Ins; -300 and
    // below can be assigned, and so can positive codes not listed above.
    default: return key < 0 && key != kCtrlSpace && key != kCtrlIns && key > -300;
  }
}

}  // namespace

int16_t UserKeyDialog() {
  std::array<UserKey, kUserKeys> keys = gSettings.userKeys;
  UserKeyList look;
  look.parent = PullDown(3);
  look.item = 4;
  look.title = 121;
  look.showButton = 76;
  look.okButton = -22;
  // The list dialog calls back into this file for the text of a row, the keys it must refuse and
  // the preview.
  look.row = UserKeyRow;
  look.reserved = Reserved;
  look.show = ShowUserKeys;
  int16_t result = UserKeyListDialog(keys, look);
  if (result == 0) {
    gSettings.userKeys = keys;
    auto raw = EncodeUserKeys(keys);
    // The encoded table is replaced together with the settings, so both hold the same assignments.
    SetUserKeysRaw(raw.data(), kUserKeys);
    gProgram.settingsChanged = true;
  }
  // Done after a cancel as well, because a preview may have left the key bar showing the rejected
  // table.
  BuildKeyBars();
  ShowMainKeyBar();
  return result;
}

int ChooseWindow(int16_t titleMessage) {
  // Receives an output of the chooser that is of no use here. The title message serves only to
  // pick the mode: 21 gives the window list, any other number the choice for comparing.
  std::string none;
  return ChooseTarget("", "", titleMessage == 21 ? TargetMode::kWindowList : TargetMode::kCompare,
                      none);
}

}  // namespace zk::filer
