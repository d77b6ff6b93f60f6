// The display-options dialog: language, tab width and the five common switches.
#include "ui/displayopts.h"

#include <algorithm>

#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "ui/form.h"
#include "ui/form_internal.h"
#include "ui/menu.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

// These indexes repeat the order of the FormAddField calls in BuildForm; adding a field earlier
// shifts them, and DisplayOptions would read the wrong text.
constexpr int kLanguageField = 0, kTabField = 1;
constexpr int16_t kSwitchGroup = 2;

// FormSetChoices and FormSetRange act on the field added last, so each must directly follow its
// own FormAddField.
void BuildForm(Form& form, Menu* optionsMenu, const std::string& languages) {
  FormInit(form, kCentred, optionsMenu ? kFromParent : kCentred, 60, 11, optionsMenu, 2, "*DIS");
  FormAddField(form, kFieldText, 0, 25, 2, 2, kFieldUpper | kFieldRequired, gCommon.language,
               msg::common::kLanguage, -23);
  FormSetChoices(form, languages);
  FormAddField(form, kFieldText, 1, 25, 4, 2, kFieldRequired | kFieldDigits,
               IntToText(gCommon.tabWidth, 2), msg::common::kTabWidth, -23);
  FormSetRange(form, 1, 80);
  // The order fixes the meaning of the group's bits: entry i becomes bit i of the value decoded in
  // DisplayOptions, and labels must run in parallel.
  const bool switches[5] = {gCommon.soundOn, gCommon.manyLines, gCommon.mouseOn,
                            gCommon.mouseSwapped, gCommon.ctrlInsDetect};
  const int16_t labels[5] = {msg::common::kSound, msg::common::kManyRows, msg::common::kMouse,
                             msg::common::kSwappedButtons, msg::common::kCtrlInsDetection};
  for (int i = 0; i < 5; ++i) {
    FormAddField(form, kFieldCheck, kSwitchGroup, 2, static_cast<int16_t>(6 + i), 1, 0,
                 CheckText(switches[i]), labels[i], 5);
  }
  WindowAddOkCancel(form.window, msg::common::kOk);
}

}  // namespace

void DisplayOptions(bool& languageChanged, bool& screenChanged, Menu* optionsMenu) {
  languageChanged = false;
  screenChanged = false;
  Form form;
  BuildForm(form, optionsMenu, ListLanguages());
  int16_t result = -1;
  FormRun(form, result);
  if (result != 0) return;

  const CommonSettings old = gCommon;
  gCommon.language = form.fields[kLanguageField].text.substr(0, 2);
  // ReadWholeNumber leaves 0 for blank text, which the clamp raises to 1; 95 would become 80.
  int32_t tab = 1;
  form_internal::ReadWholeNumber(form.fields[kTabField].text, tab);
  gCommon.tabWidth = static_cast<uint16_t>(std::clamp<int32_t>(tab, 1, 80));
  // The value is a bit mask in field order: 5 (1 + 4) means sound and mouse on, the other three
  // off.
  const int16_t v = form.groups[kSwitchGroup].value;
  gCommon.soundOn = v & 1;
  gCommon.manyLines = v & 2;
  gCommon.mouseOn = v & 4;
  gCommon.mouseSwapped = v & 8;
  gCommon.ctrlInsDetect = v & 16;

  if (gCommon.manyLines != old.manyLines) {
    ResetScreen();
    screenChanged = true;
  }
  // A screen reset also sets the mouse up again, even when its own switch is unchanged.
  if (gCommon.mouseOn != old.mouseOn || screenChanged) {
    MouseHide();
    SetUpMouse();
  }
  MouseSetSwapped(gCommon.mouseSwapped);
  if (gCommon.language != old.language) {
    languageChanged = true;
    // The new language is already in gCommon here, and the old tables are released before the new
    // ones load.
    FreeMessageFiles();
    LoadMessageFiles();
  }
  SaveCommonSettings();
  MenuBarCloseOnOk(gMenuBar, 0);
}

}  // namespace zk::ui
