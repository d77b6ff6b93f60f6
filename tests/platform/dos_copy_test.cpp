// The file services: same-file test, the copy service, free space, links at the drive's edge.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <algorithm>
#include <map>

#include "platform/dos_fixture.h"
#include "platform/dos_internal.h"
#include "platform/process.h"

namespace zk::test {
namespace {

class DosServices : public DosTree {
 protected:
  // D: maps a folder of C:, so one file has a name on each drive.
  std::vector<std::pair<std::string, std::string>> Env() override {
    return {{"ZKDRIVES", "C=" + RootFor() + ";D=" + RootFor() + "/T2"}};
  }
  static std::string RootFor() { return gRoot; }
  static inline std::string gRoot;

  void SetUp() override {
    char tmpl[] = "/tmp/zksvcXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmpl, real), nullptr);
    gRoot = real;
    std::filesystem::create_directories(gRoot + "/T2");
    DosTree::SetUp();
    std::filesystem::remove_all(root);  // DosTree made its own; C: is gRoot
    root = gRoot;
    ASSERT_EQ(chdir(root.c_str()), 0);
    dos::ResetForTest();
  }
  struct stat Stat(const std::string& rel) const {
    struct stat st {};
    stat(Host(rel).c_str(), &st);
    return st;
  }
};

TEST_F(DosServices, SameFileByDeviceAndInodeWhateverTheName) {
  Write("T2/A.TXT", "a");
  Write("a long name.txt", "l");
  Write("OTHER.TXT", "a");
  symlink("T2/A.TXT", Host("LINK.TXT").c_str());
  link(Host("T2/A.TXT").c_str(), Host("HARD.TXT").c_str());
  symlink("T2", Host("UP").c_str());
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\T2\\A.TXT", "D:\\A.TXT", true},               // another drive letter
      {"C:\\T2\\A.TXT", "C:\\LINK.TXT", true},            // symbolic link
      {"C:\\T2\\A.TXT", "C:\\HARD.TXT", true},            // hard link
      {"C:\\T2\\A.TXT", "C:\\UP\\A.TXT", true},           // linked directory
      {"C:\\ALONGN~1.TXT", "C:\\a long name.txt", true},  // alias and the name as it stands
      {"C:\\T2\\A.TXT", "C:\\OTHER.TXT", false},          // same bytes, another file
      {"C:\\T2\\A.TXT", "C:\\MISSING.TXT", false},
      {"C:\\T2", "D:\\", true},  // directories too
  };
  for (const Case& c : cases) EXPECT_EQ(dos::SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST_F(DosServices, CopyKeepsModeTimesHolesAndStoredBits) {
  Write("RUN.SH", "#!/bin/sh\necho hi\n");
  chmod(Host("RUN.SH").c_str(), 0755);
  struct timespec ts[2] = {{1'600'000'000, 123'456'789}, {1'600'000'001, 987'654'321}};
  utimensat(AT_FDCWD, Host("RUN.SH").c_str(), ts, 0);
  ASSERT_EQ(dos::CopyFile("C:\\RUN.SH", "C:\\RUN2.SH"), dos::kOk);
  EXPECT_EQ(Read("RUN2.SH"), "#!/bin/sh\necho hi\n");
  struct stat st = Stat("RUN2.SH");
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'600'000'001);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987'654'321);

  // A 1 GiB file with 4 KiB of data in the middle stays a few blocks big.
  int fd = open(Host("SPARSE.DAT").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t(1) << 30), 0);
  std::string data(4096, 'x');
  ASSERT_EQ(pwrite(fd, data.data(), data.size(), off_t(1) << 29), 4096);
  close(fd);
  const bool holes = Stat("SPARSE.DAT").st_blocks <= 1024;  // some file systems keep none
  uint64_t last = 0, total = 0;
  dos::CopyCallbacks cb;
  cb.progress = [&](uint64_t done, uint64_t all) { last = done, total = all; };
  ASSERT_EQ(dos::CopyFile("C:\\SPARSE.DAT", "C:\\COPY.DAT", cb), dos::kOk);
  EXPECT_EQ(uint64_t(Stat("COPY.DAT").st_size), uint64_t(1) << 30);
  if (holes) {
    EXPECT_LT(Stat("COPY.DAT").st_blocks, 1024);
  }
  EXPECT_EQ(last, total);
  std::string mid(4096, 0);
  fd = open(Host("COPY.DAT").c_str(), O_RDONLY);
  ASSERT_EQ(pread(fd, mid.data(), mid.size(), off_t(1) << 29), 4096);
  close(fd);
  EXPECT_EQ(mid, data);

  // Stored DOS bits go along; a drive that cannot keep them is no failure.
  ASSERT_EQ(dos::SetAttributes("C:\\RUN.SH", dos::kAttrSystem), dos::kOk);
  ASSERT_EQ(dos::CopyFile("C:\\RUN.SH", "C:\\RUN3.SH"), dos::kOk);
  uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\RUN3.SH", attr), dos::kOk);
  char probe = 0;
  if (getxattr(Host("RUN.SH").c_str(), "user.zk.attr", &probe, 1) == 1) {
    EXPECT_EQ(attr & dos::kAttrSystem, dos::kAttrSystem);
  }
}

TEST_F(DosServices, CopyThatDoesNotFinishLeavesNoCutTarget) {
  Write("BIG.DAT", std::string(20 << 20, 'b'));  // more than one block of the copy
  Write("OLD.DAT", "old contents");
  Write("A.TXT", "a");
  symlink("A.TXT", Host("LINK.TXT").c_str());
  mkfifo(Host("PIPE").c_str(), 0644);
  Write("RO.TXT", "keep");
  chmod(Host("RO.TXT").c_str(), 0444);
  dos::CopyCallbacks stop;
  int blocks = 0;
  stop.cancel = [&] { return ++blocks > 1; };
  struct Case {
    const char* from;
    const char* to;
    int rc;
  } cases[] = {
      {"C:\\BIG.DAT", "C:\\NEW.DAT", dos::kErrCancelled},
      {"C:\\BIG.DAT", "C:\\OLD.DAT", dos::kErrCancelled},
      {"C:\\A.TXT", "C:\\LINK.TXT", dos::kErrSameFile},
      {"C:\\PIPE", "C:\\P2", dos::kErrAccessDenied},  // never blocks on a FIFO
      {"C:\\A.TXT", "C:\\RO.TXT", dos::kErrAccessDenied},
  };
  for (const Case& c : cases) {
    blocks = 0;
    EXPECT_EQ(dos::CopyFile(c.from, c.to, stop), c.rc) << c.from << " -> " << c.to;
  }
  EXPECT_FALSE(Exists("NEW.DAT"));
  EXPECT_TRUE(Read("OLD.DAT") == "old contents");
  EXPECT_EQ(Read("A.TXT"), "a");
  EXPECT_EQ(Read("RO.TXT"), "keep");
  EXPECT_FALSE(Exists("P2"));
  for (auto& e : std::filesystem::directory_iterator(root))
    EXPECT_EQ(e.path().filename().string().rfind(".zkcopy", 0), std::string::npos) << e.path();
}

// A file-size limit is a full disk: reported, and nothing cut is left behind.
TEST_F(DosServices, FileSizeLimitActsAsAFullDisk) {
  Write("BIG.DAT", std::string(1 << 20, 'b'));
  Write("OLD.DAT", "old");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    struct rlimit lim = {64 << 10, 64 << 10};
    setrlimit(RLIMIT_FSIZE, &lim);
    dos::ResetForTest();
    int a = dos::CopyFile("C:\\BIG.DAT", "C:\\NEW.DAT");
    int b = dos::CopyFile("C:\\BIG.DAT", "C:\\OLD.DAT");
    _exit(a == dos::kErrDiskFull && b == dos::kErrDiskFull ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Exists("NEW.DAT"));
  EXPECT_TRUE(Read("OLD.DAT") == "old");
}

TEST_F(DosServices, FreeSpaceSeamAndThePathsOwnFileSystem) {
  uint64_t freeBytes = 0, total = 0;
  ASSERT_EQ(dos::DiskFreeAt("C:\\T2\\NOT\\THERE.TXT", freeBytes, total), dos::kOk);
  EXPECT_GT(total, 0u);
  ASSERT_EQ(dos::DiskFreeAt("Q:\\X", freeBytes, total), dos::kErrInvalidDrive);
  setenv("ZKFREE", "614400", 1);
  for (char d : {'C', 'D'}) {
    ASSERT_EQ(dos::DiskFree(d, freeBytes, total), dos::kOk);
    EXPECT_EQ(freeBytes, 614400u);
  }
  ASSERT_EQ(dos::DiskFreeAt("D:\\A.TXT", freeBytes, total), dos::kOk);
  EXPECT_EQ(freeBytes, 614400u);
  unsetenv("ZKFREE");
  EXPECT_EQ(dos::internal::FromErrno(EROFS), dos::kErrWriteProtected);
}

TEST_F(DosServices, LinksLeavingTheDriveAreSystemEntriesAndRefused) {
  std::string outside = root + "-outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside + "/SECRET.TXT") << "secret";
  symlink(outside.c_str(), Host("OUT").c_str());
  symlink((outside + "/SECRET.TXT").c_str(), Host("S.TXT").c_str());
  symlink((outside + "/NEW.TXT").c_str(), Host("DANGLING").c_str());
  symlink("T2", Host("IN").c_str());
  symlink("..", Host("T2/LOOP").c_str());
  Write("T2/A.TXT", "a");
  int h = -1;
  EXPECT_EQ(dos::OpenFile("C:\\OUT\\SECRET.TXT", dos::OpenMode::Read, h), dos::kErrAccessDenied);
  EXPECT_EQ(dos::OpenFile("C:\\S.TXT", dos::OpenMode::Read, h), dos::kErrAccessDenied);
  EXPECT_EQ(dos::CreateFile("C:\\DANGLING", h), dos::kErrAccessDenied);
  EXPECT_EQ(dos::CreateFile("C:\\OUT\\X.TXT", h), dos::kErrAccessDenied);
  EXPECT_EQ(dos::DeleteFile("C:\\OUT\\SECRET.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::DeleteFile("C:\\S.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::RenameFile("C:\\S.TXT", "C:\\T.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::CopyFile("C:\\S.TXT", "C:\\T.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::SetCurrentDir("C:\\OUT"), dos::kErrPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(outside + "/NEW.TXT"));
  EXPECT_TRUE(std::filesystem::exists(outside + "/SECRET.TXT"));
  // A link that stays inside works as any entry.
  ASSERT_EQ(dos::OpenFile("C:\\IN\\A.TXT", dos::OpenMode::Read, h), dos::kOk);
  dos::CloseFile(h);

  dos::FindState st;
  dos::FindEntry e;
  std::map<std::string, std::pair<uint8_t, bool>> seen;
  for (int rc = dos::FindFirst("C:\\*.*", dos::kAttrAllEntries, st, e); rc == dos::kOk;
       rc = dos::FindNext(st, e))
    seen[e.name] = {e.attr, e.link};
  EXPECT_EQ(seen["OUT"], std::make_pair(dos::kAttrSystem, true));
  EXPECT_EQ(seen["S.TXT"], std::make_pair(dos::kAttrSystem, true));
  EXPECT_EQ(seen["DANGLING"], std::make_pair(dos::kAttrSystem, true));
  EXPECT_EQ(seen["IN"], std::make_pair(dos::kAttrDirectory, true));
  EXPECT_EQ(seen["T2"], std::make_pair(dos::kAttrDirectory, false));
  uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\S.TXT", attr), dos::kOk);
  EXPECT_EQ(attr, dos::kAttrSystem);

  // The directories-only listing: links marked, those leaving the drive left out, and the
  // loop back up shows the parent's identity for the scan's cycle check.
  Write("FILE.TXT", "f");
  std::vector<dos::DirListEntry> dirs;
  ASSERT_EQ(dos::ListDirectories("C:\\", dirs), dos::kOk);
  std::vector<std::string> names;
  for (auto& d : dirs) names.push_back(d.name + (d.link ? "@" : ""));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"IN@", "T2"}));
  // Hidden set on a directory is seen where the drive keeps the bit.
  Mkdir("SECRET");
  if (dos::SetAttributes("C:\\SECRET", dos::kAttrHidden | dos::kAttrDirectory) == dos::kOk) {
    ASSERT_EQ(dos::ListDirectories("C:\\", dirs), dos::kOk);
    auto it = std::find_if(dirs.begin(), dirs.end(),
                           [](const dos::DirListEntry& d) { return d.name == "SECRET"; });
    ASSERT_NE(it, dirs.end());
    EXPECT_TRUE(it->hidden);
    EXPECT_FALSE(it->system);
    Mkdir("SYSTEM");
    ASSERT_EQ(dos::SetAttributes("C:\\SYSTEM", dos::kAttrSystem | dos::kAttrDirectory), dos::kOk);
    ASSERT_EQ(dos::ListDirectories("C:\\", dirs), dos::kOk);
    it = std::find_if(dirs.begin(), dirs.end(),
                      [](const dos::DirListEntry& d) { return d.name == "SYSTEM"; });
    ASSERT_NE(it, dirs.end());
    EXPECT_TRUE(it->system);
    EXPECT_FALSE(it->hidden);
  }
  ASSERT_EQ(dos::ListDirectories("C:\\T2", dirs), dos::kOk);
  ASSERT_EQ(dirs.size(), 1u);
  struct stat top = Stat("");
  EXPECT_TRUE(dirs[0].link);
  EXPECT_EQ(dirs[0].device, uint64_t(top.st_dev));
  EXPECT_EQ(dirs[0].inode, uint64_t(top.st_ino));
  std::filesystem::remove_all(outside);
}

// A directory whose names all stand as DOS names is read straight; any other goes through
// its name map. Both must give what a search of the directory gives, in the same order.
TEST_F(DosServices, DirectoriesOnlyListingMatchesTheSearchWhicheverWayItReads) {
  for (const char* d : {"PLAIN/ZED", "PLAIN/ALPHA", "PLAIN/M.X", "MIXED/lower", "MIXED/A Long Name",
                        "MIXED/UPPER", "MIXED/.dot", "CASE/TWIN", "CASE/twin"})
    Mkdir(d);
  Write("PLAIN/FILE.TXT", "f");
  Write("MIXED/readme.txt", "r");
  for (const char* dir : {"C:\\PLAIN", "C:\\MIXED", "C:\\CASE"}) {
    std::vector<dos::DirListEntry> dirs;
    ASSERT_EQ(dos::ListDirectories(dir, dirs), dos::kOk) << dir;
    std::vector<std::string> listed, searched;
    for (auto& d : dirs) listed.push_back(d.name);
    dos::FindState st;
    dos::FindEntry e;
    for (int rc = dos::FindFirst(std::string(dir) + "\\*.*", dos::kAttrAllEntries, st, e);
         rc == dos::kOk; rc = dos::FindNext(st, e))
      if ((e.attr & dos::kAttrDirectory) && e.name != "." && e.name != "..")
        searched.push_back(e.name);
    std::vector<std::string> sortedListed = listed;
    std::sort(sortedListed.begin(), sortedListed.end());
    std::sort(searched.begin(), searched.end());
    EXPECT_EQ(sortedListed, searched) << dir;
  }
  std::vector<dos::DirListEntry> dirs;
  ASSERT_EQ(dos::ListDirectories("C:\\PLAIN", dirs), dos::kOk);
  std::vector<std::string> names;
  for (auto& d : dirs) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "M.X", "ZED"})) << "byte order of host names";
}

