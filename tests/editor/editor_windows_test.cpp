// Dialogs, windows and the questions about unsaved changes, as a user meets them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

class EditorWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Write("A.TXT", "alpha\r\n");
    tree.Write("B.TXT", "beta\r\n");
    tree.Write("C.TXT", "gamma\r\n");
  }
  std::string Dump(const std::string& name) { return tree.Read(name); }
  std::string DumpKey(const std::string& name) { return "dump " + tree.Path(name) + "\n"; }
  TempTree tree;
};

TEST_F(EditorWindows, LeavingAsksAboutEachModifiedDocument) {
  // No: leave without saving.
  RunResult no = RunEditor(tree, "Ins\ntext X\nAlt+X\n" + DumpKey("ask") + "text N\n", {"A.TXT"});
  EXPECT_EQ(no.exitCode, 0) << no.output;
  EXPECT_NE(Dump("ask").find("Save the changes to C:\\A.TXT?"), std::string::npos) << Dump("ask");
  EXPECT_EQ(tree.Read("A.TXT"), "alpha\r\n");
  // Yes: saved, then left (a fresh work directory: no stored position).
  std::filesystem::remove_all(tree.Path("WORK"));
  tree.Mkdir("WORK");
  RunResult yes = RunEditor(tree, "Ins\ntext X\nAlt+X\ntext Y\n", {"A.TXT"});
  EXPECT_EQ(yes.exitCode, 0) << yes.output;
  EXPECT_EQ(tree.Read("A.TXT"), "Xalpha\r\n");
  // Esc: the editor goes on.
  RunResult esc = RunEditor(tree, "Ins\ntext Z\nAlt+X\nEsc\n", {"A.TXT"});
  EXPECT_EQ(esc.exitCode, 124) << esc.output;
  EXPECT_EQ(tree.Read("A.TXT"), "Xalpha\r\n");
}

