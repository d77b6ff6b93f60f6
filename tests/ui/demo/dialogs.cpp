// Demonstrations of the dialog forms, message boxes, display options, about box and
// character table. Each ends by showing what it got back, so key scripts can check it.
#include <string>

#include "base/datetime.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "tests/ui/demo/demo.h"
#include "ui/about.h"
#include "ui/chartable.h"
#include "ui/displayopts.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "tests/support/layer.h"

namespace zk::test {

namespace {

// Run-time slots for labels the demo's message file does not have; the demo list
// itself uses the slots from 2002 up.
constexpr int16_t kMsgName = 2026, kMsgPassword = 2027, kMsgNumber = 2028, kMsgDate = 2029,
                  kMsgTime = 2030;

// Registers demonstrations that each run one dialog; those with a result then show it in a message
// box as a line that a key script can compare. The labels missing from the message file go into
// run-time slots, which must be filled before the form that names them is built. The demo list
// holds at most 24 entries in slots 2002 to 2025, so 2026 is the first free one. The last argument
// is the position of the hot letter, which gives "Number 1-80" its "u" while "Name" has the "N".
void PutLabels() {
  SetRuntimeMessage(kMsgName, "Name", 1);
  SetRuntimeMessage(kMsgPassword, "Password", 1);
  SetRuntimeMessage(kMsgNumber, "Number 1-80", 2);
  SetRuntimeMessage(kMsgDate, "Date", 1);
  SetRuntimeMessage(kMsgTime, "Time", 1);
}

// The order of the calls fixes the field indexes that RunEveryKind reads: texts 0 to 5, the
// grouped check boxes and radio buttons 6 to 9, the single check boxes 10 and 11. Insert a field
// before these and the result line changes.
void BuildEveryKind(Form& f) {
  FormInit(f, kCentred, kCentred, 60, 13, nullptr, 0, "");
  FormAddField(f, kFieldText, 0, 18, 2, 20, kFieldUpper | kFieldRequired, "", kMsgName, -16);
  FormAddField(f, kFieldText, 1, 18, 3, 12, kFieldHidden, "", kMsgPassword, -16);
  FormAddField(f, kFieldText, 2, 18, 4, 3, kFieldDigits, "  8", kMsgNumber, -16);
  // Names no field, so it has to follow the field it limits; the same goes for FormSetChoices
  // below.
  FormSetRange(f, 1, 80);
  FormAddField(f, kFieldText, 3, 18, 5, 2, kFieldUpper, "UK", -42, -16);
  FormSetChoices(f, ";UK;NO;DE;");
  FormAddField(f, kFieldDate, 4, 18, 6, 0, 0, "921221", kMsgDate, -16);
  FormAddField(f, kFieldTime, 5, 18, 7, 0, 0, "123000", kMsgTime, -16);
  FormAddField(f, kFieldCheck, 6, 2, 9, 1, 0, CheckText(true), -43, 4);
  FormAddField(f, kFieldCheck, 6, 2, 10, 1, 0, CheckText(false), -45, 4);
  const std::string on(1, static_cast<char>(kRadioMark));
  // Both buttons share group 7, and the second starts out marked.
  FormAddField(f, kFieldRadio, 7, 30, 9, 1, 0, " ", -18, 4);
  FormAddField(f, kFieldRadio, 7, 30, 10, 1, 0, on, -17, 4);
  FormSetGroupLabel(f, 7, 30, 8, -40);
  FormAddField(f, kFieldCheck, kTabStopGroup, 2, 12, 1, 0, CheckText(false), -56, 4);
  FormAddField(f, kFieldCheck, kTabStopGroup, 30, 12, 1, 0, CheckText(false), -57, 4);
  // Last, so that the focus starts on the name: a form starts on its first field.
  FormAddField(f, kFieldStatic, 9, 2, 1, 0, 0, "Every kind of field", kNoLabel, 0);
  WindowAddOkCancel(f.window, -22);
}

void RunEveryKind() {
  PutLabels();
  Form f;
  BuildEveryKind(f);
  int16_t result = -1;
  FormRun(f, result);
  // One line: result, the texts, the group values and the changed flag.
  std::string line = std::to_string(result);
  // Groups 6 and 7 are reported by value, while the two check boxes outside them are read through
  // their texts.
  for (int i = 0; i <= 5; ++i) line += "|" + f.fields[i].text;
  line += "|" + std::to_string(f.groups[6].value) + "|" + std::to_string(f.groups[7].value) + "|" +
          f.fields[10].text + f.fields[11].text + "|" + std::to_string(f.changed);
  MessageBox(line, 0, kButtonsOk);
}

// Collects five numbers after "Keys", one for each box, and shows them in a last box.
void RunMessageBoxes() {
  std::string keys = "Keys";
  keys += " " + std::to_string(MessageBox("Button set 1: Cancel only", 0, kButtonsCancel));
  OutOfMemoryBox();
  // Read before the next box opens, since that box takes keys of its own and would replace this
  // one.
  keys += " " + std::to_string(gKeyboard.lastKey);
  keys += " " + std::to_string(MessageBox("Button set 3", -33, kButtonsOkCancel));
  keys += " " + std::to_string(MessageBox("Button set 4: yes, no or cancel", 0, kButtonsYesNo));
  keys += " " + std::to_string(MessageBox("", kQuitQuestion, kButtonsOkCancel));
  MessageBox(keys, 0, kButtonsOk);
}

// Only reports what changed. RunDemo compares the language and row count afterwards and rebuilds
// the screen if either differs.
void RunDisplayOptions() {
  bool language = false, screen = false;
  DisplayOptions(language, screen, nullptr);
  const std::string line = std::string("Language ") + (language ? "changed" : "kept") +
                           ", screen " + (screen ? "changed" : "kept") + ", rows " +
                           std::to_string(gScreen.rows) + ", tab " +
                           std::to_string(gCommon.tabWidth) + ", " + gCommon.language;
  MessageBox(line, -52, kButtonsOk);
}

// Enter at once gives 65. Esc gives 0, the same as choosing code 0.
void RunCharacterTable() {
  const int16_t code = CharacterTable(65);
  MessageBox("Chosen code " + std::to_string(code), 0, kButtonsOk);
}

// Runs before main, which needs the table complete when it builds the menus. The "~" goes before
// the hot letter, and the menu sorts by the text without it.
const bool registeredForms = DemoRegister({"Form with ~every field kind", RunEveryKind});
const bool registeredBoxes = DemoRegister({"Message bo~xes", RunMessageBoxes});
const bool registeredOptions = DemoRegister({"Displa~y options", RunDisplayOptions});
const bool registeredAbout = DemoRegister({"~About box", AboutBox});
const bool registeredTable = DemoRegister({"Characte~r table", RunCharacterTable});

}  // namespace

}  // namespace zk::test
