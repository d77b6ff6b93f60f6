// File operations run as a user runs them: two windows on a fixture drive, key scripts,
// and the files compared afterwards by content, time and DOS attributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "filer/layout.h"
#include "platform/dos.h"
#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace {

namespace dos = zk::platform::dos;
using zk::filer::LayoutRecord;
using zk::test::RunFiler;
using zk::test::RunProgram;
using zk::test::RunResult;
using zk::test::TempTree;

// 20 December 1992, 09:15:42 local time (UTC in these runs).
constexpr time_t kStamp = 724842942;

class FileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    tree.Mkdir("DST");
    tree.Mkdir("SRC/SUB");
    tree.Write("SRC/A.TXT", "alpha\r\n");
    tree.Write("SRC/B.TXT", std::string(5000, 'b'));
    tree.Write("SRC/C.DAT", "charlie");
    tree.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    tree.Write("CONFIG.SYS", "FILES=20\r\n");
    for (const char* f : {"SRC/A.TXT", "SRC/B.TXT", "SRC/C.DAT"}) Stamp(f);
  }

  void Stamp(const std::string& rel) {
    struct utimbuf t = {kStamp, kStamp};
    utime(tree.Path(rel).c_str(), &t);
  }

  // Windows on the given paths, the first current on its entry named current.
  void Layout(const std::vector<std::string>& paths, const std::string& current = "..") {
    std::string raw;
    int16_t seq = 0;
    for (const auto& p : paths) {
      LayoutRecord r{seq, 2, 0, p, seq == 0 ? current : "..", 1};
      std::string rec(zk::filer::kLayoutRecordBytes, '\0');
      zk::filer::EncodeLayoutRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
      raw += rec;
      ++seq;
    }
    tree.Write("WORK/ZKF.WIN", raw);
  }

  RunResult Run(const std::string& keys) { return RunFiler(tree, keys, {"C:\\WORK"}, tree.Root()); }

  // DOS attributes as the machine reads them from the drive.
  int Attr(const std::string& rel) {
    dos::ResetForTest({"ZKDRIVES=C=" + tree.Root()});
    uint8_t a = 0;
    std::string p = "C:\\" + rel;
    for (char& c : p) {
      if (c == '/') c = '\\';
    }
    return dos::GetAttributes(p, a) == dos::kOk ? a : -1;
  }

  time_t MTime(const std::string& rel) {
    struct stat st {};
    stat(tree.Path(rel).c_str(), &st);
    return st.st_mtime;
  }

  static std::string Status(const RunResult& r) { return r.screen.Row(24); }

  TempTree tree;
};