// The entry a listing gave lets the next listing skip the path, but only while it still
// names the same directory: one moved away and replaced is listed by its DOS path.
TEST_F(DosServices, DirectoriesOnlyListingTrustsAKnownEntryOnlyWhileItIsTheSame) {
  Mkdir("TOP/SUB/OLD");
  std::vector<dos::DirListEntry> top;
  ASSERT_EQ(dos::ListDirectories("C:\\TOP", top), dos::kOk);
  ASSERT_EQ(top.size(), 1u);
  dos::DirListEntry sub = top[0];
  std::vector<dos::DirListEntry> dirs;
  ASSERT_EQ(dos::ListDirectories("C:\\TOP\\SUB", dirs, &sub), dos::kOk);
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0].name, "OLD");
  std::filesystem::rename(Host("TOP/SUB"), Host("GONE"));
  Mkdir("TOP/SUB/NEW");
  ASSERT_EQ(dos::ListDirectories("C:\\TOP\\SUB", dirs, &sub), dos::kOk);
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0].name, "NEW");
  std::filesystem::remove_all(Host("TOP/SUB"));
  EXPECT_EQ(dos::ListDirectories("C:\\TOP\\SUB", dirs, &sub), dos::kErrPathNotFound);
}

TEST_F(DosServices, HostFilesNamedLikeDevicesGetAliases) {
  Write("con.txt", "not the keyboard");
  Write("nul", "not nothing");
  Write("AUX.C", "int x;");
  auto names = Names("C:\\*.*", 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"AUX~1.C", "CON~1.TXT", "NUL~1"}));
  int h = -1;
  ASSERT_EQ(dos::OpenFile("C:\\CON~1.TXT", dos::OpenMode::Read, h), dos::kOk);
  EXPECT_FALSE(dos::HandleIsDevice(h));
  char buf[32] = {};
  size_t got = 0;
  dos::ReadFile(h, buf, sizeof buf, got);
  dos::CloseFile(h);
  EXPECT_EQ(std::string(buf, got), "not the keyboard");
  EXPECT_EQ(dos::DeviceOf("C:\\CON.TXT"), dos::Device::Con);  // the device keeps its name
}

