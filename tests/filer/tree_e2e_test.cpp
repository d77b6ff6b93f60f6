// Tree windows and branch operations run headless on fixture drives: the tree log byte for
// byte, the scan rules, branch copy, move and delete, tree rename, damaged and stale logs.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <filesystem>

#include "filer/layout.h"
#include "filer/tree.h"
#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace {

using zk::filer::DecodeTreeLog;
using zk::filer::EncodeTreeLog;
using zk::filer::LayoutRecord;
using zk::filer::TreeRecord;
using zk::test::RunProgram;
using zk::test::RunResult;
using zk::test::TempTree;

class Trees : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("C/WORK");
    tree.Mkdir("C/DOS/TEMP");
    tree.Mkdir("C/UTIL");
    tree.Mkdir("EMPTY");
    tree.Mkdir("OTHER/SUB");
    tree.Write("C/DOS/EDIT.COM", "edit");
  }

  // C: the fixture, D: a drive without directories, F: a drive that is not logged.
  RunResult Run(const std::string& keys, const std::string& memory = "") {
    std::map<std::string, std::string> env =
        FilerEnv(tree, {{"ZKDRIVES", "C=" + tree.Path("C") + ";D=" + tree.Path("EMPTY") +
                                         ";E=" + ZK_DIST_DIR + ";F=" + tree.Path("OTHER")}});
    if (!memory.empty()) env["ZKMEM"] = memory;
    return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"}, env, tree.Path("C"),
                      keys);
  }

  void Layout(const std::vector<LayoutRecord>& records) {
    std::string raw;
    for (const LayoutRecord& r : records) {
      std::string rec(zk::filer::kLayoutRecordBytes, '\0');
      zk::filer::EncodeLayoutRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
      raw += rec;
    }
    tree.Write("C/WORK/ZKF.WIN", raw);
  }

  std::string Log(char drive) { return tree.Read(std::string("C/WORK/ZKF") + drive + ".LOG"); }

  static std::string Rows(const RunResult& r) {
    std::string s;
    for (int row = 3; row <= 22; ++row) s += r.screen.Row(row) + "\n";
    return s;
  }

  TempTree tree;
};

