// Record mode on table files: reading and writing them back, records, fields and sorting.
#include <gtest/gtest.h>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

// The table of NAME (text, 20) and AGE (number, 3), sorted by field 0 ascending.
const std::string kHeader = "  00\r\nNAME                020\r\nAGE                 1 3\r\nZKT\r\n";
// NAME fills columns 0 to 19 and AGE columns 20 to 22, so "42" is stored as " 42". The order is
// not the one the header's sort line names (Bob stands before Alice), so the round trip also shows
// that opening and saving do not sort.
const std::string kRecords =
    "Bob                  42\r\nAlice                 7\r\nCarl                100\r\n";

// gtest builds a new fixture for each test, so no file or stored setting passes from one test to
// the next. Within a test the tree is shared by its runs, and T.ZKT has to be written again before
// a run that expects the original table.
class EditorRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Write("T.ZKT", kHeader + kRecords);
  }
  // F2 and Alt+X are appended directly, so the keys must end with a newline and leave no dialog
  // open. Tests that end in another way call RunEditor themselves.
  RunResult Run(const std::string& keys) {
    return RunEditor(tree, keys + "F2\nAlt+X\n", {"T.ZKT"});
  }
  // The screen is written to a file in the tree at this point of the key sequence, which lets a
  // test read a message that later keys close.
  std::string DumpKey(const std::string& name) { return "dump " + tree.Path(name) + "\n"; }
  TempTree tree;
};

TEST_F(EditorRecords, TheTableIsReadAndWrittenBackByteForByte) {
  RunResult r = Run("");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("T.ZKT"), kHeader + kRecords);
}

TEST_F(EditorRecords, RecordsAreAddedEditedAndDeleted) {
  struct Case {
    const char* what;
    std::string keys;
    std::string records;
  };
  // A typed number stays where it was typed: 5 lands in column 20, not right-aligned in column 22.
  // Blanks at the end of a record are not written, so Dave's line has 21 characters, not 23. The
  // three Dels empty all three columns of AGE ("  7") before 8 is typed.
  const Case cases[] = {
      {"Ins and the record form add a record above", "Ins\nEnter\ntext Dave\nTab\ntext 5\nEnter\n",
       "Dave                5\r\n" + kRecords},
      {"the form edits a field and keeps the others",
       "Down\nEnter\nTab\nDel\nDel\nDel\ntext 8\nEnter\n",
       "Bob                  42\r\nAlice               8\r\nCarl                100\r\n"},
      {"Del asks, then removes the record", "Down\nDel\nEnter\n",
       "Bob                  42\r\nCarl                100\r\n"},
      {"Del answered with Esc keeps it", "Del\nEsc\n", kRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("T.ZKT", kHeader + kRecords);
    // On leaving, the editor stores the cursor position here and would reopen T.ZKT at it.
    // Emptying the file makes every case start on Bob, the record from which the Downs are
    // counted.
    tree.Write("WORK/ZKE30.CNF", "");
    RunResult r = Run(c.keys);
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("T.ZKT"), kHeader + c.records);
  }
}

