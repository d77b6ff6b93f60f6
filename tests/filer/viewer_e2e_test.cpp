// Viewer windows and the desktop across restarts: text and hex lines, program files in hex,
// the memory budget, ZKF.WIN and ZKF.SCR byte for byte, ZKF n, the attribute filter.
#include <gtest/gtest.h>

#include <map>

#include "filer/viewer.h"
#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace zk::test {
namespace {

std::string Bytes(int from, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(from + i);
  return s;
}

TEST(HexLine, GroupsCharactersPaddingAndEndOfFile) {
  struct Case {
    const char* what;
    std::string bytes, expected;
  };
  const Case cases[] = {
      {"a full record", Bytes('A', 24),
       "41424344 45464748 494A4B4C 4D4E4F50 51525354 55565758 ABCDEFGHIJKLMNOPQRSTUVWX"},
      {"a short last record is padded with zero bytes", Bytes('Y', 6),
       "595A5B5C 5D5E0000 00000000 00000000 00000000 00000000 YZ[\\]^" + std::string(18, '\0')},
      {"byte 26 ends the character part",
       "AB\x1A"
       "CD",
       "41421A43 44000000 00000000 00000000 00000000 00000000 AB<eof>"},
      {"late in a record <eof> is cut at 80 columns", Bytes('a', 23) + "\x1A",
       "61626364 65666768 696A6B6C 6D6E6F70 71727374 7576771A abcdefghijklmnopqrstuvw<eo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line =
        zk::filer::HexLine(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(line, c.expected);
    EXPECT_LE(line.size(), 80u);
  }
}

class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("UTIL");
    tree.Mkdir("MANY");
    for (int i = 10; i < 40; ++i) tree.Write("MANY/F" + std::to_string(i) + ".TXT", "x");
    tree.Write("UTIL/T30.BIN", Bytes('A', 30));
    tree.Write("UTIL/EOF.TXT", "line one\r\n" + std::string(100, 'x') +
                                   "\r\nbefore\x1A"
                                   "after\r\n");
    tree.Write("UTIL/PROG.COM", "\xB4\x09\xCD\x21");
  }

  RunResult Filer(const std::string& keys, std::vector<std::string> args = {"C:\\WORK"},
                  const std::map<std::string, std::string>& extra = {}) {
    std::map<std::string, std::string> env = FilerEnv(tree, extra);
    return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", args, env, tree.Path("UTIL"), keys);
  }

  TempTree tree;
};

// The text inside a full-width window's row: after the frame's "║" (three bytes).
std::string Inner(const RunResult& r, int row) { return r.screen.Row(row).substr(3, 78); }

TEST_F(Viewer, TextAndHexModes) {
  // EOF.TXT, the first file: text lines cut at 80, the text ends at the Ctrl+Z.
  RunResult r = Filer("Down\nShift+F5\nAlt+F10\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_NE(r.screen.Row(2).find("C:\\UTIL\\EOF.TXT"), std::string::npos) << r.screen.Text();
  EXPECT_EQ(Inner(r, 3).substr(0, 9), "line one ");
  EXPECT_EQ(Inner(r, 4), std::string(78, 'x'));  // 78 columns inside the frame
  EXPECT_EQ(Inner(r, 5).substr(0, 7), "before ");
  EXPECT_EQ(Inner(r, 6).substr(0, 3), "   ");
  // F8 switches to hex: the bytes after the Ctrl+Z are there, the mark shows as <eof>.
  r = Filer("Down\nShift+F5\nAlt+F10\nF8\n");
  EXPECT_EQ(Inner(r, 3).substr(0, 54), "6C696E65 206F6E65 0D0A7878 78787878 78787878 78787878 ");
  EXPECT_EQ(Inner(r, 7).substr(0, 54), "78787878 78787878 78787878 78780D0A 6265666F 72651A61 ");
  EXPECT_NE(r.screen.Row(7).find("before<e"), std::string::npos)
      << r.screen.Text();  // <eof>, cut by the frame
  EXPECT_EQ(Inner(r, 8).substr(0, 54), "66746572 0D0A0000 00000000 00000000 00000000 00000000 ")
      << r.screen.Text();
  // A 30-byte file: two hex lines, the second padded with zero bytes.
  r = Filer("End\nShift+F5\nAlt+F10\nF8\n");
  EXPECT_EQ(Inner(r, 3),
            "41424344 45464748 494A4B4C 4D4E4F50 51525354 55565758 ABCDEFGHIJKLMNOPQRSTUVWX");
  EXPECT_EQ(Inner(r, 4).substr(0, 60),
            "595A5B5C 5D5E0000 00000000 00000000 00000000 00000000 YZ[\\]^");
  EXPECT_EQ(Inner(r, 5).substr(0, 3), "   ");
}

TEST_F(Viewer, ProgramFilesStartInHexAndShiftF5Switches) {
  RunResult r = Filer("Down\nDown\nShift+F5\nAlt+F10\n");
  EXPECT_EQ(Inner(r, 3).substr(0, 17), "B409CD21 00000000") << r.screen.Text();
  r = Filer("Down\nDown\nShift+F5\nAlt+F10\nShift+F5\n");
  EXPECT_EQ(r.screen.Row(3).find("B409CD21"), std::string::npos) << r.screen.Text();
  EXPECT_EQ(Inner(r, 4).substr(0, 3), "   ");
}

TEST_F(Viewer, AFileLargerThanTheMemoryBudgetShowsWhatWasRead) {
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "line " + std::to_string(i) + "\r\n";
  tree.Write("UTIL/BIG.TXT", big);
  RunResult r = Filer("Down\nShift+F5\n", {"C:\\WORK"}, {{"ZKMEM", "1M"}});
  EXPECT_TRUE(r.screen.Contains("Not enough memory")) << r.screen.Text();
  r = Filer("Down\nShift+F5\nEnter\nAlt+F10\n", {"C:\\WORK"}, {{"ZKMEM", "1M"}});
  EXPECT_EQ(Inner(r, 3).substr(0, 7), "line 0 ") << r.screen.Text();
  EXPECT_EQ(Inner(r, 4).substr(0, 7), "line 1 ") << r.screen.Text();
}

// The text of a row from column on, width cells (a frame character is three bytes), right
// blanks cut.
std::string TextIn(const RunResult& r, int row, int column = 2, int width = 38) {
  const std::string s = r.screen.Row(row);
  std::string out;
  int cell = 1;
  for (size_t at = 0; at < s.size(); ++cell) {
    size_t next = at + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
    if (cell >= column && cell < column + width) out += s.substr(at, next - at);
    at = next;
  }
  size_t end = out.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

// The screen row of the cursor bar among rows 3..22, 0 when none.
int BarRow(const RunResult& r, int column) {
  for (int row = 3; row <= 22; ++row) {
    if (r.screen.Attr(column, row) == 48) return row;
  }
  return 0;
}

TEST_F(Viewer, AWheelNotchScrollsTheViewThreeLinesAndTheCursorStaysOnItsLine) {
  std::string lines;
  for (int i = 1; i <= 60; ++i) lines += "line " + std::to_string(i) + "\r\n";
  tree.Write("UTIL/A.TXT", lines);
  // A zoomed viewer on A.TXT: 20 rows, screen rows 3 to 22.
  const std::string viewer = "Down\nShift+F5\nAlt+F10\n";
  const std::string down = "wheel down 40 10\n", up = "wheel up 40 10\n";
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Down\n";
  struct Case {
    const char* what;
    std::string keys;
    const char* top;     // the first row's text
    const char* cursor;  // the text under the cursor bar
    int bar;             // its screen row
  };
  const Case cases[] = {
      {"the cursor keeps its line", ten + down, "line 4", "line 11", 10},
      {"the cursor on the top row is carried along", down, "line 4", "line 4", 3},
      {"three notches and one back", down + down + down + up, "line 7", "line 10", 6},
      {"nothing above the first line", up, "line 1", "line 1", 3},
      {"nothing below the last line", "Ctrl+PgDn\n" + down, "line 41", "line 60", 22},
      {"the cursor on the bottom row is carried up", "Ctrl+PgDn\n" + up, "line 38", "line 57", 22},
      {"a notch outside the window scrolls nothing", ten + "wheel down 40 24\n", "line 1",
       "line 11", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = Filer(viewer + c.keys);
    ASSERT_EQ(r.exitCode, 124) << r.output;
    EXPECT_EQ(TextIn(r, 3), c.top) << r.screen.Text();
    EXPECT_EQ(BarRow(r, 5), c.bar) << r.screen.Text();
    EXPECT_EQ(TextIn(r, BarRow(r, 5)), c.cursor) << r.screen.Text();
  }
  // A file shorter than the window does not scroll at all.
  RunResult shortFile = Filer("text EOF\nShift+F5\nAlt+F10\n" + down);
  EXPECT_EQ(TextIn(shortFile, 3), "line one") << shortFile.screen.Text();
  EXPECT_EQ(BarRow(shortFile, 5), 3) << shortFile.screen.Text();
}

TEST_F(Viewer, AWheelNotchOverAnotherWindowMakesItCurrentAndScrollsIt) {
  // MANY (.., F10 to F39) on the left with its cursor on F15, the first entry shown F10; a
  // short tree of C: on the right, current.
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\MANY\\", "F15.TXT", 6) +
                                 LayoutRecordBytes(1, 3, 0, "C:", "C:\\UTIL", 3));
  auto run = [&](const std::string& keys) { return Filer(keys, {"C:\\WORK", "1"}); };
  const std::string overFiles = "wheel down 10 10\n", overTree = "wheel down 60 10\n";
  RunResult before = run("");
  ASSERT_EQ(before.exitCode, 124) << before.output;
  ASSERT_NE(before.screen.Row(2).find("[■]═C:═"), std::string::npos) << before.screen.Text();
  EXPECT_EQ(TextIn(before, 3, 3).substr(0, 4), "F10 ") << before.screen.Text();

  RunResult r = run(overFiles);
  EXPECT_NE(r.screen.Row(2).find("[■]═C:\\MANY\\"), std::string::npos) << r.screen.Text();
  EXPECT_EQ(TextIn(r, 3, 3).substr(0, 4), "F13 ") << r.screen.Text();
  EXPECT_EQ(BarRow(r, 5), 5) << r.screen.Text();
  EXPECT_EQ(TextIn(r, 5, 3).substr(0, 4), "F15 ") << r.screen.Text();
  EXPECT_EQ(TextIn(r, 3, 42), TextIn(before, 3, 42)) << "the tree did not move";

  // Carried along at the top, then back up to the first entry.
  r = run(overFiles + overFiles + "wheel up 10 10\nwheel up 10 10\nwheel up 10 10\n");
  EXPECT_EQ(TextIn(r, 3, 3).substr(0, 3), ".. ") << r.screen.Text();
  EXPECT_EQ(BarRow(r, 5), 10) << r.screen.Text();
  EXPECT_EQ(TextIn(r, 10, 3).substr(0, 4), "F16 ") << r.screen.Text();

  // Back over the tree: current again, nothing in it scrolls (it is shorter than its
  // window), and the file window keeps its view.
  r = run(overFiles + overTree);
  EXPECT_NE(r.screen.Row(2).find("[■]═C:═"), std::string::npos) << r.screen.Text();
  EXPECT_EQ(TextIn(r, 3, 42), TextIn(before, 3, 42)) << r.screen.Text();
  EXPECT_EQ(TextIn(r, 3, 3).substr(0, 4), "F13 ") << r.screen.Text();

  // Over the current short tree, or over no window at all: nothing changes.
  EXPECT_EQ(run(overTree).screen.Text(), before.screen.Text());
  EXPECT_EQ(run("wheel down 10 25\n").screen.Text(), before.screen.Text());
}

TEST(TreeWheel, ANotchScrollsATreeWindowLikeAFileWindow) {
  // A tree of C: with D10 to D49 under the root, its cursor on D15 on the seventh row.
  TempTree tree;
  tree.Mkdir("WORK");
  for (int i = 10; i < 50; ++i) tree.Mkdir("D" + std::to_string(i));
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 3, 0, "C:", "C:\\D15", 7));
  const std::string down = "wheel down 40 10\n";
  auto run = [&](const std::string& keys) {
    return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"}, FilerEnv(tree),
                      tree.Root(), keys);
  };
  // Two notches bring D15 to the top row; the third carries the cursor to D18.
  RunResult two = run(down + down);
  ASSERT_EQ(two.exitCode, 124) << two.output;
  EXPECT_NE(TextIn(two, 3).find("D15"), std::string::npos) << two.screen.Text();
  EXPECT_EQ(BarRow(two, 6), 3) << two.screen.Text();
  RunResult three = run(down + down + down);
  EXPECT_NE(TextIn(three, 3).find("D18"), std::string::npos) << three.screen.Text();
  EXPECT_EQ(BarRow(three, 6), 3) << three.screen.Text();
  EXPECT_NE(three.screen.Row(23).find(" 9:32 "), std::string::npos) << three.screen.Row(23);
}

