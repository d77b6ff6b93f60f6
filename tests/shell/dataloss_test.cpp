// Nothing lost, nothing escapes: DEL's question, COPY onto itself, redirection, full disks,
// read-only files, the drive table and links at the drive's edge, the host fallback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// The tests plant files, links, pipes or devices on the host side of a ShellTree, give the
// interpreter one DOS command line through /C, and then check two things: the message and exit
// code it gave, and what is left on the host. The second check matters more, since a refusal that
// comes after the target was truncated has already lost the data. A tree serves one test, or one
// answer in the DEL test, so damage cannot carry over. The interrupted copy forks the interpreter
// by hand instead, because it must signal it midway.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // Searching on from at + 1 counts overlapping matches too: "aa" is found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DataLoss, DelOfEverythingDeletesOnlyOnY) {
  struct Case {
    const char* input;
    bool deleted;
  } cases[] = {{"", false},      {"\r\n", false}, {"x\r\n", false},
               {"n\r\n", false}, {"\x03", false}, {"y\r\n", true}};
  for (const Case& c : cases) {
    // The tree is built anew for each answer, so the file is there to be deleted whatever the
    // previous answer did. End of input, a bare Enter, another letter and the Ctrl+C character
    // must all count as no.
    ShellTree t;
    t.Write("c/W/A.TXT", "a");
    t.Run({"/C", "DEL W\\*.*"}, c.input);
    EXPECT_EQ(!t.Exists("c/W/A.TXT"), c.deleted) << "answer \"" << c.input << "\"";
  }
}

TEST(DataLoss, CopyOntoItselfUnderAnyNameIsRefused) {
  ShellTree t;
  t.Write("c/A.TXT", "contents");
  t.Mkdir("c/SUB");
  symlink("A.TXT", t.Host("c/LINK.TXT").c_str());
  link(t.Host("c/A.TXT").c_str(), t.Host("c/HARD.TXT").c_str());
  // UP leads back to the drive's root, so copying A.TXT into SUB\UP lands on A.TXT itself although
  // the two paths differ.
  symlink("..", t.Host("c/SUB/UP").c_str());
  t.Write("c/a long name.txt", "long");
  const char* lines[] = {"COPY A.TXT LINK.TXT", "COPY A.TXT HARD.TXT",
                         "COPY A.TXT SUB\\UP",  "COPY ALONGN~1.TXT \"a long name.txt\"",
                         "COPY LINK.TXT A.TXT", "COPY C:\\A.TXT D:\\A.TXT"};
  for (const char* line : lines) {
    // Both letters lead to the same host folder here, so comparing DOS paths would miss that
    // source and target are one file.
    if (std::string(line).find("D:") != std::string::npos)  // D: mapped over C's folder
      t.SetEnv("ZKDRIVES=C=" + t.Host("c") + ";D=" + t.Host("c"));
    RunResult r = t.Run({"/C", line});
    EXPECT_NE(r.out.find("File cannot be copied onto itself"), std::string::npos)
        << line << ": " << r.out;
    EXPECT_NE(r.out.find("0 file(s) copied"), std::string::npos) << line;
    EXPECT_NE(r.code, 0) << line;
    // Read after each command, so a truncated file is blamed on the line that did it.
    EXPECT_EQ(t.Read("c/A.TXT"), "contents") << line;
  }
  EXPECT_EQ(t.Read("c/a long name.txt"), "long");
  // Concatenating a name of the target onto it would grow it without end.
  RunResult r = t.Run({"/C", "COPY A.TXT+LINK.TXT A.TXT"});
  EXPECT_NE(r.out.find("Content of destination lost before copy"), std::string::npos) << r.out;
  EXPECT_EQ(t.Read("c/A.TXT"), "contents");
}

