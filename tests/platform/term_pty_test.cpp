// The terminal set-up seen byte by byte: KEYVIEW on a pseudo-terminal whose "terminal" is
// this test, answering the queries late, as a cold kitty start does, or as xterm does.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/tree.h"

namespace {

#ifdef ZK_KEYVIEW

class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&fd_, nullptr, nullptr, &ws);
    ASSERT_GE(pid_, 0) << "no pseudo-terminal";
    if (pid_ == 0) {
      setenv("TERM", Term(), 1);
      unsetenv("KITTY_WINDOW_ID");
      unsetenv("ZKCONSOLE");
      unsetenv("ZKKEYS");
      unsetenv("ZKSCREEN");
      Exec();
      _exit(127);
    }
  }
  // What runs on the pseudo-terminal (in the child).
  virtual void Exec() { execl(ZK_KEYVIEW, ZK_KEYVIEW, static_cast<char*>(nullptr)); }
  // The terminal's name: kitty says who it is, so nothing only xterm knows is sent to it.
  virtual const char* Term() const { return "xterm-256color"; }
  void TearDown() override {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // Reads what the program wrote until text appears in all of it (bounded) or it ends.
  bool ReadUntil(const std::string& text, int ms = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return false;  // the program ended
      out_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Sends the quit key and reads the rest of the output; the exit code.
  int Quit(const std::string& quitKey) {
    Send(quitKey);
    ReadUntil("\x1b[?1049l");
    ReadUntil("never", 300);
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Late() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string out_;
};

class KittyPty : public Pty {
 protected:
  const char* Term() const override { return "xterm-kitty"; }
};

TEST_F(KittyPty, KittyAnsweringLateStillGetsItsProtocolAndNothingOnlyXtermKnows) {
  ASSERT_TRUE(ReadUntil("\x1b[c"));
  EXPECT_EQ(out_.rfind("\r\x1b[K", 0), 0u) << "the start-up line is cleared first";
  Late();
  Send("\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c");
  ASSERT_TRUE(ReadUntil("\x1b[>27u")) << "the kitty flags were never pushed";
  // Alt tap in the protocol: the key viewer shows it as a key.
  Send("\x1b[57443;3u\x1b[57443;1:3u");
  ASSERT_TRUE(ReadUntil("    -8"));
  EXPECT_EQ(Quit("\x1b[120;3u"), 0);
  EXPECT_EQ(out_.find("\x1b[?1036"), std::string::npos);
  EXPECT_EQ(out_.find("\x1b[>4"), std::string::npos);
  EXPECT_NE(out_.find("\x1b[<u"), std::string::npos) << "the flags were not popped at exit";
  EXPECT_NE(out_.find("\x1b[?2026h"), std::string::npos) << "synchronized output unused";
  // Every synchronized-output end closes a start: none is left over at exit.
  std::size_t starts = 0, ends = 0;
  for (std::size_t at = out_.find("\x1b[?2026h"); at != std::string::npos;
       at = out_.find("\x1b[?2026h", at + 1))
    ++starts;
  for (std::size_t at = out_.find("\x1b[?2026l"); at != std::string::npos;
       at = out_.find("\x1b[?2026l", at + 1))
    ++ends;
  EXPECT_EQ(starts, ends);
}

// KEYVIEW and then a reader of the next line, as a shell after the program would be.
class KittyThenReader : public KittyPty {
 protected:
  void Exec() override {
    execl("/bin/sh", "sh", "-c", "\"$0\"; head -n 1 > \"$1\"", ZK_KEYVIEW, line_.c_str(),
          static_cast<char*>(nullptr));
  }
  std::string ReadLine() {
    for (int i = 0; i < 250; ++i) {
      std::FILE* f = std::fopen(line_.c_str(), "rb");
      std::string text;
      if (f) {
        char buf[256];
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        text.assign(buf, n);
        std::fclose(f);
      }
      if (!text.empty() && text.back() == '\n') return text;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
  }
  zk::test::TempTree tree_;
  std::string line_ = tree_.Path("line");
};

TEST_F(KittyThenReader, KeysKittyEncodedBeforeThePopNeverReachTheNextReader) {
  ASSERT_TRUE(ReadUntil("\x1b[c"));
  Send("\x1b[?0u\x1b[?2026;2$y\x1b[?62;22c");
  ASSERT_TRUE(ReadUntil("\x1b[>27u"));
  Send("\x1b[120;3u");  // Alt+X pressed: the program ends
  // Until the answer to the query sent after the pop, keys still come encoded.
  ASSERT_TRUE(ReadUntil("\x1b[?1049l"));
  // The release of X and the answer, then a line typed at once, in one burst.
  Send(
      "\x1b[120;3:3u\x1b[?62;22c"
      "dir\n");
  EXPECT_EQ(ReadLine(), "dir\n") << "the reader got what kitty sent before the answer";
}

TEST_F(Pty, XtermGetsItsKeyModesAndNoSynchronizedOutputEnd) {
  ASSERT_TRUE(ReadUntil("\x1b[c"));
  Late();
  Send("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");  // no kitty flags, no DECRQM answer
  ASSERT_TRUE(ReadUntil("\x1b[?1036h"));
  EXPECT_EQ(Quit("\x1bx"), 0);  // Alt+X as metaSendsEscape sends it
  EXPECT_EQ(out_.find("\x1b[?2026h"), std::string::npos);
  EXPECT_EQ(out_.find("\x1b[?2026l"), std::string::npos);
  EXPECT_EQ(out_.find("\x1b[>27u"), std::string::npos);
  EXPECT_EQ(out_.find("\x1b[<u"), std::string::npos);
  EXPECT_NE(out_.find("\x1b[?1036r"), std::string::npos);
  EXPECT_NE(out_.find("\x1b[>4m"), std::string::npos);
}

#endif  // ZK_KEYVIEW

}  // namespace