TEST_F(Viewer, NineWindowsAtMost) {
  std::string keys;
  for (int i = 0; i < 9; ++i) keys += "Tab\nShift+F5\n";  // from the file window each time
  RunResult r = Filer("Down\n" + keys);
  int viewers = 0;
  for (const std::string& row : r.screen.rows) {
    for (size_t at = row.find("EOF.TXT"); at != std::string::npos; at = row.find("EOF.TXT", at + 1))
      ++viewers;
  }
  EXPECT_EQ(viewers, 8) << r.screen.Text();
}

// File, tree and viewer windows saved and restored with their entries and cursor rows.
TEST_F(Viewer, TheDesktopAcrossRestarts) {
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\MANY\\", "F39.TXT", 300) +
                                 LayoutRecordBytes(1, 3, 0, "C:", "C:\\UTIL", 3) +
                                 LayoutRecordBytes(2, 1, 24, "C:\\UTIL\\T30.BIN", "", 1));
  RunResult r = Filer("Alt+X\n", {"C:\\WORK", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The cursor row of 300 comes back as the window's last row; the rest as they were.
  EXPECT_EQ(tree.Read("WORK/ZKF.WIN"), LayoutRecordBytes(0, 2, 0, "C:\\MANY\\", "F39.TXT", 20) +
                                           LayoutRecordBytes(1, 3, 0, "C:", "C:\\UTIL", 3) +
                                           LayoutRecordBytes(2, 1, 24, "C:\\UTIL\\T30.BIN", "", 1));
  // The screen image: 25 rows of cells, zero bytes below them.
  std::string scr = tree.Read("WORK/ZKF.SCR");
  ASSERT_EQ(scr.size(), 8000u);
  EXPECT_EQ(scr.substr(4000), std::string(4000, '\0'));
  EXPECT_EQ(scr[0], ' ');
  // ZKF 2 makes the viewer current; the layout comes back whole.
  r = Filer("", {"C:\\WORK", "2"});
  EXPECT_NE(r.screen.Row(2).find("[■]═C:\\UTIL\\T30.BIN"), std::string::npos) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("F39      TXT")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("├─ UTIL")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("41424344 45464748")) << r.screen.Text();
  // A window number past the windows: the first one.
  r = Filer("", {"C:\\WORK", "7"});
  EXPECT_NE(r.screen.Row(2).find("[■]═C:\\MANY\\"), std::string::npos) << r.screen.Text();
}

