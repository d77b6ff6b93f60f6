// ZKFRUN end to end, headless, on a fixture drive: what a user sees and the files it leaves.
#include <regex>

#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Drives the file manager with key scripts and checks the screen it shows, its exit code and the
// files it leaves. The fixture builds one host directory that serves as drive C, and each Run
// starts the program again on that same tree, so a settings or layout file written by one run is
// there for the next. A script that runs out before the program quits gives exit code 124, while a
// normal quit gives 0 and saves the window. Two helpers read a screen dump back into the entry
// under the cursor and the list of names.
struct Filer {
  TempTree t;
  Filer() {
    t.Mkdir("WORK");
    t.Mkdir("DATA/SUB");
    t.Write("DATA/ALPHA.TXT", "aaaa");
    t.Write("DATA/BETA.TXT", "1234567890");
    t.Write("DATA/blue.txt", "bb");
    t.Write("DATA/CAB.DOC", "c");
    t.Write("DATA/Long file name.text", "x");
    t.Write("DATA/.hidden", "h");
  }
  // By default the program starts in DATA with C:\WORK as its work directory, so a first run lists
  // DATA with the cursor on "..". Once a run has saved its window in WORK, that window decides
  // what is shown, not cwd. An empty cwd means the root of the drive.
  RunResult Run(const std::string& keys, const std::string& cwd = "DATA",
                std::vector<std::string> args = {"C:\\WORK"},
                std::map<std::string, std::string> env = {}) {
    return RunProgram(Dist("ZKFRUN.EXE"), args, Drives(t, env), t.Path(cwd), keys);
  }
};

// The listed entry under the cursor bar: the first entry row whose attribute is not that of
// the blank rows of the window (call it only where nothing is marked).
std::string CursorEntry(const ScreenDump& s) {
  // Stays -1 until a blank row is met. The window must have at least one blank row, for with -1
  // every entry would differ and the first would be returned.
  int normal = -1;
  std::vector<int> entries;
  for (int row = 3; row <= static_cast<int>(s.rows.size()) - 3; ++row) {
    std::string text = s.Row(row);
    if (text.rfind("║", 0) != 0) continue;
    // Offsets are bytes: the frame character takes three in UTF-8 and a blank follows, so byte 4
    // is screen column 3, the first letter of the name. That is why the attribute is read at
    // column 3.
    if (text.substr(4, 4) == "    ") {
      if (normal < 0) normal = s.Attr(3, row);
    } else {
      entries.push_back(row);
    }
  }
  // A second pass is needed because the blank rows lie below the entries, so their attribute is
  // known after the whole window has been read.
  for (int row : entries) {
    if (s.Attr(3, row) != normal) {
      std::string text = s.Row(row).substr(4);  // past the frame
      // Cut at the first blank, the name comes without its extension: BETA.TXT gives "BETA".
      return text.substr(0, text.find(' '));
    }
  }
  return "";
}

// Rebuilds names from the columns of the listing: "ALPHA    TXT" followed by a size becomes
// ALPHA.TXT. Rows that hold neither a size nor <DIR> after the name do not match and drop out, so
// frames, menu and blank rows need no special care. Call it where nothing is marked, as the mark
// stands right behind the extension.
std::vector<std::string> ListedNames(const ScreenDump& s) {
  std::vector<std::string> names;
  std::regex entry(R"(^║ (\S+) +(\S*)\S? +(<DIR>|\d+) )");
  for (const auto& row : s.rows) {
    std::smatch m;
    if (std::regex_search(row, m, entry)) {
      // A directory or a file without extension gives its bare name, with no dot added.
      names.push_back(m[2].length() && m[3] != "<DIR>" ? m[1].str() + "." + m[2].str()
                                                       : m[1].str());
    }
  }
  return names;
}