TEST_F(FileOps, CopyOfMarkedFilesKeepsContentsTimesAndAttributes) {
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  // B.TXT read-only: the copy is read-only too and the source stays as it was.
  chmod(tree.Path("SRC/B.TXT").c_str(), 0444);
  int before = Attr("SRC/B.TXT");
  // Mark A and B, copy into the other window; the first name dialog stops the asking.
  RunResult r = Run("Space\nSpace\nAlt+F6\nEnter\nCtrl+Enter\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(tree.Read("DST/A.TXT"), "alpha\r\n");
  EXPECT_EQ(tree.Read("DST/B.TXT"), std::string(5000, 'b'));
  EXPECT_FALSE(tree.Exists("DST/C.DAT"));
  EXPECT_EQ(MTime("DST/A.TXT"), kStamp);
  EXPECT_EQ(MTime("DST/B.TXT"), kStamp);
  EXPECT_EQ(Attr("DST/B.TXT"), before);
  EXPECT_EQ(Attr("SRC/B.TXT"), before);
  EXPECT_EQ(Attr("DST/A.TXT"), Attr("SRC/A.TXT"));
  EXPECT_NE(Status(r).find("Files copied: 2"), std::string::npos) << Status(r);
  // The target window lists both without reading its directory again.
  std::string screen = r.screen.Text();
  EXPECT_NE(r.screen.Row(4).find("A        TXT"), std::string::npos) << screen;
  EXPECT_NE(r.screen.Row(5).find("B        TXT"), std::string::npos) << screen;
}

TEST_F(FileOps, MoveTakesTheSourceAwayButNeverAProtectedFile) {
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "C.DAT");
  RunResult r = Run("Shift+F6\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("DST/C.DAT"), "charlie");
  EXPECT_FALSE(tree.Exists("SRC/C.DAT"));
  EXPECT_EQ(MTime("DST/C.DAT"), kStamp);
  EXPECT_NE(Status(r).find("Files moved: 1"), std::string::npos) << Status(r);
  EXPECT_EQ(r.screen.Text().find("C        DAT"), r.screen.Text().rfind("C        DAT"))
      << "listed once, in the target";

  // C:\AUTOEXEC.BAT is copied, stays where it is, and does not count.
  Layout({"C:\\", "C:\\DST\\"}, "AUTOEXEC.BAT");
  r = Run("Shift+F6\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  EXPECT_EQ(tree.Read("DST/AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  EXPECT_NE(Status(r).find("Files moved: none"), std::string::npos) << Status(r);
}

TEST_F(FileOps, DeleteAsksFirstAndLeavesProtectedFiles) {
  Layout({"C:\\SRC\\"}, "A.TXT");
  RunResult r = Run("F4\nEsc\n");
  EXPECT_TRUE(tree.Exists("SRC/A.TXT")) << "Esc at the question";
  r = Run("F4\nEnter\n");
  EXPECT_FALSE(tree.Exists("SRC/A.TXT"));
  EXPECT_NE(Status(r).find("Files deleted: 1"), std::string::npos) << Status(r);
  // On ".." nothing is possible.
  Layout({"C:\\SRC\\"}, "..");
  r = Run("F4\n");
  EXPECT_TRUE(r.screen.Contains("Not possible here")) << r.screen.Text();
  // Marked CONFIG.SYS and AUTOEXEC.BAT are passed over; the delete counts what went.
  tree.Write("JUNK.TMP", "x");
  Layout({"C:\\"}, "AUTOEXEC.BAT");
  r = Run("Space\nSpace\nSpace\nF4\nEnter\n");
  EXPECT_TRUE(tree.Exists("AUTOEXEC.BAT"));
  EXPECT_TRUE(tree.Exists("CONFIG.SYS"));
  EXPECT_FALSE(tree.Exists("JUNK.TMP"));
  EXPECT_NE(Status(r).find("Files deleted: 1"), std::string::npos) << Status(r);
}

TEST_F(FileOps, ProtectedFilesStayProtectedThroughAnotherDriveLetterOrALink) {
  // D: is a second letter over the same folder as C:; LINK.SYS a link to CONFIG.SYS.
  ASSERT_EQ(symlink("CONFIG.SYS", tree.Path("LINK.SYS").c_str()), 0);
  Layout({"D:\\", "C:\\DST\\"}, "AUTOEXEC.BAT");
  auto runD = [&](const std::string& keys) {
    return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"},
                      FilerEnv(tree, {{"ZKDRIVES", "C=" + tree.Root() + ";D=" + tree.Root() +
                                                       ";E=" + ZK_DIST_DIR}}),
                      tree.Root(), keys);
  };
  // Marked AUTOEXEC.BAT, CONFIG.SYS and LINK.SYS: deleted, none goes.
  RunResult r = runD("Space\nSpace\nSpace\nF4\nEnter\n");
  EXPECT_TRUE(tree.Exists("AUTOEXEC.BAT"));
  EXPECT_EQ(tree.Read("CONFIG.SYS"), "FILES=20\r\n");
  EXPECT_NE(Status(r).find("Files deleted: none"), std::string::npos) << r.screen.Text();
  // Moved: copied, and the originals stay.
  r = runD("Shift+F6\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  EXPECT_EQ(tree.Read("DST/AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  EXPECT_NE(Status(r).find("Files moved: none"), std::string::npos) << r.screen.Text();
}

TEST_F(FileOps, OverwriteQuestionFollowsTheDiskAndTheSetting) {
  tree.Write("DST/A.TXT", "old");
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  const struct {
    const char* answer;
    const char* content;
    const char* status;
  } rows[] = {{"text N\n", "old", "Files copied: none"},
              {"Esc\n", "old", "Files copied: none"},
              {"text Y\n", "alpha\r\n", "Files copied: 1"}};
  for (const auto& row : rows) {
    tree.Write("DST/A.TXT", "old");
    RunResult r = Run(std::string("Alt+F6\nEnter\nEnter\n") + row.answer);
    EXPECT_EQ(tree.Read("DST/A.TXT"), row.content) << row.answer;
    EXPECT_NE(Status(r).find(row.status), std::string::npos) << row.answer << Status(r);
  }
  // A target the window does not list (hidden) is asked about all the same.
  tree.Write("DST/A.TXT", "old");
  Layout({"C:\\DST\\", "C:\\SRC\\"}, "A.TXT");
  Run("Shift+F10\ntext H\nEnter\n");
  ASSERT_EQ(Attr("DST/A.TXT") & dos::kAttrHidden, dos::kAttrHidden);
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  RunResult r = Run("Alt+F6\nEnter\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Overwrite C:\\DST\\A.TXT?")) << r.screen.Text();
  // With confirm overwrite off (Shift+F8, the fourth switch) no question comes.
  tree.Write("DST/A.TXT", "old");
  chmod(tree.Path("DST/A.TXT").c_str(), 0644);
  Run("Shift+F8\nTab\nTab\nDown\nDown\nDown\nSpace\nEnter\nAlt+X\n");
  r = Run("Alt+F6\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("DST/A.TXT"), "alpha\r\n") << r.screen.Text();
}

TEST_F(FileOps, ReadOnlyTargetOpensTheErrorDialogAndSkipIsNotCounted) {
  tree.Write("DST/A.TXT", "old");
  chmod(tree.Path("DST/A.TXT").c_str(), 0444);
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  RunResult r = Run("Alt+F6\nEnter\nEnter\ntext Y\n");
  EXPECT_TRUE(r.screen.Contains("Unable to write A.TXT: access denied")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Free space on drive C:")) << r.screen.Text();
  r = Run("Alt+F6\nEnter\nEnter\ntext Y\ntext N\n");
  EXPECT_EQ(tree.Read("DST/A.TXT"), "old");
  EXPECT_NE(Status(r).find("Files copied: none"), std::string::npos) << Status(r);
}

// The program under a file-size limit: writes past it fail as on a full disk.
TEST_F(FileOps, AFullDiskLeavesNoPartialTargetWithRetrySkipAndCancel) {
  tree.Write("SRC/BIG.DAT", std::string(200000, 'z'));
  Stamp("SRC/BIG.DAT");
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "B.TXT");
  auto run = [&](const std::string& keys) {
    const std::map<std::string, std::string> env = FilerEnv(tree);
    return RunProgram("/bin/sh",
                      {"-c", "ulimit -f 100; trap '' XFSZ; exec \"$0\" \"$@\"",
                       std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", "C:\\WORK"},
                      env, tree.Root(), keys);
  };
  // Marked B.TXT, BIG.DAT, C.DAT (in that order); BIG.DAT fails.
  std::string start = "Space\nSpace\nSpace\nAlt+F6\nEnter\nCtrl+Enter\n";
  RunResult r = run(start);
  EXPECT_TRUE(r.screen.Contains("Unable to write BIG.DAT")) << r.screen.Text();
  EXPECT_FALSE(tree.Exists("DST/BIG.DAT"));
  // Retry fails again, then skip: the rest is copied, BIG.DAT is not there at all.
  r = run(start + "text Y\ntext N\n");
  EXPECT_FALSE(tree.Exists("DST/BIG.DAT"));
  EXPECT_EQ(tree.Read("DST/C.DAT"), "charlie");
  EXPECT_NE(Status(r).find("Files copied: 2"), std::string::npos) << Status(r);
  // Cancel stops the operation where it is.
  std::filesystem::remove(tree.Path("DST/B.TXT"));
  std::filesystem::remove(tree.Path("DST/C.DAT"));
  r = run(start + "Esc\n");
  EXPECT_FALSE(tree.Exists("DST/BIG.DAT"));
  EXPECT_FALSE(tree.Exists("DST/C.DAT"));
  EXPECT_TRUE(tree.Exists("DST/B.TXT"));
}

TEST_F(FileOps, EscStopsTheOperationBetweenFilesAndInsideALargeFile) {
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  // Esc typed while A.TXT is copied: B.TXT and C.DAT are left.
  RunResult r = Run("Space\nSpace\nSpace\nAlt+F6\nEnter\nCtrl+Enter\npoll Esc\n");
  EXPECT_TRUE(tree.Exists("DST/A.TXT"));
  EXPECT_FALSE(tree.Exists("DST/B.TXT"));
  EXPECT_FALSE(tree.Exists("DST/C.DAT"));
  EXPECT_NE(Status(r).find("Files copied: 1"), std::string::npos) << Status(r);
  // Inside a file of several blocks: the partial target goes, the operation stops.
  std::filesystem::remove(tree.Path("DST/A.TXT"));
  tree.Write("SRC/BIG.DAT", std::string(64 << 20, 'q'));
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "BIG.DAT");
  r = Run("Alt+F6\nEnter\nCtrl+Enter\npoll Esc\n");
  EXPECT_TRUE(std::filesystem::is_empty(tree.Path("DST")));
  EXPECT_NE(Status(r).find("Files copied: none"), std::string::npos) << Status(r);
}

TEST_F(FileOps, AttributesOfMarkedFilesAndRename) {
  Layout({"C:\\SRC\\"}, "A.TXT");
  // Read-only on A and B: the dialog starts from their common word (archive).
  RunResult r = Run("Space\nSpace\nShift+F10\ntext R\nEnter\n");
  EXPECT_EQ(Attr("SRC/A.TXT"), dos::kAttrReadOnly | dos::kAttrArchive);
  EXPECT_EQ(Attr("SRC/B.TXT"), dos::kAttrReadOnly | dos::kAttrArchive);
  EXPECT_EQ(Attr("SRC/C.DAT"), dos::kAttrArchive);
  EXPECT_NE(Status(r).find("Files changed: 2"), std::string::npos) << Status(r);
  EXPECT_TRUE(r.screen.Contains("R--A")) << r.screen.Text();

  // Rename keeps the content and time; a name with a path or wildcard is refused.
  Layout({"C:\\SRC\\"}, "C.DAT");
  r = Run("Shift+F9\nEnd\ntext \\X\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Not a valid DOS name")) << r.screen.Text();
  r =
      Run("Shift+F9\nEnd\nBackspace\nBackspace\nBackspace\nBackspace\nBackspace\n"
          "text d.new\nEnter\n");
  EXPECT_FALSE(tree.Exists("SRC/C.DAT"));
  EXPECT_EQ(tree.Read("SRC/D.NEW"), "charlie");
  EXPECT_EQ(MTime("SRC/D.NEW"), kStamp);
  EXPECT_NE(Status(r).find("Files renamed: 1"), std::string::npos) << Status(r);
}

TEST_F(FileOps, TheAttributeFilterListsHiddenFilesAndIsSaved) {
  tree.Write("SRC/.hid", "h");
  Layout({"C:\\SRC\\"}, "A.TXT");
  RunResult r = Run("Alt+D\ntext A\ntext H\nEnter\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = Run("");
  EXPECT_TRUE(r.screen.Contains("HID~1              1")) << r.screen.Text();
}

TEST_F(FileOps, RenamingADirectoryMovesTheWindowsInsideIt) {
  tree.Write("SRC/SUB/IN.TXT", "in");
  Layout({"C:\\SRC\\", "C:\\SRC\\SUB\\"}, "SUB");
  RunResult r = Run("Shift+F9\nEnd\nBackspace\nBackspace\nBackspace\ntext NEWSUB\nEnter\n");
  EXPECT_EQ(tree.Read("SRC/NEWSUB/IN.TXT"), "in");
  EXPECT_TRUE(r.screen.Contains("C:\\SRC\\NEWSUB\\")) << r.screen.Text();
}

TEST_F(FileOps, MakeAndRemoveDirectories) {
  // A window on the parent lists the new directory at once.
  Layout({"C:\\", "C:\\SRC\\"}, "SRC");
  RunResult r = Run("F2\ntext newdir\nEnter\n");
  EXPECT_TRUE(std::filesystem::is_directory(tree.Path("SRC/NEWDIR")));
  EXPECT_TRUE(r.screen.Contains("NEWDIR")) << r.screen.Text();
  Layout({"C:\\"}, "CONFIG.SYS");
  r = Run("F2\n");
  EXPECT_TRUE(r.screen.Contains("Not possible here")) << r.screen.Text();

  // A directory holding only a hidden file is not empty.
  tree.Write("SRC/NEWDIR/.secret", "s");
  Layout({"C:\\SRC\\"}, "NEWDIR");
  r = Run("F4\n");
  EXPECT_TRUE(r.screen.Contains("Directory not empty or in use")) << r.screen.Text();
  EXPECT_TRUE(tree.Exists("SRC/NEWDIR/.secret"));

  // Removing an empty one closes the window on it and drops it from the other list.
  std::filesystem::remove(tree.Path("SRC/NEWDIR/.secret"));
  Layout({"C:\\SRC\\", "C:\\SRC\\NEWDIR\\", "C:\\SRC\\"}, "NEWDIR");
  r = Run("F4\nEnter\n");
  EXPECT_FALSE(tree.Exists("SRC/NEWDIR"));
  EXPECT_FALSE(r.screen.Contains("NEWDIR")) << r.screen.Text();
  EXPECT_NE(Status(r).find("Files deleted: 1"), std::string::npos) << Status(r);
}

TEST_F(FileOps, TypedTargetPaths) {
  Layout({"C:\\SRC\\"}, "A.TXT");
  // A new directory path ending in "\" is made, with every missing directory on the way.
  RunResult r = Run("Alt+F6\nEnter\ntext C:\\NEW\\DEEP\\\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("NEW/DEEP/A.TXT"), "alpha\r\n") << r.screen.Text();
  // A missing last name asked about: as a file name it becomes the target's name.
  r = Run("Alt+F6\nEnter\ntext C:\\DST\\COPY.TXT\nEnter\nDown\nEnter\nEnter\n");
  EXPECT_EQ(tree.Read("DST/COPY.TXT"), "alpha\r\n") << r.screen.Text();
  // An existing file is the target name, with the overwrite question.
  r = Run("Alt+F6\nEnter\ntext C:\\DST\\COPY.TXT\nEnter\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Overwrite C:\\DST\\COPY.TXT?")) << r.screen.Text();
  // The source directory itself, also by a relative spelling, is refused.
  for (const char* path : {"C:\\SRC", "C:\\SRC\\SUB\\..\\"}) {
    r = Run(std::string("Alt+F6\nEnter\ntext ") + path + "\nEnter\n");
    EXPECT_TRUE(r.screen.Contains("Target is the same as the source")) << path;
  }
}

TEST_F(FileOps, TheSameFileByAnotherDriveIsRefusedAndKept) {
  Layout({"C:\\SRC\\", "D:\\SRC\\"}, "A.TXT");
  const std::map<std::string, std::string> env = FilerEnv(
      tree, {{"ZKDRIVES", "C=" + tree.Root() + ";D=" + tree.Root() + ";E=" + ZK_DIST_DIR}});
  RunResult r = RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"}, env, tree.Root(),
                           "Alt+F6\nEnter\n");
  EXPECT_TRUE(r.screen.Contains("Target is the same as the source")) << r.screen.Text();
  EXPECT_EQ(tree.Read("SRC/A.TXT"), "alpha\r\n");
  // A link in the target to the source file: refused after the overwrite question.
  symlink("../SRC/A.TXT", tree.Path("DST/A.TXT").c_str());
  Layout({"C:\\SRC\\", "C:\\DST\\"}, "A.TXT");
  r = Run("Alt+F6\nEnter\nEnter\ntext Y\n");
  EXPECT_TRUE(r.screen.Contains("Target is the same as the source")) << r.screen.Text();
  EXPECT_EQ(tree.Read("SRC/A.TXT"), "alpha\r\n");
}

}  // namespace