TEST_F(Viewer, ARecordOfAnUnknownKindStillTakesItsWindowNumber) {
  tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 7, 0, "C:\\MANY\\", "F10.TXT", 1) +
                                 LayoutRecordBytes(1, 2, 0, "", "", 1) +
                                 LayoutRecordBytes(2, 2, 0, "C:\\UTIL\\", "EOF.TXT", 1));
  RunResult r = Filer("", {"C:\\WORK", "2"});
  EXPECT_NE(r.screen.Row(2).find("[■]═C:\\UTIL\\"), std::string::npos) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("F10      TXT")) << r.screen.Text();
}

TEST_F(Viewer, TheAttributeFilterRereadsTheWindow) {
  tree.Write("UTIL/.secret", "s");  // a host dot file is a hidden file here
  RunResult before = Filer("");
  ASSERT_FALSE(before.screen.Contains("SECRET")) << before.screen.Text();
  // Directory menu, Attribute filter, tick Hidden.
  RunResult r =
      Filer("F10\nRight\nEnter\ntext a\ntext h\nEnter\ndump " + tree.Path("after") + "\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(tree.Read("after").find("SECRET"), std::string::npos) << tree.Read("after");
  std::string cnf = tree.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  EXPECT_EQ(static_cast<unsigned char>(cnf[263]), 35) << "33 and hidden";
}

}  // namespace
}  // namespace zk::test
