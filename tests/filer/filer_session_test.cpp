// The file manager across runs and in its dialogs: layouts, settings, search, clicks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "filer/layout.h"
#include "filer/settings.h"
#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace {

using zk::filer::DecodeLayoutRecord;
using zk::filer::LayoutRecord;
using zk::test::RunFiler;
using zk::test::RunResult;
using zk::test::TempTree;

class FilerSession : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("UTIL");
    tree.Write("DOS/EDIT.EXE", "edit");
    tree.Write("DOS/Z.COM", "123456789");
    tree.Write("CONFIG.SYS", "xxx");
    tree.Write("DATA.TXT", "y");
    tree.Write("README.TXT", "zz");
  }

  RunResult Run(const std::string& keys, std::vector<std::string> args = {"C:\\WORK"}) {
    return RunFiler(tree, keys, args, tree.Root());
  }

  void WriteLayout(const std::vector<LayoutRecord>& records) {
    std::string raw;
    for (const LayoutRecord& r : records) {
      std::string rec(zk::filer::kLayoutRecordBytes, '\0');
      zk::filer::EncodeLayoutRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
      raw += rec;
    }
    tree.Write("WORK/ZKF.WIN", raw);
  }

  // Three tiled windows: C:\ on README.TXT (row 3), C:\DOS\ on EDIT.EXE, C:\UTIL\.
  void ThreeWindows() {
    WriteLayout({{0, 2, 0, "C:\\", "README.TXT", 3},
                 {1, 2, 0, "C:\\DOS\\", "EDIT.EXE", 2},
                 {2, 2, 0, "C:\\UTIL\\", "..", 1}});
  }

  std::vector<LayoutRecord> SavedLayout() {
    std::string raw = tree.Read("WORK/ZKF.WIN");
    std::vector<LayoutRecord> v;
    for (size_t at = 0; at + 170 <= raw.size(); at += 170) {
      v.push_back(DecodeLayoutRecord(reinterpret_cast<const uint8_t*>(raw.data() + at)));
    }
    return v;
  }

  static int Frames(const RunResult& r) {
    int n = 0;
    for (const char* corner : {"╔", "┌"}) {
      for (size_t p = r.screen.Row(2).find(corner); p != std::string::npos;
           p = r.screen.Row(2).find(corner, p + 1)) {
        ++n;
      }
    }
    return n;
  }

  // The screen row that carries the cursor bar (colour 48) at column col, or 0.
  static int CursorRow(const RunResult& r, int col) {
    for (int row = 3; row <= 22; ++row) {
      if (r.screen.Attr(col, row) == 48) return row;
    }
    return 0;
  }

  std::string Settings() { return tree.Read("WORK/ZKF30.CNF"); }

  TempTree tree;
};

