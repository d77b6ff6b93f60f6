// The settings record in ZKE30.CNF and the pick list that reopens files where they were left.
#include <gtest/gtest.h>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

uint16_t Word(const std::string& r, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(r[at]) |
                               (static_cast<uint8_t>(r[at + 1]) << 8));
}

class EditorSettings : public ::testing::Test {
 protected:
  void SetUp() override { tree.Mkdir("WORK"); }
  std::string Record() { return tree.Read("WORK/ZKE30.CNF"); }
  TempTree tree;
};

TEST_F(EditorSettings, NothingChangedWritesNothing) {
  RunResult r = RunEditor(tree, "Alt+X\n", {});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(tree.Exists("WORK/ZKE30.CNF"));
}

TEST_F(EditorSettings, TheRecordHoldsEveryDefaultAtItsOffset) {
  // Ctrl+F8 twice changes auto-indent and back: the record is written with the defaults.
  RunResult r = RunEditor(tree, "Ctrl+F8\nCtrl+F8\nAlt+X\n", {});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string rec = Record();
  ASSERT_EQ(rec.size(), 1024u);
  const uint16_t colours[10] = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Word(rec, i * 2), colours[i]) << "colour " << i;
  EXPECT_EQ(Word(rec, 20), 255);  // right margin
  EXPECT_EQ(rec[22], 1);          // auto-indent
  EXPECT_EQ(rec[23], 1);          // start empty
  EXPECT_EQ(rec.substr(24, 5), std::string("\x04LPT1", 5));
  for (size_t at : {29u, 106u, 183u, 263u}) EXPECT_EQ(rec[at], 0) << at;  // empty strings
  // User keys: none set; the command keys and the shown flags of save and open.
  const int16_t keys[11] = {316, 319, 318, 550, 349, -339, -16, -338, 320, 345, 322};
  for (int i = 0; i < 11; ++i) {
    size_t at = 343 + static_cast<size_t>(i) * 5;
    EXPECT_EQ(Word(rec, at), 0) << i;
    EXPECT_EQ(static_cast<int16_t>(Word(rec, at + 2)), keys[i]) << i;
    EXPECT_EQ(rec[at + 4], i < 2 ? 1 : 0) << i;
  }
  EXPECT_EQ(rec.substr(398), std::string(1024 - 398, '\0'));  // no file: an empty pick list
}

TEST_F(EditorSettings, AToggledSettingIsKeptAndADamagedFileGivesTheDefaults) {
  RunEditor(tree, "Ctrl+F8\nAlt+X\n", {});
  EXPECT_EQ(Record()[22], 0);
  tree.Write("WORK/ZKE30.CNF", std::string(100, '\x7f'));
  RunResult r = RunEditor(tree, "", {});
  EXPECT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(25).find("F2=Save  F5=Open  F10=Menu"), std::string::npos)
      << r.screen.Row(25);
}

TEST_F(EditorSettings, ThePickListRecordsTheFilesAndTheirPositions) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  tree.Write("P.TXT", text);
  tree.Write("Q.TXT", "q\r\n");
  RunResult r = RunEditor(tree, "Down\nDown\nDown\nDown\nDown\nEnd\nAlt+X\n", {"P.TXT", "Q.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string rec = Record();
  // The slot order puts Q.TXT (slot 1) in front of P.TXT (slot 0) at the end.
  EXPECT_EQ(rec.substr(398, 9), std::string("\x08"
                                            "C:\\Q.TXT",
                                            9));
  const size_t p = 398 + 87;
  EXPECT_EQ(rec.substr(p, 9), std::string("\x08"
                                          "C:\\P.TXT",
                                          9));
  EXPECT_EQ(Word(rec, p + 80), 1);  // cursor row: the window was not moved
  EXPECT_EQ(Word(rec, p + 82), 1);  // column
  EXPECT_EQ(Word(rec, p + 84), 1);  // line
  EXPECT_EQ(rec[p + 86], 1);        // open at the end
  // Q.TXT's window was current: its cursor moved one line (the last) and to the end.
  EXPECT_EQ(Word(rec, 398 + 82), 2);
  EXPECT_EQ(rec.substr(398 + 2 * 87), std::string(1024 - 398 - 2 * 87, '\0'));
}

TEST_F(EditorSettings, StartEmptyOffReopensTheOpenPickFilesWhereTheyWereLeft) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  tree.Write("P.TXT", text);
  RunEditor(tree, "Down\nDown\nDown\nDown\nDown\nEnd\nAlt+X\n", {"P.TXT"});
  std::string rec = Record();
  EXPECT_EQ(Word(rec, 398 + 84), 6);
  EXPECT_EQ(Word(rec, 398 + 82), 7);
  // Start empty on (the default): nothing is reopened.
  RunResult empty = RunEditor(tree, "", {});
  EXPECT_EQ(empty.screen.Text().find("P.TXT"), std::string::npos) << empty.screen.Text();
  rec[23] = 0;
  tree.Write("WORK/ZKE30.CNF", rec);
  RunResult r = RunEditor(tree, "", {});
  EXPECT_NE(r.screen.Row(2).find("C:\\P.TXT"), std::string::npos) << r.screen.Text();
  EXPECT_NE(r.screen.Row(23).find("  6:7"), std::string::npos) << r.screen.Row(23);
  // A file named on the command line keeps the pick files closed.
  tree.Write("Q.TXT", "q\r\n");
  RunResult named = RunEditor(tree, "", {"Q.TXT"});
  EXPECT_EQ(named.screen.Text().find("P.TXT"), std::string::npos) << named.screen.Text();
}

TEST_F(EditorSettings, ThePickItemsOfTheFileMenuReopenAFile) {
  tree.Write("A.TXT", "alpha\r\n");
  tree.Write("B.TXT", "beta\r\n");
  RunEditor(tree, "Alt+X\n", {"A.TXT"});
  // In the next run B.TXT is open and first in the list; A.TXT is the second pick item.
  RunResult r = RunEditor(tree, "Alt+F\ndump " + tree.Path("menu") + "\ntext 2\n", {"B.TXT"});
  EXPECT_NE(tree.Read("menu").find("1 C:\\B.TXT"), std::string::npos) << tree.Read("menu");
  EXPECT_NE(tree.Read("menu").find("2 C:\\A.TXT"), std::string::npos) << tree.Read("menu");
  EXPECT_TRUE(r.screen.Contains("alpha")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("beta")) << r.screen.Text();
}

}  // namespace