TEST_F(EditorRecords, SortingByTextAndByNumberBothWays) {
  struct Case {
    const char* what;
    std::string keys;  // in the sort dialog
    std::string sortLine;
    std::string records;
  };
  // In the sort line the third character is the field's index and the fourth the direction, 1 for
  // descending. Names and ages rank these three people alike, so the sort line is what tells a
  // sort by age from one by name.
  const Case cases[] = {
      {"by name ascending", "Enter\n", "  00\r\n",
       "Alice                 7\r\nBob                  42\r\nCarl                100\r\n"},
      {"by name descending", "Tab\nDown\nEnter\n", "  01\r\n",
       "Carl                100\r\nBob                  42\r\nAlice                 7\r\n"},
      {"by age ascending", "Down\nEnter\n", "  10\r\n",
       "Alice                 7\r\nBob                  42\r\nCarl                100\r\n"},
      {"by age descending", "Down\nTab\nDown\nEnter\n", "  11\r\n",
       "Carl                100\r\nBob                  42\r\nAlice                 7\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree.Write("T.ZKT", kHeader + kRecords);
    RunResult r = Run("Shift+F3\n" + c.keys);
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    std::string expected = kHeader;
    // The sort line is six bytes, four characters and the line end, so the field lines after it
    // keep their place.
    expected.replace(0, 6, c.sortLine);
    EXPECT_EQ(tree.Read("T.ZKT"), expected + c.records);
  }
  // A sort is a change: leaving without saving asks.
  tree.Write("T.ZKT", kHeader + kRecords);
  // The sort line stays 00 here; the moved records alone make the document modified. The keys
  // leave out F2 so that Alt+X meets the unsaved change.
  RunResult r = RunEditor(tree, "Shift+F3\nEnter\nAlt+X\n" + DumpKey("ask") + "Esc\n", {"T.ZKT"});
  EXPECT_NE(tree.Read("ask").find("Save the changes"), std::string::npos) << tree.Read("ask");
}

// F9 opens the field list, where F5 edits the chosen field and Ins adds one. Two Tabs lead from
// the name to the width; the first Enter closes the form, the second the list.
TEST_F(EditorRecords, FieldsAddedAndWidenedMoveTheColumnsOfEveryRecord) {
  // Widen NAME from 20 to 22: two blanks after its old end in every record.
  RunResult r = Run("F9\nF5\nTab\nTab\ntext 22\nEnter\nEnter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  // AGE now starts at column 22, so its three characters move right unchanged.
  EXPECT_EQ(
      tree.Read("T.ZKT"),
      "  00\r\nNAME                022\r\nAGE                 1 3\r\nZKT\r\n"
      "Bob                    42\r\nAlice                   7\r\nCarl                  100\r\n");
  // A new field after AGE (the position box checked) adds nothing to the records' text.
  tree.Write("T.ZKT", kHeader + kRecords);
  r = Run("F9\nDown\nIns\ntext CITY\nTab\nTab\ntext 10\nTab\nSpace\nEnter\nEnter\n");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  // CITY's ten columns are blank and stand last, so they are dropped as trailing blanks on saving.
  EXPECT_EQ(tree.Read("T.ZKT"),
            "  00\r\nNAME                020\r\nAGE                 1 3\r\n"
            "CITY                010\r\nZKT\r\n" +
                kRecords);
  // A new field in front of NAME: ten blanks before every record.
  tree.Write("T.ZKT", kHeader + kRecords);
  r = Run("F9\nIns\ntext ID\nTab\nTab\ntext 10\nEnter\nEnter\n");
  // The sort line keeps index 0, which now means ID instead of NAME.
  EXPECT_EQ(tree.Read("T.ZKT"),
            "  00\r\nID                  010\r\nNAME                020\r\nAGE                 1 "
            "3\r\nZKT\r\n"
            "          Bob                  42\r\n          Alice                 7\r\n"
            "          Carl                100\r\n");
  // Deleting AGE takes its columns out of every record.
  tree.Write("T.ZKT", kHeader + kRecords);
  r = Run("F9\nDown\nDel\nEnter\nEnter\n");
  // With AGE gone, the padding of NAME is at the end of the record and is not written either.
  EXPECT_EQ(tree.Read("T.ZKT"),
            "  00\r\nNAME                020\r\nZKT\r\nBob\r\nAlice\r\nCarl\r\n");
}

TEST_F(EditorRecords, TheRefusals) {
  // A record longer than 255 characters: six fields of 45 would make 270.
  std::string header = "  00\r\n";
  // Five fields of 45 take 225 columns, which is within the limit; only the sixth goes past it.
  for (int i = 1; i <= 5; ++i) header += "F" + std::to_string(i) + "                  045\r\n";
  header += "ZKT\r\n";
  tree.Write("T.ZKT", header + "x\r\n");
  RunResult r = RunEditor(tree,
                          "F9\nIns\ntext F6\nTab\nTab\ntext 45\nEnter\n" + DumpKey("long") +
                              "Enter\nEnter\nF2\nAlt+X\n",
                          {"T.ZKT"});
  EXPECT_NE(tree.Read("long").find("longer than 255"), std::string::npos) << tree.Read("long");
  // F2 was pressed after the refusal, so the same bytes show that nothing of F6 reached the
  // header.
  EXPECT_EQ(tree.Read("T.ZKT"), header + "x\r\n");
  // The only field cannot be deleted; a duplicate name is refused and the form stays.
  tree.Write("T.ZKT", "  00\r\nNAME                020\r\nZKT\r\nx\r\n");
  // The Enter after each dump closes the message. Esc then leaves the form still open with the
  // duplicate name, and the last Enter closes the list.
  r = RunEditor(tree,
                "F9\nDel\n" + DumpKey("only") + "Enter\nIns\ntext NAME\nEnter\n" + DumpKey("dup") +
                    "Enter\nEsc\nEnter\n",
                {"T.ZKT"});
  EXPECT_NE(tree.Read("only").find("only field"), std::string::npos) << tree.Read("only");
  EXPECT_NE(tree.Read("dup").find("Another field has this name"), std::string::npos)
      << tree.Read("dup");
  // Enter on a record of a table without fields: message 62.
  tree.Write("NOTES.TXT", "plain\r\n");
  r = RunEditor(tree, "F8\nEnter\n" + DumpKey("none") + "Enter\n", {"NOTES.TXT"});
  EXPECT_NE(tree.Read("none").find("No fields defined"), std::string::npos) << tree.Read("none");
}

TEST_F(EditorRecords, AFileWithoutItsTableLineOpensAsText) {
  const std::string damaged = "  00\r\nNAME                020\r\nBob\r\nAlice\r\n";
  tree.Write("T.ZKT", damaged);
  // The header lines are kept as ordinary text lines, so saving returns them unchanged.
  RunResult r = RunEditor(tree, DumpKey("warn") + "Enter\nF2\nAlt+X\n", {"T.ZKT"});
  EXPECT_NE(tree.Read("warn").find("no valid table header"), std::string::npos)
      << tree.Read("warn");
  EXPECT_EQ(tree.Read("T.ZKT"), damaged);
}

TEST_F(EditorRecords, RecordModeOnATextFileRenamesItAndSavingWritesTheHeader) {
  tree.Write("NOTES.TXT", "one\r\n");
  RunResult r = RunEditor(tree, "F8\nF2\nAlt+X\n", {"NOTES.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  // Without fields the header is just the sort line and the ZKT line.
  EXPECT_EQ(tree.Read("NOTES.ZKT"), "  00\r\nZKT\r\none\r\n");
  EXPECT_EQ(tree.Read("NOTES.TXT"), "one\r\n");
}

}  // namespace

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

TEST(EditorRecordsWide, TwentyFourFieldsWorkOnATwentyFiveRowScreen) {
  TempTree tree;
  tree.Mkdir("WORK");
  std::string header = "  00\r\n", record;
  // Every field is two columns wide and holds its own letter twice (aa, bb, up to xx), so a value
  // written to the wrong field would show.
  for (int i = 1; i <= 24; ++i) {
    std::string name = (i < 10 ? "F0" : "F") + std::to_string(i);
    header += name + std::string(20 - name.size(), ' ') + "0 2\r\n";
    record += std::string(2, static_cast<char>('a' + i - 1));
  }
  header += "ZKT\r\n";
  tree.Write("W.ZKT", header + record + "\r\n");
  // The form's second page starts at field 18; its value is replaced.
  RunResult r = RunEditor(
      tree, "Enter\nPgDn\ndump " + tree.Path("page") + "\ntext ZZ\nEnter\nF2\nAlt+X\n", {"W.ZKT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_NE(tree.Read("page").find("F24"), std::string::npos) << tree.Read("page");
  std::string changed = record;
  // Field 18 starts at (18 - 1) * 2 = 34, where "rr" stood.
  changed.replace(34, 2, "ZZ");
  EXPECT_EQ(tree.Read("W.ZKT"), header + changed + "\r\n");
  // The sort dialog shows every field and both directions.
  r = RunEditor(tree, "Shift+F3\ndump " + tree.Path("sort") + "\nEsc\n", {"W.ZKT"});
  std::string sort = tree.Read("sort");
  EXPECT_NE(sort.find("X F24"), std::string::npos) << sort;
  EXPECT_NE(sort.find("Descending"), std::string::npos) << sort;
}

}  // namespace
