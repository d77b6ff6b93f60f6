// Forms driven by key scripts on the headless screen: focus movement, text entry,
// validation, the choice list and clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/keyboard.h"
#include "tests/ui/form_harness.h"
#include "ui/form.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Each test builds a form in memory, draws it, and feeds it scripted keys and clicks, then checks
// the focus, the field texts, the group values and sometimes the screen cells. The order is Begin,
// then the fields, then Run, then the steps. A step returns -1 while the form stays open, 0 when
// it is accepted and 1 when it is cancelled. One step can use up several queued keys, because a
// text field keeps editing until something leaves it. Click positions are worked out from the
// form's window, since field coordinates are relative to it.
const std::string kOn(1, static_cast<char>(kRadioMark));

// The one Form is reused: Begin sets it up anew, so a test can run several forms one after
// another, as the loops below do.
class FormKeys : public HeadlessForm {
 protected:
  void Begin(int16_t height = 8) { FormInit(form, 10, 4, 50, height, nullptr, 0, ""); }
  // Positive label numbers come from the test's own message table, negative ones from the common
  // texts. A labelled field has its label eight columns to the left of x, so x must leave room for
  // it.
  void Text(int16_t group, int16_t x, int16_t y, int16_t width, int16_t flags,
            const std::string& text, int16_t label = kNoLabel) {
    FormAddField(form, kFieldText, group, x, y, width, flags, text, label,
                 label == kNoLabel ? 0 : -8);
  }
  void Run() {
    WindowAddOkCancel(form.window, -22);
    FormDraw(form);
  }
  // The field's cells between its brackets.
  std::string Shown(int index) const {
    // f.x is the column of the opening bracket, and the range takes in both brackets: a field of
    // width 8 gives ten cells.
    const FormField& f = form.fields[index];
    return Row(form.window.y + f.y, form.window.x + f.x, form.window.x + f.x + f.width + 1);
  }
  std::string ReadDump(const std::string& name) const { return ReadHost(name); }
  Form form;
};

TEST_F(FormKeys, TabVisitsGroupsOnceAndGroupTenFieldsEach) {
  Begin();
  Text(0, 12, 1, 10, 0, "");
  FormAddField(form, kFieldRadio, 1, 2, 3, 1, 0, " ", kNoLabel, 0);
  FormAddField(form, kFieldRadio, 1, 2, 4, 1, 0, kOn, kNoLabel, 0);
  FormAddField(form, kFieldRadio, 1, 2, 5, 1, 0, " ", kNoLabel, 0);
  FormAddField(form, kFieldStatic, 9, 20, 3, 0, 0, "note", kNoLabel, 0);
  FormAddField(form, kFieldCheck, 2, 20, 4, 1, 0, " ", kNoLabel, 0);
  FormAddField(form, kFieldCheck, kTabStopGroup, 20, 5, 1, 0, " ", kNoLabel, 0);
  FormAddField(form, kFieldCheck, kTabStopGroup, 20, 6, 1, 0, " ", kNoLabel, 0);
  Run();
  // Tab from the text field lands on 2, the selected radio button, not on 1, the first of its
  // group. The static text 4 is passed over, and 6 and 7 are separate stops although they share a
  // group. After 7 the round starts again at 0.
  struct Move {
    const char* key;
    int16_t current;
  } moves[] = {
      {"Tab", 2},       {"Tab", 5},       {"Tab", 6},       {"Tab", 7},
      {"Tab", 0},       {"Shift+Tab", 7}, {"Shift+Tab", 6}, {"Shift+Tab", 5},
      {"Shift+Tab", 2}, {"Down", 3},      {"Tab", 5},
  };
  for (const Move& m : moves) {
    const int16_t from = form.currentField;
    EXPECT_EQ(Step(form, m.key), -1) << m.key << " from " << from;
    EXPECT_EQ(form.currentField, m.current) << m.key << " from " << from;
  }
  // Down only moved the focus; the radio button was selected when it was served.
  EXPECT_EQ(form.fields[2].text, " ");
  // The focus reached field 3 in the Down step, but the mark moved only when the following step
  // handled that field. The group value counts its buttons from 1, so the third gives 3.
  EXPECT_EQ(form.fields[3].text, kOn);
  EXPECT_EQ(form.groups[1].value, 3);
  EXPECT_EQ(Step(form, "Shift+Tab"), -1);
  EXPECT_EQ(form.currentField, 3);  // Tab lands on the group's remembered field
}