TEST(FilerListing, DirectoriesFirstSortedByNameWithAliasesAndNoHiddenFiles) {
  Filer f;
  RunResult r = f.Run("wait 10\n");
  EXPECT_EQ(r.exitCode, 124);
  EXPECT_NE(r.screen.Row(2).find("C:\\DATA\\"), std::string::npos) << r.screen.Row(2);
  // The host names blue.txt and "Long file name.text" must appear as BLUE.TXT and LONGFI~1.TEX,
  // and .hidden must be missing: seven entries in all.
  std::vector<std::string> want = {"..",       "SUB",     "ALPHA.TXT",   "BETA.TXT",
                                   "BLUE.TXT", "CAB.DOC", "LONGFI~1.TEX"};
  EXPECT_EQ(ListedNames(r.screen), want) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("<DIR>"));
  EXPECT_FALSE(r.screen.Contains("HIDDEN"));
  EXPECT_EQ(CursorEntry(r.screen), "..");
}

TEST(FilerListing, DotDotGoesUpOntoTheLeftDirectoryAndTheRootHasNone) {
  Filer f;
  RunResult r = f.Run("Enter\n");  // on ".."
  EXPECT_NE(r.screen.Row(2).find("═C:\\═"), std::string::npos) << r.screen.Row(2);
  EXPECT_EQ(CursorEntry(r.screen), "DATA") << r.screen.Text();
  std::vector<std::string> names = ListedNames(r.screen);
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0) << r.screen.Text();

  RunResult down = f.Run("Down\nEnter\n");  // into SUB
  EXPECT_NE(down.screen.Row(2).find("C:\\DATA\\SUB\\"), std::string::npos) << down.screen.Row(2);
}

TEST(FilerListing, CursorKeys) {
  // Entries start on screen row 3 with "..", so row 8 of the click is the sixth entry, CAB.DOC.
  // The scripts share one tree but none of them quits, and the cases count on each start having
  // the cursor on ".." again.
  const std::pair<const char*, const char*> cases[] = {
      {"Down\nDown\n", "ALPHA"},
      {"Up\n", ".."},  // nothing above the first entry
      {"Ctrl+PgDn\n", "LONGFI~1"},
      {"Ctrl+PgDn\nDown\n", "LONGFI~1"},
      {"Ctrl+PgDn\nCtrl+PgUp\n", ".."},
      {"End\n", "LONGFI~1"},
      {"End\nHome\n", ".."},
      {"PgDn\n", "LONGFI~1"},
      {"click 6 8\n", "CAB"},
  };
  Filer f;
  for (const auto& [keys, entry] : cases) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(CursorEntry(f.Run(keys).screen), entry);
  }
}

// Space marks and steps down, so four of them pass "..", SUB, ALPHA and BETA and leave the cursor
// on BLUE. The totals follow from the fixture: ALPHA and BETA give 4 + 10 = 14 bytes, and all five
// listed files 4 + 10 + 2 + 1 + 1 = 18.
TEST(FilerMarks, SpaceMarksFilesOnlyAndCtrlSpaceTogglesAll) {
  Filer f;
  // "..", SUB, then two files: the directories take no mark.
  RunResult r = f.Run("Space\nSpace\nSpace\nSpace\n");
  EXPECT_TRUE(r.screen.Contains("ALPHA    TXT•")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("BETA     TXT•"));
  EXPECT_FALSE(r.screen.Contains("SUB           •"));
  EXPECT_NE(r.screen.Row(24).find("2 files, 14 bytes"), std::string::npos) << r.screen.Row(24);
  // The two Ctrl+Space first mark all and then unmark all. This leaves the cursor where it was and
  // the listing without marks, which CursorEntry needs to find the bar.
  EXPECT_EQ(CursorEntry(f.Run("Space\nSpace\nSpace\nSpace\nCtrl+Space\nCtrl+Space\n").screen),
            "BLUE");

  RunResult all = f.Run("Space\nSpace\nSpace\nCtrl+Space\n");  // one marked: mark all
  EXPECT_NE(all.screen.Row(24).find("5 files, 18 bytes"), std::string::npos) << all.screen.Row(24);
  RunResult none = f.Run("Ctrl+Space\nCtrl+Space\n");  // all marked: unmark all
  EXPECT_FALSE(none.screen.Contains("TXT•")) << none.screen.Text();
  EXPECT_EQ(none.screen.Row(24).find("files,"), std::string::npos) << none.screen.Row(24);

  RunResult click = f.Run("click 6 6\n");  // on BETA's row
  EXPECT_TRUE(click.screen.Contains("BETA     TXT•")) << click.screen.Text();
}

