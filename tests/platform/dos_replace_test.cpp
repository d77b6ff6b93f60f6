// Safe replace: new and old targets, kept mode and stored bits, links, refusals, a full disk.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <dirent.h>

#include "dos_fixture.h"
#include "platform/replace.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::test::DosTree;

class Replace : public DosTree {
 protected:
  // Host names in a directory that a replacement left behind.
  std::vector<std::string> Leftovers(const std::string& rel = "") const {
    std::vector<std::string> r;
    DIR* d = opendir(Host(rel).c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
      if (std::string(e->d_name).rfind(".zkrepl", 0) == 0) r.push_back(e->d_name);
    }
    if (d) closedir(d);
    return r;
  }
  mode_t Mode(const std::string& rel) const {
    struct stat st {};
    lstat(Host(rel).c_str(), &st);
    return st.st_mode;
  }
  ino_t Inode(const std::string& rel) const {
    struct stat st {};
    stat(Host(rel).c_str(), &st);
    return st.st_ino;
  }
};

TEST_F(Replace, WritesNewAndExistingFilesWhole) {
  mode_t mask = umask(022);
  EXPECT_EQ(dos::ReplaceFile("C:\\NEW.CNF", "fresh"), dos::kOk);
  EXPECT_EQ(Read("NEW.CNF"), "fresh");
  EXPECT_EQ(Mode("NEW.CNF") & 07777, 0644u);
  Write("old.cnf", "the old contents, longer than the new");
  chmod(Host("old.cnf").c_str(), 0640);
  ino_t before = Inode("old.cnf");
  EXPECT_EQ(dos::ReplaceFile("C:\\OLD.CNF", "new"), dos::kOk);  // the host's own spelling is kept
  EXPECT_EQ(Read("old.cnf"), "new");
  EXPECT_FALSE(Exists("OLD.CNF"));
  EXPECT_EQ(Mode("old.cnf") & 07777, 0640u);
  EXPECT_NE(Inode("old.cnf"), before);  // a new file took the old one's place
  EXPECT_EQ(dos::ReplaceFile("C:\\EMPTY.DAT", "", 0), dos::kOk);
  EXPECT_TRUE(Exists("EMPTY.DAT"));
  EXPECT_EQ(Names("C:\\*.*", 0), (std::vector<std::string>{"EMPTY.DAT", "NEW.CNF", "OLD.CNF"}));
  EXPECT_TRUE(Leftovers().empty());
  umask(mask);
}

TEST_F(Replace, KeepsStoredDosBits) {
  Write("SYS.DAT", "x");
  ASSERT_EQ(dos::SetAttributes("C:\\SYS.DAT", dos::kAttrSystem | dos::kAttrHidden), dos::kOk);
  uint8_t attr = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\SYS.DAT", attr), dos::kOk);
  // Where the file system keeps no extended attributes the bits are refused; the replace
  // must then keep what there is.
  EXPECT_EQ(dos::ReplaceFile("C:\\SYS.DAT", "yy"), dos::kOk);
  uint8_t after = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\SYS.DAT", after), dos::kOk);
  EXPECT_EQ(after, attr);
  EXPECT_EQ(Read("SYS.DAT"), "yy");
}

TEST_F(Replace, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  Mkdir("real");
  Write("real/target.txt", "old");
  ASSERT_EQ(symlink("real/target.txt", Host("LINK.TXT").c_str()), 0);
  ASSERT_EQ(symlink("LINK.TXT", Host("CHAIN.TXT").c_str()), 0);
  ASSERT_EQ(symlink("real/later.txt", Host("DANGLE.TXT").c_str()), 0);
  struct Row {
    const char* dosName;
    const char* hostTarget;
  };
  for (const Row& r :
       {Row{"C:\\LINK.TXT", "real/target.txt"}, Row{"C:\\CHAIN.TXT", "real/target.txt"},
        Row{"C:\\DANGLE.TXT", "real/later.txt"}}) {
    std::string content = std::string("via ") + r.dosName;
    EXPECT_EQ(dos::ReplaceFile(r.dosName, content), dos::kOk) << r.dosName;
    EXPECT_EQ(Read(r.hostTarget), content) << r.dosName;
  }
  for (const char* link : {"LINK.TXT", "CHAIN.TXT", "DANGLE.TXT"})
    EXPECT_TRUE(S_ISLNK(Mode(link))) << link;
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(Leftovers("real").empty());
}