// Files made by another program a moment ago: deleting them must not list the directory
// again for every file (it did, 13 ms a file among 12 000).
TEST_F(DosServices, ChangesInAFreshBigDirectoryListItOnlyOnce) {
  Mkdir("BIG");
  for (int i = 0; i < 300; ++i) Write("BIG/a long host name " + std::to_string(i) + ".text", "");
  for (int i = 0; i < 100; ++i) Write("BIG/F" + std::to_string(10000 + i) + ".DAT", "");
  ASSERT_EQ(Names("C:\\BIG\\F*.DAT", 0).size(), 100u);
  uint64_t before = dos::internal::gDirListings;
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(dos::DeleteFile("C:\\BIG\\F" + std::to_string(10000 + i) + ".DAT"), dos::kOk);
  for (int i = 0; i < 100; ++i) {
    int h = -1;
    ASSERT_EQ(dos::CreateFile("C:\\BIG\\G" + std::to_string(10000 + i) + ".DAT", h), dos::kOk);
    dos::CloseFile(h);
  }
  EXPECT_LE(dos::internal::gDirListings - before, 2u);  // at most the one check after the moment
  EXPECT_EQ(Names("C:\\BIG\\G*.DAT", 0).size(), 100u);
  EXPECT_EQ(Names("C:\\BIG\\F*.DAT", 0).size(), 0u);
  // Aliases stay put meanwhile.
  std::string alias = dos::DosNameOf(Host("BIG"), "a long host name 7.text");
  ASSERT_FALSE(alias.empty());
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve("C:\\BIG\\" + alias, r), dos::kOk);
  EXPECT_EQ(r.host, Host("BIG/a long host name 7.text"));
}

// What a child program does in the moment the directory was listed is still seen.
TEST_F(DosServices, AChildsChangeIsSeenAfterItEnds) {
  Mkdir("W");
  Write("W/A.TXT", "a");
  ASSERT_EQ(Names("C:\\W\\*.*", 0).size(), 1u);
  dos::ProcessSpec job;
  job.program = "/bin/sh";
  job.argv = {"sh", "-c", "echo b > " + Host("W/B.TXT")};
  ASSERT_EQ(dos::ProcessRun(job).exitCode, 0);
  EXPECT_EQ(Names("C:\\W\\*.*", 0).size(), 2u);
}

}  // namespace
}  // namespace zk::test