TEST(FilerQuickSearch, TypedLettersCtrlEnterBackspaceAndTheBeep) {
  struct Case {
    const char* keys;
    const char* cursor;
    const char* text;  // search text shown at column 9 of the message row
    int beeps;
  };
  // "b" stops at BETA, the first match in name order, and "bl" moves on to BLUE. Taking back the
  // "l" leaves the cursor on BLUE, since that still matches "B". In the last case the thirteenth
  // character is dropped without a beep, unlike a letter that finds no match.
  const Case cases[] = {
      {"text b\n", "BETA", "B", 0},
      {"text bl\n", "BLUE", "BL", 0},
      {"text blq\n", "BLUE", "BL", 1},  // no match: beep, the letter is dropped
      {"text b\nCtrl+Enter\n", "BLUE", "B", 0},
      {"text b\nCtrl+Enter\nCtrl+Enter\n", "BETA", "B", 0},  // wraps to the top
      {"text bl\nBackspace\n", "BLUE", "B", 0},
      {"text lo\n", "LONGFI~1", "LO", 0},                       // aliases are searched as shown
      {"text longfi~1.texx\n", "LONGFI~1", "LONGFI~1.TEX", 0},  // twelve at most
  };
  Filer f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = f.Run(c.keys);
    EXPECT_EQ(CursorEntry(r.screen), c.cursor) << r.screen.Text();
    std::string msg = r.screen.Row(24);
    // Padding the expected text to twelve characters also checks that nothing is left behind it:
    // "B" must be followed by eleven blanks.
    EXPECT_EQ(msg.substr(8, 12), (std::string(c.text) + "            ").substr(0, 12)) << msg;
    EXPECT_NE(r.screen.header.find("beeps " + std::to_string(c.beeps)), std::string::npos)
        << r.screen.header;
  }
  RunResult cleared = f.Run("text b\nEsc\n");
  EXPECT_TRUE(cleared.screen.Contains("F10")) << "main key bar back\n" << cleared.screen.Text();
  EXPECT_FALSE(cleared.screen.Contains("Exit ZKfiler?")) << "Esc only cleared the search";
}

TEST(FilerMarks, SelectionFilterMasks) {
  // *.TXT takes ALPHA, BETA and BLUE, 4 + 10 + 2 = 16 bytes. The second field, reached with Tab,
  // leaves files out: with the first one untouched, *.DOC drops the single byte of CAB.DOC, 18 - 1
  // = 17. B*.* takes BETA and BLUE, 10 + 2 = 12.
  const std::pair<const char*, const char*> cases[] = {
      {"Alt+F3\ntext *.TXT\nEnter\n", "3 files, 16 bytes"},
      {"Alt+F3\nTab\ntext *.DOC\nEnter\n", "4 files, 17 bytes"},
      {"Alt+F3\ntext B*.*\nEnter\n", "2 files, 12 bytes"},
      {"Ctrl+Space\nAlt+F3\ntext *.TXT\nEsc\n", "5 files, 18 bytes"},  // Esc keeps the marks
  };
  Filer f;
  for (const auto& [keys, status] : cases) {
    SCOPED_TRACE(keys);
    RunResult r = f.Run(keys);
    EXPECT_NE(r.screen.Row(24).find(status), std::string::npos) << r.screen.Text();
  }
}

