// Files, devices, directories, find first/next, attributes and dates of the DOS machine.
#include <sys/xattr.h>

#include "platform/dos_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Drives the dos:: calls with DOS paths on a C: drive that is a fresh host directory, then checks
// the outcome twice: by the DOS code returned and by looking at the host tree with Read, Exists or
// stat. The base SetUp changes into that directory before it resets the machine, so a bare name
// such as F.TXT means the root of C:. Settings such as ZKDRIVES are taken up at ResetForTest,
// which is why the other fixtures supply theirs through Env or reset a second time.
class DosFiles : public DosTree {};

TEST_F(DosFiles, CreateWriteSeekReadClose) {
  int h = -1;
  ASSERT_EQ(dos::CreateFile("C:\\new.dat", h), dos::kOk);
  size_t n = 0;
  ASSERT_EQ(dos::WriteFile(h, "hello world", 11, n), dos::kOk);
  EXPECT_EQ(n, 11u);
  int64_t pos = 0;
  // Offset 6 from the start is the "w" of "hello world". The read asks for 16 bytes and gets the 5
  // that remain.
  ASSERT_EQ(dos::SeekFile(h, 6, 0, pos), dos::kOk);
  char buf[16] = {};
  ASSERT_EQ(dos::ReadFile(h, buf, sizeof buf, n), dos::kOk);
  EXPECT_EQ(std::string(buf, n), "world");
  // The read left the position at 11, so it must go back to 5 first: the empty write cuts at the
  // current position.
  ASSERT_EQ(dos::SeekFile(h, 5, 0, pos), dos::kOk);
  ASSERT_EQ(dos::WriteFile(h, "", 0, n), dos::kOk);  // a write of nothing cuts the file
  uint64_t size = 0;
  ASSERT_EQ(dos::HandleSize(h, size), dos::kOk);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(dos::CloseFile(h), dos::kOk);
  // Created as new.dat but found on the host as NEW.DAT: a new file gets the upper-case DOS
  // spelling.
  EXPECT_EQ(Read("NEW.DAT"), "hello");
  // The first close released the number, so closing it again must fail just like 999, which was
  // never handed out.
  EXPECT_EQ(dos::CloseFile(h), dos::kErrInvalidHandle);
  EXPECT_EQ(dos::ReadFile(999, buf, 1, n), dos::kErrInvalidHandle);
}

