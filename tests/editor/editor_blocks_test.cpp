// Blocks, the clipboard in memory and on disk, printing, indent and reflow.
#include <gtest/gtest.h>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

struct BlockCase {
  const char* what;
  std::string before;
  std::string keys;  // F2 and Alt+X follow
  std::string after;
};

TEST(EditorBlocks, CutCopyPasteAndWriteBlock) {
  const std::string abcd = "a\r\nb\r\nc\r\nd\r\n";
  const BlockCase cases[] = {
      {"Shift+Down three times marks four lines", abcd,
       "Shift+Down\nShift+Down\nShift+Down\nShift+Del\n", "\r\n"},
      {"Shift+Up then shrinks the block from below", abcd,
       "Shift+Down\nShift+Down\nShift+Down\nShift+Up\nShift+Del\n", "d\r\n"},
      {"cut and paste back elsewhere", abcd, "Shift+Down\nShift+Del\nDown\nShift+Ins\n",
       "c\r\na\r\nb\r\nd\r\n"},
      {"copy keeps the block; pasting twice gives it twice", abcd,
       "Shift+Down\nCtrl+Ins\nCtrl+PgDn\nShift+Ins\nShift+Ins\n",
       "a\r\nb\r\nc\r\na\r\nb\r\na\r\nb\r\nd\r\n"},
      {"paste on the first line goes above it", abcd,
       "Down\nShift+Down\nCtrl+Ins\nCtrl+PgUp\nShift+Ins\n", "b\r\nc\r\na\r\nb\r\nc\r\nd\r\n"},
      {"cutting every line leaves one empty line", abcd, "Ctrl+Space\nShift+Del\n", "\r\n"},
      {"Down without Shift removes the marks", abcd, "Shift+Down\nUp\nShift+Del\n", abcd},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Mkdir("WORK");
    tree.Write("DOC.TXT", c.before);
    RunResult r = RunEditor(tree, c.keys + "F2\nAlt+X\n", {"DOC.TXT"});
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("DOC.TXT"), c.after);
  }
}

TEST(EditorBlocks, WriteBlockAsksBeforeOverwriting) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOC.TXT", "a\r\nb\r\nc\r\n");
  tree.Write("OLD.TXT", "old\r\n");
  RunResult r =
      RunEditor(tree, "Down\nShift+Down\nCtrl+F2\ntext C:\\PART.TXT\nEnter\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("PART.TXT"), "b\r\nc\r\n");
  r = RunEditor(
      tree,
      "Shift+Down\nCtrl+F2\ntext C:\\OLD.TXT\nEnter\ndump " + tree.Path("ask") + "\nEsc\nAlt+X\n",
      {"DOC.TXT"});
  EXPECT_NE(tree.Read("ask").find("Overwrite C:\\OLD.TXT?"), std::string::npos) << tree.Read("ask");
  EXPECT_EQ(tree.Read("OLD.TXT"), "old\r\n");
  // A directory as the block's name is refused and nothing is written.
  tree.Mkdir("SUB");
  r = RunEditor(tree,
                "Shift+Down\nCtrl+F2\ntext C:\\SUB\nEnter\ndump " + tree.Path("dir") + "\nEsc\n",
                {"DOC.TXT"});
  EXPECT_EQ(tree.Read("DOC.TXT"), "a\r\nb\r\nc\r\n");
}

TEST(EditorBlocks, PrintingGoesToThePrinterFileByteForByte) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOC.TXT", "first\r\nsecond \x94\r\nthird\r\n\r\n\r\n");
  const std::map<std::string, std::string> env = {{"ZKPRINTER", tree.Path("printer.out")}};
  // The document up to its last non-empty line, then a block of one line.
  RunResult r =
      RunEditor(tree, "Shift+F10\nEnter\nDown\nShift+Down\nCtrl+F10\nEnter\nShift+Del\nF2\nAlt+X\n",
                {"DOC.TXT"}, env);
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("printer.out"), "first\r\nsecond \x94\r\nthird\r\nsecond \x94\r\nthird\r\n");
  // Printing changed nothing: the cut then took exactly the marked lines.
  EXPECT_EQ(tree.Read("DOC.TXT"), "first\r\n");
  // A printer that cannot be opened gives message 82.
  r = RunEditor(tree, "Shift+F10\nEnter\ndump " + tree.Path("fail") + "\nEnter\n", {"DOC.TXT"},
                {{"ZKPRINTER", tree.Path("no/such/dir/out")}});
  EXPECT_NE(tree.Read("fail").find("Unable to print"), std::string::npos) << tree.Read("fail");
}