TEST(FilerSort, DialogChoiceReordersAndIsSavedInTheSettingsFile) {
  Filer f;
  // Find the radio buttons where the dialog draws them, then click them as a user would.
  ScreenDump dialog = f.Run("Shift+F3\n").screen;
  // Turns a label into the "column row" text of a click command. It looks for an empty button, "(
  // )", so it can't find a choice that is already set. If the label is missing the failure is
  // recorded and "1 1" returned, so that the script can still be put together.
  auto place = [&](const std::string& label) {
    for (int row = 1; row <= 25; ++row) {
      std::string text = dialog.Row(row);
      size_t at = text.find("( ) " + label);
      if (at != std::string::npos) {
        int col = 1;
        // The click needs a screen column but find gives a byte offset, so the continuation bytes
        // of UTF-8 characters are not counted. With a three-byte frame character and two blanks
        // before it, the button has offset 5 and column 4, and the click goes to column 5, between
        // the brackets.
        for (size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        return std::to_string(col + 1) + " " + std::to_string(row);
      }
    }
    ADD_FAILURE() << label << " not in the dialog\n" << dialog.Text();
    return std::string("1 1");
  };
  // The sorted listing is dumped in the middle of the script, before Alt+X, because the same run
  // must also quit for the settings file to be written.
  std::string keys = "Shift+F3\nclick " + place("Size") + "\nclick " + place("Descending") +
                     "\nEnter\ndump " + f.t.Path("sorted.txt") + "\nAlt+X\n";
  RunResult r = f.Run(keys);
  EXPECT_EQ(r.exitCode, 0);
  ScreenDump sorted = zk::test::ParseDump(f.t.Read("sorted.txt"));
  std::vector<std::string> names = ListedNames(sorted);
  ASSERT_EQ(names.size(), 7u) << sorted.Text();
  EXPECT_EQ(names[0], "..");
  EXPECT_EQ(names[2], "BETA.TXT");   // 10 bytes
  EXPECT_EQ(names[3], "ALPHA.TXT");  // 4
  EXPECT_EQ(names[4], "BLUE.TXT");   // 2

  std::string cnf = f.t.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  // The cast keeps bytes above 127 from turning negative where char is signed. Words are stored
  // low byte first, and strings as a length byte followed by their characters.
  auto u8 = [&](int at) { return static_cast<unsigned char>(cnf[at]); };
  auto u16 = [&](int at) { return u8(at) | u8(at + 1) << 8; };
  auto str = [&](int at) { return cnf.substr(at + 1, u8(at)); };
  EXPECT_EQ(u16(20), 4);
  EXPECT_EQ(u16(22), 1);
  std::string editor = str(24);
  // The directory of the programs depends on the build, so the pattern leaves it open. The work
  // directory was given as C:\WORK and must be stored with a backslash at its end.
  EXPECT_TRUE(std::regex_match(editor, std::regex(R"(D:\\.*\\ZKERUN C:\\WORK\\)"))) << editor;
  EXPECT_EQ(str(101), "");
  const int bytes[][2] = {{178, 0}, {179, 1}, {180, 1}, {181, 1}, {182, 0}, {183, 0},
                          {184, 1}, {261, 0}, {262, 0}, {265, 3}, {266, 0}, {267, 0}};
  for (const auto& b : bytes) EXPECT_EQ(u8(b[0]), b[1]) << "offset " << b[0];
  EXPECT_EQ(str(185), "*.*");
  EXPECT_EQ(str(216), "");
  EXPECT_EQ(str(247), "000000");
  EXPECT_EQ(str(254), "000000");
  EXPECT_EQ(u16(263), 33);
  const int keys11[][2] = {{318, 0}, {319, 0}, {344, 0}, {348, 0}, {365, 1}, {345, 1},
                           {323, 0}, {342, 0}, {362, 0}, {320, 0}, {322, 0}};
  // Eleven records of five bytes, two words and a byte, fill offsets 268 to 322, and the next
  // string begins at 323. The first word is 0 as long as the command has no user key; the test of
  // assigned keys reads it again once F7 is set.
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(u16(268 + 5 * i), 0);
    EXPECT_EQ(u16(268 + 5 * i + 2), keys11[i][0]);
    EXPECT_EQ(u8(268 + 5 * i + 4), keys11[i][1]);
  }
  EXPECT_EQ(str(323), "*.ZIP");
  EXPECT_EQ(str(354), "PKUNZIP /V %");
  // The last string starts at 354 and its field ends before 385. The loop stops at the first bad
  // byte so that a shifted layout gives one message and not hundreds.
  for (int at = 385; at < 1024; ++at) {
    if (u8(at) != 0) {
      ADD_FAILURE() << "byte " << at << " not zero";
      break;
    }
  }
  // A later start reads the order back (entries of equal size may come in any order).
  std::vector<std::string> again = ListedNames(f.Run("wait 10\n").screen);
  ASSERT_EQ(again.size(), 7u);
  // The first five are "..", SUB and the files of 10, 4 and 2 bytes, whose order is fixed. The
  // last two files have one byte each.
  EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 5),
            std::vector<std::string>(names.begin(), names.begin() + 5));

  // A settings file one byte short counts as none: the defaults, sorted by name.
  f.t.Write("WORK/ZKF30.CNF", cnf.substr(0, 1023));
  std::vector<std::string> byName = {"..",       "SUB",     "ALPHA.TXT",   "BETA.TXT",
                                     "BLUE.TXT", "CAB.DOC", "LONGFI~1.TEX"};
  EXPECT_EQ(ListedNames(f.Run("wait 10\n").screen), byName);
}