TEST_F(DosFiles, OpenFailuresCarryDosCodes) {
  Mkdir("DIR");
  Write("RO.TXT", "x");
  chmod(Host("RO.TXT").c_str(), 0444);
  // A plain host open of a FIFO for reading waits until a writer appears, and there is none here,
  // so the refusal must come without such an open.
  ASSERT_EQ(mkfifo(Host("PIPE").c_str(), 0644), 0);
  int h = -1;
  struct Case {
    const char* path;
    dos::OpenMode mode;
    int rc;
  };
  // A missing last part gives "file not found", while a missing directory before it gives "path
  // not found". E: fails before either matters, since the fixture maps only C:.
  for (Case c : {Case{"C:\\MISSING.TXT", dos::OpenMode::Read, dos::kErrFileNotFound},
                 Case{"C:\\NODIR\\X.TXT", dos::OpenMode::Read, dos::kErrPathNotFound},
                 Case{"C:\\DIR", dos::OpenMode::Read, dos::kErrAccessDenied},
                 Case{"C:\\RO.TXT", dos::OpenMode::Write, dos::kErrAccessDenied},
                 Case{"C:\\PIPE", dos::OpenMode::Read, dos::kErrAccessDenied},  // never blocks
                 Case{"C:\\COM1", dos::OpenMode::Write, dos::kErrAccessDenied},
                 Case{"E:\\X", dos::OpenMode::Read, dos::kErrInvalidDrive}})
    EXPECT_EQ(dos::OpenFile(c.path, c.mode, h), c.rc) << c.path;
  // Creating over an existing file would empty it, so the refusal has to come before anything is
  // cut. Reading back "x" after both refusals proves it.
  EXPECT_EQ(dos::CreateFile("C:\\RO.TXT", h), dos::kErrAccessDenied);
  EXPECT_EQ(dos::DeleteFile("C:\\RO.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(Read("RO.TXT"), "x");
  ASSERT_EQ(dos::OpenFile("C:\\RO.TXT", dos::OpenMode::Read, h), dos::kOk);
  dos::CloseFile(h);
  // The file may not be written either, but for CreateNewFile the fact that it exists decides the
  // code.
  EXPECT_EQ(dos::CreateNewFile("C:\\RO.TXT", h), dos::kErrFileExists);
}

TEST_F(DosFiles, HandleTableRunsOut) {
  Write("F.TXT", "x");
  std::vector<int> open;
  // The loop ends only when an open fails, so rc holds the code that stopped it and h is not
  // stored for that attempt.
  int h = -1, rc = dos::kOk;
  while ((rc = dos::OpenFile("F.TXT", dos::OpenMode::Read, h)) == dos::kOk) open.push_back(h);
  EXPECT_EQ(rc, dos::kErrTooManyOpenFiles);
  // DOS keeps handles 0 to 4 for the standard devices, so the first file gets 5. With 250 files on
  // top, the table holds 5 + 250 = 255 handles.
  EXPECT_EQ(open.size(), 250u);
  EXPECT_EQ(open.front(), 5);
  for (int x : open) dos::CloseFile(x);
}

TEST_F(DosFiles, NulDiscardsAndReadsEmpty) {
  Mkdir("DIR");
  int h = -1;
  // The device name wins over both the directory before it and the extension after it.
  ASSERT_EQ(dos::CreateFile("C:\\DIR\\NUL.TXT", h), dos::kOk);
  EXPECT_TRUE(dos::HandleIsDevice(h));
  size_t n = 0;
  EXPECT_EQ(dos::WriteFile(h, "abc", 3, n), dos::kOk);
  // The full count is reported although nothing is kept, because a DOS program takes a smaller
  // count for a full disk.
  EXPECT_EQ(n, 3u);
  char c;
  // End of file is success with zero bytes, not an error code.
  EXPECT_EQ(dos::ReadFile(h, &c, 1, n), dos::kOk);
  EXPECT_EQ(n, 0u);
  dos::CloseFile(h);
  EXPECT_FALSE(Exists("DIR/NUL.TXT"));
  EXPECT_FALSE(Exists("DIR/NUL"));
}

// Env is called twice: by SetUp before the machine starts, to set the names, and by TearDown, to
// unset them. It must therefore name the same variables both times.
class DosPrinter : public DosTree {
  std::vector<std::pair<std::string, std::string>> Env() override {
    return {{"ZKPRINTER", "/tmp/zkdos-printer-test.txt"}};
  }
};

TEST_F(DosPrinter, PrinterOutputIsAppendedToZkPrinter) {
  // Output is appended, so a file left by an earlier run would make the comparison below fail.
  unlink("/tmp/zkdos-printer-test.txt");
  // Each round opens and closes the printer separately. The second line survives next to the first
  // only if opening does not empty the file.
  for (const char* dev : {"PRN", "C:\\LPT1.TXT"}) {
    int h = -1;
    ASSERT_EQ(dos::OpenFile(dev, dos::OpenMode::Write, h), dos::kOk) << dev;
    size_t n = 0;
    EXPECT_EQ(dos::WriteFile(h, "line\r\n", 6, n), dos::kOk);
    EXPECT_EQ(dos::CloseFile(h), dos::kOk);
  }
  std::ifstream f("/tmp/zkdos-printer-test.txt", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(all, "line\r\nline\r\n");
  // This path lies outside the fixture's root, so the base clean-up does not reach it.
  unlink("/tmp/zkdos-printer-test.txt");
}

TEST_F(DosFiles, PrinterGoesToLpOrIsNotReady) {
  // PATH belongs to the whole process and the fixture does not restore it, so it is kept here and
  // put back at the end.
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  Mkdir("bin");
  std::string out = Host("printed.txt");
  Write("bin/lp", "#!/bin/sh\ncat >> '" + out + "'\n");
  chmod(Host("bin/lp").c_str(), 0755);
  // The test's own directory comes first so that its lp is found before a system one. The old PATH
  // stays behind it because the script still needs cat.
  setenv("PATH", (Host("bin") + ":" + savedPath).c_str(), 1);
  int h = -1;
  ASSERT_EQ(dos::OpenFile("LPT1", dos::OpenMode::Write, h), dos::kOk);
  size_t n = 0;
  EXPECT_EQ(dos::WriteFile(h, "page\f", 5, n), dos::kOk);
  EXPECT_EQ(dos::CloseFile(h), dos::kOk);
  // Reading straight after CloseFile works only because the close waits until lp has finished.
  EXPECT_EQ(Read("printed.txt"), "page\f");
  setenv("PATH", "/nonexistent", 1);
  // With no lp to be found the open itself fails, so a program hears of it before it prints
  // anything.
  EXPECT_EQ(dos::OpenFile("PRN", dos::OpenMode::Write, h), dos::kErrDriveNotReady);
  setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(DosFiles, ConReadsStandardInputAndWritesStandardOutput) {
  int out[2], in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  // Seven bytes fit in the pipe's buffer, so this does not block without a reader. Closing the
  // write end then lets a reader reach end of file.
  ASSERT_EQ(write(in[1], "typed\r\n", 7), 7);
  close(in[1]);
  int savedOut = dup(1), savedIn = dup(0);
  // Text still buffered in stdout would otherwise be flushed into the pipe after the switch and
  // mix with the bytes under test.
  fflush(stdout);
  dup2(out[1], 1);
  dup2(in[0], 0);
  int w = -1, r = -1;
  size_t n = 0, got = 0;
  char buf[16] = {};
  // Results are only stored while descriptors 0 and 1 are redirected. An ASSERT returns from the
  // test at once and would leave the runner's own output going into the pipe.
  int rcw = dos::OpenFile("C:\\CON", dos::OpenMode::Write, w);
  int rcr = dos::OpenFile("CON.TXT", dos::OpenMode::Read, r);
  if (rcw == dos::kOk) dos::WriteFile(w, "A\x86\r\n", 4, n);  // to a pipe: bytes as they are
  if (rcr == dos::kOk) dos::ReadFile(r, buf, sizeof buf, got);
  dup2(savedOut, 1);
  dup2(savedIn, 0);
  close(savedOut);
  close(savedIn);
  close(out[1]);
  ASSERT_EQ(rcw, dos::kOk);
  ASSERT_EQ(rcr, dos::kOk);
  char outBuf[16] = {};
  ssize_t len = read(out[0], outBuf, sizeof outBuf);
  EXPECT_EQ(std::string(outBuf, size_t(len > 0 ? len : 0)), "A\x86\r\n");
  EXPECT_EQ(std::string(buf, got), "typed\r\n");
  dos::CloseFile(w);
  dos::CloseFile(r);
  close(out[0]);
  close(in[0]);
}

TEST_F(DosFiles, RenameMovesWithinADriveOnly) {
  Mkdir("A");
  Mkdir("B");
  Write("A/X.TXT", "1");
  Write("B/Y.TXT", "2");
  EXPECT_EQ(dos::RenameFile("C:\\A\\X.TXT", "C:\\B\\Z.TXT"), dos::kOk);
  EXPECT_EQ(Read("B/Z.TXT"), "1");
  // The host's rename would silently replace Y.TXT, so an existing target must be caught
  // beforehand.
  EXPECT_EQ(dos::RenameFile("C:\\B\\Z.TXT", "C:\\B\\Y.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(Read("B/Y.TXT"), "2");
  EXPECT_EQ(dos::RenameFile("C:\\A\\GONE.TXT", "C:\\B\\W.TXT"), dos::kErrFileNotFound);
  EXPECT_EQ(dos::RenameFile("C:\\B\\Z.TXT", "C:\\NONE\\W.TXT"), dos::kErrPathNotFound);
  // A directory can be moved to another parent as well; A is empty by now, since X.TXT was moved
  // out above.
  EXPECT_EQ(dos::RenameFile("C:\\A", "C:\\B\\A2"), dos::kOk);
  EXPECT_TRUE(Exists("B/A2"));
}

class DosTwoDrives : public DosTree {
 protected:
  std::string other;
  // Serves as an early hook: the base SetUp calls it before starting the machine, so the directory
  // of D: exists by the time the drives are mapped. It adds no settings of its own.
  std::vector<std::pair<std::string, std::string>> Env() override {
    other = "/tmp/zkdos-second-drive";
    std::filesystem::create_directories(other);
    return {};
  }
  void SetUp() override {
    DosTree::SetUp();
    // Must follow the base SetUp, which sets ZKDRIVES to C: alone. The reset below reads the new
    // value, and the complaint about E: is printed during that reset, hence the capture around it.
    setenv("ZKDRIVES", ("C=" + root + ";D=" + other + ";E=/no/such/dir").c_str(), 1);
    ::testing::internal::CaptureStderr();
    dos::ResetForTest();
    warnings = ::testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    std::filesystem::remove_all(other);
    DosTree::TearDown();
  }
  std::string warnings;
};

TEST_F(DosTwoDrives, MissingDriveDirectoryIsLeftOutWithOneLine) {
  EXPECT_EQ(dos::MappedDrives(), "CD");
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
  EXPECT_NE(warnings.find("/no/such/dir"), std::string::npos);
  Write("X.TXT", "x");
  // Both directories are under /tmp, yet the move is refused because the drives differ.
  EXPECT_EQ(dos::RenameFile("C:\\X.TXT", "D:\\X.TXT"), dos::kErrNotSameDevice);
  // Each drive keeps its own current directory, handed to children in ZKCWD.
  std::filesystem::create_directories(other + "/SUB");
  // This changes only the directory D: remembers. The current drive stays C:, as the next check
  // shows.
  ASSERT_EQ(dos::SetCurrentDir("D:\\SUB"), dos::kOk);
  EXPECT_EQ(dos::CurrentDriveLetter(), 'C');
  auto env = dos::ChildEnvironment();
  EXPECT_NE(std::find(env.begin(), env.end(), "ZKCWD=C:\\;D:\\SUB"), env.end());
  // D: is not the selected drive, but its remembered directory is protected from removal all the
  // same.
  EXPECT_EQ(dos::RemoveDirectory("D:\\SUB"), dos::kErrCurrentDirectory);
  // Plays the part of a child process: it starts with the string made above and must restore the
  // directory of D: from it.
  setenv("ZKCWD", "C:\\;D:\\SUB", 1);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetCurrentDir('D'), "D:\\SUB");
  unsetenv("ZKCWD");
}

TEST_F(DosFiles, DirectoriesMakeAndRemove) {
  EXPECT_EQ(dos::MakeDirectory("C:\\NEW"), dos::kOk);
  EXPECT_TRUE(Exists("NEW"));
  EXPECT_EQ(dos::MakeDirectory("C:\\NEW"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::MakeDirectory("C:\\NONE\\SUB"), dos::kErrPathNotFound);
  Write("NEW/F.TXT", "x");
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW"), dos::kErrAccessDenied);  // not empty
  ASSERT_EQ(dos::DeleteFile("C:\\NEW\\F.TXT"), dos::kOk);
  ASSERT_EQ(dos::SetCurrentDir("C:\\NEW"), dos::kOk);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW"), dos::kErrCurrentDirectory);
  ASSERT_EQ(dos::SetCurrentDir("C:\\"), dos::kOk);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW"), dos::kOk);
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEW"), dos::kErrPathNotFound);
  // For the same missing name the codes differ: DeleteFile reports a missing file, RemoveDirectory
  // a missing path.
  EXPECT_EQ(dos::DeleteFile("C:\\NEW"), dos::kErrFileNotFound);
}

TEST_F(DosFiles, FindHonoursMasksAndAttributes) {
  Mkdir("D/SUBDIR");
  for (const char* f : {"D/A.TXT", "D/B.DOC", "D/README", "D/.hidden", "D/long name.txt"})
    Write(f, "x");
  // Sorting makes the comparison independent of the order of the listing, so the expected names
  // below must be in byte order, with "." and ".." ahead of the letters.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  struct Case {
    const char* fileSpec;
    uint8_t attr;
    std::vector<std::string> names;
  };
  // Attribute 0 gives plain files only, and each bit adds a kind of entry. A mask without an
  // extension matches only names without one, so "*" finds README but not A.TXT. In "R*E" the star
  // fills the rest of the field and the E is ignored.
  const std::vector<Case> cases = {
      {"C:\\D\\*.*", 0, {"A.TXT", "B.DOC", "LONGNA~1.TXT", "README"}},
      {"C:\\D\\*.*",
       dos::kAttrAllEntries,
       {".", "..", "A.TXT", "B.DOC", "HIDDEN~1", "LONGNA~1.TXT", "README", "SUBDIR"}},
      {"C:\\D\\*", 0, {"README"}},
      {"C:\\D\\*.", dos::kAttrDirectory, {".", "..", "README", "SUBDIR"}},
      {"C:\\D\\?.TXT", 0, {"A.TXT"}},
      {"C:\\D\\*.T?T", 0, {"A.TXT", "LONGNA~1.TXT"}},
      {"C:\\D\\R*E", 0, {"README"}},
      {"C:\\D\\B.DOC", 0, {"B.DOC"}},
      {"C:\\D\\HIDDEN~1", 0, {}},
      {"C:\\D\\HIDDEN~1", dos::kAttrHidden, {"HIDDEN~1"}},
      {"C:\\*.*", dos::kAttrDirectory, {"D"}},  // no . and .. in a root
  };
  for (const Case& c : cases)
    EXPECT_EQ(sorted(Names(c.fileSpec, c.attr)), c.names) << c.fileSpec << " " << int(c.attr);
  dos::FindState st;
  dos::FindEntry e;
  EXPECT_EQ(dos::FindFirst("C:\\D\\*.XYZ", 0, st, e), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("C:\\NONE\\*.*", 0, st, e), dos::kErrPathNotFound);
  // The volume attribute on its own yields just the drive's label, so the next step already
  // reports the end.
  ASSERT_EQ(dos::FindFirst("C:\\*.*", dos::kAttrVolume, st, e), dos::kOk);
  EXPECT_EQ(e.attr, dos::kAttrVolume);
  EXPECT_EQ(dos::FindNext(st, e), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("C:\\D\\NUL", 0, st, e), dos::kOk);  // IF EXIST C:\D\NUL
}

TEST(DosMask, DosEightThreeMatching) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  };
  for (Case c : {Case{"*.*", "README", true}, Case{"*.*", "A.TXT", true}, Case{"*", "A.TXT", false},
                 Case{"*", "README", true}, Case{"*.", "README", true}, Case{"*.", "A.B", false},
                 Case{"??.TXT", "A.TXT", true}, Case{"??.TXT", "ABC.TXT", false},
                 Case{"A*B.TXT", "AXXX.TXT", true},  // '*' fills the field: the B is never seen
                 Case{"*.*", "..", true}, Case{"*.TXT", ".", false},
                 Case{"ABCDEFGHI.TXT", "ABCDEFGH.TXT", true}})
    EXPECT_EQ(dos::MatchMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST_F(DosFiles, AttributesFollowHostPermissionsAndStick) {
  Write("F.TXT", "abc");
  Write(".profile", "x");
  Mkdir("DIR");
  ASSERT_EQ(mkfifo(Host("FIFO").c_str(), 0644), 0);
  uint8_t a = 0;
  struct Case {
    const char* path;
    uint8_t attr;
  };
  // These are the defaults worked out from the host with nothing stored: archive for a regular
  // file, hidden added for a leading dot, system for a FIFO.
  for (Case c :
       {Case{"F.TXT", dos::kAttrArchive}, Case{"PROFIL~1", dos::kAttrArchive | dos::kAttrHidden},
        Case{"DIR", dos::kAttrDirectory}, Case{"FIFO", dos::kAttrSystem}}) {
    ASSERT_EQ(dos::GetAttributes(c.path, a), dos::kOk) << c.path;
    EXPECT_EQ(a, c.attr) << c.path;
  }
  ASSERT_EQ(dos::SetAttributes("F.TXT", dos::kAttrReadOnly | dos::kAttrArchive), dos::kOk);
  struct stat st;
  stat(Host("F.TXT").c_str(), &st);
  // Read-only is kept in the host's permissions: the write bits go for owner, group and others.
  // Clearing it must give at least the owner's bit back.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  ASSERT_EQ(dos::GetAttributes("F.TXT", a), dos::kOk);
  EXPECT_EQ(a, dos::kAttrReadOnly | dos::kAttrArchive);
  ASSERT_EQ(dos::SetAttributes("F.TXT", dos::kAttrArchive), dos::kOk);
  stat(Host("F.TXT").c_str(), &st);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  // Hidden and system on a plain name need an extended attribute; without one, refused.
  char probe = 0;
  // Not every file system takes user extended attributes, so this asks the one in use and picks
  // the expectation to match.
  bool xattrs = setxattr(Host("F.TXT").c_str(), "user.zk.probe", &probe, 1, 0) == 0;
  int rc = dos::SetAttributes("F.TXT", dos::kAttrHidden | dos::kAttrSystem);
  if (xattrs) {
    ASSERT_EQ(rc, dos::kOk);
    ASSERT_EQ(dos::GetAttributes("F.TXT", a), dos::kOk);
    EXPECT_EQ(a, dos::kAttrHidden | dos::kAttrSystem);
    // The other entries are out as well: .profile is hidden, FIFO is system and DIR is a
    // directory, so a plain search finds nothing.
    EXPECT_TRUE(Names("*.*", 0).empty());
  } else {
    EXPECT_EQ(rc, dos::kErrAccessDenied);
  }
  EXPECT_EQ(dos::GetAttributes("NONE.TXT", a), dos::kErrFileNotFound);
}

TEST_F(DosFiles, DatesPackTheDosWayAndClampTo1980) {
  Write("OLD.TXT", "x");
  Write("NEW.TXT", "y");
  struct timespec ts[2] = {{100'000'000, 0}, {100'000'000, 0}};  // 1973
  utimensat(AT_FDCWD, Host("OLD.TXT").c_str(), ts, 0);
  uint16_t d = 0, t = 0;
  ASSERT_EQ(dos::GetFileTime("OLD.TXT", d, t), dos::kOk);
  // A DOS date holds the year since 1980 from bit 9, the month from bit 5 and the day below. 1973
  // does not fit, so it becomes 1 January 1980: 0, 1 and 1, which is 33.
  EXPECT_EQ(d, (1 << 5) | 1);
  EXPECT_EQ(t, 0);
  uint16_t date = uint16_t(((1992 - 1980) << 9) | (11 << 5) | 1);
  // Seconds are stored halved, so only even ones survive the round trip. 13:45:30 packs as 26624 +
  // 1440 + 15 = 28079.
  uint16_t time = uint16_t((13 << 11) | (45 << 5) | (30 / 2));
  ASSERT_EQ(dos::SetFileTime("NEW.TXT", date, time), dos::kOk);
  ASSERT_EQ(dos::GetFileTime("NEW.TXT", d, t), dos::kOk);
  EXPECT_EQ(d, date);
  EXPECT_EQ(t, time);
  // A copy keeps the host's full precision.
  struct timespec fine[2] = {{1'600'000'000, 123456789}, {1'600'000'001, 987654321}};
  utimensat(AT_FDCWD, Host("NEW.TXT").c_str(), fine, 0);
  // Going through the packed DOS words would round to two seconds and lose the 987654321
  // nanoseconds checked below.
  ASSERT_EQ(dos::CopyFileTimes("NEW.TXT", "OLD.TXT"), dos::kOk);
  struct stat st;
  stat(Host("OLD.TXT").c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
}

TEST_F(DosFiles, FreeSpaceOfMappedDrivesOnly) {
  uint64_t freeBytes = 0, total = 0;
  ASSERT_EQ(dos::DiskFree('C', freeBytes, total), dos::kOk);
  EXPECT_GT(total, 0u);
  EXPECT_LE(freeBytes, total);
  EXPECT_EQ(dos::DiskFree('Q', freeBytes, total), dos::kErrInvalidDrive);
}

}  // namespace
}  // namespace zk::test
