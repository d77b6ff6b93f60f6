// Forms past the old limits: 79-character paths scrolling inside narrow fields, more than
// 24 fields, and forms taller than the screen that scroll to the field in use.
#include <gtest/gtest.h>

#include <string>

#include "base/keyboard.h"
#include "tests/support/layer.h"
#include "tests/ui/form_harness.h"
#include "ui/form.h"
#include "ui/form_internal.h"
#include "ui/lineedit.h"

namespace zk::test {
namespace {

class FormScroll : public HeadlessForm {
 protected:
  Form form_;
};

std::string Path(size_t length) {
  std::string p = "C:\\";
  for (int i = 0; p.size() < length; ++i) p += static_cast<char>('A' + i % 26);
  return p.substr(0, length);
}

// The line editor on a text longer than its columns: what it holds, where it ends, what
// the columns show at the end.
TEST_F(FormScroll, LongTextScrollsInsideItsColumns) {
  const std::string p20 = Path(20), p30 = Path(30);
  struct Row_ {
    const char* what;
    std::string start;
    int16_t cursor, width, length;
    std::vector<std::string> keys;
    std::string text;
    int16_t endCursor, endOffset;
    std::string shown;  // the 10 columns at the end
  };
  const std::vector<Row_> rows = {
      {"End shows the tail", p20, 1, 10, 30, {"End", "Enter"}, p20, 21, 11, p20.substr(11) + " "},
      {"Home shows the head", p20, 15, 10, 30, {"Home", "Enter"}, p20, 1, 0, p20.substr(0, 10)},
      {"typing fills the length", "", 1, 10, 30, {"text " + p30}, p30, 30, 20, p30.substr(20)},
      {"without a length the width",
       "",
       1,
       10,
       10,
       {"text " + p30},
       p30.substr(0, 10),
       10,
       0,
       p30.substr(0, 10)},
      {"Right past the width",
       p20,
       9,
       10,
       30,
       {"Right", "Right", "Right", "Enter"},
       p20,
       12,
       2,
       p20.substr(2, 10)},
  };
  for (const Row_& r : rows) {
    SetUp();
    con::internal::EndScriptWithExit(true);
    for (const std::string& k : r.keys) ASSERT_TRUE(con::internal::AppendScriptLine(k)) << k;
    gEditBuffer = r.start;
    int16_t cursor = r.cursor, offset = 0;
    LineEdit(5, 5, r.width, r.length, cursor, offset, 0x70, 0x07, 0, 0);
    EXPECT_EQ(gEditBuffer, r.text) << r.what;
    EXPECT_EQ(cursor, r.endCursor) << r.what;
    EXPECT_EQ(offset, r.endOffset) << r.what;
    EXPECT_EQ(Row(5, 5, 14), r.shown) << r.what;
  }
}

TEST_F(FormScroll, PathFieldKeepsAll79CharactersAndShowsItsHeadWhenLeft) {
  const std::string p79 = Path(79), p70 = Path(70);
  FormInit(form_, 10, 4, 50, 4, nullptr, 0, "");
  FormAddField(form_, kFieldText, 0, 12, 1, 20, kFieldUpper, p70, kNoLabel, 0);
  FormSetLength(form_, 200);  // no more than a path
  FormAddField(form_, kFieldText, 1, 12, 2, 10, 0, "", kNoLabel, 0);
  WindowAddOkCancel(form_.window, -22);
  FormDraw(form_);
  EXPECT_EQ(form_.fields[0].length, 79);
  EXPECT_EQ(Row(5, 22, 43), "[" + p70.substr(0, 20) + "]");
  Keys({"End", "Backspace", "text z", "Tab"});
  int16_t result = -1;
  FormStep(form_, result);
  EXPECT_EQ(form_.fields[0].text, p70.substr(0, 69) + "Z");
  EXPECT_EQ(form_.currentField, 1);
  EXPECT_EQ(Row(5, 22, 43), "[" + p70.substr(0, 20) + "]");
  EXPECT_EQ(form_.changed, 1);
  Keys({"Shift+Tab"});
  FormStep(form_, result);
  Keys({"End", "text 123456789", "Tab"});  // the ninth character would be the 80th
  FormStep(form_, result);
  EXPECT_EQ(form_.fields[0].text, p70.substr(0, 69) + "Z123456789");
  EXPECT_EQ(form_.fields[0].text.size(), 79u);
  FormAddField(form_, kFieldText, 2, 12, 3, 10, 0, p79, kNoLabel, 0);
  EXPECT_EQ(form_.fields[2].text, p79);  // a whole path stays whole
}

// Twenty-six text fields on rows 1 to 26 of a 25-row screen: the window stays between the
// menu bar and the message row and scrolls to the field in use.
TEST_F(FormScroll, TallFormScrollsToTheFieldInUse) {
  FormInit(form_, kCentred, kCentred, 40, 0, nullptr, 0, "");
  for (int i = 1; i <= 26; ++i) {
    const std::string name = (i < 10 ? "F0" : "F") + std::to_string(i);
    FormAddField(form_, kFieldText, 0, 5, static_cast<int16_t>(i), 8, 0, name, kNoLabel, 0);
  }
  WindowAddOkCancel(form_.window, -22);
  FormDraw(form_);
  const Window& w = form_.window;
  EXPECT_GE(w.y, 2);
  EXPECT_LE(w.y + w.bodyHeight + gScreen.footHeight, gScreen.rows - 2);
  auto onScreen = [&](const std::string& text) {
    for (int r = 1; r <= gScreen.rows; ++r)
      if (Row(r).find(text) != std::string::npos) return r;
    return 0;
  };
  EXPECT_EQ(onScreen("F01"), w.y + 1);
  EXPECT_EQ(onScreen("F26"), 0);
  int16_t result = -1;
  Keys({"PgDn"});
  FormStep(form_, result);  // to the group's last field
  EXPECT_EQ(form_.currentField, 25);
  Keys({"End", "text X", "Enter"});
  FormStep(form_, result);  // served: scrolled into view first
  EXPECT_EQ(result, 0);
  EXPECT_EQ(form_.fields[25].text, "F26X");
  EXPECT_EQ(onScreen("F26X"), w.y + w.bodyHeight);
  EXPECT_EQ(onScreen("F01"), 0);
  EXPECT_EQ(Char(w.x + w.innerWidth + 1, w.y + 1), 24);  // rows lie above
  Keys({"PgUp", "Esc"});
  FormStep(form_, result);
  FormStep(form_, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(onScreen("F01"), w.y + 1);
}

// The editor's sort dialog: a radio button per record field (24 and more) and two more.
TEST_F(FormScroll, MoreThanTwentyFourFieldsAllCount) {
  const std::string on(1, static_cast<char>(kRadioMark));
  FormInit(form_, kCentred, kCentred, 0, 0, nullptr, 0, "");
  for (int i = 0; i < 30; ++i) {
    FormAddField(form_, kFieldRadio, 0, 2, static_cast<int16_t>(i + 2), 1, 0, i == 0 ? on : " ",
                 kNoLabel, 0);
  }
  FormAddField(form_, kFieldRadio, 1, 30, 2, 1, 0, on, kNoLabel, 0);
  FormAddField(form_, kFieldRadio, 1, 30, 3, 1, 0, " ", kNoLabel, 0);
  WindowAddOkCancel(form_.window, -22);
  FormDraw(form_);
  EXPECT_EQ(form_.lastField, 31);
  int16_t result = -1;
  for (const char* key : {"End", "Tab", "Down"}) {
    Keys({key});
    FormStep(form_, result);
  }
  Keys({"Enter"});
  FormStep(form_, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(form_.groups[0].value, 30);
  EXPECT_EQ(form_.groups[1].value, 2);
}

}  // namespace
}  // namespace zk::test