TEST(FilerQuit, EscInTheLastWindowAsksAndTheQuitKeysDoNot) {
  struct Case {
    const char* keys;
    int exitCode;
    bool boxShown;
  };
  // The first Esc opens the question, a second one closes it and Enter confirms it. The cases with
  // code 124 are those where the program was still running when the script ended.
  const Case cases[] = {
      {"Esc\n", 124, true},
      {"Esc\nEsc\n", 124, false},
      {"Esc\nEnter\n", 0, false},
      {"Alt+X\n", 0, false},
      {"F3\n", 0, false},
      {"Alt+F4\n", 0, false},
      {"Esc\nEsc\nAlt+X\n", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new tree for each case: a ZKF.WIN left by an earlier quit would satisfy the checks below
    // even if this run saved nothing.
    Filer f;
    RunResult r = f.Run(c.keys);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.screen.Contains("Exit ZKfiler?"), c.boxShown) << r.screen.Text();
    if (c.exitCode == 0) {
      EXPECT_TRUE(f.t.Exists("WORK/ZKF.WIN"));
      EXPECT_EQ(f.t.Read("WORK/ZKF.SCR").size(), 8000u);
      // Nothing was changed, so neither settings file is written.
      EXPECT_FALSE(f.t.Exists("WORK/ZKF30.CNF"));
      EXPECT_FALSE(f.t.Exists("WORK/ZK_30.CNF"));
    }
  }
}

TEST(FilerQuit, NextStartRestoresTheWindowAndItsCursor) {
  Filer f;
  EXPECT_EQ(f.Run("Down\nDown\nDown\nAlt+X\n").exitCode, 0);  // cursor on BETA
  RunResult again = f.Run("wait 10\n", "");                   // started from C:\ this time
  EXPECT_NE(again.screen.Row(2).find("C:\\DATA\\"), std::string::npos) << again.screen.Text();
  EXPECT_EQ(CursorEntry(again.screen), "BETA") << again.screen.Text();
}

// Bad window numbers and damaged layout or screen files never stop the start.
TEST(FilerQuit, DamagedLayoutAndWildWindowNumbers) {
  Filer f;
  // A normal quit first, so that the odd window numbers meet a saved layout and screen file.
  ASSERT_EQ(f.Run("Alt+X\n").exitCode, 0);
  for (const char* number : {"0", "5", "9", "-1", "abc", "99999999999"}) {
    SCOPED_TRACE(number);
    RunResult r = f.Run("wait 1\n", "DATA", {"C:\\WORK", number});
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_NE(r.screen.Row(2).find("C:\\DATA\\"), std::string::npos) << r.screen.Text();
  }
  // Covers text and 0xFF bytes in the layout file, and a screen file both shorter and longer than
  // the 8000 bytes a normal quit writes.
  const std::pair<const char*, std::string> damage[] = {
      {"ZKF.WIN", "garbage"},
      {"ZKF.WIN", std::string(170, '\xFF')},
      {"ZKF.SCR", std::string(100, '\x01')},
      {"ZKF.SCR", std::string(9000, '\x07')},
  };
  for (const auto& [file, bytes] : damage) {
    SCOPED_TRACE(file);
    f.t.Write(std::string("WORK/") + file, bytes);
    RunResult r = f.Run("wait 1\n");
    EXPECT_EQ(r.exitCode, 124) << r.output;
    EXPECT_NE(r.screen.Row(1).find("File"), std::string::npos) << r.screen.Text();
    // Removed so that the next case meets its own damage and not this one too.
    std::filesystem::remove(f.t.Path(std::string("WORK/") + file));
  }
}

