// DOS file services over a temporary drive: slots, error flags, lines, records, paths, kinds.
#include "base/dosfile.h"

#include <signal.h>
#include <sys/resource.h>

#include "base/state.h"
#include "platform/console.h"
#include "platform/dos_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Tests the DOS file layer on a temporary drive: opening and closing slots, reading and writing
// lines, records and blocks, and handling paths, file kinds and the environment. Calls report
// failure in two ways: an error flag passed by reference, which they set but do not clear, and
// LastResult, which reflects the latest operation and so is read straight after it. Slots and the
// sound setting are shared state, so every test starts with the slots reset and the sound off.
class DosFile : public DosTree {
 protected:
  void SetUp() override {
    DosTree::SetUp();
    ResetFileSlotsForTest();
    gCommon.soundOn = false;
  }
  void TearDown() override {
    // Slots are released while the drive they refer to still exists; the base class takes its part
    // down afterwards.
    ResetFileSlotsForTest();
    DosTree::TearDown();
  }
};

TEST_F(DosFile, FourthOpenFailsAndLeavesTheOthersAlone) {
  Write("A.TXT", "a\r\n");
  int s0 = FileOpen("A.TXT", 0, kModeRead);
  int s1 = FileOpen("B.TXT", 0, kModeWrite);
  // The second argument is the record size; 0 opens a text file. Both sorts draw on the same three
  // slots.
  int s2 = FileOpen("C.DAT", 16, kModeWrite);
  EXPECT_EQ(s0, 0);
  EXPECT_EQ(s1, 1);
  EXPECT_EQ(s2, 2);
  // A.TXT exists and has already been opened once, so only the lack of a free slot can make this
  // fail.
  EXPECT_EQ(FileOpen("A.TXT", 0, kModeRead), -1);
  EXPECT_EQ(LastResult(), dos::kErrTooManyOpenFiles);
  bool err = false;
  std::string line;
  FileReadLine(s0, line, err);
  EXPECT_EQ(line, "a");
  FileWriteLine(s1, "b", err);
  for (int s : {s0, s1, s2}) FileClose(s, err);
  EXPECT_FALSE(err);
  EXPECT_EQ(Read("B.TXT"), "b\r\n");
  EXPECT_EQ(FileOpen("A.TXT", 0, kModeRead), 0);  // slots are free again
}

TEST_F(DosFile, ErrorFlagIsSetOnFailureAndNeverCleared) {
  bool err = false;
  EXPECT_EQ(FileOpen("NONE.TXT", 0, kModeRead), -1);
  EXPECT_EQ(LastResult(), dos::kErrFileNotFound);
  // A missing directory gives a different error from a missing file, even though append refuses
  // both.
  EXPECT_EQ(FileOpen("NODIR\\X.TXT", 0, kModeAppend), -1);
  EXPECT_EQ(LastResult(), dos::kErrPathNotFound);
  EXPECT_EQ(FileOpen("NEW.TXT", 0, kModeAppend), -1);  // append creates nothing
  EXPECT_FALSE(Exists("NEW.TXT"));
  EXPECT_EQ(FileOpen("X.DAT", 8, kModeAppend), -1);  // text files only
  FileErase("NONE.TXT", err);
  EXPECT_TRUE(err);
  EXPECT_EQ(LastResult(), dos::kErrFileNotFound);
  // The flag tells whether anything in a series of calls failed, while LastResult drops back to 0
  // with this success.
  MakeDir("NEWDIR", err);  // succeeds, flag stays set
  EXPECT_TRUE(err);
  EXPECT_EQ(LastResult(), 0);
  bool err2 = false;
  // Every open in this test failed, so slot 1 is free and closing it counts as an error.
  FileClose(1, err2);  // not open
  EXPECT_TRUE(err2);
}

TEST_F(DosFile, FailedWriteOpensBeepWhenSoundIsOn) {
  gCommon.soundOn = true;
  int beeps = con::BeepCount();
  EXPECT_EQ(FileOpen("NONE.TXT", 0, kModeRead), -1);
  EXPECT_EQ(con::BeepCount(), beeps);
  EXPECT_EQ(FileOpen("NODIR\\X.TXT", 0, kModeWrite), -1);
  EXPECT_EQ(FileOpen("NONE.TXT", 0, kModeAppend), -1);
  // Failed write and append opens beep once each; the failed read before them was silent.
  EXPECT_EQ(con::BeepCount(), beeps + 2);
  gCommon.soundOn = false;
  EXPECT_EQ(FileOpen("NODIR\\X.TXT", 0, kModeWrite), -1);
  EXPECT_EQ(con::BeepCount(), beeps + 2);
}