TEST_F(EditorWindows, EscInTheLastWindowAsksToLeave) {
  RunResult r = RunEditor(tree, "Esc\n" + DumpKey("quit") + "Enter\n", {"A.TXT"});
  EXPECT_NE(Dump("quit").find("Exit ZKeditor?"), std::string::npos) << Dump("quit");
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(EditorWindows, ClosingAWindowCompactsTheSlotsAndTilesTheRest) {
  // Three windows; the first is closed: B and C move down to windows 1 and 2.
  RunResult r = RunEditor(tree, "Alt+1\nCtrl+F4\n", {"A.TXT", "B.TXT", "C.TXT"});
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string s = r.screen.Text();
  EXPECT_EQ(s.find("A.TXT"), std::string::npos) << s;
  // Two windows side by side on row 2: B.TXT's frame carries 1, C.TXT's 2.
  std::string top = r.screen.Row(2);
  size_t b = top.find("B.TXT"), c = top.find("C.TXT");
  ASSERT_NE(b, std::string::npos) << s;
  ASSERT_NE(c, std::string::npos) << s;
  EXPECT_LT(b, c);
  EXPECT_NE(top.find("1", b), std::string::npos);
  // Close others keeps only the current window, which becomes window 1.
  RunResult others = RunEditor(tree, "Alt+2\nShift+F4\n", {"A.TXT", "B.TXT", "C.TXT"});
  std::string o = others.screen.Text();
  EXPECT_NE(o.find("B.TXT"), std::string::npos) << o;
  EXPECT_EQ(o.find("A.TXT"), std::string::npos) << o;
  EXPECT_EQ(o.find("C.TXT"), std::string::npos) << o;
  EXPECT_NE(others.screen.Row(2).find("1═[↑]╗"), std::string::npos) << others.screen.Row(2);
}

TEST_F(EditorWindows, TheWindowListMakesTheChosenWindowCurrent) {
  RunResult r = RunEditor(tree, "Alt+0\n" + DumpKey("list") + "Down\nEnter\ntext Q\nF2\n",
                          {"A.TXT", "B.TXT", "C.TXT"});
  std::string list = Dump("list");
  EXPECT_NE(list.find("Open windows"), std::string::npos) << list;
  EXPECT_NE(list.find("C:\\A.TXT"), std::string::npos) << list;
  // The list starts on the first window; Down chooses the second: B.TXT is edited.
  EXPECT_EQ(tree.Read("B.TXT"), "Qeta\r\n");
  EXPECT_EQ(tree.Read("A.TXT"), "alpha\r\n");
}

TEST_F(EditorWindows, NewDocumentAsksAndSaveAsNamesIt) {
  RunResult r = RunEditor(tree,
                          "Ins\ntext X\nAlt+F\ntext N\ntext N\ntext fresh\nShift+F2\n"
                          "text C:\\NEW.TXT\nEnter\nAlt+X\n",
                          {"A.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("A.TXT"), "alpha\r\n");  // No: the change was dropped
  EXPECT_EQ(tree.Read("NEW.TXT"), "fresh\r\n");
}

TEST_F(EditorWindows, SaveAsOverAnotherFileAsksFirst) {
  RunResult r =
      RunEditor(tree, "Shift+F2\ntext C:\\B.TXT\nEnter\n" + DumpKey("ask") + "Esc\n", {"A.TXT"});
  EXPECT_NE(Dump("ask").find("Overwrite C:\\B.TXT?"), std::string::npos) << Dump("ask");
  EXPECT_EQ(tree.Read("B.TXT"), "beta\r\n");
  r = RunEditor(tree, "Shift+F2\ntext C:\\B.TXT\nEnter\nEnter\nAlt+X\n", {"A.TXT"});
  EXPECT_EQ(tree.Read("B.TXT"), "alpha\r\n");
}

TEST_F(EditorWindows, TheNameDialogRefusesBadNamesAndOpensTheFileSelection) {
  // A program, a name with a blank: message 77 and the dialog again; Esc leaves it.
  RunResult r =
      RunEditor(tree,
                "F5\ntext C:\\TOOL.EXE\nEnter\n" + DumpKey("exe") +
                    "Enter\nEsc\nF5\ntext C:\\A B.TXT\nEnter\n" + DumpKey("blank") + "Enter\nEsc\n",
                {});
  EXPECT_NE(Dump("exe").find("Not a valid file name"), std::string::npos) << Dump("exe");
  EXPECT_NE(Dump("blank").find("Not a valid file name"), std::string::npos) << Dump("blank");
  // A mask opens the file selection; Enter on the highlighted file opens it.
  r = RunEditor(tree, "F5\ntext C:\\*.TXT\nEnter\n" + DumpKey("pick") + "Down\nEnter\n", {});
  EXPECT_NE(Dump("pick").find("B        TXT"), std::string::npos) << Dump("pick");
  EXPECT_TRUE(r.screen.Contains("alpha")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\A.TXT")) << r.screen.Text();
}

TEST_F(EditorWindows, DeleteRemovesTheFileAfterTheQuestion) {
  RunResult r = RunEditor(tree, "F4\ntext C:\\C.TXT\nEnter\n" + DumpKey("ask") + "Enter\n", {});
  EXPECT_NE(Dump("ask").find("Delete C:\\C.TXT?"), std::string::npos) << Dump("ask");
  EXPECT_FALSE(tree.Exists("C.TXT"));
  EXPECT_TRUE(r.screen.Contains("C:\\C.TXT deleted")) << r.screen.Text();
  EXPECT_TRUE(tree.Exists("A.TXT"));
}

TEST_F(EditorWindows, InsertFilePutsItsLinesBeforeTheCurrentLine) {
  // The cursor ends on the first inserted line: X goes there.
  tree.Write("A.TXT", "alpha\r\nomega\r\n");
  RunResult r =
      RunEditor(tree, "Down\nCtrl+F5\ntext C:\\B.TXT\nEnter\nIns\ntext X\nF2\nAlt+X\n", {"A.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("A.TXT"), "alpha\r\nXbeta\r\nomega\r\n");
}

}  // namespace

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

TEST(EditorMouseAndHelp, AClickPlacesTheCursorAndF1OpensTheEditorsHelp) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOC.TXT", "one\r\ntwo\r\nthree\r\nfour\r\n");
  // Row 5 is the third text row; column 10 is the ninth text column.
  RunResult r = RunEditor(tree, "click 10 5\n", {"DOC.TXT"});
  EXPECT_NE(r.screen.Row(23).find("  3:9"), std::string::npos) << r.screen.Row(23);
  // Dragging down from the first row marks the lines passed.
  RunResult drag =
      RunEditor(tree, "press 5 3\nmove 5 5\nrelease\nShift+Del\nF2\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(tree.Read("DOC.TXT"), "four\r\n");
  RunResult help = RunEditor(tree, "F1\n", {"DOC.TXT"});
  EXPECT_TRUE(help.screen.Contains("Editing text")) << help.screen.Text();
  EXPECT_TRUE(help.screen.Contains("Ctrl+PgUp, Ctrl+PgDn")) << help.screen.Text();
}

}  // namespace

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

TEST(EditorZoom, AltF10EnlargesTheWindowAndAltF5GivesItsPlaceBack) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("A.TXT", "alpha\r\n");
  tree.Write("B.TXT", "beta\r\n");
  RunResult zoomed = RunEditor(tree, "Alt+F10\n", {"A.TXT", "B.TXT"});
  std::string top = zoomed.screen.Row(2);
  EXPECT_NE(top.find("C:\\B.TXT"), std::string::npos) << zoomed.screen.Text();
  EXPECT_EQ(top.find("C:\\A.TXT"), std::string::npos) << zoomed.screen.Text();
  RunResult back = RunEditor(tree, "Alt+F10\nAlt+F5\n", {"A.TXT", "B.TXT"});
  top = back.screen.Row(2);
  EXPECT_NE(top.find("C:\\A.TXT"), std::string::npos) << back.screen.Text();
  EXPECT_NE(top.find("C:\\B.TXT"), std::string::npos) << back.screen.Text();
}

TEST(EditorZoom, CtrlF1PutsTheChosenCharacterIntoTheLine) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("A.TXT", "ab\r\n");
  // The table opens on the character under the cursor; Right moves to the next code.
  RunResult r = RunEditor(tree, "Ins\nCtrl+F1\nRight\nEnter\nF2\nAlt+X\n", {"A.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  EXPECT_EQ(tree.Read("A.TXT"), "bab\r\n");
}

}  // namespace

namespace {

using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

std::string Lines(int count, const std::string& word) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += word + " " + std::to_string(i) + "\r\n";
  return s;
}

// The text of a window's first text row: after the frame (three bytes) up to the blanks.
std::string TopText(const RunResult& r) {
  std::string row = r.screen.Row(3).substr(3);
  return row.substr(0, row.find("  "));
}

// The screen row of the text cursor, from the dump's header "cursor C,R".
int CursorRow(const RunResult& r) {
  size_t at = r.screen.header.find(',', r.screen.header.find("cursor "));
  return at == std::string::npos ? -1 : std::stoi(r.screen.header.substr(at + 1));
}

// The frame's position display of a line, as "  4:".
std::string Position(int line) {
  std::string n = std::to_string(line);
  return std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n + ":";
}

TEST(EditorWheel, ANotchScrollsTheDocumentThreeLinesAndTheCursorStaysOnItsLine) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("DOC.TXT", Lines(60, "line"));
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Down\n";
  const std::string down = "wheel down 40 10\n", up = "wheel up 40 10\n";
  // One window: text rows 3 to 22, the position on row 23.
  struct Case {
    const char* what;
    std::string keys;
    const char* top;
    int line, row;  // the cursor's line and screen row
  };
  const Case cases[] = {
      {"the cursor keeps its line", ten + down, "line 4", 11, 10},
      {"the cursor on the top row is carried along", down, "line 4", 4, 3},
      {"nothing above the first line", up, "line 1", 1, 3},
      {"nothing below the last line", "Ctrl+PgDn\n" + down, "line 41", 60, 22},
      {"the cursor on the bottom row is carried up", "Ctrl+PgDn\n" + up, "line 38", 57, 22},
      {"two notches and one back", ten + down + down + up, "line 4", 11, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = RunEditor(tree, c.keys, {"DOC.TXT"});
    ASSERT_EQ(r.exitCode, 124) << r.output;
    EXPECT_EQ(TopText(r), c.top) << r.screen.Text();
    EXPECT_NE(r.screen.Row(23).find(Position(c.line)), std::string::npos) << r.screen.Row(23);
    EXPECT_EQ(CursorRow(r), c.row) << r.screen.header;
  }
  // What is typed after the notches goes into the cursor's line.
  RunResult typed = RunEditor(tree, ten + down + "Ins\ntext Q\nF2\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(typed.exitCode, 0) << typed.output;
  std::string want = Lines(60, "line");
  want.replace(want.find("line 11\r"), 4, "Qline");
  EXPECT_EQ(tree.Read("DOC.TXT"), want);
  // A block marked stays while the cursor stays in view: Shift+Del cuts lines 1 to 13. (A
  // file of its own: the editor starts a file it has left where it was left.)
  tree.Write("CUT.TXT", Lines(60, "line"));
  std::string mark;
  for (int i = 0; i < 12; ++i) mark += "Shift+Down\n";
  RunResult cut = RunEditor(tree, mark + down + "Shift+Del\nF2\nAlt+X\n", {"CUT.TXT"});
  EXPECT_EQ(cut.exitCode, 0) << cut.output;
  EXPECT_EQ(tree.Read("CUT.TXT").substr(0, 9), "line 14\r\n");
  // A document shorter than its window does not scroll.
  tree.Write("SHORT.TXT", Lines(5, "short"));
  RunResult shortDoc = RunEditor(tree, "Down\n" + down, {"SHORT.TXT"});
  EXPECT_EQ(TopText(shortDoc), "short 1") << shortDoc.screen.Text();
  EXPECT_EQ(CursorRow(shortDoc), 4) << shortDoc.screen.header;
}

TEST(EditorWheel, ANotchOverAnotherDocumentMakesItCurrentAndScrollsIt) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("A.TXT", Lines(60, "alpha"));
  tree.Write("B.TXT", Lines(60, "beta"));
  // B, opened last, is current on the right; A on the left gets the notch, then a typed Q.
  RunResult r = RunEditor(tree, "wheel down 20 10\n", {"A.TXT", "B.TXT"});
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(2).find("[■]═C:\\A.TXT"), std::string::npos) << r.screen.Text();
  EXPECT_NE(r.screen.Row(3).find("║alpha 4 "), std::string::npos) << r.screen.Text();
  EXPECT_NE(r.screen.Row(3).find("│beta 1 "), std::string::npos) << r.screen.Text();
  RunResult typed =
      RunEditor(tree, "wheel down 20 10\nIns\ntext Q\nF2\nAlt+X\n", {"A.TXT", "B.TXT"});
  EXPECT_EQ(typed.exitCode, 0) << typed.output;
  std::string want = Lines(60, "alpha");
  want.replace(want.find("alpha 4\r"), 5, "Qalpha");
  EXPECT_EQ(tree.Read("A.TXT"), want);
  EXPECT_EQ(tree.Read("B.TXT"), Lines(60, "beta"));
}

}  // namespace
