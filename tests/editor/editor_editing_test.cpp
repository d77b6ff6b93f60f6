// The line editor, word wrap, joins and splits, checked through the saved file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::Beeps;
using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

// A settings record of the defaults with the given right margin and auto-indent.
std::string SettingsFile(int margin, bool autoIndent) {
  // Bytes that are not set below stay zero.
  std::string r(1024, '\0');
  const uint16_t colours[10] = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
  for (int i = 0; i < 10; ++i) {
    // The 16-bit values are stored low byte first by hand, so the record is the same whatever the
    // byte order of the host.
    r[i * 2] = static_cast<char>(colours[i] & 0xFF);
    r[i * 2 + 1] = static_cast<char>(colours[i] >> 8);
  }
  r[20] = static_cast<char>(margin & 0xFF);
  r[21] = static_cast<char>(margin >> 8);
  r[22] = autoIndent ? 1 : 0;
  r[23] = 1;
  // The first byte, 4, is the length of the text after it. Five bytes replace five, so the later
  // offsets do not move.
  r.replace(24, 5, std::string("\x04LPT1", 5));
  const int16_t keys[11] = {316, 319, 318, 550, 349, -339, -16, -338, 320, 345, 322};
  for (int i = 0; i < 11; ++i) {
    // Entries are five bytes apart: the key code sits in bytes 2 and 3, and byte 4 is 1 for the
    // first two entries. A negative code is stored in two's complement, so -339 becomes the bytes
    // AD FE.
    int at = 343 + i * 5;
    r[at + 2] = static_cast<char>(keys[i] & 0xFF);
    r[at + 3] = static_cast<char>((keys[i] >> 8) & 0xFF);
    r[at + 4] = i < 2 ? 1 : 0;
  }
  return r;
}

// One row of the table; margin and autoIndent reach the editor through the settings file, the rest
// through the document and the keys.
struct EditCase {
  const char* what;
  int margin;
  bool autoIndent;
  std::string before;
  std::string keys;  // F2 and Alt+X follow
  std::string after;
};

// In the first row the line has 18 characters and the typed blank and dddd make 23, past the
// margin of 20, so dddd moves down behind four blanks of indentation. In the Del row, aaaa bbbb
// cccc dddd is 19 characters and fits, while eeee would make 24 and stays below. In the full-line
// Enter row, 10 blanks of new indentation and 245 letters make exactly 255, so nothing is lost.
TEST(EditorEditing, WrapJoinAndSplit) {
  const EditCase cases[] = {
      {"typing past the margin wraps with the indentation", 20, true, "    aaaa bbbb cccc\r\n",
       "End\ntext  dddd\n", "    aaaa bbbb cccc\r\n    dddd\r\n"},
      {"the wrapped word joins a short next line", 20, false, "aaaa bbbb cccc ddd\r\nzz\r\n",
       "End\nIns\ntext  eeee\n", "aaaa bbbb cccc ddd\r\neeee zz\r\n"},
      {"a full 255-character line pushes its last character out", 255, true,
       std::string(255, 'a') + "\r\n", "Ins\ntext b\n", "b" + std::string(254, 'a') + "\r\na\r\n"},
      {"Del at the end pulls whole words only", 20, false, "aaaa\r\nbbbb cccc dddd eeee\r\n",
       "End\nDel\n", "aaaa bbbb cccc dddd\r\neeee\r\n"},
      {"Del at the end removes an empty next line", 255, false, "one\r\n\r\ntwo\r\n", "End\nDel\n",
       "one\r\ntwo\r\n"},
      {"Backspace at column 1 joins without a gap", 255, false, "abc\r\ndef\r\n",
       "Down\nBackspace\n", "abcdef\r\n"},
      {"Backspace at column 1 of the first line does nothing", 255, false, "abc\r\n", "Backspace\n",
       "abc\r\n"},
      {"Enter splits and indents like the line", 255, true, "    abc def\r\n",
       "Ctrl+Right\nCtrl+Right\nEnter\n", "    abc \r\n    def\r\n"},
      {"Enter without auto-indent starts at column 1", 255, false, "    abc def\r\n",
       "Ctrl+Right\nCtrl+Right\nEnter\n", "    abc \r\ndef\r\n"},
      {"Enter on a full indented line keeps 255 characters", 255, true,
       std::string(10, ' ') + std::string(245, 'x') + "\r\n", "Ctrl+Right\nEnter\n",
       std::string(10, ' ') + "\r\n" + std::string(10, ' ') + std::string(245, 'x') + "\r\n"},
      {"Ctrl+E deletes to the end of the line", 255, false, "keep this gone\r\n",
       "Ctrl+Right\nCtrl+Right\nkey 5\n", "keep this\r\n"},
      {"Ctrl+Left at column 1 goes to the last word above", 255, false, "one two\r\nx\r\n",
       "Down\nCtrl+Left\nIns\ntext Z\n", "one Ztwo\r\nx\r\n"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each row keeps settings and stored state from reaching the next one.
    TempTree tree;
    tree.Mkdir("WORK");
    // This has to be written before the run starts, because the keys never set the margin or
    // auto-indent.
    tree.Write("WORK/ZKE30.CNF", SettingsFile(c.margin, c.autoIndent));
    tree.Write("DOC.TXT", c.before);
    RunResult r = RunEditor(tree, c.keys + "F2\nAlt+X\n", {"DOC.TXT"});
    // Exit code 0 shows that Alt+X really ended the editor; a script that runs out first gives
    // 124.
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("DOC.TXT"), c.after);
  }
}

