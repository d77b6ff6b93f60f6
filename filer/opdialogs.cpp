// The dialogs of the file operations and the checks of typed names.
#include "filer/opdialogs.h"

#include <algorithm>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/copyfile.h"
#include "filer/dialogs.h"
#include "filer/filer.h"
#include "msg/common.h"
#include "msg/filer.h"
#include "platform/dos.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

// Each dialog builds a form, runs it through RunDialog and turns the button that ended it into a
// file status or 0. The dialogs that ask for a name share AskName, which builds the form anew for
// each round until TypedNameValid accepts the text or the user gives up. TypedNameValid leaves the
// lengths around the dot to NameCheck. Answers come back through reference parameters and count as
// confirmed only when the status is 0.
constexpr int16_t kResultCtrlEnter = 2;
constexpr int16_t kResultRetry = 3;
// The same number as kResultCtrlEnter does no harm: skip belongs to ErrorDialog alone and
// Ctrl+Enter to NameDialog.
constexpr int16_t kResultSkip = 2;

// Four columns more than the text, held between least and 78. With a least of 44, a text of 10
// gives 44 and one of 60 gives 64; a line cut to 74 just fits the widest dialog.
int16_t DialogWidth(size_t text, int16_t least) {
  return static_cast<int16_t>(std::clamp<size_t>(text + 4, static_cast<size_t>(least), 78));
}

// Runs a one-field name form again while the typed name is refused.
template <typename Build>
int16_t AskName(Build build, std::string& name, bool (*valid)(const std::string&),
                int16_t& button) {
  // Typing goes into a copy, so cancelling leaves name as the caller set it.
  std::string text = name;
  for (;;) {
    Form form;
    build(form, text);
    // The builder must add the name field last: the dialog starts on that field and the answer is
    // read from it.
    form.currentField = form.lastField;
    button = RunDialog(form);
    if (button == 1) return kStatusCancelled;
    // A refused text stays here and fills the field of the next round, so the user can correct it.
    // A blank field counts as cancelling.
    text = UpperString(TrimRight(form.fields[form.lastField].text));
    if (text.empty()) return kStatusCancelled;
    if (valid(text)) {
      name = text;
      return 0;
    }
    MessageBox("", msg::filer::kInvalidName, kButtonsOk);
  }
}

}  // namespace

// p is the position after the first dot, or 0 without one. README.TXT gives p = 7 and n = 10, and
// 7 + 3 reaches the end, so it passes; a nine-letter base puts p at 10 and fails. Later dots are
// not looked at: A.B.C passes here.
bool NameCheck(const std::string& name) {
  size_t dot = name.find('.');
  size_t p = dot == std::string::npos ? 0 : dot + 1;
  size_t n = name.size();
  if (p > 9 || (p == 0 && n > 8) || (p > 0 && p + 3 < n)) return false;
  return true;
}

bool TypedNameValid(const std::string& name) {
  // Twelve is 8 + 1 + 3. The leading dot is refused here because NameCheck accepts it: .TXT gives
  // p = 1 and n = 4.
  if (name.empty() || name[0] == '.' || name.size() > 12) return false;
  // Unsigned, so that characters above 127 do not turn negative and fall under the control
  // character test.
  for (unsigned char c : name) {
    if (c < 32) return false;
    if (std::string("\\/:*?\"<>|+=;,[] ").find(static_cast<char>(c)) != std::string::npos) {
      return false;
    }
  }
  // At most one dot, before an extension of at most three.
  return name.find('.') == name.rfind('.') && NameCheck(name);
}

// Status 1 picks the message kDeleteFailed, 2 and 3 the two after it, so those messages must stay
// consecutive and in status order. Any result other than retry or skip cancels.
int16_t ErrorDialog(int16_t status, const std::string& name, int dosError, char drive) {
  std::string reason = SubstitutePercent(
      MessageText(static_cast<int16_t>(msg::filer::kDeleteFailed - 1 + status)), name);
  if (dosError == dos::kErrAccessDenied) reason += MessageText(msg::filer::kAccessDenied);
  if (dosError == dos::kErrWriteProtected) reason += MessageText(msg::filer::kWriteProtected);
  std::string space;
  if (status == kStatusTargetFailed) {
    // Filled in two passes, first the drive letter, then the free space, which is asked for by
    // drive number: A is 1, C is 3.
    space = SubstitutePercent(MessageText(msg::filer::kFreeSpaceLine), std::string(1, drive));
    space = SubstitutePercent(space, FreeSpaceText(UpperChar(drive) - 'A' + 1));
  }
  std::string last = MessageText(msg::filer::kRetrySkipHint);
  // The free-space line takes row 4, where the hint stands otherwise; two more rows move the hint
  // down to row 6.
  int16_t rows = status == kStatusTargetFailed ? 7 : 5;
  size_t widest = std::max({reason.size(), space.size(), last.size()});
  Form form;
  FormInit(form, kCentred, kCentred, DialogWidth(widest, 44), rows, nullptr, 0, "*E5");
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, reason.substr(0, 74), kNoLabel, 0);
  if (!space.empty()) FormAddField(form, kFieldStatic, 1, 2, 4, 0, 0, space, kNoLabel, 0);
  FormAddField(form, kFieldStatic, 1, 2, static_cast<int16_t>(rows - 1), 0, 0, last, kNoLabel, 0);
  WindowAddButton(form.window, msg::common::kYes, static_cast<uint8_t>(gLocale.yesLetter),
                  kResultRetry);
  WindowAddButton(form.window, msg::common::kNo, static_cast<uint8_t>(gLocale.noLetter),
                  kResultSkip);
  WindowAddButton(form.window, msg::common::kCancel, kEsc, 1);
  Beep();
  int16_t result = RunDialog(form);
  if (result == kResultRetry) return kStatusTry;
  if (result == kResultSkip) return kStatusDone;
  return kStatusCancelled;
}

