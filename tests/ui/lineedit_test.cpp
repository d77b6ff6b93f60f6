// The line editor's keys: a table of starting text, cursor, keys and what they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keyboard.h"
#include "tests/ui/form_harness.h"
#include "ui/lineedit.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Runs the line editor on queued keys and compares the text, the cursor and the key that ended the
// edit. Edit queues the keys first, since LineEdit reads them until one ends it, then puts the
// starting text in the global gEditBuffer, which the editor changes in place. The cursor counts
// columns from 1 and is updated through the argument. Insert mode is shared state as well and
// outlasts an edit, so the typing test sets it before relying on it.
class LineEditKeys : public HeadlessForm {
 protected:
  struct Outcome {
    std::string text;
    int16_t cursor;
    int16_t lastKey;
  };
  Outcome Edit(const std::string& text, int16_t cursor, const std::vector<std::string>& keys,
               int16_t width = 10, int16_t tab = 0, int16_t flags = 0) {
    for (const std::string& k : keys) {
      con::internal::EndScriptWithExit(true);
      EXPECT_TRUE(con::internal::AppendScriptLine(k)) << k;
    }
    gEditBuffer = text;
    // Column 11, row 5; 0x70 is the colour during the edit and 0x17 the one left afterwards. No
    // text length is given, so the width limits the text too.
    LineEdit(11, 5, width, cursor, 0x70, 0x17, tab, flags);
    // Copied out because the next call overwrites both the buffer and the last key.
    return {gEditBuffer, cursor, gKeyboard.lastKey};
  }
};

// A key with nothing left to do in the field, such as Left at column 1 or Del after the text, ends
// the edit and is reported to the caller. Those rows therefore queue no Enter.
TEST_F(LineEditKeys, MovingDeletingAndEnding) {
  struct Case {
    const char* name;
    const char* text;
    int16_t cursor;
    // In the padding row, two Rights take the cursor from column 2 to 4 in "ab"; x lands there
    // behind a blank, which gives "ab x" and cursor 5.
    std::vector<std::string> keys;
    const char* text2;
    // Held within the width: the last row starts at column 7 and comes back as 5.
    int16_t cursor2;
    int16_t lastKey;
  } cases[] = {
      {"left at column 1 ends", "abc", 1, {"Left"}, "abc", 1, kLeft},
      {"left moves", "abc", 3, {"Left", "Enter"}, "abc", 2, kEnter},
      {"right past the end pads",
       "ab",
       2,
       {"Right", "Right", "text x", "Enter"},
       "ab x",
       5,
       kEnter},
      {"right stops at the width", "abc", 4, {"Right", "Right", "Esc"}, "abc", 5, kEsc},
      {"home", "abc", 3, {"Home", "text x", "Ctrl+Enter"}, "xbc", 2, kCtrlEnter},
      {"end after the text", "ab   ", 1, {"End", "Enter"}, "ab", 3, kEnter},
      {"end on a full field", "abcde", 1, {"End", "Enter"}, "abcde", 5, kEnter},
      {"del under the cursor", "abc", 2, {"Del", "Enter"}, "ac", 2, kEnter},
      {"del after the text ends", "abc", 4, {"Del"}, "abc", 4, kDel},
      {"backspace", "abc", 3, {"Backspace", "Enter"}, "ac", 2, kEnter},
      {"backspace at column 1 ends", "abc", 1, {"Backspace"}, "abc", 1, kBackspace},
      {"ctrl+left to the word start", "ab cd", 5, {"Ctrl+Left", "Enter"}, "ab cd", 4, kEnter},
      {"ctrl+left at column 1 ends", "ab", 1, {"Ctrl+Left"}, "ab", 1, kCtrlLeft},
      {"ctrl+left onto a leading blank ends", " ab", 2, {"Ctrl+Left"}, " ab", 1, kCtrlLeft},
      {"ctrl+right to the next word", "ab cd", 1, {"Ctrl+Right", "Enter"}, "ab cd", 4, kEnter},
      {"ctrl+right past the last word ends", "ab cd", 4, {"Ctrl+Right"}, "ab cd", 5, kCtrlRight},
      {"tab without a width ends", "abc", 2, {"Tab"}, "abc", 2, kTab},
      {"shift+tab without a width ends", "abc", 2, {"Shift+Tab"}, "abc", 2, kShiftTab},
      {"function key ends", "abc", 2, {"F5"}, "abc", 2, kF5},
      {"trailing blanks are removed", "abc   ", 7, {"Enter"}, "abc", 5, kEnter},
  };
  for (const Case& c : cases) {
    // Width 5 makes "abcde" a full field, where End stays on column 5 instead of moving to 6.
    const Outcome o = Edit(c.text, c.cursor, c.keys, 5);
    EXPECT_EQ(o.text, c.text2) << c.name;
    EXPECT_EQ(o.cursor, c.cursor2) << c.name;
    EXPECT_EQ(o.lastKey, c.lastKey) << c.name;
  }
}

