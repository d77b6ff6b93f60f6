// Search and replace, the settings dialog and the user key dialog.
#include <gtest/gtest.h>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

class EditorSearch : public ::testing::Test {
 protected:
  void SetUp() override { tree.Mkdir("WORK"); }
  std::string DumpKey(const std::string& name) { return "dump " + tree.Path(name) + "\n"; }
  TempTree tree;
};

struct ReplaceCase {
  const char* what;
  std::string before;
  std::string keys;  // the replace dialog is open; F2 and Alt+X follow
  std::string after;
  std::string message;  // on the message row at the end
};

TEST_F(EditorSearch, Replace) {
  const ReplaceCase cases[] = {
      {"A by BA without asking", "AAA\r\n", "text a\nTab\ntext BA\nTab\nSpace\nEnter\n",
       "BABABA\r\n", "Replaced: 3"},
      {"with asking, Enter at every hit changes nothing", "AAA\r\n",
       "text a\nTab\ntext BA\nEnter\nEnter\nEnter\nEnter\n", "AAA\r\n", "Replaced: 0"},
      {"with asking, F2 replaces and Esc stops", "x1 x2 x3\r\n",
       "text X\nTab\ntext y\nEnter\nF2\nEnter\nEsc\n", "y1 x2 x3\r\n", ""},
      {"case is ignored and the replacement kept as typed", "Abc aBC\r\n",
       "text abc\nTab\ntext Xy\nTab\nSpace\nEnter\n", "Xy Xy\r\n", "Replaced: 2"},
      {"quotes keep the blanks of the search text", "a b  c\r\n",
       "text \"  \"\nTab\ntext _\nTab\nSpace\nEnter\n", "a b_c\r\n", "Replaced: 1"},
      {"a replacement that makes a line too long is refused", std::string(250, 'x') + "ab\r\n",
       "text ab\nTab\ntext 1234567\nTab\nSpace\nEnter\nEnter\n", std::string(250, 'x') + "ab\r\n",
       "Replaced: 0"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("DOC.TXT", c.before);
    tree.Write("WORK/ZKE30.CNF", "");  // no stored search text
    RunResult r =
        RunEditor(tree, "Shift+F6\n" + c.keys + DumpKey("end") + "F2\nAlt+X\n", {"DOC.TXT"});
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("DOC.TXT"), c.after);
    if (!c.message.empty()) {
      EXPECT_NE(tree.Read("end").find(c.message), std::string::npos) << tree.Read("end");
    }
  }
}

TEST_F(EditorSearch, SearchStopsAtEachHitFromTheCursorWithoutWrapping) {
  tree.Write("DOC.TXT", "abc first\r\nnone\r\nx ABC second\r\n");
  // From the middle of line 1: its ABC is before the cursor; the hit is on line 3.
  RunResult r = RunEditor(tree, "Right\nRight\nF6\ntext abc\nEnter\n" + DumpKey("hit") + "Enter\n",
                          {"DOC.TXT"});
  std::string hit = tree.Read("hit");
  EXPECT_NE(hit.find("Found: ABC"), std::string::npos) << hit;
  EXPECT_NE(hit.find("  3:3"), std::string::npos) << hit;
  EXPECT_TRUE(r.screen.Contains("Search done")) << r.screen.Text();
  // The cursor stays on the last hit.
  EXPECT_NE(r.screen.Row(23).find("  3:3"), std::string::npos) << r.screen.Row(23);
  // No hit at all: the cursor stays where it was and message 29 says so.
  RunResult none = RunEditor(tree, "Down\nF6\ntext zzz\nEnter\n", {"DOC.TXT"});
  EXPECT_TRUE(none.screen.Contains("Not found")) << none.screen.Text();
  EXPECT_NE(none.screen.Row(23).find("  2:1"), std::string::npos) << none.screen.Row(23);
  // The search text is stored upper case, the replacement as typed.
  RunEditor(tree, "Shift+F6\ntext abc\nTab\ntext MiXed\nEnter\nEsc\nAlt+X\n", {"DOC.TXT"});
  std::string rec = tree.Read("WORK/ZKE30.CNF");
  ASSERT_EQ(rec.size(), 1024u);
  EXPECT_EQ(rec.substr(29, 4),
            "\x03"
            "ABC");
  EXPECT_EQ(rec.substr(106, 6),
            "\x05"
            "MiXed");
}

TEST_F(EditorSearch, TheSettingsDialogChangesTheRecord) {
  tree.Write("DOC.TXT", "x\r\n");
  // Printer PRN, margin typed as 300 is brought to 255 (the full field moves on to the check
  // boxes), auto-indent off, start-empty off.
  RunResult r = RunEditor(tree,
                          "Shift+F8\n" + DumpKey("dlg") +
                              "Del\nDel\nDel\nDel\ntext prn\nTab\nDel\nDel\nDel\ntext 300\n"
                              "Space\nDown\nSpace\nEnter\nAlt+X\n",
                          {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_NE(tree.Read("dlg").find("LPT1"), std::string::npos) << tree.Read("dlg");
  std::string rec = tree.Read("WORK/ZKE30.CNF");
  ASSERT_EQ(rec.size(), 1024u);
  EXPECT_EQ(rec.substr(24, 4), "\x03PRN");
  EXPECT_EQ(static_cast<uint8_t>(rec[20]), 255);
  EXPECT_EQ(rec[22], 0);
  EXPECT_EQ(rec[23], 0);
}

TEST_F(EditorSearch, TheUserKeyDialogGivesAKeyAndTheKeyBarFollows) {
  tree.Write("DOC.TXT", "a\r\nb\r\n");
  // Row 7 is copy: Ctrl+C becomes its key and F10 shows it on the key bar.
  RunResult r = RunEditor(tree,
                          "Alt+O\ntext U\nDown\nDown\nDown\nDown\nDown\nDown\nkey 3\nF10\nEnter\n"
                          "Shift+Down\nkey 3\nCtrl+PgDn\nShift+Ins\nF2\nAlt+X\n",
                          {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("DOC.TXT"), "a\r\na\r\nb\r\nb\r\n");
  std::string rec = tree.Read("WORK/ZKE30.CNF");
  ASSERT_EQ(rec.size(), 1024u);
  const size_t copy = 343 + 6 * 5;
  EXPECT_EQ(rec[copy], 3);
  EXPECT_EQ(rec[copy + 4], 1);
  RunResult again = RunEditor(tree, "", {"DOC.TXT"});
  EXPECT_NE(again.screen.Row(25).find("Ctrl+C=Copy"), std::string::npos) << again.screen.Row(25);
  // Esc leaves every key as it was, even after several changes; Space removes a key.
  RunEditor(tree, "Alt+O\ntext U\nkey 2\nF10\nDown\nF10\nEsc\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(tree.Read("WORK/ZKE30.CNF"), rec);
  RunEditor(tree, "Alt+O\ntext U\nDown\nDown\nDown\nDown\nDown\nDown\nSpace\nEnter\nAlt+X\n",
            {"DOC.TXT"});
  EXPECT_EQ(tree.Read("WORK/ZKE30.CNF")[copy], 0);
  // A printable character is never taken as a user key.
  RunEditor(tree, "Alt+O\ntext U\ntext q\nEnter\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(tree.Read("WORK/ZKE30.CNF")[343], 0);
}

}  // namespace