TEST(EditorEditing, TabStopsAndTheHorizontalScroll) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOC.TXT", "x\r\n");
  // Tab width 8 (the common default): from column 1 the target is column 8.
  RunResult r = RunEditor(tree, "Ins\nTab\ntext y\nF2\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Seven blanks fill columns 1 to 7, y lands in column 8, and x is pushed to 9 because Ins was
  // pressed first.
  EXPECT_EQ(tree.Read("DOC.TXT"), "       yx\r\n");
  // A line wider than the window scrolls by the view width when the cursor passes it.
  tree.Write("DOC.TXT", std::string(100, 'a') + "B\r\n");
  r = RunEditor(tree, "End\n", {"DOC.TXT"});
  EXPECT_NE(r.screen.Row(3).find("aaaB"), std::string::npos) << r.screen.Text();
  // The line has 101 characters, and End puts the cursor one column past the last.
  EXPECT_NE(r.screen.Row(23).find("1:102"), std::string::npos) << r.screen.Row(23);
}

TEST(EditorEditing, MovementKeysAcrossTheDocument) {
  TempTree tree;
  tree.Mkdir("WORK");
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\r\n";
  tree.Write("DOC.TXT", text);
  struct Move {
    const char* keys;
    const char* position;  // the frame's line:column
    const char* topRow;    // the text on the window's first row
  };
  const Move moves[] = {
      {"Ctrl+PgDn\n", "100:9", "line 81"},
      {"PgDn\n", " 20:1", "line 20"},
      {"PgDn\nCtrl+Home\n", " 20:1", "line 20"},
      {"Ctrl+End\n", " 20:1", "line 1"},
      {"Ctrl+PgDn\nCtrl+PgUp\n", "  1:1", "line 1"},
      {"Down\nRight\nRight\nLeft\n", "  2:2", "line 1"},
      {"Down\nLeft\n", "  1:7", "line 1"},
      {"End\nCtrl+Right\n", "  2:1", "line 1"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.keys);
    std::filesystem::remove_all(tree.Path("WORK"));
    tree.Mkdir("WORK");
    RunResult r = RunEditor(tree, m.keys, {"DOC.TXT"});
    EXPECT_NE(r.screen.Row(23).find(m.position), std::string::npos) << r.screen.Row(23);
    // Comparing with 0 requires the text to begin at column 3 of the row, not merely to occur in
    // it.
    EXPECT_EQ(r.screen.Row(3).substr(3, 8).find(m.topRow), 0u) << r.screen.Text();
  }
  // A document shorter than the window is shown from its first line after Ctrl+PgDn.
  tree.Write("SHORT.TXT", "a\r\nb\r\nc\r\n");
  RunResult r = RunEditor(tree, "Ctrl+PgDn\n", {"SHORT.TXT"});
  EXPECT_NE(r.screen.Row(3).find("a"), std::string::npos) << r.screen.Text();
  // The cursor stands behind the single letter of the third line, in column 2.
  EXPECT_NE(r.screen.Row(23).find("3:2"), std::string::npos) << r.screen.Row(23);
}

}  // namespace