TEST_F(Replace, RefusalsLeaveEverythingAsItWas) {
  Write("RO.TXT", "keep");
  chmod(Host("RO.TXT").c_str(), 0444);
  Mkdir("ADIR");
  struct Row {
    const char* dosName;
    int rc;
  };
  const std::vector<Row> rows = {
      {"C:\\RO.TXT", dos::kErrAccessDenied},
      {"C:\\ADIR", dos::kErrAccessDenied},
      {"C:\\NOWHERE\\X.TXT", dos::kErrPathNotFound},
      {"Q:\\X.TXT", dos::kErrInvalidDrive},
  };
  for (const Row& r : rows) EXPECT_EQ(dos::ReplaceFile(r.dosName, "new"), r.rc) << r.dosName;
  EXPECT_EQ(Read("RO.TXT"), "keep");
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(dos::ReplaceFile("NUL", "gone"), dos::kOk);  // a device is just written
}

// The child runs under a file-size limit, as on a disk with that much room; SIGXFSZ is
// ignored so that the write fails instead of killing it.
TEST_F(Replace, AFullDiskKeepsTheOldFileAndSaysDiskFull) {
  const std::string old(3000, 'o');
  Write("BIG.DOC", old);
  struct Row {
    const char* what;
    bool streamed;
  };
  for (const Row& r : {Row{"whole buffer", false}, Row{"streamed", true}}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {
        4096, 4096
      };
      setrlimit(RLIMIT_FSIZE, &lim);
      const std::string big(200 * 1024, 'n');
      int rc = 0;
      if (!r.streamed) {
        rc = dos::ReplaceFile("C:\\BIG.DOC", big);
      } else {
        dos::FileReplacement job("C:\\BIG.DOC");
        for (size_t at = 0; at < big.size() && job.Error() == dos::kOk; at += 1000)
          job.Write(big.data() + at, 1000);
        rc = job.Commit();
      }
      _exit(rc);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << r.what;
    EXPECT_EQ(WEXITSTATUS(status), dos::kErrDiskFull) << r.what;
    EXPECT_EQ(Read("BIG.DOC"), old) << r.what;
    EXPECT_TRUE(Leftovers().empty()) << r.what;
  }
}

TEST_F(Replace, StreamedPiecesLandOnlyOnCommit) {
  Write("DOC.TXT", "before");
  std::string all;
  {
    dos::FileReplacement job("C:\\DOC.TXT");
    for (int i = 0; i < 5000; ++i) {
      std::string line = "line " + std::to_string(i) + "\r\n";
      all += line;
      ASSERT_EQ(job.Write(line), dos::kOk);
    }
    EXPECT_EQ(Read("DOC.TXT"), "before");
    EXPECT_EQ(job.Commit(), dos::kOk);
    EXPECT_EQ(job.Write("late"), dos::kErrInvalidHandle);  // nothing more after the commit
  }
  EXPECT_EQ(Read("DOC.TXT"), all);
  {
    dos::FileReplacement job("C:\\DOC.TXT");
    job.Write("abandoned");
  }  // gone without Commit
  EXPECT_EQ(Read("DOC.TXT"), all);
  EXPECT_TRUE(Leftovers().empty());
  dos::FileReplacement never;
  EXPECT_EQ(never.Commit(), dos::kErrInvalidHandle);
}

