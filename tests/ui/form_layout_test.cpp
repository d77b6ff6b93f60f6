// Form layout arithmetic: dot-filled labels, date and time hints, equal right edges.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "base/messages_internal.h"
#include "support/messages.h"
#include "ui/form.h"
#include "ui/form_internal.h"

namespace {

using zk::test::MessageFile;

// Adds fields to a form and checks the columns FormAddField works out, with no drawing or key
// input involved. SetUp installs two message blocks and derives the locale before it sets up the
// shared form, because labels and hints are built from those messages. A negative label number
// counts from 1 in block 0 and a positive one in block 1, so -42 is common[41], "Language". The
// last test feeds text straight to the number reader and needs neither form nor messages.
class FormLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    zk::base::internal::MessagesResetForTest();
    std::vector<std::pair<int, std::string>> common(60, {0, ""});
    common[0] = {1, "No"};
    common[1] = {1, "Yes"};
    common[2] = {0, "JJMMDDTTMM046058012"};  // day.month.year, "." and ":"
    common[41] = {1, "Language"};
    common[42] = {1, "Sound"};
    common[43] = {6, "Many rows (43 or 50)"};
    common[44] = {1, "Mouse"};
    zk::base::internal::SetMessageBlockForTest(0, MessageFile(common));
    zk::base::internal::SetMessageBlockForTest(1, MessageFile({{2, "Date"}, {0, "Start time"}}));
    // Must follow block 0, whose entry 2 holds the hint letters, the two separators and the date
    // order.
    zk::base::internal::DeriveLocale();
    // Width 30 gives an inner width of 28 and height 3 a body of 3 rows; fields that need more
    // enlarge them.
    zk::ui::FormInit(form, 10, 5, 30, 3, nullptr, 0, "");
  }
  void TearDown() override { zk::base::internal::MessagesResetForTest(); }
  zk::ui::Form form;
};

TEST_F(FormLayout, LabelLeftOfFieldIsDotFilledUpToIt) {
  // Offset -23 starts the label at column 25 - 23 = 2, so 8 letters and 15 dots fill columns 2 to
  // 24, right up to the bracket.
  zk::ui::FormAddField(form, zk::ui::kFieldText, 0, 25, 2, 2, 5, "UK", -42, -23);
  const zk::ui::FormField& f = form.fields[0];
  EXPECT_EQ(f.label.text, "Language...............");
  EXPECT_EQ(f.label.hotKey, 'L');
  EXPECT_EQ(f.label.hotChar, 'L');
  EXPECT_EQ(f.endColumn, 28);  // "[", 2 characters, "]" from column 25
  EXPECT_EQ(form.groups[0].rightEdge, 28);
  EXPECT_EQ(form.groups[0].currentField, 0);
  EXPECT_EQ(form.window.innerWidth, 29);
  EXPECT_EQ(form.window.bodyHeight, 3);  // the initial height is larger than row 2
}