TEST(FilerKeys, InsAndDelActAsF2AndF4) {
  Filer f;
  // Space marks ALPHA and steps to BETA, and Up brings the cursor back, so the marked file is also
  // the one under the cursor.
  const std::string mark = "Down\nDown\nSpace\nUp\n";
  EXPECT_TRUE(f.Run(mark + "Ins\n").screen.Text() == f.Run(mark + "F2\n").screen.Text());
  EXPECT_TRUE(f.Run(mark + "Del\n").screen.Text() == f.Run(mark + "F4\n").screen.Text());
  // The scripts end right after Del or F4 without confirming anything, so the file must still be
  // there.
  EXPECT_TRUE(f.t.Exists("DATA/ALPHA.TXT"));
}

TEST(FilerKeys, F1OpensHelpOnFileWindowsAndEscClosesIt) {
  Filer f;
  RunResult help = f.Run("F1\n");
  // The frame character before the words ties the match to the left edge of the help window.
  EXPECT_TRUE(help.screen.Contains("│File windows")) << help.screen.Text();
  RunResult back = f.Run("F1\nEsc\n");
  EXPECT_FALSE(back.screen.Contains("│File windows")) << back.screen.Text();
  EXPECT_FALSE(back.screen.Contains("Exit ZKfiler?"));
  EXPECT_EQ(ListedNames(back.screen).size(), 7u);
}

TEST(FilerMarks, RightClickIsEsc) {
  Filer f;
  EXPECT_TRUE(f.Run("click 40 10 right\n").screen.Contains("Exit ZKfiler?"));
}

// Holding the left button and moving over further entries toggles each one passed.
TEST(FilerMarks, DragTogglesEveryEntryPassed) {
  Filer f;
  // ALPHA on row 5, BETA 6, BLUE 7.
  RunResult r = f.Run("press 6 5\nmove 6 6\nmove 6 7\nrelease\n");
  EXPECT_TRUE(r.screen.Contains("ALPHA    TXT•"));
  EXPECT_TRUE(r.screen.Contains("BETA     TXT•")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("BLUE     TXT•"));
}

// Ins in a text field switches the insert mode (the block cursor shows it); that alone
// writes the common settings file at the end, and the next start keeps it.
TEST(FilerSettings, InsertModeChangeWritesTheCommonSettingsOnly) {
  Filer f;
  RunResult field = f.Run("Alt+F3\n");
  EXPECT_NE(field.screen.header.find(" shape 1 "), std::string::npos) << field.screen.header;
  RunResult block = f.Run("Alt+F3\nIns\n");
  EXPECT_NE(block.screen.header.find(" shape 2 "), std::string::npos) << block.screen.header;
  EXPECT_FALSE(f.t.Exists("WORK/ZK_30.CNF")) << "nothing saved by a run that did not end";

  EXPECT_EQ(f.Run("Alt+F3\nIns\nEsc\nAlt+X\n").exitCode, 0);
  // The length is given because the text holds zero bytes, at the first of which a plain C string
  // would end.
  EXPECT_EQ(Visible(f.t.Read("WORK/ZK_30.CNF")),
            Visible(std::string("\x02UK\x01\x00\x01\x00\x01\x01\x01\x08\x00", 12)));
  EXPECT_FALSE(f.t.Exists("WORK/ZKF30.CNF"));
  RunResult again = f.Run("Alt+F3\n");
  EXPECT_NE(again.screen.header.find(" shape 2 "), std::string::npos) << again.screen.header;
}

