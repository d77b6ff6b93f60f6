// Message boxes: a small centred form with one or two lines and a button set.
#include "ui/msgbox.h"

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "ui/form.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

// Shows a small modal box over the current screen and hands back the key that ended it. MessageBox
// saves the screen and cursor shape, chooses one or two lines of text, lets AddButtons attach the
// button set, runs the form and puts both back. The answer travels in gKeyboard.lastKey, so no key
// may be read between FormRun and the return.
void AddButtons(Window& w, int16_t buttonSet) {
  switch (buttonSet) {
    case kButtonsCancel: WindowAddButton(w, msg::common::kCancel, kEsc, 1); break;
    case kButtonsOk: WindowAddButton(w, msg::common::kOk, kEnter, 1); break;
    case kButtonsOkCancel:
      WindowAddButton(w, msg::common::kOk, kEnter, 0);
      WindowAddButton(w, msg::common::kCancel, kEsc, 1);
      break;
    case kButtonsYesNo:
      // The cast keeps a locale letter above 127 from turning into a negative key code.
      WindowAddButton(w, msg::common::kYes, static_cast<uint8_t>(gLocale.yesLetter), 3);
      WindowAddButton(w, msg::common::kNo, static_cast<uint8_t>(gLocale.noLetter), 2);
      WindowAddButton(w, msg::common::kCancel, kEsc, 1);
      break;
    default:
      // An unknown set still needs a way out.
      WindowAddButton(w, msg::common::kOk, kEnter, 1);
      break;
  }
}

}  // namespace

int16_t MessageBox(const std::string& text, int16_t messageNumber, int16_t buttonSet) {
  ScreenImage image;
  SaveScreen(image);
  int16_t oldShape = 0;
  SetCursorShape(0, &oldShape);

  std::string first, extra;
  if (messageNumber == 0) {
    first = text;
  } else if (messageNumber == kQuitQuestion) {
    first = SubstitutePercent(MessageText(msg::common::kQuitQuestion), gProgram.displayName);
  } else {
    first = MessageText(messageNumber);
    extra = text;
  }
  // Alone, the message sits on row 2 of a 3-row body; with an extra line the body is 5, the
  // message moves to row 4 and the extra takes row 2.
  const int16_t body = extra.empty() ? 3 : 5;
  Form form;
  FormInit(form, kCentred, kCentred, 30, body, nullptr, 0, "");
  form.window.colours[kRoleWindow] = form.window.colours[kRoleMessage];
  FormAddField(form, kFieldStatic, 1, 2, static_cast<int16_t>(body - 1), 0, 0, first, kNoLabel, 0);
  if (!extra.empty()) FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, extra, kNoLabel, 0);
  AddButtons(form.window, buttonSet);

  if (messageNumber != kQuitQuestion) Beep();
  DrawStatusRow();
  // FormRun needs somewhere to put its result, but the value is not used here.
  int16_t result = -1;
  FormRun(form, result);
  SetCursorShape(oldShape);
  RestoreScreen(image);
  return gKeyboard.lastKey;
}

void OutOfMemoryBox() { MessageBox("", msg::common::kOutOfMemory, kButtonsOk); }

}  // namespace zk::ui