TEST_F(FormLayout, GroupFieldsShareTheWidestEndColumn) {
  // Labels right of the boxes: 5, 20 and 5 characters from column 2 + 5.
  zk::ui::FormAddField(form, zk::ui::kFieldCheck, 2, 2, 6, 1, 0, "X", -43, 5);
  // The 999 pair keeps the column of the field before and takes the next row, so the boxes stand
  // at column 2 on rows 6, 7 and 8.
  zk::ui::FormAddField(form, zk::ui::kFieldCheck, 2, 999, 999, 1, 0, " ", -44, 5);
  zk::ui::FormAddField(form, zk::ui::kFieldCheck, 2, 999, 999, 1, 0, " ", -45, 5);
  EXPECT_EQ(form.fields[1].x, 2);
  EXPECT_EQ(form.fields[2].y, 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(form.fields[i].endColumn, 26) << i;  // 2 + 5 + 20 - 1
  EXPECT_EQ(form.fields[1].label.hotKey, 'R');
  // The fields need only 26 + 1 = 27, so the initial 28 stays, whereas row 8 does push the body
  // past its initial 3 rows.
  EXPECT_EQ(form.window.innerWidth, 28);
  EXPECT_EQ(form.window.bodyHeight, 8);
}

TEST_F(FormLayout, DateAndTimeHintsStartTwelveColumnsRightOfTheField) {
  zk::ui::FormAddField(form, zk::ui::kFieldDate, 0, 22, 2, 0, 0, "921221", 1, -20);
  // A group of its own keeps the shorter time field from sharing the date field's end column.
  zk::ui::FormAddField(form, zk::ui::kFieldTime, 1, 22, 3, 0, 0, "235900", 2, 0);
  const zk::ui::FieldLabel& d = form.fields[0].label;
  // 20 columns of label, 12 blank ones over the field and 10 of hint make 42.
  ASSERT_EQ(d.text.size(), 42u);
  EXPECT_EQ(d.text.substr(0, 20), "Date................");
  EXPECT_EQ(d.text.substr(20, 12), std::string(12, ' '));
  EXPECT_EQ(d.text.substr(32), "(DD.MM.JJ)");
  EXPECT_EQ(form.fields[0].endColumn, 22 - 20 + 42 - 1);
  const zk::ui::FieldLabel& t = form.fields[1].label;
  // Offset 0 puts the label on the field's own column; its 10 characters are padded to 12 before
  // the 7 of the hint, 19 in all.
  EXPECT_EQ(t.text, "Start time  (TT:MM)");
  EXPECT_EQ(form.fields[1].endColumn, 22 + 19 - 1);
}

TEST_F(FormLayout, HintFollowsTheDateOrder) {
  // The digits name the parts from left to right, 0 for day, 1 for month and 2 for year, so 210
  // reads year, month, day.
  zk::base::gLocale.dateOrder = 210;
  zk::base::gLocale.dateSeparator = '-';
  EXPECT_EQ(zk::ui::form_internal::DateTimeHint(false), "(JJ-MM-DD)");
  zk::base::gLocale.dateOrder = 102;
  EXPECT_EQ(zk::ui::form_internal::DateTimeHint(false), "(MM-DD-JJ)");
}

// Without a label the end column depends on the field alone, here from column 2. Brackets add two
// columns, so a text of width 8 ends at 2 + 10 - 1 = 11, while static and list-row texts end at 2
// plus their length, 7 for "Hello".
TEST_F(FormLayout, OwnWidthsByKind) {
  struct Case {
    int16_t kind, width;
    const char* text;
    int16_t end;
  } cases[] = {
      {zk::ui::kFieldStatic, 0, "Hello", 7}, {zk::ui::kFieldCheck, 1, " ", 4},
      {zk::ui::kFieldRadio, 1, " ", 4},      {zk::ui::kFieldText, 8, "", 11},
      {zk::ui::kFieldListRow, 0, "NO", 4},   {zk::ui::kFieldText, 72, "", 75},
  };
  for (const Case& c : cases) {
    // A new form each round, because a right edge or window width left by a wide case would hide
    // the result of a narrower one.
    zk::ui::Form f;
    zk::ui::FormInit(f, 1, 1, 0, 0, nullptr, 0, "");
    zk::ui::FormAddField(f, c.kind, zk::ui::kTabStopGroup, 2, 1, c.width, 0, c.text,
                         zk::ui::kNoLabel, 0);
    EXPECT_EQ(f.fields[0].endColumn, c.end) << "kind " << c.kind;
    EXPECT_EQ(f.window.innerWidth, c.end + 1) << "kind " << c.kind;
  }
}

TEST_F(FormLayout, LimitsOfFieldsTextsAndGroups) {
  for (int i = 0; i < zk::ui::kFormFields + 6; ++i) {
    zk::ui::FormAddField(form, zk::ui::kFieldText, 1, 2, static_cast<int16_t>(i + 1), 4, 0,
                         std::string(100, 'a'), zk::ui::kNoLabel, 0);
  }
  EXPECT_EQ(form.lastField, zk::ui::kFormFields - 1);
  // Field i sits on row i + 1, so this row shows that the six surplus calls did not overwrite the
  // last entry.
  EXPECT_EQ(form.fields[zk::ui::kFormFields - 1].y, zk::ui::kFormFields);
  EXPECT_EQ(form.fields[0].text.size(), 79u);  // a full DOS path

  zk::ui::Form g;
  zk::ui::FormInit(g, 1, 1, 0, 0, nullptr, 0, "");
  zk::ui::FormAddField(g, zk::ui::kFieldRadio, 40, 2, 1, 1, 0, " ", zk::ui::kNoLabel, 0);
  EXPECT_EQ(g.fields[0].group, 10);  // a wild group number stays inside the table
}

TEST_F(FormLayout, SelectedRadioButtonBecomesItsGroupsCurrentField) {
  const std::string on(1, static_cast<char>(zk::ui::kRadioMark));
  zk::ui::FormAddField(form, zk::ui::kFieldRadio, 3, 2, 1, 1, 0, " ", zk::ui::kNoLabel, 0);
  zk::ui::FormAddField(form, zk::ui::kFieldRadio, 3, 2, 2, 1, 0, on, zk::ui::kNoLabel, 0);
  zk::ui::FormAddField(form, zk::ui::kFieldRadio, 3, 2, 3, 1, 0, " ", zk::ui::kNoLabel, 0);
  // The index counts from 0 and the group value below from 1, so the second button gives 1 here
  // and 2 there.
  EXPECT_EQ(form.groups[3].currentField, 1);
  zk::ui::form_internal::ComputeGroupValues(form);
  EXPECT_EQ(form.groups[3].value, 2);
}

// Blanks around the digits are accepted, but blank text or a stray letter fails. The eleven-digit
// case does not fit int32_t and comes back as 1000000 instead of overflowing.
TEST(FormNumbers, RangedTextReadsAsWholeNumber) {
  struct Case {
    const char* text;
    bool ok;
    int32_t n;
  } cases[] = {
      {"12", true, 12}, {"  7", true, 7}, {" 8 ", true, 8},
      {"", false, 0},   {"  ", false, 0}, {"1a", false, 0},
      {"x", false, 0},  {"-5", true, -5}, {"99999999999", true, 1000000},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the 0 expected after a failure proves the function wrote it.
    int32_t n = -1;
    EXPECT_EQ(zk::ui::form_internal::ReadWholeNumber(c.text, n), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(n, c.n) << '"' << c.text << '"';
  }
}

}  // namespace