TEST_F(LineEditKeys, TypingInInsertAndOverwriteMode) {
  gCommon.insertMode = false;
  // Overwriting from column 2 turns b and c into x and y and leaves d.
  EXPECT_EQ(Edit("abcd", 2, {"text xy", "Enter"}).text, "axyd");
  gCommon.insertMode = true;
  // Inserting pushes b, c and d to the right; the default width of 10 has room for all six
  // characters.
  EXPECT_EQ(Edit("abcd", 2, {"text xy", "Enter"}).text, "axybcd");
  // A full field keeps its width: the last character falls off.
  EXPECT_EQ(Edit("abcde", 1, {"text x", "Enter"}, 5).text, "xabcd");
  // Insert mode is on at this point, so Ins turns it off and x replaces a.
  EXPECT_EQ(Edit("abc", 1, {"Ins", "text x", "Enter"}).text, "xbc");
  EXPECT_FALSE(gCommon.insertMode);  // Ins changed the common setting
  // The character that passes the width stays on the last column and ends the edit.
  const Outcome o = Edit("", 1, {"text abcdef"}, 5);
  EXPECT_EQ(o.text, "abcde");
  EXPECT_EQ(o.cursor, 5);
  // The e fills column 5 and ends the edit at once, so the f is not taken in.
  EXPECT_EQ(o.lastKey, 'e');
}

TEST_F(LineEditKeys, TabStopsWithATabWidth) {
  // Stops lie at columns 4, 8 and so on, so Tab from column 1 leaves three blanks before the x.
  EXPECT_EQ(Edit("", 1, {"Tab", "text x", "Enter"}, 20, 4).text, "   x");
  const Outcome o = Edit("abcdefgh", 7, {"Shift+Tab", "Enter"}, 20, 4);
  EXPECT_EQ(o.cursor, 4);
  // The cursor goes 1, 4, 8 and then 10, because the next stop, 12, lies beyond the width.
  EXPECT_EQ(Edit("", 1, {"Tab", "Tab", "Tab", "Enter"}, 10, 4).cursor, 10);  // not past the width
  // No stop lies before 4, so the first Shift+Tab goes from column 3 to 1 and the second leaves it
  // there.
  EXPECT_EQ(Edit("ab", 3, {"Shift+Tab", "Shift+Tab", "Enter"}, 10, 4).cursor, 1);
}

TEST_F(LineEditKeys, FlagsDigitsUpperHiddenBrackets) {
  // Characters other than digits are dropped without ending the edit.
  EXPECT_EQ(Edit("", 1, {"text 1a2-3", "Enter"}, 10, 0, kFieldDigits).text, "123");
  // Only the first character is compared, because the bytes of the second depend on the character
  // set.
  EXPECT_EQ(Edit("", 1, {"text nö", "Enter"}, 10, 0, kFieldUpper).text.substr(0, 1), "N");
  // The brackets stand outside the 8 columns, at 11 - 1 = 10 and 11 + 8 = 19, with six stars and
  // two blanks between them. The buffer keeps the real letters.
  Edit("", 1, {"text secret", "Enter"}, 8, 0, kFieldHidden | kFieldBrackets);
  EXPECT_EQ(gEditBuffer, "secret");
  EXPECT_EQ(Row(5, 10, 19), "[******  ]");
  EXPECT_EQ(Attr(11, 5), 0x17);  // drawn in the normal colour once the edit ended
}

TEST_F(LineEditKeys, CtrlF1TypesTheCharacterChosenInTheTable) {
  // The first Enter picks the character in the table and is used up there; the second ends the
  // edit. The choice is typed at column 3 like a key.
  const Outcome o = Edit("ab", 3, {"Ctrl+F1", "Ctrl+PgUp", "Down", "Right", "Enter", "Enter"});
  EXPECT_EQ(o.text, "abA");
  EXPECT_EQ(o.lastKey, kEnter);
  // Leaving the table with Esc gives key 0, which ends the edit.
  EXPECT_EQ(Edit("ab", 3, {"Ctrl+F1", "Esc"}).lastKey, 0);
}

}  // namespace
}  // namespace zk::test