// The same bytes again leave the file as it was (no new inode, no new time); any other
// bytes replace it as ReplaceFile does, refusals included.
TEST_F(Replace, TheSameBytesAgainLeaveTheFileAlone) {
  const std::string big(40 * 1024, 'b');  // past one read
  Mkdir("real");
  Write("real/linked.cnf", "held");
  ASSERT_EQ(symlink("real/linked.cnf", Host("LINK.CNF").c_str()), 0);
  struct Row {
    const char* what;
    std::string old, wanted;
    const char* host;  // where the bytes are
    bool kept;         // inode and time as before
  };
  std::string bigOther = big;
  bigOther.back() = 'c';
  const Row rows[] = {
      {"same bytes", "settings", "settings", "A.CNF", true},
      {"empty and empty", "", "", "A.CNF", true},
      {"a big file the same", big, big, "A.CNF", true},
      {"same size, one byte other", "settings", "settingz", "A.CNF", false},
      {"a big file, its last byte other", big, bigOther, "A.CNF", false},
      {"shorter", "settings", "set", "A.CNF", false},
      {"longer", "set", "settings", "A.CNF", false},
      {"through a link, the same", "held", "held", "real/linked.cnf", true},
  };
  struct timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  for (const Row& r : rows) {
    std::string dosName = std::string(r.host) == "A.CNF" ? "C:\\A.CNF" : "C:\\LINK.CNF";
    if (std::string(r.host) == "A.CNF") Write(r.host, r.old);
    ASSERT_EQ(utimensat(AT_FDCWD, Host(r.host).c_str(), past, 0), 0);
    ino_t before = Inode(r.host);
    EXPECT_EQ(dos::ReplaceFileIfChanged(dosName, r.wanted), dos::kOk) << r.what;
    EXPECT_EQ(Read(r.host), r.wanted) << r.what;
    struct stat st {};
    stat(Host(r.host).c_str(), &st);
    EXPECT_EQ(Inode(r.host) == before && st.st_mtime == past[1].tv_sec, r.kept) << r.what;
  }
  EXPECT_TRUE(S_ISLNK(Mode("LINK.CNF")));
  EXPECT_EQ(dos::ReplaceFileIfChanged("C:\\NEW.CNF", "fresh"), dos::kOk);  // made when missing
  EXPECT_EQ(Read("NEW.CNF"), "fresh");
  // A read-only file is refused even when it holds the bytes, as it always was.
  Write("RO.CNF", "keep");
  chmod(Host("RO.CNF").c_str(), 0444);
  EXPECT_EQ(dos::ReplaceFileIfChanged("C:\\RO.CNF", "keep"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::ReplaceFileIfChanged("NUL", "gone"), dos::kOk);  // a device: written, not read
  EXPECT_TRUE(Leftovers().empty());
}

// On a full disk the same bytes need no room; other bytes fail and keep the old file.
TEST_F(Replace, TheSameBytesOnAFullDiskAreNoFailure) {
  const std::string old(3000, 'o');
  Write("BIG.CNF", old);
  struct Row {
    const char* what;
    std::string wanted;
    int rc;
  };
  for (const Row& r : {Row{"the same", old, dos::kOk},
                       Row{"other bytes", std::string(200 * 1024, 'n'), dos::kErrDiskFull}}) {
    ino_t before = Inode("BIG.CNF");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {
        1024, 1024
      };
      setrlimit(RLIMIT_FSIZE, &lim);
      _exit(dos::ReplaceFileIfChanged("C:\\BIG.CNF", r.wanted));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << r.what;
    EXPECT_EQ(WEXITSTATUS(status), r.rc) << r.what;
    EXPECT_EQ(Read("BIG.CNF"), old) << r.what;
    EXPECT_EQ(Inode("BIG.CNF"), before) << r.what;
    EXPECT_TRUE(Leftovers().empty()) << r.what;
  }
}

}  // namespace