TEST_F(DosFile, LongLinesAreCutAndLineEndsOfBothKinds) {
  std::string longLine(300, 'x');
  // Index 254 is the 255th character, the last one that fits. Finding 'y' at the end of the line
  // shows that the cut falls exactly there.
  longLine[254] = 'y';
  Write("L.TXT", longLine + "\r\nnext\nlast");
  int s = FileOpen("L.TXT", 0, kModeRead);
  ASSERT_GE(s, 0);
  bool err = false;
  std::string line;
  FileReadLine(s, line, err);
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.back(), 'y');
  // The 45 characters beyond the cut are dropped with their line; they must not turn up as a line
  // of their own.
  FileReadLine(s, line, err);
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(FileEof(s));
  FileReadLine(s, line, err);
  EXPECT_EQ(line, "last");  // a final line without an end
  EXPECT_TRUE(FileEof(s));
  EXPECT_FALSE(err);
  FileClose(s, err);
}

TEST_F(DosFile, CtrlZEndsTextAndAppendWritesOverIt) {
  Write("Z.TXT", "one\r\n\x1A");
  int s = FileOpen("Z.TXT", 0, kModeRead);
  bool err = false;
  std::string line;
  FileReadLine(s, line, err);
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(FileEof(s));
  FileClose(s, err);
  // Append starts on the Ctrl+Z rather than behind it; otherwise "two" would lie past the end
  // mark, where a text reader no longer sees it.
  s = FileOpen("Z.TXT", 0, kModeAppend);
  ASSERT_GE(s, 0);
  FileWriteLine(s, "two", err);
  FileClose(s, err);
  EXPECT_FALSE(err);
  EXPECT_EQ(Read("Z.TXT"), "one\r\ntwo\r\n");
}

// The reader says what it did to a text, line by line and for the whole slot.
TEST_F(DosFile, LineReaderReportsCutLinesAndDataAfterCtrlZ) {
  struct Line {
    std::string text;
    uint8_t report;
  };
  struct Row {
    const char* what;
    std::string file;
    std::vector<Line> lines;
    // The reports of all lines read from the slot, combined with OR.
    uint8_t whole;
  };
  const std::string l255(255, 'a'), l256(256, 'b'), l300(300, 'c');
  // A line end does not count towards the 255 characters, so l255 passes uncut. A Ctrl+Z as the
  // last byte is a normal end, but with anything behind it, even a second Ctrl+Z, the reader
  // reports data after the end. The literal "ab\x1A" is split from "cd" because c and d would
  // otherwise be read as further hex digits.
  const std::vector<Row> rows = {
      {"plain", "one\r\ntwo\n", {{"one", 0}, {"two", 0}}, 0},
      {"255 fit", l255 + "\r\nx", {{l255, 0}, {"x", 0}}, 0},
      {"256 cut", l256 + "\r\nx", {{l256.substr(0, 255), kReadLineCut}, {"x", 0}}, kReadLineCut},
      {"300 cut without CR",
       l300 + "\nx",
       {{l300.substr(0, 255), kReadLineCut}, {"x", 0}},
       kReadLineCut},
      {"final ^Z", "one\r\n\x1A", {{"one", 0}}, 0},
      {"^Z then more",
       "one\r\n\x1Asecret\r\n",
       {{"one", 0}, {"", kReadDataAfterEnd}},
       kReadDataAfterEnd},
      {"^Z inside a line",
       "ab\x1A"
       "cd",
       {{"ab", kReadDataAfterEnd}},
       kReadDataAfterEnd},
      {"both",
       l300 + "\r\n\x1A\x1A",
       {{l300.substr(0, 255), kReadLineCut}, {"", kReadDataAfterEnd}},
       kReadLineCut | kReadDataAfterEnd},
  };
  for (const Row& r : rows) {
    Write("T.TXT", r.file);
    int s = FileOpen("T.TXT", 0, kModeRead);
    ASSERT_GE(s, 0);
    bool err = false;
    for (const Line& l : r.lines) {
      std::string got;
      // A value no report can have, so that a line without findings must actively store 0.
      uint8_t report = 99;
      FileReadLine(s, got, err, report);
      EXPECT_EQ(got, l.text) << r.what;
      EXPECT_EQ(report, l.report) << r.what;
    }
    EXPECT_TRUE(FileEof(s)) << r.what;
    EXPECT_EQ(FileTextReport(s), r.whole) << r.what;
    EXPECT_FALSE(err) << r.what;
    FileClose(s, err);
  }
  // A ^Z at the very end of a buffer still sees the bytes behind it in the file.
  std::string big(16383, 'z');
  // Line feeds at 100, 201 and so on keep each line to 100 characters. A longer line would be cut
  // and add kReadLineCut to the report checked below. The Ctrl+Z is byte 16384, the last of a 16
  // KB block.
  for (size_t i = 100; i < big.size(); i += 101) big[i] = '\n';
  Write("B.TXT", big + "\x1A" + "after");
  int s = FileOpen("B.TXT", 0, kModeRead);
  bool err = false;
  std::string line;
  while (!FileEof(s) && !err) FileReadLine(s, line, err);
  EXPECT_EQ(FileTextReport(s), kReadDataAfterEnd);
  FileClose(s, err);
}