TEST_F(Trees, ScanWritesTheLogRootFirstAndDrawsTheLines) {
  Layout({{0, 2, 0, "C:\\", "DOS", 1}});
  RunResult r = Run("F8\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::vector<TreeRecord> want = {{0, ""}, {1, "DOS"}, {2, "TEMP"}, {1, "UTIL"}, {1, "WORK"}};
  EXPECT_EQ(Log('C'), EncodeTreeLog(want));
  // The record bytes themselves: level, length, name, zeros.
  std::string log = Log('C');
  ASSERT_EQ(log.size(), 75u);
  EXPECT_EQ(log.substr(15, 15), std::string("\x01\x00\x03"
                                            "DOS",
                                            6) +
                                    std::string(9, '\0'));
  std::string rows = Rows(r);
  EXPECT_NE(rows.find("\\"), std::string::npos) << rows;
  EXPECT_NE(rows.find("├─ DOS"), std::string::npos) << rows;
  EXPECT_NE(rows.find("│  └─ TEMP"), std::string::npos) << rows;
  EXPECT_NE(rows.find("└─ WORK"), std::string::npos) << rows;
}

// The text of the line under the cursor bar.
std::string CursorLine(const RunResult& r) {
  for (int row = 3; row <= 22; ++row) {
    if (r.screen.Attr(5, row) == 48) return r.screen.Row(row);
  }
  return std::string();
}

TEST_F(Trees, CtrlLeftAndCtrlRightMoveByLevel) {
  tree.Mkdir("C/DOS/TEMP/DEEP");
  Layout({{0, 3, 0, "C:", "C:\\DOS\\TEMP\\DEEP", 4}});
  const struct {
    const char* keys;
    const char* line;
  } rows[] = {
      {"Ctrl+Left\n", "TEMP"},                         // up to the parent
      {"Ctrl+Left\nCtrl+Left\n", "DOS"},               // and its parent
      {"Ctrl+Left\nCtrl+Left\nCtrl+Right\n", "UTIL"},  // on to the next of DOS's level
      {"Ctrl+PgUp\nCtrl+Right\n", "DOS"},              // from the root: the level of the line below
  };
  for (const auto& row : rows) {
    RunResult r = Run(row.keys);
    EXPECT_NE(CursorLine(r).find(row.line), std::string::npos) << row.keys << r.screen.Text();
  }
}

TEST_F(Trees, RootWithoutDirectoriesAndAnUnloggedDrive) {
  Layout({{0, 2, 0, "C:\\", "DOS", 1}});
  // F9 to D: (a root and nothing else), then F9 to F: (not logged: no log).
  RunResult r = Run("F9\ntext D\n");
  EXPECT_EQ(Log('D'), std::string(15, '\0'));
  EXPECT_NE(r.screen.Text().find("║  \\"), std::string::npos) << r.screen.Text();
  // F1 in the chooser: the free space of every drive.
  r = Run("F9\nF1\n");
  EXPECT_TRUE(r.screen.Contains("Free space in K")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("D:")) << r.screen.Text();
  // A click highlights a drive, a second click on it chooses it.
  r = Run("F9\n");
  int row = 0;
  size_t col = std::string::npos;
  for (int i = 1; i <= 25 && col == std::string::npos; ++i) {
    std::string text = r.screen.Row(i);
    if (text.find("C: D:") != std::string::npos) {
      row = i;
      // Columns count characters; the row before the drives may hold box drawing.
      std::u32string wide;
      for (size_t at = 0; at < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        wide.push_back(c);
        at += len;
        if (wide.size() >= 2 && wide[wide.size() - 2] == 'F' && c == ':') col = wide.size() - 1;
      }
    }
  }
  ASSERT_NE(col, std::string::npos) << r.screen.Text();
  std::string click = "click " + std::to_string(col) + " " + std::to_string(row) + "\n";
  r = Run("F9\n" + click + click);
  EXPECT_TRUE(r.screen.Contains("└─ SUB")) << r.screen.Text();
  r = Run("F9\ntext F\n");
  EXPECT_FALSE(tree.Exists("C/WORK/ZKFF.LOG"));
  EXPECT_TRUE(r.screen.Contains("└─ SUB")) << r.screen.Text();
}

TEST_F(Trees, TheLoggedDrivesDialogDecidesWhichTreesAreLogged) {
  Layout({{0, 2, 0, "C:\\", "DOS", 1}});
  // C: unticked (the first box), F: ticked (the fourth): F: is logged, C: no more.
  RunResult r =
      Run("Alt+O\ntext L\nSpace\nDown\nDown\nDown\nSpace\nEnter\nF8\nF9\ntext F\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(tree.Exists("C/WORK/ZKFC.LOG"));
  EXPECT_EQ(Log('F'), EncodeTreeLog({{0, ""}, {1, "SUB"}}));
}

TEST_F(Trees, ADirectoryMadeOutsideShowsAfterCtrlF3OrByItselfOnF8) {
  Layout({{0, 3, 0, "C:", "C:\\DOS", 1}});
  Run("");
  ASSERT_FALSE(Log('C').empty());
  tree.Mkdir("C/NEWDIR");
  RunResult r = Run("");
  EXPECT_FALSE(r.screen.Contains("NEWDIR")) << "the log is used";
  r = Run("Ctrl+F3\n");
  EXPECT_TRUE(r.screen.Contains("NEWDIR")) << r.screen.Text();
  // F8 from a file window on a directory the log does not know reads the tree again.
  tree.Mkdir("C/LATER");
  Layout({{0, 2, 0, "C:\\LATER\\", "..", 1}});
  r = Run("F8\n");
  EXPECT_TRUE(r.screen.Contains("LATER")) << r.screen.Text();
  EXPECT_NE(Log('C').find("LATER"), std::string::npos);
}

TEST_F(Trees, HiddenDirectoriesOnlyWithTheHiddenFilter) {
  tree.Mkdir("C/.secret");
  Layout({{0, 3, 0, "C:", "C:", 1}});
  RunResult r = Run("");
  EXPECT_FALSE(r.screen.Contains("SECRET")) << r.screen.Text();
  // The attribute filter with hidden files reads the tree again.
  r = Run("Alt+D\ntext A\ntext H\nEnter\nCtrl+F3\n");
  EXPECT_TRUE(r.screen.Contains("SECRET")) << r.screen.Text();
}

TEST_F(Trees, SystemDirectoriesOnlyWithTheSystemFilter) {
  // The bit as the DOS machine stores it: the parent marked, the bit on the directory.
  tree.Mkdir("C/SYSDIR/INNER");
  char mark = '1', bits = 4;  // the system bit
  if (setxattr(tree.Path("C").c_str(), "user.zk.attrs", &mark, 1, 0) != 0 ||
      setxattr(tree.Path("C/SYSDIR").c_str(), "user.zk.attr", &bits, 1, 0) != 0) {
    GTEST_SKIP() << "the temporary file system keeps no user attributes";
  }
  Layout({{0, 3, 0, "C:", "C:", 1}});
  RunResult r = Run("");
  EXPECT_FALSE(r.screen.Contains("SYSDIR")) << r.screen.Text();
  EXPECT_FALSE(r.screen.Contains("INNER")) << "nothing below it either";
  EXPECT_EQ(Log('C').find("SYSDIR"), std::string::npos);
  r = Run("Alt+D\ntext A\ntext S\nEnter\nCtrl+F3\n");
  EXPECT_TRUE(r.screen.Contains("SYSDIR")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("INNER")) << r.screen.Text();
}

TEST_F(Trees, BranchCopyKeepsEachDirectoryUnderItsOwnParent) {
  // D\A\B\A beside D\A\Q: the inner A must not take Q's files.
  for (const char* d : {"C/D/A/B/A", "C/D/A/Q", "C/T"}) tree.Mkdir(d);
  tree.Write("C/D/A/F1", "1");
  tree.Write("C/D/A/B/F2", "2");
  tree.Write("C/D/A/B/A/F3", "3");
  tree.Write("C/D/A/Q/F4", "4");
  Layout({{0, 3, 0, "C:", "C:\\D\\A", 3}, {1, 2, 0, "C:\\T\\", "..", 1}});
  // Alt+F6, subdirectories yes, the tree row, down to T, Enter.
  RunResult r = Run("Alt+F6\ntext Y\nEnter\nCtrl+PgDn\nUp\nUp\nEnter\n");
  EXPECT_EQ(tree.Read("C/T/A/F1"), "1") << r.screen.Text();
  EXPECT_EQ(tree.Read("C/T/A/B/F2"), "2");
  EXPECT_EQ(tree.Read("C/T/A/B/A/F3"), "3");
  EXPECT_EQ(tree.Read("C/T/A/Q/F4"), "4");
  EXPECT_FALSE(tree.Exists("C/T/A/B/A/F4"));
  EXPECT_TRUE(r.screen.Contains("Directories copied: 4")) << r.screen.Text();
  // The file window on T lists the new directory.
  EXPECT_TRUE(r.screen.Contains("A              <DIR>")) << r.screen.Text();
  // The log written at the end is the one a fresh scan writes.
  std::string after = Log('C');
  std::filesystem::remove(tree.Path("C/WORK/ZKFC.LOG"));
  Run("");
  EXPECT_EQ(after, Log('C'));
}

TEST_F(Trees, BranchMoveAndDeleteEmptyTheSourceBottomUp) {
  for (const char* d : {"C/D/A/B", "C/T"}) tree.Mkdir(d);
  tree.Write("C/D/A/F1", "1");
  tree.Write("C/D/A/B/F2", "2");
  Layout({{0, 3, 0, "C:", "C:\\D\\A", 3}});
  RunResult r = Run("Shift+F6\nEnter\nCtrl+PgDn\nUp\nUp\nEnter\n");
  EXPECT_EQ(tree.Read("C/T/A/B/F2"), "2") << r.screen.Text();
  EXPECT_EQ(tree.Read("C/T/A/F1"), "1");
  EXPECT_FALSE(tree.Exists("C/D/A"));
  EXPECT_TRUE(r.screen.Contains("Directories moved: 2")) << r.screen.Text();

  // Delete of T with its subdirectories; a link inside it is never followed.
  std::filesystem::create_directory_symlink(tree.Path("C/DOS"), tree.Path("C/T/A/LINK"));
  Layout({{0, 3, 0, "C:", "C:\\T", 1}});
  r = Run("F4\nEnter\ntext Y\n");
  EXPECT_TRUE(tree.Exists("C/DOS/EDIT.COM"));
  EXPECT_FALSE(tree.Exists("C/T/A/B"));
  EXPECT_TRUE(tree.Exists("C/T/A/LINK")) << "the link keeps its directory";
}

TEST_F(Trees, ACopyOfFilesPicksItsTargetInATreeWindow) {
  tree.Write("C/WORK/NOTE.TXT", "note");
  Layout({{0, 2, 0, "C:\\WORK\\", "NOTE.TXT", 2}, {1, 3, 0, "C:", "C:", 1}});
  // The tree row, down to UTIL (\, DOS, TEMP, UTIL), Enter; the name as it is.
  RunResult r = Run("Alt+F6\nEnter\nDown\nDown\nDown\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("C/UTIL/NOTE.TXT"), "note") << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\UTIL\\")) << "a window on the target";
  EXPECT_TRUE(r.screen.Contains("Files copied: 1")) << r.screen.Text();
}

TEST_F(Trees, CopyIntoItselfOrItsParentIsRefused) {
  tree.Mkdir("C/D/A");
  Layout({{0, 3, 0, "C:", "C:\\D", 2}});
  for (const char* moves : {"", "Up\n", "Down\n"}) {
    RunResult r = Run(std::string("Alt+F6\ntext Y\nEnter\n") + moves + "Enter\n");
    EXPECT_TRUE(r.screen.Contains("Target is the same as the source")) << moves;
  }
}

TEST_F(Trees, RenameMovesEveryWindowBelowAndRewritesTheLog) {
  tree.Mkdir("C/DOS/TEMP/DEEP");
  Layout({{0, 3, 0, "C:", "C:\\DOS", 2},
          {1, 2, 0, "C:\\DOS\\TEMP\\", "..", 1},
          {2, 2, 0, "C:\\DOS\\", "..", 1}});
  RunResult r = Run("Shift+F9\nEnd\nBackspace\nBackspace\nBackspace\ntext OLD\nEnter\n");
  EXPECT_TRUE(tree.Exists("C/OLD/TEMP/DEEP"));
  EXPECT_TRUE(r.screen.Contains("C:\\OLD\\TEMP\\")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\OLD\\")) << r.screen.Text();
  EXPECT_NE(Log('C').find("OLD"), std::string::npos);
  EXPECT_EQ(Log('C').find("DOS"), std::string::npos);
}

TEST_F(Trees, FindFilesStopsAtEachMatchAndEndsInItsDirectory) {
  tree.Write("C/DOS/TEMP/README.TXT", "x");
  tree.Write("C/UTIL/READ.ME", "y");
  Layout({{0, 2, 0, "C:\\WORK\\", "..", 1}});
  std::string ask = "F6\nEnd\nBackspace\nBackspace\nBackspace\ntext READ*.*\nEnter\n";
  RunResult r = Run(ask);
  EXPECT_TRUE(r.screen.Contains("Found: README.TXT")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\DOS\\TEMP\\")) << r.screen.Text();
  r = Run(ask + "Enter\n");
  EXPECT_TRUE(r.screen.Contains("Found: READ.ME")) << r.screen.Text();
  // Going on past the last: the window on the last match stays, with the message.
  r = Run(ask + "Enter\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Search for READ*.* done")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("C:\\UTIL\\")) << r.screen.Text();
  r = Run(ask + "Esc\n");
  EXPECT_FALSE(r.screen.Contains("Search for")) << r.screen.Text();
  r = Run("F6\nEnd\nBackspace\nBackspace\nBackspace\ntext *.XYZ\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("No file matches *.XYZ")) << r.screen.Text();
}

TEST_F(Trees, LowMemoryStopsTheScanAndTheTreeReadSoFarIsLogged) {
  for (int i = 0; i < 3000; ++i)
    tree.Mkdir("C/D" + std::to_string(i % 30) + "/S" + std::to_string(i));
  Layout({{0, 2, 0, "C:\\", "WORK", 1}});
  // A budget the whole tree does not fit in: the report, then the partial tree stays.
  RunResult r = Run("F8\ndump /dev/null\n", "200000");
  EXPECT_TRUE(r.screen.Contains("Not enough memory")) << r.screen.Text();
  r = Run("F8\nEnter\n", "200000");
  std::vector<TreeRecord> kept = DecodeTreeLog(Log('C'));
  EXPECT_GT(kept.size(), 30u);
  EXPECT_LT(kept.size(), 3034u);
  EXPECT_EQ(Log('C').size(), kept.size() * 15);
  EXPECT_TRUE(r.screen.Contains("├─ D0")) << r.screen.Text();
}

TEST_F(Trees, DamagedLogsKeepWhatWasGood) {
  auto rec = [](int level, const std::string& name) {
    return EncodeTreeLog({{static_cast<int16_t>(level), name}});
  };
  std::string good = rec(0, "") + rec(1, "DOS") + rec(2, "TEMP");
  const struct {
    const char* what;
    std::string bytes;
    size_t kept;
  } rows[] = {
      {"whole", good, 3},
      {"cut short", good + rec(1, "X").substr(0, 9), 3},
      {"level jump", good + rec(4, "DEEP") + rec(1, "UTIL"), 3},
      {"first not the root", rec(1, "DOS") + good, 0},
      {"backslash in a name", good + rec(1, "A\\B"), 3},
      {"wildcard in a name", good + rec(1, "A*"), 3},
      {"level zero again", good + rec(0, ""), 3},
      {"length over 12", good + std::string("\x01\x00\x0dTOOLONGNAMEXX", 16).substr(0, 15), 3},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(DecodeTreeLog(row.bytes).size(), row.kept) << row.what;
  }
}

TEST_F(Trees, ALogWithoutItsRootIsScannedAgain) {
  // Garbage where the root record belongs: the tree comes from the drive, and the log anew.
  tree.Write("C/WORK/ZKFC.LOG", std::string(45, '\x7f'));
  Layout({{0, 3, 0, "C:", "C:\\DOS", 2}});
  RunResult r = Run("");
  std::vector<TreeRecord> want = {{0, ""}, {1, "DOS"}, {2, "TEMP"}, {1, "UTIL"}, {1, "WORK"}};
  EXPECT_EQ(Log('C'), EncodeTreeLog(want));
  EXPECT_NE(Rows(r).find("├─ DOS"), std::string::npos) << Rows(r);
}

TEST_F(Trees, AStaleLogIsReadAgainBeforeEnterWorksOnIt) {
  Layout({{0, 3, 0, "C:", "C:\\UTIL", 3}});
  Run("");
  std::filesystem::remove(tree.Path("C/UTIL"));
  RunResult r = Run("Enter\n");
  EXPECT_EQ(Log('C').find("UTIL"), std::string::npos);
  EXPECT_FALSE(r.screen.Contains("UTIL")) << r.screen.Text();
}

}  // namespace