int16_t NameDialog(int16_t code, std::string& name, bool& askNames, int windowRows) {
  // Beside a window of ten rows or fewer the dialog goes low on the screen: row 17 when the screen
  // has 25.
  int16_t y = windowRows > 10 ? 7 : static_cast<int16_t>(gScreen.rows - 8);
  auto build = [&](Form& form, const std::string& text) {
    FormInit(form, kCentred, y, 50, 4, nullptr, 0, "*E3");
    WindowAddOkCancel(form.window, msg::common::kOk);
    WindowAddButton(form.window, msg::filer::kStopAskingNames, kCtrlEnter, kResultCtrlEnter);
    FormAddField(form, kFieldText, 1, 32, 2, 12, kFieldUpper, text,
                 code == 2 ? msg::filer::kCopyTargetName : msg::filer::kMoveTargetName, -30);
  };
  int16_t button = 0;
  int16_t rc = AskName(build, name, TypedNameValid, button);
  // Asking stops only once a valid name was taken. Ctrl+Enter on a refused name is forgotten, as
  // the next round sets button again.
  if (rc == 0 && button == kResultCtrlEnter) askNames = false;
  return rc;
}

int16_t AttributeDialog(uint16_t& attr, const std::string& name, bool filter) {
  std::string title = filter ? MessageText(msg::filer::kAttributeFilter)
                             : SubstitutePercent(MessageText(msg::filer::kAttributeLine), name);
  Form form;
  FormInit(form, 999, 999, DialogWidth(title.size(), 40), 8, PullDown(filter ? 2 : 1),
           filter ? 3 : 4, filter ? "*C" : "*B4");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, title, kNoLabel, 0);
  constexpr uint16_t kBits[4] = {dos::kAttrReadOnly, dos::kAttrHidden, dos::kAttrSystem,
                                 dos::kAttrArchive};
  // Bit i of ticks stands for box i, in the order of kBits and of the label messages from
  // kReadOnly on. Read-only and archive together give 1 + 8 = 9.
  int16_t ticks = 0;
  for (int i = 0; i < 4; ++i) {
    FormAddField(form, kFieldCheck, 2, 2, static_cast<int16_t>(4 + i), 1, 0,
                 CheckText(attr & kBits[i]), static_cast<int16_t>(msg::filer::kReadOnly + i), 5);
    if (attr & kBits[i]) ticks = static_cast<int16_t>(ticks | (1 << i));
  }
  form.groups[2].value = ticks;
  form.currentField = 1;
  if (RunDialog(form) != 0) return kStatusCancelled;
  // Only the four bits on offer are rebuilt; any others in attr pass through unchanged.
  uint16_t word = attr & ~(kBits[0] | kBits[1] | kBits[2] | kBits[3]);
  for (int i = 0; i < 4; ++i) {
    if ((form.groups[2].value >> i) & 1) word = static_cast<uint16_t>(word | kBits[i]);
  }
  attr = word;
  return 0;
}

int16_t RenameDialog(const std::string& oldName, std::string& newName) {
  auto build = [&](Form& form, const std::string& text) {
    FormInit(form, 999, 999, 52, 6, PullDown(1), 5, "*B3");
    WindowAddOkCancel(form.window, msg::common::kOk);
    FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0,
                 MessageText(msg::filer::kRenameOldName) + oldName, kNoLabel, 0);
    FormAddField(form, kFieldText, 2, 35, 4, 12, kFieldUpper, text, msg::filer::kRenameNewName,
                 -33);
  };
  newName = oldName;
  int16_t button = 0;
  if (AskName(build, newName, TypedNameValid, button) != 0) return kStatusCancelled;
  // AskName returns upper case, so the old name is raised too before comparing. An unchanged name,
  // or one differing only in case, counts as cancelled and the caller has nothing to rename.
  return newName == UpperString(oldName) ? kStatusCancelled : 0;
}

int16_t MakeDirDialog(const std::string& parent, std::string& name) {
  std::string line = MessageText(msg::filer::kMakeDirParent) + parent;
  auto build = [&](Form& form, const std::string& text) {
    FormInit(form, 2, 999, DialogWidth(line.size(), 40), 6, PullDown(1), 10, "*C1");
    WindowAddOkCancel(form.window, msg::common::kOk);
    FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, line.substr(0, 74), kNoLabel, 0);
    FormAddField(form, kFieldText, 2, 2, 5, 12, kFieldUpper, text, kNoLabel, 0);
  };
  // Cleared first, so the field starts empty and a cancelled dialog leaves no name behind.
  name.clear();
  int16_t button = 0;
  return AskName(build, name, TypedNameValid, button);
}

}  // namespace zk::filer
