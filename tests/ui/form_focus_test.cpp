// Forms that start on a static text, focus moves that must never rest on one, the
// choice arrow's click, and the message box's colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/colours.h"
#include "tests/ui/form_harness.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

class FormFocus : public HeadlessForm {
 protected:
  void Begin() { FormInit(form, 10, 4, 50, 8, nullptr, 0, ""); }
  void Static(int16_t group, int16_t y, const std::string& text) {
    FormAddField(form, kFieldStatic, group, 2, y, 0, 0, text, kNoLabel, 0);
  }
  void Text(int16_t group, int16_t y, const std::string& text, int16_t label = kNoLabel) {
    FormAddField(form, kFieldText, group, 12, y, 8, 0, text, label, label == kNoLabel ? 0 : -8);
  }
  void Run() {
    WindowAddOkCancel(form.window, -22);
    FormDraw(form);
  }
  std::string Click(int column, int row) const {
    return "click " + std::to_string(form.window.x + column) + " " +
           std::to_string(form.window.y + row);
  }
  Form form;
};

// A form starts on its first field even when that is a static text: typing there reaches
// no field but the hot letters, and the static text is never a place Tab returns to.
TEST_F(FormFocus, StaticFirstFieldTakesOnlyHotLetters) {
  Begin();
  Static(0, 1, "Fill in the form");
  Text(0, 3, "", 1);                                                       // "Name", hot N
  FormAddField(form, kFieldCheck, 1, 2, 5, 1, 0, CheckText(false), 2, 4);  // "City", hot C
  Run();
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(Step(form, "text q"), -1);
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(form.fields[1].text, "");
  EXPECT_EQ(form.changed, 0);
  EXPECT_EQ(Step(form, "text c"), -1);  // the hot letter focuses and ticks the box
  EXPECT_EQ(form.currentField, 2);
  EXPECT_EQ(form.groups[1].value, 1);
  // Group 0 remembered the static text from the first step; Tab lands on its text field.
  EXPECT_EQ(Step(form, "Shift+Tab"), -1);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(Step(form, "Tab"), -1);
  EXPECT_EQ(form.currentField, 2);
  EXPECT_EQ(Step(form, "Tab"), -1);
  EXPECT_EQ(form.currentField, 1);
  EXPECT_EQ(Step(form, "Esc"), 1);
}

TEST_F(FormFocus, MovesFromAStaticTextEndOnAField) {
  struct Case {
    const char* name;
    int16_t staticGroup;
    const char* key;
    int16_t current;
  } cases[] = {
      // Every other field shares the static text's group: Tab cannot leave it, so the
      // next field is taken.
      {"tab, one group", 0, "Tab", 1},
      {"shift+tab, one group", 0, "Shift+Tab", 2},
      // No field in the static text's group: Down and Up have nowhere to go.
      {"down, group alone", 9, "Down", 0},
      {"up, group alone", 9, "Up", 0},
      {"tab, group alone", 9, "Tab", 1},
  };
  for (const Case& c : cases) {
    Begin();
    Static(c.staticGroup, 1, "Note");
    Text(0, 3, "one");
    Text(0, 4, "two");
    Run();
    EXPECT_EQ(Step(form, c.key), -1) << c.name;
    EXPECT_EQ(form.currentField, c.current) << c.name;
  }
}

TEST_F(FormFocus, ClickOnAChoiceArrowOpensThatFieldsList) {
  Begin();
  Text(0, 1, "NO");
  FormSetChoices(form, ";UK;NO;");
  Text(1, 3, "C");
  FormSetChoices(form, ";A;B;C;");
  Run();
  // The arrow stands one column right of the closing bracket; the list starts on its first row.
  const std::string arrow = Click(12 + 8 + 2, 1);
  Keys({arrow, "Enter"});
  int16_t result = -1;
  FormStep(form, result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(form.fields[0].text, "UK");
  EXPECT_EQ(form.changed, 1);
  EXPECT_EQ(Step(form, "Tab"), -1);
  EXPECT_EQ(form.currentField, 1);
  // From the second field, the first one's arrow opens the first one's list.
  Keys({arrow, "Down", "Enter"});
  FormStep(form, result);
  EXPECT_EQ(form.currentField, 0);
  EXPECT_EQ(form.fields[0].text, "NO");
  EXPECT_EQ(form.fields[1].text, "C");
  EXPECT_EQ(Step(form, "Enter"), 0);
}

TEST_F(FormFocus, LabelPositionCountsForAFieldWithoutLabel) {
  Begin();
  form.window.innerWidth = 0;
  FormAddField(form, kFieldCheck, 0, 2, 1, 1, 0, CheckText(false), kNoLabel, 6);
  EXPECT_EQ(form.fields[0].endColumn, 7);  // x + position - 1, past the glyph's x + 2
  EXPECT_EQ(form.window.innerWidth, 8);
}

TEST_F(FormFocus, MessageBoxUsesTheMessageColour) {
  gColours[kRoleMessage] = 0x4F;
  gColours[kRoleWindow] = 0x1E;
  Keys({DumpLine("box.txt"), "Enter"});
  MessageBox("Plain words", 0, kButtonsOk);
  const std::string dump = ReadHost("box.txt");
  const std::vector<std::string> rows = DumpRows("box.txt");
  int row = 0;
  size_t column = 0;
  for (int r = 1; r <= 25 && row == 0 && r < static_cast<int>(rows.size()); ++r) {
    const size_t at = rows[r].find("Plain words");
    if (at == std::string::npos) continue;
    row = r;
    // Cells before it, the frame's UTF-8 sequences counted once each.
    for (size_t i = 0; i < at; ++i) column += (static_cast<uint8_t>(rows[r][i]) & 0xC0) != 0x80;
  }
  ASSERT_GT(row, 0);
  // Attribute rows follow the "# attributes" line, two hexadecimal digits per cell.
  const size_t at = dump.find("# attributes\n");
  ASSERT_NE(at, std::string::npos);
  size_t line = at + 13;
  for (int r = 1; r < row; ++r) line = dump.find('\n', line) + 1;
  EXPECT_EQ(dump.substr(line + 2 * column, 2), "4F");
}

}  // namespace
}  // namespace zk::test