TEST_F(DosFile, RecordsMustBeWhole) {
  std::string data(1000, 'r');
  Write("R.DAT", data);
  std::vector<char> buf(1024);
  // The file holds 1000 bytes, so a record of 1024 comes up short and is an error, not a partial
  // success.
  int s = FileOpen("R.DAT", 1024, kModeRead);
  bool err = false;
  FileReadRecord(buf.data(), s, err);
  EXPECT_TRUE(err);
  FileClose(s, err);
  s = FileOpen("R.DAT", 500, kModeRead);
  // The flag is still set from the short record and has to be cleared by the caller.
  err = false;
  FileReadRecord(buf.data(), s, err);
  FileReadRecord(buf.data(), s, err);
  EXPECT_FALSE(err);
  // Two records of 500 use up the file exactly. The end is already known here, and reading a third
  // record is an error.
  EXPECT_TRUE(FileEof(s));
  FileReadRecord(buf.data(), s, err);
  EXPECT_TRUE(err);
  FileClose(s, err);
  s = FileOpen("W.DAT", 4, kModeWrite);
  err = false;
  FileWriteRecord("abcd", s, err);
  FileWriteRecord("efgh", s, err);
  FileClose(s, err);
  EXPECT_FALSE(err);
  EXPECT_EQ(Read("W.DAT"), "abcdefgh");
}

TEST_F(DosFile, BlocksReturnTheirCount) {
  Write("V.TXT", "line one\r\n" + std::string(70000, 'v'));
  int s = FileOpen("V.TXT", 0, kModeRead);
  bool err = false;
  std::string line;
  FileReadLine(s, line, err);  // a block goes on where a line read stopped
  std::vector<char> buf(65536);
  EXPECT_EQ(FileReadBlock(s, buf.data(), buf.size(), err), 65536u);
  EXPECT_EQ(FileReadBlock(s, buf.data(), buf.size(), err), 70000u - 65536u);
  // At the end of the file a block read returns 0 without an error, unlike a record read.
  EXPECT_EQ(FileReadBlock(s, buf.data(), buf.size(), err), 0u);
  EXPECT_FALSE(err);
  FileClose(s, err);
  s = FileOpen("W.TXT", 0, kModeWrite);
  FileWriteText(s, "head ", err);
  EXPECT_EQ(FileWriteBlock(s, "body", 4, err), 4u);
  FileClose(s, err);
  EXPECT_FALSE(err);
  EXPECT_EQ(Read("W.TXT"), "head body");
  EXPECT_EQ(FileWriteBlock(s, "x", 1, err), 0u);  // a closed slot
  EXPECT_TRUE(err);
}

TEST_F(DosFile, AShortWriteIsAnErrorNeverSuccess) {
  // A file-size limit makes the host write short, as a full disk does.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be restored below.
  small.rlim_cur = 100;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the file
  // layer can report.
  auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool textErr = false, recErr = false;
  int s = FileOpen("BIG.TXT", 0, kModeWrite);
  // Twenty lines of 22 bytes with their line ends make 440 bytes, well over the limit of 100.
  for (int i = 0; i < 20; ++i) FileWriteLine(s, std::string(20, 'x'), textErr);
  FileClose(s, textErr);
  // Read after the close, so an error that shows only when the last text is written out is caught
  // too.
  int16_t textResult = LastResult();
  s = FileOpen("BIG.DAT", 64, kModeWrite);
  std::string rec(64, 'r');
  FileWriteRecord(rec.data(), s, recErr);
  // The first record fits in 100 bytes; the second would reach 128.
  FileWriteRecord(rec.data(), s, recErr);
  int16_t recResult = LastResult();
  FileClose(s, recErr);
  // The limit is lifted before the checks, so output from a failing check is not subject to it.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(textErr);
  EXPECT_EQ(textResult, dos::kErrDiskFull);
  EXPECT_TRUE(recErr);
  EXPECT_EQ(recResult, dos::kErrDiskFull);
}