TEST(FilerUserKeys, AssignedKeyActsAsItsCommandAndIsSaved) {
  Filer f;
  // "text u" picks the entry by its letter, so the script does not depend on how far down the menu
  // it stands.
  const std::string dialog = "F10\nRight\nRight\nDown\ntext u\n";  // Options, User keys
  // Row 8 is the sort order command (Shift+F3); F7 becomes its user key.
  std::string keys = dialog + "Down\nDown\nDown\nDown\nDown\nDown\nDown\nF7\nEnter\n";
  // This run does not quit, so it shows the key working at once; the next one repeats the
  // assignment and quits to have it saved.
  RunResult r = f.Run(keys + "F7\n");
  EXPECT_TRUE(r.screen.Contains("( ) Unsorted")) << "F7 opened the sort dialog\n"
                                                 << r.screen.Text();
  EXPECT_EQ(f.Run(keys + "Alt+X\n").exitCode, 0);
  std::string cnf = f.t.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  // Row 8 is record 7 counted from 0, so its user key is the word at 268 + 35 = 303.
  const int at = 268 + 5 * 7;
  EXPECT_EQ(static_cast<unsigned char>(cnf[at]) | static_cast<unsigned char>(cnf[at + 1]) << 8,
            321);
  EXPECT_TRUE(f.Run("F7\n").screen.Contains("( ) Unsorted")) << "kept across a restart";
}

TEST(FilerUserKeys, KeyBarShowsAtMostFiveInTableOrder) {
  Filer f;
  // Show the first four rows too: with Copy and Move, six are marked for the key bar.
  // As many as fit beside F10=Menu are shown.
  RunResult r =
      f.Run("F10\nRight\nRight\nDown\ntext u\nF10\nDown\nF10\nDown\nF10\nDown\nF10\nEnter\n");
  std::string bar = r.screen.Row(25);
  // Searching backwards from position 0 can match there and nowhere else, which makes this a test
  // of how the row begins.
  EXPECT_EQ(bar.rfind(" Alt+X=Exit  F4=Delete  F5=Edit  Shift+F5=View  Shift+F9=Rename  "
                      "F10=Menu",
                      0),
            0u)
      << bar;
  EXPECT_EQ(bar.find("Copy"), std::string::npos) << bar;
  EXPECT_EQ(bar.find("Move"), std::string::npos) << bar;
}

TEST(FilerStart, ConsoleLinesBeforeTheScreen) {
  Filer f;
  // 19 characters and 60 blanks make 79, and a warning follows them directly with no line end
  // between.
  const std::string starting = "Starting ZKfiler..." + std::string(60, ' ');
  RunResult ok = f.Run("Alt+X\n");
  EXPECT_EQ(Visible(ok.output), Visible(starting));

  struct Case {
    std::vector<std::string> args;
    std::string warning;
  };
  // An existing file, a missing path and no parameter at all lead to the same warning, with the
  // path in upper case.
  const Case cases[] = {
      {{"C:\\DATA\\ALPHA.TXT"}, "WARNING: \"C:\\DATA\\ALPHA.TXT\" is not a directory.\r\n"},
      {{"c:\\nowhere"}, "WARNING: \"C:\\NOWHERE\" is not a directory.\r\n"},
      {{}, "WARNING: \"\" is not a directory.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    RunResult r = f.Run("Alt+X\n", "WORK", c.args);
    EXPECT_EQ(Visible(r.output), Visible(starting + c.warning + "Press Enter")) << r.exitCode;
    // The current directory serves as the work directory instead.
    EXPECT_TRUE(f.t.Exists("WORK/ZKF.WIN"));
    // Must go before the next run, or the check would find the old file and prove nothing.
    std::filesystem::remove(f.t.Path("WORK/ZKF.WIN"));
  }
  // A parameter without the trailing backslash is a directory all the same.
  RunResult plain = f.Run("Alt+X\n", "DATA", {"c:\\work"});
  EXPECT_EQ(Visible(plain.output), Visible(starting));
  // This run started in DATA, so the file can be in WORK only because the parameter was accepted.
  EXPECT_TRUE(f.t.Exists("WORK/ZKF.WIN"));
}

}  // namespace
}  // namespace zk::test
