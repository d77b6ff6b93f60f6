// Message boxes: the four button sets, the answer keys, the quit question and the layout.
#include <gtest/gtest.h>

#include <string>

#include "base/keyboard.h"
#include "tests/ui/form_harness.h"
#include "ui/msgbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Ask queues the whole key script before it opens the box, because MessageBox hands back a result
// only once an answer key has come. Its number comes before the text, the reverse of MessageBox's
// own order.
class MessageBoxes : public HeadlessForm {
 protected:
  int16_t Ask(int16_t set, std::initializer_list<std::string> keys, int16_t number = 0,
              const std::string& text = "Question") {
    Keys(keys);
    return MessageBox(text, number, set);
  }
};

TEST_F(MessageBoxes, AnswersAreTheKeysOfTheSet) {
  // Keys outside the set are passed over until one that belongs to it arrives: Enter, then Y under
  // yes/no gives 'Y', and q, then Esc gives kEsc. A lower-case y comes back as the capital.
  struct Case {
    int16_t set;
    // The list is only a view of its strings. Brace initialisation keeps them alive as long as
    // cases itself, so loop by reference and don't keep a copy of a Case beyond this test.
    std::initializer_list<std::string> keys;
    int16_t answer;
  } cases[] = {
      {kButtonsYesNo, {"text y"}, 'Y'},         {kButtonsYesNo, {"text n"}, 'N'},
      {kButtonsYesNo, {"text q", "Esc"}, kEsc}, {kButtonsYesNo, {"Enter", "text Y"}, 'Y'},
      {kButtonsOkCancel, {"Enter"}, kEnter},    {kButtonsOkCancel, {"Esc"}, kEsc},
      {kButtonsOk, {"Esc", "Enter"}, kEnter},   {kButtonsCancel, {"Enter", "Esc"}, kEsc},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ask(c.set, c.keys), c.answer) << "set " << c.set << " first key " << *c.keys.begin();
  }
}

TEST_F(MessageBoxes, LettersComeFromTheMessages) {
  auto texts = CommonTexts();
  texts[0] = {1, "Nei"};
  texts[1] = {1, "Ja"};
  // The changed block must be in place before DeriveLocale runs. With "Ja" as the yes text, y is
  // no longer an answer and the script goes on to j.
  internal::SetMessageBlockForTest(0, MessageFile(texts));
  internal::DeriveLocale();
  EXPECT_EQ(Ask(kButtonsYesNo, {"text y", "text j"}), 'J');
}

TEST_F(MessageBoxes, QuitQuestionNamesTheProgramWithoutABeep) {
  const int beeps = con::BeepCount();
  // The dump stands before Esc in the script so that it catches the box while it is still open.
  Keys({DumpLine("quit.txt").c_str(), "Esc"});
  EXPECT_EQ(MessageBox("", kQuitQuestion, kButtonsOkCancel), kEsc);
  EXPECT_EQ(con::BeepCount(), beeps);
  bool found = false;
  for (const std::string& row : DumpRows("quit.txt"))
    found |= row.find("Exit ZKtest?") != std::string::npos;
  EXPECT_TRUE(found);
  // The count from before the quit question still holds here, so a plain message adding exactly
  // one beep shows that the check above is not passing merely because beeps go uncounted.
  Ask(kButtonsOk, {"Enter"});
  EXPECT_EQ(con::BeepCount(), beeps + 1);
}

TEST_F(MessageBoxes, ExtraLineStandsAboveTheMessageAndTheScreenComesBack) {
  WriteAt(1, 12, "underneath", 7);
  Keys({DumpLine("box.txt").c_str(), "Enter"});
  MessageBox("Extra line", -33, kButtonsOk);
  EXPECT_EQ(Row(12, 1, 10), "underneath");
  const std::vector<std::string> rows = DumpRows("box.txt");
  // The loop below reads rows[1] to rows[25], so it needs at least 26 entries.
  ASSERT_GT(rows.size(), 25u);
  int extra = 0, message = 0;
  for (int r = 1; r <= 25; ++r) {
    if (rows[r].find("Extra line") != std::string::npos) extra = r;
    if (rows[r].find("Save the changes?") != std::string::npos) message = r;
  }
  // Zero means the line was not found. Without this check, a missing extra line and a message on
  // row 2 would satisfy the next one.
  EXPECT_GT(extra, 0);
  EXPECT_EQ(message, extra + 2);  // rows 2 and 4 of a five-row body

  Keys({DumpLine("memory.txt").c_str(), "Enter"});
  OutOfMemoryBox();
  bool found = false;
  for (const std::string& row : DumpRows("memory.txt"))
    found |= row.find("Not enough memory") != std::string::npos;
  EXPECT_TRUE(found);
}

// The demo shows the four sets and the quit question in turn, then the keys that ended them.
class MessageBoxesRun : public DemoProgram {};

// Seven keys follow the menu choice but only five codes are shown: the first Enter and F7 end no
// box. The rest give 27 13 27, then 89 for Y or 78 for N, then 13.
TEST_F(MessageBoxesRun, EachSetEndsOnItsOwnKeys) {
  struct Case {
    const char* yesOrNo;
    const char* keys;
  } cases[] = {{"text y", "Keys 27 13 27 89 13"}, {"text n", "Keys 27 13 27 78 13"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Play({"Alt+D", "text x", "Enter", "Esc", "Enter", "Esc", "F7", c.yesOrNo, "Enter"}),
              124);
    EXPECT_TRUE(OnScreen(c.keys)) << c.yesOrNo;
  }
}

}  // namespace
}  // namespace zk::test
