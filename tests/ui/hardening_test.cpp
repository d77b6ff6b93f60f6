// The toolkit against what outside testing found: answer letters in either case, hot
// positions as stored.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "tests/support/layer.h"
#include "tests/ui/form_harness.h"
#include "ui/msgbox.h"

namespace zk::test {
namespace {

class LetterCase : public HeadlessForm {};

TEST_F(LetterCase, AYesOrNoLetterOfEitherCaseAnswersTheBox) {
  struct Row {
    const char* yes;
    int hotYes;
    const char* no;
    int hotNo;
    const char* key;
    int16_t answer;
  } rows[] = {
      {"Yes", 3, "No", 1, "text s", 'S'},  // a lower-case letter of the message
      {"Yes", 3, "No", 1, "text S", 'S'},
      {"oui", 1, "non", 1, "text O", 'O'},
      {"oui", 1, "non", 1, "text n", 'N'},
      {"Ja", 1, "Nei", 1, "text x", kEsc},  // not a letter of the box: Esc follows
  };
  for (const Row& r : rows) {
    auto texts = CommonTexts();
    texts[0] = {r.hotNo, r.no};
    texts[1] = {r.hotYes, r.yes};
    internal::SetMessageBlockForTest(0, MessageFile(texts));
    internal::DeriveLocale();
    // Esc only where the letter must not answer, so no key is left over for the next row.
    if (r.answer == kEsc) Keys({r.key, "Esc"});
    else Keys({r.key});
    EXPECT_EQ(MessageBox("Question", 0, kButtonsYesNo), r.answer) << r.yes << " " << r.key;
  }
}

TEST_F(LetterCase, MessageHotKeyGivesTheStoredPositionEvenPastTheText) {
  internal::SetMessageBlockForTest(1, MessageFile({{9, "abc"}, {3, "abc"}, {0, "abc"}}));
  EXPECT_EQ(MessageHotKey(1), 9);
  EXPECT_EQ(MessageHotKey(2), 3);
  EXPECT_EQ(MessageHotKey(3), 0);
}

}  // namespace
}  // namespace zk::test