TEST(EditorBlocks, IndentAndReflow) {
  const BlockCase cases[] = {
      {"Right shifts the block by a column, Enter keeps it", "ab\r\n  cd\r\nx\r\n",
       "Shift+Down\nCtrl+F7\nRight\nRight\nEnter\n", "  ab\r\n    cd\r\nx\r\n"},
      {"Left at indentation 1 changes nothing", "ab\r\n  cd\r\n",
       "Shift+Down\nCtrl+F7\nLeft\nEnter\n", "ab\r\n  cd\r\n"},
      {"Left removes a column from every line", "  ab\r\n    cd\r\n",
       "Shift+Down\nCtrl+F7\nLeft\nEnter\n", " ab\r\n   cd\r\n"},
      {"Esc puts the block back as it was", "ab\r\n  cd\r\nx\r\n",
       "Shift+Down\nCtrl+F7\nRight\nTab\nEsc\n", "ab\r\n  cd\r\nx\r\n"},
      {"margin mode reflows to a narrower width", "aaa bbb ccc ddd\r\nx\r\n",
       "Shift+Down\nShift+Up\nCtrl+F7\nEnd\nLeft\nLeft\nLeft\nLeft\nEnter\n",
       "aaa bbb ccc\r\nddd\r\nx\r\n"},
      {"a narrower width moves words on within the block", "aaa bbb ccc ddd\r\nx\r\n",
       "Shift+Down\nShift+Up\nCtrl+F7\nEnd\nLeft\nLeft\nLeft\nLeft\nLeft\nEnter\n",
       "aaa bbb\r\nccc ddd\r\nx\r\n"},
      {"reflow joins short lines of a paragraph, not past an empty one",
       "aa\r\nbb\r\ncc\r\n\r\ndd\r\nzz\r\n",
       "Shift+Down\nShift+Down\nShift+Down\nShift+Down\nCtrl+F7\nEnd\nRight\nRight\nRight\nRight\n"
       "Right\nRight\nRight\nRight\nEnter\n",
       "aa bb cc\r\n\r\ndd\r\nzz\r\n"},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree tree;
    tree.Mkdir("WORK");
    tree.Write("DOC.TXT", c.before);
    RunResult r = RunEditor(tree, c.keys + "F2\nAlt+X\n", {"DOC.TXT"});
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("DOC.TXT"), c.after);
  }
}

// The smallest memory budget that still reads the whole file: everything beyond it is free.
int64_t BudgetThatJustFits(const TempTree& tree, const std::string& name) {
  int64_t low = 100000, high = 4000000;
  while (high - low > 64) {
    int64_t mid = (low + high) / 2;
    RunResult r = RunEditor(tree, "", {name}, {{"ZKMEM", std::to_string(mid)}});
    if (r.screen.Contains("Not enough memory")) {
      low = mid;
    } else {
      high = mid;
    }
  }
  return high;
}

TEST(EditorBlocks, TheDiskClipboardServesWhenMemoryIsShortAndGoesAtTheEnd) {
  TempTree tree;
  tree.Mkdir("WORK");
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\r\n";
  tree.Write("DOC.TXT", text);
  // Room for one more copy of the document's lines (265 bytes each), but less than the 300
  // a line that the clipboard in memory asks for.
  const int64_t budget = BudgetThatJustFits(tree, "DOC.TXT") + 1000 * 283 + 8000;
  const std::map<std::string, std::string> env = {{"ZKMEM", std::to_string(budget)}};
  RunResult copied = RunEditor(tree, "Ctrl+Space\nCtrl+Ins\n", {"DOC.TXT"}, env);
  ASSERT_EQ(copied.exitCode, 124) << copied.output;  // the run ends without cleaning up
  EXPECT_EQ(tree.Read("WORK/ZKE.$$$"), text);
  // Pasting reads it back; a cut through the disk clipboard and a paste give the file again.
  RunResult pasted =
      RunEditor(tree, "Ctrl+Space\nShift+Del\nShift+Ins\nF2\nAlt+X\n", {"DOC.TXT"}, env);
  EXPECT_EQ(pasted.exitCode, 0) << pasted.output << pasted.screen.Text();
  EXPECT_EQ(tree.Read("DOC.TXT"), text);
  EXPECT_FALSE(tree.Exists("WORK/ZKE.$$$"));
}

TEST(EditorBlocks, ACutWhoseDiskClipboardCannotBeWrittenDeletesNothing) {
  TempTree tree;
  tree.Mkdir("WORK");
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::string(90, 'a' + i % 26) + "\r\n";
  tree.Write("DOC.TXT", text);
  const int64_t budget = BudgetThatJustFits(tree, "DOC.TXT") + 1000 * 283 + 8000;
  // A file-size limit of 20 KiB: the 92 KB clipboard file cannot be written (a full disk).
  RunResult r =
      RunEditor(tree, "Ctrl+Space\nShift+Del\ndump " + tree.Path("cut") + "\nEnter\nAlt+X\n",
                {"DOC.TXT"}, {{"ZKMEM", std::to_string(budget)}}, 20);
  EXPECT_NE(tree.Read("cut").find("Not enough memory"), std::string::npos) << tree.Read("cut");
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();  // nothing changed: no question
  EXPECT_EQ(tree.Read("DOC.TXT"), text);
  EXPECT_FALSE(tree.Exists("WORK/ZKE.$$$"));
}

}  // namespace