TEST_F(DosFile, DirectoriesAndDrives) {
  bool err = false;
  MakeDir("C:\\DOS", err);
  ChangeDir("C:\\DOS\\", err);
  EXPECT_FALSE(err);
  EXPECT_EQ(CurrentDir(0), "C:\\DOS\\");
  // Drive numbers count from 1 for A, so 3 is C; 0 stands for the current drive.
  EXPECT_EQ(CurrentDir(3), "C:\\DOS\\");
  ChangeDir("C:\\", err);
  EXPECT_EQ(CurrentDir(0), "C:\\");
  EXPECT_EQ(CurrentDrive(), 'C');
  EXPECT_TRUE(DriveExists('C'));
  EXPECT_FALSE(DriveExists('B'));
  EXPECT_EQ(CurrentDir(1), "A:\\");
  ChangeDir("C:\\NONE\\", err);
  EXPECT_TRUE(err);
  EXPECT_EQ(LastResult(), dos::kErrPathNotFound);
  // MakePath returns true for failure. It creates each missing level, and a path that already
  // exists, with or without a closing backslash, is no failure.
  EXPECT_FALSE(MakePath("C:\\ONE\\TWO\\THREE"));
  EXPECT_TRUE(Exists("ONE/TWO/THREE"));
  EXPECT_FALSE(MakePath("C:\\ONE\\TWO\\THREE\\"));
  Write("FILE", "x");
  // A plain file stands where a directory is needed, so the path cannot be made.
  EXPECT_TRUE(MakePath("C:\\FILE\\SUB"));
  err = false;
  RemoveDir("C:\\ONE\\TWO\\THREE", err);
  EXPECT_FALSE(err);
  // ONE still contains TWO, and a directory that is not empty is refused.
  RemoveDir("C:\\ONE", err);
  EXPECT_TRUE(err);
  EXPECT_EQ(LastResult(), dos::kErrAccessDenied);
}

// A completely empty drive has no entry for the root's "*.*" to find; the root is there
// all the same and must not count as a directory that could not be made.
TEST_F(DosFile, MakePathOnAnEmptyDriveAndNamesTooLongToOpen) {
  EXPECT_FALSE(MakePath("C:\\"));
  EXPECT_FALSE(MakePath("C:\\NEW"));
  EXPECT_TRUE(Exists("NEW"));
  std::string longName = "C:\\" + std::string(72, 'A') + "\\B.TXT";  // 80 characters
  EXPECT_EQ(FileOpen(longName, 0, kModeWrite), -1);
  EXPECT_EQ(LastResult(), dos::kErrPathNotFound);
}

TEST_F(DosFile, ExpandFileSpecCompletesDriveDirectoryAndMask) {
  bool err = false;
  MakeDir("C:\\WORK", err);
  ChangeDir("C:\\WORK\\", err);
  ASSERT_FALSE(err);
  struct Case {
    const char* in;
    const char* out;
  };
  // An empty spec, a bare drive or a closing backslash gets the mask *.*. "\DOC" gains only the
  // drive: its last part stays as a name and is not taken for a directory.
  for (Case c : {Case{"*.TXT", "C:\\WORK\\*.TXT"}, Case{"\\DOC", "C:\\DOC"},
                 Case{"C:", "C:\\WORK\\*.*"}, Case{"A:*.TXT", "A:\\*.TXT"},
                 Case{"C:\\X\\", "C:\\X\\*.*"}, Case{"", "C:\\WORK\\*.*"}, Case{"D:\\", "D:\\*.*"}})
    EXPECT_EQ(ExpandFileSpec(c.in), c.out) << c.in;
}

TEST_F(DosFile, FindOnPathSearchesPathThenCurrentDirectory) {
  Mkdir("BIN");
  Mkdir("UTIL");
  Write("UTIL/TOOL.EXE", "x");
  Write("HERE.COM", "x");
  // One entry lacks the closing backslash and the other has it; the joined path must contain
  // exactly one.
  dos::SetEnv("PATH", "c:\\bin;C:\\UTIL\\");
  EXPECT_EQ(FindOnPath("TOOL.EXE"), "C:\\UTIL\\TOOL.EXE");
  EXPECT_EQ(FindOnPath("HERE.COM"), "C:\\HERE.COM");
  EXPECT_EQ(FindOnPath("NONE.EXE"), "");
  dos::UnsetEnv("PATH");  // the empty entry in front tries the bare name first
  EXPECT_EQ(FindOnPath("HERE.COM"), "HERE.COM");
}