TEST_F(FilerSession, QuittingKeepsEachWindowsEntryAndRowAndTheArgumentPicksTheWindow) {
  ThreeWindows();
  // Window 0 one up (DATA.TXT on row 2), then window 1 current, then quit.
  RunResult first = Run("Up\nTab\nAlt+X\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::vector<LayoutRecord> saved = SavedLayout();
  ASSERT_EQ(saved.size(), 3u);
  const struct {
    const char* path;
    const char* current;
    int row;
  } want[] = {{"C:\\", "DATA.TXT", 2}, {"C:\\DOS\\", "EDIT.EXE", 2}, {"C:\\UTIL\\", "..", 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved[i].sequence, i);
    EXPECT_EQ(saved[i].kind, 2);
    EXPECT_EQ(saved[i].path, want[i].path);
    EXPECT_EQ(saved[i].current, want[i].current);
    EXPECT_EQ(saved[i].cursorRow, want[i].row) << i;
  }
  EXPECT_EQ(tree.Read("WORK/ZKF.SCR").size(), 8000u);
  // Started again without a window number: window 0 is current, its bar on DATA.TXT.
  RunResult again = Run("");
  EXPECT_EQ(Frames(again), 3) << again.screen.Text();
  int row = CursorRow(again, 3);
  ASSERT_EQ(row, 4) << again.screen.Text();
  EXPECT_NE(again.screen.Row(row).find("DATA"), std::string::npos);
  EXPECT_NE(again.screen.Row(3).find("CONFIG"), std::string::npos) << again.screen.Text();
  // With the number 2 the third window is current: its frame is the double one.
  RunResult third = Run("", {"C:\\WORK", "2"});
  std::string top = third.screen.Row(2);
  EXPECT_GT(top.find("╔"), top.find("C:\\DOS\\")) << top;
  // A number of no open window, or no number at all, gives window 0.
  for (const char* arg : {"7", "x1"}) {
    RunResult r = Run("", {"C:\\WORK", arg});
    EXPECT_LT(r.screen.Row(2).find("╔"), r.screen.Row(2).find("C:\\DOS\\")) << arg;
  }
}

TEST_F(FilerSession, SettingsDialogStoresTheSwitchesAndForgettingDropsTheLayout) {
  ThreeWindows();
  // Checks from the third Tab stop: "forget the layout" is the sixth.
  RunResult r = Run("Shift+F8\nTab\nTab\nDown\nDown\nDown\nDown\nDown\nSpace\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string raw = Settings();
  ASSERT_EQ(raw.size(), 1024u);
  EXPECT_EQ(raw[183], 1);  // forget the layout
  EXPECT_EQ(raw[184], 1);  // pause after running, untouched
  EXPECT_FALSE(tree.Exists("WORK/ZKF.WIN"));
  // The next start has one window on the current directory.
  RunResult next = Run("");
  EXPECT_EQ(Frames(next), 1) << next.screen.Text();
  EXPECT_TRUE(next.screen.Contains("README")) << next.screen.Text();
  // Esc leaves the settings as they were.
  Run("Shift+F8\nTab\nTab\nSpace\nEsc\nAlt+X\n");
  EXPECT_EQ(Settings(), raw);
}

TEST_F(FilerSession, SettingsDialogKeepsACommandLongerThanItsFieldUnlessItIsEdited) {
  zk::filer::Settings s = zk::filer::DefaultSettings("C:\\ZK\\", "C:\\WORK\\");
  const std::string longCommand =
      "C:\\TOOLS\\EDITORS\\BIGEDIT\\BIGEDIT.EXE /NOLOGO /TABS=4 /WORK=C:\\WORK";
  ASSERT_GT(longCommand.size(), 50u);
  s.editorCommand = longCommand;
  auto block = zk::filer::EncodeSettings(s);
  std::string file(reinterpret_cast<const char*>(block.data()), block.size());
  file.resize(1024, '\0');
  tree.Write("WORK/ZKF30.CNF", file);
  // Through the editor field to the viewer's, which gets a command; confirmed.
  Run("Shift+F8\nTab\ntext VIEW.EXE\nEnter\nAlt+X\n");
  std::string raw = Settings();
  ASSERT_EQ(raw.size(), 1024u);
  zk::filer::Settings back =
      zk::filer::DecodeSettings(reinterpret_cast<const uint8_t*>(raw.data()));
  EXPECT_EQ(back.editorCommand, longCommand);
  EXPECT_EQ(back.viewerCommand, "VIEW.EXE");
}

TEST_F(FilerSession, SortingAllWindowsResortsEachAndKeepsItsCursorEntry) {
  ThreeWindows();
  // Size, descending, all windows; then window 0 back to its top to read it.
  RunResult r = Run("Shift+F3\nDown\nDown\nDown\nTab\nDown\nTab\nDown\nEnter\nCtrl+PgUp\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  auto at = [&](int row, const char* name) {
    return r.screen.Row(row).find(name) != std::string::npos;
  };
  // Directories stay among themselves (equal sizes: by name, descending too); files by
  // size, biggest first.
  EXPECT_TRUE(at(3, "WORK") && at(4, "UTIL") && at(5, "DOS") && at(6, "CONFIG") &&
              at(7, "README") && at(8, "DATA"))
      << r.screen.Text();
  // The other window was sorted too: EDIT.EXE, now below Z.COM, keeps the cursor and
  // its row 2, so ".." is above the top.
  EXPECT_TRUE(at(3, "Z        COM") && at(4, "EDIT     EXE")) << r.screen.Text();
  RunResult raw = Run("Shift+F3\nDown\nDown\nDown\nTab\nDown\nTab\nDown\nEnter\nAlt+X\n");
  std::string cnf = tree.Read("WORK/ZKF30.CNF");
  ASSERT_EQ(cnf.size(), 1024u);
  EXPECT_EQ(cnf[20], 4);
  EXPECT_EQ(cnf[22], 1);
}

TEST_F(FilerSession, SearchNextWrapsAndEscEndsTheSearchBeforeItClosesAnything) {
  // Listing: DOS UTIL WORK CONFIG.SYS DATA.TXT README.TXT; the cursor starts on DOS.
  const struct {
    const char* keys;
    const char* onCursor;
  } rows[] = {
      {"text D\n", "DOS"},
      {"text D\nCtrl+Enter\n", "DATA"},
      {"text D\nCtrl+Enter\nCtrl+Enter\n", "DOS"},  // wrapped to the top
      // Backspace searches again from DATA, which still matches; the next one is DOS.
      {"text DA\nBackspace\nCtrl+Enter\n", "DOS"},
  };
  for (const auto& row : rows) {
    RunResult r = Run(row.keys);
    ASSERT_EQ(r.exitCode, 124) << r.output;
    int at = CursorRow(r, 3);
    ASSERT_GT(at, 0) << row.keys << r.screen.Text();
    EXPECT_NE(r.screen.Row(at).find(row.onCursor), std::string::npos) << row.keys;
    EXPECT_EQ(r.screen.header.find("beeps 1"), std::string::npos) << row.keys;
  }
  // The first Esc only ends the search: the search row goes, nothing asks to quit.
  RunResult once = Run("text R\nEsc\n");
  EXPECT_EQ(once.screen.Row(24).find(" R "), std::string::npos) << once.screen.Row(24);
  EXPECT_NE(CursorRow(once, 3), 0);
  RunResult twice = Run("text R\nEsc\nEsc\nEnter\n");
  EXPECT_EQ(twice.exitCode, 0) << twice.output;
}

TEST_F(FilerSession, AnEmptyDirectoryListsItsParentAloneAndThePositionCountsEntries) {
  RunResult r = Run("Down\nEnter\n");  // UTIL follows DOS
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Row(2).find("C:\\UTIL\\") != std::string::npos) << r.screen.Row(2);
  EXPECT_NE(r.screen.Row(3).find(".."), std::string::npos);
  EXPECT_EQ(r.screen.Row(4).find_first_not_of(" ║▒▲▼■", 3), std::string::npos) << r.screen.Text();
  // Entries above and below the current one on the bottom edge of the frame.
  EXPECT_NE(r.screen.Row(23).find("0:0"), std::string::npos) << r.screen.Row(23);
  RunResult top = Run("Down\n");
  EXPECT_NE(top.screen.Row(23).find("  1:4"), std::string::npos) << top.screen.Row(23);
}

TEST_F(FilerSession, AClickIntoAnotherWindowMovesThereWithoutMarking) {
  ThreeWindows();
  // EDIT.EXE is the second line of the middle window (columns 27..52).
  RunResult r = Run("click 32 4\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string top = r.screen.Row(2);
  EXPECT_LT(top.find("┌"), top.find("╔")) << top;
  EXPECT_LT(top.find("╔"), top.find("C:\\DOS\\")) << top;
  EXPECT_EQ(CursorRow(r, 28), 4) << r.screen.Text();
  EXPECT_EQ(r.screen.Text().find("•"), std::string::npos) << r.screen.Text();
  // A click in the current window marks the file clicked.
  RunResult marked = Run("click 32 4\nclick 32 4\n");
  EXPECT_NE(marked.screen.Row(4).find("EXE•"), std::string::npos) << marked.screen.Text();
}

// Under a file-size limit that the 8000-byte screen image passes (a full disk), leaving
// keeps the previous screen image and layout byte for byte: no empty layout next time.
TEST_F(FilerSession, LeavingOnAFullDiskKeepsThePreviousLayoutAndScreen) {
  ThreeWindows();
  const std::string layout = tree.Read("WORK/ZKF.WIN");
  const std::string screen(8000, 'S');
  tree.Write("WORK/ZKF.SCR", screen);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // inherited by the program: its writes fail instead
    struct rlimit lim {
      4096, 4096
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    _exit(Run("Tab\nAlt+X\n").exitCode);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tree.Read("WORK/ZKF.WIN"), layout);
  EXPECT_EQ(tree.Read("WORK/ZKF.SCR"), screen);
  // Without the limit the same run saves both.
  ASSERT_EQ(Run("Tab\nAlt+X\n").exitCode, 0);
  EXPECT_NE(tree.Read("WORK/ZKF.SCR"), screen);
  EXPECT_EQ(SavedLayout().size(), 3u);
}

}  // namespace