TEST_F(FormKeys, TabInASingleGroupStaysPut) {
  Begin();
  Text(0, 12, 1, 10, 0, "one");
  Text(0, 12, 2, 10, 0, "two");
  Run();
  EXPECT_EQ(Step(form, "Tab"), -1);
  // With one group there is no other to go to, so Tab keeps the focus; Down and PgUp move between
  // the fields inside it.
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(Step(form, "Down"), -1);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(Step(form, "PgUp"), -1);  // Home stays inside the line editor
  EXPECT_EQ(form.currentField, 0);
}

TEST_F(FormKeys, CharacterPastAFullFieldLandsOnTheLastColumnAndMovesOn) {
  for (bool insert : {false, true}) {
    Begin();
    Text(0, 12, 1, 8, 0, "abcdefgh");
    Text(1, 12, 2, 8, 0, "");
    Run();
    gCommon.insertMode = insert;
    // End puts the cursor behind the eighth character of a full field. The z then replaces the h
    // in both modes: insert mode has no room to push anything along.
    Keys({"End", "text z"});
    int16_t result = -1;
    FormStep(form, result);
    EXPECT_EQ(form.fields[0].text, "abcdefgz") << "insert " << insert;
    EXPECT_EQ(form.currentField, 1) << "insert " << insert;
    EXPECT_EQ(form.changed, 1);
    EXPECT_EQ(Shown(0), "[abcdefgz]");
  }
  // Typing into an empty field moves on with the eighth character.
  Begin();
  Text(0, 12, 1, 8, kFieldUpper, "");
  Text(1, 12, 2, 8, 0, "");
  Run();
  Keys({"text abcdefgh"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(form.fields[0].text, "ABCDEFGH");
  EXPECT_EQ(form.currentField, 1);
}

TEST_F(FormKeys, RangedFieldsAreCorrectedRightAligned) {
  Begin();
  Text(0, 12, 1, 3, 0, "0");
  FormSetRange(form, 1, 80);
  Text(1, 12, 2, 3, 0, "200");
  FormSetRange(form, 1, 80);
  Text(2, 12, 3, 3, 0, "42");
  FormSetRange(form, 1, 80);
  Text(3, 12, 4, 3, 0, "x1");
  FormSetRange(form, 1, 80);
  Run();
  // F7 does nothing in a form and only serves to run a step. By its end all four fields have been
  // checked, not just the focused one: 0 is raised to 1 and 200 lowered to 80, each padded on the
  // left to the width of 3.
  EXPECT_EQ(Step(form, "F7"), -1);
  EXPECT_EQ(form.fields[0].text, "  1");
  EXPECT_EQ(form.fields[1].text, " 80");
  EXPECT_EQ(form.fields[2].text, "42");  // in range: the user's text stays
  EXPECT_EQ(form.fields[3].text, "  1");
  EXPECT_EQ(Shown(1), "[ 80]");
}

TEST_F(FormKeys, EmptyRequiredFieldRefusesOkAndTakesTheFocus) {
  Begin();
  Text(0, 12, 1, 8, 0, "x");
  Text(1, 12, 2, 8, kFieldRequired, "");
  Text(2, 12, 3, 8, kFieldRequired, "");
  Run();
  // Fields 1 and 2 are both empty; the focus goes to the first of them. Once that is filled, the
  // next Enter is refused again because of field 2.
  EXPECT_EQ(Step(form, "Enter"), -1);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_NE(Row(MessageRow()).find("This field must be filled in"), std::string::npos);
  Keys({"text abc", "Enter"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(form.currentField, 2);
  EXPECT_EQ(form.fields[1].text, "abc");
  EXPECT_EQ(Step(form, "Esc"), 1);  // cancelling is never refused
}

TEST_F(FormKeys, ValueOutsideTheChoicesIsRefusedAndTheListOpens) {
  Begin();
  Text(0, 12, 1, 2, kFieldUpper, "XX");
  FormSetChoices(form, ";UK;NO;");
  Text(1, 12, 2, 8, 0, "");
  Run();
  // The opening bracket is at 12, the two characters at 13 and 14, the closing bracket at 15 and
  // the arrow at 16.
  EXPECT_EQ(Char(form.window.x + 12 + 4, form.window.y + 1), 25);  // the down arrow
  const std::string dump = Host("list.txt").string();
  const std::string dumpLine = "dump " + dump;
  // Tab is refused because XX is not a choice, and the list opens within the same step. The dump
  // line therefore runs while the list is on screen, and Down and Enter go to the list, moving
  // from UK to NO and taking it.
  Keys({"Tab", dumpLine.c_str(), "Down", "Enter"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(form.fields[0].text, "NO");
  EXPECT_EQ(form.currentField, 0);
  EXPECT_NE(Row(MessageRow()).find("Not in the list"), std::string::npos);
  // The list hung directly below the field, one row per choice.
  const std::vector<std::string> rows = DumpRows("list.txt");
  ASSERT_GT(rows.size(), 8u);
  EXPECT_NE(rows[form.window.y + 3].find("UK"), std::string::npos);  // rows[0] is the header
  EXPECT_NE(rows[form.window.y + 4].find("NO"), std::string::npos);
  // Down on the field opens the list again; Esc there keeps the value.
  Keys({"Down", "Esc"});
  FormStep(form, result);
  EXPECT_EQ(form.fields[0].text, "NO");
  EXPECT_EQ(Step(form, "Enter"), 0);
}

TEST_F(FormKeys, SecondClickOnTheCurrentListRowConfirms) {
  for (bool chooses : {true, false}) {
    FormInit(form, 10, 4, 0, 0, nullptr, 0, "");
    for (const char* choice : {"UK", "NO", "DE"}) {
      FormAddField(form, kFieldListRow, 0, 2, static_cast<int16_t>(form.lastField + 2), 0, 0,
                   choice, kNoLabel, 0);
    }
    if (!chooses) FormSetClickChooses(form, false);
    Run();
    const std::string click =
        "click " + std::to_string(form.window.x + 3) + " " + std::to_string(form.window.y + 2);
    // The focus starts on row 0, so the first click on NO only moves it. The second finds it
    // already there and counts as Enter, unless choosing by click is switched off.
    EXPECT_EQ(Step(form, click), -1) << chooses;
    EXPECT_EQ(form.currentField, 1) << chooses;
    EXPECT_EQ(Step(form, click), chooses ? 0 : -1) << chooses;
    if (chooses) {
      EXPECT_EQ(gKeyboard.lastKey, kEnter);
    }
  }
}

TEST_F(FormKeys, CheckBoxesToggleBySpaceHotLetterAndClick) {
  Begin();
  Text(0, 12, 1, 8, 0, "", 1);
  FormAddField(form, kFieldCheck, 2, 2, 3, 1, 0, CheckText(false), -43, 4);
  FormAddField(form, kFieldCheck, 2, 2, 4, 1, 0, CheckText(false), -45, 4);
  Run();
  EXPECT_EQ(Step(form, "Alt+S"), -1);  // from a text field only the Alt letter works
  EXPECT_EQ(form.currentField, 1);
  // The group value of check boxes is a bit set: the first box adds 1, the second 2, so both
  // ticked give 3.
  EXPECT_EQ(form.groups[2].value, 1);
  EXPECT_EQ(Char(form.window.x + 3, form.window.y + 3), 'X');
  EXPECT_EQ(Step(form, "Space"), -1);
  EXPECT_EQ(form.groups[2].value, 0);
  EXPECT_EQ(Step(form, "text m"), -1);  // on a check box the plain letter works too
  EXPECT_EQ(form.currentField, 2);
  EXPECT_EQ(form.groups[2].value, 2);
  const std::string click = "click " + std::to_string(form.window.x + 8) + " " +
                            std::to_string(form.window.y + 3);  // on the label "Sound"
  EXPECT_EQ(Step(form, click), -1);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(form.groups[2].value, 3);
  EXPECT_EQ(Step(form, "Enter"), 0);
}

TEST_F(FormKeys, ClicksPlaceTheCursorAndGroupLabelsLeadToTheirGroup) {
  Begin();
  Text(0, 12, 1, 8, 0, "abcdef");
  Text(1, 12, 2, 8, 0, "");
  FormAddField(form, kFieldRadio, 3, 2, 5, 1, 0, " ", kNoLabel, 0);
  FormAddField(form, kFieldRadio, 3, 2, 6, 1, 0, kOn, kNoLabel, 0);
  FormSetGroupLabel(form, 3, 2, 4, -42);  // "Language", hot letter L
  Run();
  // Insert mode makes X push d along; overwriting would give abcXef.
  gCommon.insertMode = true;
  // A click on the fourth character of the first field, then a typed character there.
  const std::string onD =
      "click " + std::to_string(form.window.x + 12 + 4) + " " + std::to_string(form.window.y + 1);
  // The focus is moved away first, so the click has to bring it back as well as place the cursor.
  Keys({"Tab"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(Step(form, onD), -1);
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(form.cursorColumn, 4);
  Keys({"text X", "Tab"});
  FormStep(form, result);
  EXPECT_EQ(form.fields[0].text, "abcXdef");
  // Alt and the group label's letter, or a click on the label, go to the selected radio.
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(Step(form, "Alt+L"), -1);
  // Field 3 is the selected button; field 2 is the first of the group and must not be the target.
  EXPECT_EQ(form.currentField, 3);
  EXPECT_EQ(Step(form, "Shift+Tab"), -1);
  EXPECT_EQ(form.currentField, 1);
  const std::string onLabel =
      "click " + std::to_string(form.window.x + 4) + " " + std::to_string(form.window.y + 4);
  EXPECT_EQ(Step(form, onLabel), -1);
  EXPECT_EQ(form.currentField, 3);
  EXPECT_EQ(form.groups[3].value, 2);
}

TEST_F(FormKeys, DateFieldTakesDigitsInDisplayOrder) {
  Begin();
  FormAddField(form, kFieldDate, 0, 12, 1, 0, 0, "921221", kNoLabel, 0);
  Text(1, 12, 3, 8, 0, "");
  Run();
  // The digits go in as day, month, year, while the text is kept as year, month, day: 311299
  // becomes 991231.
  Keys({"text 311299"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(form.fields[0].text, "991231");
  EXPECT_EQ(form.changed, 1);
  EXPECT_EQ(Row(form.window.y + 1, form.window.x + 12, form.window.x + 21), "[31.12.99]");
}

TEST_F(FormKeys, UnknownKeysAndStrayClicksChangeNothing) {
  Begin();
  Text(0, 12, 1, 8, 0, "abc");
  FormAddField(form, kFieldCheck, 1, 2, 3, 1, 0, CheckText(true), kNoLabel, 0);
  Run();
  for (const char* key : {"F7", "Ctrl+Space", "tap Shift", "Alt+Q", "Ctrl+F10"}) {
    EXPECT_EQ(Step(form, key), -1) << key;
    EXPECT_EQ(form.currentField, 0) << key;
  }
  // Clicks outside every zone give no key; the step ends with the key after them.
  Keys({"click 1 1", "click 80 24", "click 2 12"});
  // The clicks are already queued, so F8 comes after them and gives the step a key to end on. The
  // ticked box keeping its X shows that no click reached it.
  EXPECT_EQ(Step(form, "F8"), -1);
  EXPECT_EQ(form.fields[0].text, "abc");
  EXPECT_EQ(form.fields[1].text, "X");
  EXPECT_EQ(form.changed, 0);
  EXPECT_EQ(Step(form, "Esc"), 1);
}

TEST_F(FormKeys, FormsWithoutFocusableFieldsDoNotHang) {
  Begin();
  FormAddField(form, kFieldStatic, 0, 2, 1, 0, 0, "first", kNoLabel, 0);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, "second", kNoLabel, 0);
  FormAddField(form, kFieldStatic, kTabStopGroup, 2, 3, 0, 0, "third", kNoLabel, 0);
  Run();
  const std::string click =
      "click " + std::to_string(form.window.x + 3) + " " + std::to_string(form.window.y + 2);
  // A search for the next field that can take the focus finds none here, so it must give up after
  // one round. The static text in the tab stop group covers the case where Tab would visit each
  // field.
  for (const char* key :
       {"Tab", "Shift+Tab", "Down", "Up", "Home", "End", "text q", click.c_str()}) {
    EXPECT_EQ(Step(form, key), -1) << key;
  }
  EXPECT_EQ(Step(form, "Esc"), 1);

  // With no field to check, nothing stands in the way of Enter.
  Begin();  // no fields at all
  Run();
  EXPECT_EQ(Step(form, "Tab"), -1);
  EXPECT_EQ(Step(form, "Enter"), 0);
}

}  // namespace
}  // namespace zk::test