TEST_F(DosFile, KindsSystemFilesAndRunLines) {
  Mkdir("DOS");
  struct Case {
    const char* name;
    int kind;
  };
  // Only C:\DOS exists, and that makes it a directory; the others are judged by extension. The
  // match is on upper case, and only the part behind the last backslash counts, so C:\ZK.BAT\RUN
  // is no batch file.
  for (Case c :
       {Case{"C:\\DOS", kKindDirectory}, Case{"PROG.BAT", kKindBatch}, Case{"X.BTM", kKindBatch},
        Case{"WP.EXE", kKindProgram}, Case{"A.COM", kKindProgram}, Case{"NONAME", kKindOther},
        Case{"prog.bat", kKindOther}, Case{"..\\X", kKindOther},
        Case{"C:\\ZK.BAT\\RUN", kKindOther}, Case{"..\\BIN\\GO.BAT", kKindBatch}})
    EXPECT_EQ(FileKind(c.name), c.kind) << c.name;
  EXPECT_TRUE(IsSystemFile("C:\\AUTOEXEC.BAT"));
  EXPECT_FALSE(IsSystemFile("c:\\autoexec.bat"));
  EXPECT_EQ(RunLine("SETUP.BAT"), "CALL SETUP.BAT");
  EXPECT_EQ(RunLine("WP.EXE"), "WP.EXE");
  // DOS has CALL only from 3.3 on, so under 3.20 a batch file is run through a second COMMAND.
  setenv("ZKDOSVER", "3.20", 1);
  dos::ResetForTest();
  EXPECT_EQ(RunLine("SETUP.BAT"), "COMMAND /C SETUP.BAT");
}

TEST_F(DosFile, EnvironmentMemoryAndSmallQueries) {
  dos::SetEnv("PATH", "C:\\DOS");
  // Lookup ignores case and accepts a name with its equals sign.
  EXPECT_EQ(GetEnv("path"), "C:\\DOS");
  EXPECT_EQ(GetEnv("PATH="), "C:\\DOS");
  EXPECT_EQ(GetEnv("NO_SUCH_VARIABLE"), "");
  setenv("ZKMEM", "10000", 1);
  dos::ResetForTest();
  // FreeMemory holds back 6000 bytes of the budget: 10000 shows as 4000. With 4000 taken it is 0,
  // and with 3000 more only 3000 really remain, which gives -3000.
  EXPECT_EQ(FreeMemory(), 4000);
  EXPECT_TRUE(EnoughMemory());
  ASSERT_TRUE(dos::MemoryTake(4000));
  EXPECT_EQ(FreeMemory(), 0);
  EXPECT_FALSE(EnoughMemory());
  ASSERT_TRUE(dos::MemoryTake(3000));
  EXPECT_EQ(FreeMemory(), -3000);
  EXPECT_EQ(Max(-3, 2), 2);
  // The version is major times 100 plus minor, so 5.0 is 500.
  EXPECT_EQ(DosVersion(), 500);
  // On the virtual clock Delay moves the time on by exactly its argument, so the check can ask for
  // equality.
  dos::UseVirtualClock();
  uint64_t t = dos::MonotonicMs();
  Delay(500);
  EXPECT_EQ(dos::MonotonicMs(), t + 500);
}

TEST_F(DosFile, HelpersInDosTerms) {
  Write("A.TXT", "12345");
  EXPECT_EQ(FileSize("A.TXT"), 5);
  // A missing file gives -1, which keeps it apart from an empty file's size of 0.
  EXPECT_EQ(FileSize("NONE"), -1);
  EXPECT_EQ(FileAttributes("A.TXT"), dos::kAttrArchive);
  EXPECT_EQ(FileAttributes("NONE"), -1);
  FindState st;
  FindEntry e;
  ASSERT_TRUE(FindFirstEntry("*.TXT", 0, st, e));
  EXPECT_EQ(e.name, "A.TXT");
  EXPECT_EQ(e.size, 5u);
  EXPECT_FALSE(FindNextEntry(st, e));
}

}  // namespace
}  // namespace zk::test