TEST(DataLoss, RedirectionOpensOnlyFilesAndDosDevices) {
  ShellTree t;
  // Opening a FIFO waits until the other end is opened, so an unchecked open would hang the
  // command. The link to /dev/zero would feed MORE without end.
  mkfifo(t.Host("c/FIFO").c_str(), 0644);
  symlink("/dev/zero", t.Host("c/ZERO").c_str());
  symlink("/dev/full", t.Host("c/FULL").c_str());
  t.Mkdir("c/DEV");
  // Character device 1,3 is the Linux null device under an ordinary name. It would swallow the
  // ECHO without complaint, so only a check of the file type can refuse it. Without the privilege
  // mknod creates nothing, and the Exists test below skips the case.
  mknod(t.Host("c/DEV/NULL2").c_str(), S_IFCHR | 0666, makedev(1, 3));  // where root may
  auto start = std::chrono::steady_clock::now();
  const char* lines[] = {"ECHO x > FIFO", "TYPE < FIFO",    "MORE < ZERO",
                         "ECHO x > FULL", "ECHO x >> FULL", "ECHO x > ZERO"};
  for (const char* line : lines) {
    RunResult r = t.Run({"/C", line});
    EXPECT_NE(r.out.find("Access denied"), std::string::npos) << line << ": " << r.out;
    EXPECT_NE(r.code, 0) << line;
  }
  if (t.Exists("c/DEV/NULL2")) {
    RunResult r = t.Run({"/C", "ECHO x > DEV\\NULL2"});
    EXPECT_NE(r.out.find("Access denied"), std::string::npos) << r.out;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // nothing hung
  // The DOS devices by name still work.
  RunResult r = t.Run({"/C", "ECHO x > NUL"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
}

// A block device behind a link is never written (at offset 0 or anywhere).
TEST(DataLoss, RedirectionToABlockDeviceIsRefused) {
  ShellTree t;
  std::string image = t.Host("image");
  { std::ofstream(image, std::ios::binary) << std::string(1 << 16, 'i'); }
  std::string cmd = "losetup -f --show " + image + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  char dev[64] = {};
  // The losetup command prints the device name only when it succeeds, its errors being discarded,
  // so no output means there is no device to test with.
  bool made = p && fgets(dev, sizeof dev, p) != nullptr;
  if (p) pclose(p);
  if (!made) GTEST_SKIP() << "no loop device can be set up here (needs root and loop support)";
  std::string loop(dev);
  while (!loop.empty() && loop.back() == '\n') loop.pop_back();
  symlink(loop.c_str(), t.Host("c/LOOP").c_str());
  RunResult r = t.Run({"/C", "ECHO overwritten > LOOP"});
  // Detached ahead of the checks, so the device is released whatever they find.
  std::system(("losetup -d " + loop).c_str());
  EXPECT_NE(r.out.find("Access denied"), std::string::npos) << r.out;
  EXPECT_EQ(t.Read("image"), std::string(1 << 16, 'i'));
}

TEST(DataLoss, FullDiskIsReportedAndLeavesNoCutTarget) {
  ShellTree t;
  t.Write("c/BIG.DAT", std::string(256 << 10, 'b'));
  t.Write("c/SMALL.DAT", "small");
  t.Write("c/OLD.DAT", "old");
  // A limit of 65536 bytes per file plays the full disk: the 5 bytes of SMALL.DAT fit, the 262144
  // of BIG.DAT do not.
  t.LimitFileSize(64 << 10);
  t.SetEnv("TMPDIR=" + t.Host("c"));
  struct Case {
    const char* line;
    const char* message;
    const char* gone;  // a target that must not be left behind
  } cases[] = {
      {"COPY BIG.DAT NEW.DAT", "Insufficient disk space", "c/NEW.DAT"},
      {"COPY SMALL.DAT+BIG.DAT CAT.DAT", "Insufficient disk space", "c/CAT.DAT"},
      {"TYPE BIG.DAT > OUT.DAT", "Insufficient disk space", "c/OUT.DAT"},
      {"TYPE BIG.DAT | MORE > PIPED.DAT", "Intermediate file error during pipe", "c/PIPED.DAT"},
  };
  for (const Case& c : cases) {
    RunResult r = t.Run({"/C", c.line});
    // Both streams are searched, so the test does not fix which of them carries the message.
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos)
        << c.line << ": " << r.out << r.err;
    EXPECT_EQ(r.out.find("1 file(s) copied"), std::string::npos) << c.line;
    EXPECT_NE(r.code, 0) << c.line;
    EXPECT_FALSE(t.Exists(c.gone)) << c.line;
  }
  // Over an existing file, the old file stays whole.
  for (const char* line : {"COPY BIG.DAT OLD.DAT", "COPY SMALL.DAT+BIG.DAT OLD.DAT"}) {
    // In the second line SMALL.DAT fits and only BIG.DAT breaks the limit, so the failure comes
    // partway through the joined copy. OLD.DAT must still hold its three bytes then.
    RunResult r = t.Run({"/C", line});
    EXPECT_NE(r.code, 0) << line;
    EXPECT_EQ(t.Read("c/OLD.DAT"), "old") << line;
  }
}

// Ctrl+C in the middle of a copy: nothing half made is left or counted.
TEST(DataLoss, AnInterruptedCopyLeavesNoTarget) {
  ShellTree t;
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  std::string program = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
  std::vector<std::string> env = t.Environment();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // The child must drop its own copy of in's write end, or its standard input could never reach
    // end of file.
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (chdir(t.Host("c").c_str()) != 0) _exit(127);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), const_cast<char*>("/C"), const_cast<char*>("COPY CON NEW.TXT"),
                    nullptr};
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  // Likewise the parent lets go of out's write end, or the read loop below would never see the end
  // of the output.
  close(in[0]);
  close(out[1]);
  // With no line end and the pipe still open, COPY CON has an unfinished line and is still waiting
  // for more when the signal comes.
  ASSERT_EQ(write(in[1], "half a line", 11), 11);
  usleep(300'000);
  kill(pid, SIGINT);
  usleep(100'000);
  // Closed only after the signal: an earlier end of input could complete the copy normally and the
  // test would prove nothing.
  close(in[1]);
  std::string text;
  char buf[256];
  // The output is read to its end before waitpid, so the child cannot block on a full pipe while
  // the parent waits for it.
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(t.Exists("c/NEW.TXT")) << text;
  EXPECT_EQ(text.find("1 file(s) copied"), std::string::npos) << text;
}

TEST(DataLoss, ReadOnlyHoldsForRedirectionToo) {
  ShellTree t;
  t.Write("c/RO.TXT", "keep");
  chmod(t.Host("c/RO.TXT").c_str(), 0444);
  // The host alone would not stop all of these. Deleting a file needs write permission on its
  // directory, not on the file, and root may write a file of mode 0444, so the interpreter has to
  // look at the mode itself.
  for (const char* line :
       {"ECHO x > RO.TXT", "ECHO x >> RO.TXT", "COPY NUL RO.TXT", "DEL RO.TXT"}) {
    RunResult r = t.Run({"/C", line});
    EXPECT_NE(r.out.find("Access denied"), std::string::npos) << line << ": " << r.out;
    EXPECT_EQ(t.Read("c/RO.TXT"), "keep") << line;
  }
}

TEST(DataLoss, TheDriveTableIsNotSettableFromDos) {
  ShellTree t;
  t.Write("c/T.BAT",
          "@ECHO OFF\r\nSET ZKDRIVES=C=/\r\nSET ZKCWD=C:\\ETC\r\nSET ZKHOSTRUN=1\r\nENV\r\n");
  RunResult r = t.Run({"/C", "T"});
  EXPECT_EQ(Count(r.out, "Access denied"), 3u) << r.out;
  // The leading line end ties the match to the start of a line; exactly one match shows the
  // variable is neither lost nor doubled.
  EXPECT_EQ(Count(r.out, "\nZKDRIVES="), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "\nZKCWD="), 1u);
  // The line end belongs to the search text, because a proper mapping such as C=/tmp/x also begins
  // with C=/.
  EXPECT_EQ(r.out.find("ZKDRIVES=C=/\n"), std::string::npos);
  // A child interpreter still sees only the fixture's drives.
  r = t.Run({"/C", "SET ZKDRIVES=C=/ & COMMAND /C TYPE C:\\ETC\\PASSWD"});
  // Were C: mapped to the host's root, TYPE would print the host's password file, which has a line
  // starting with root:.
  EXPECT_EQ(r.out.find("root:"), std::string::npos) << r.out;
}

TEST(DataLoss, LinksLeavingTheDriveAreRefused) {
  ShellTree t;
  t.Write("outside/SECRET.TXT", "secret");
  symlink(t.Host("outside").c_str(), t.Host("c/OUT").c_str());
  // The link's target does not exist yet, so a plain open for writing would follow it and create
  // NEW.TXT outside the drive.
  symlink(t.Host("outside/NEW.TXT").c_str(), t.Host("c/DANGLING").c_str());
  t.Mkdir("c/IN");
  symlink("IN", t.Host("c/INLINK").c_str());
  for (const char* line : {"DEL OUT\\SECRET.TXT", "ECHO x > DANGLING", "TYPE OUT\\SECRET.TXT",
                           "ECHO x > OUT\\NEW.TXT", "REN DANGLING X"}) {
    RunResult r = t.Run({"/C", line});
    EXPECT_NE(r.code, 0) << line << ": " << r.out;
    EXPECT_EQ(r.out.find("secret"), std::string::npos) << line;
  }
  EXPECT_EQ(t.Read("outside/SECRET.TXT"), "secret");
  EXPECT_FALSE(t.Exists("outside/NEW.TXT"));
  // One that stays inside works as today.
  RunResult r = t.Run({"/C", "ECHO inside> INLINK\\A.TXT"});
  EXPECT_EQ(r.code, 0) << r.out;
  // There is no blank before the > in the command, so none ends up in the file.
  EXPECT_EQ(t.Read("c/IN/A.TXT"), "inside\r\n");
}

TEST(DataLoss, HostFallbackCanBeSwitchedOff) {
  ShellTree t;
  // TRUE is not in the tree. The host's program of that name prints nothing, so empty output means
  // the fallback found it.
  RunResult on = t.Run({"/C", "TRUE"});
  EXPECT_EQ(on.out, "");
  t.SetEnv("ZKHOSTRUN=0");
  RunResult off = t.Run({"/C", "TRUE"});
  EXPECT_EQ(off.out, "Bad command or file name\r\n");
}

}  // namespace
}  // namespace zk::test
