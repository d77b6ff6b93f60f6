// The interactive prompt on a real terminal: tmux runs COMMAND.COM, keys go in, the pane
// is read back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Runs COMMAND.COM in a detached 90x30 tmux pane, sends it keys and compares the text of the pane
// with what a user should see. TmuxShell owns a tmux server of its own, and its commands to that
// server go through Tmux, which can redirect their output into a file of the ShellTree for Screen
// to read. Since the program runs on its own time, a test sends keys and then polls with WaitFor
// or Gone before it goes on. The tree must outlive the TmuxShell, and SetEnv must come before its
// constructor, which passes the environment on the command line.
class TmuxShell {
 public:
  explicit TmuxShell(ShellTree& tree) : tree_(tree) {
    // The process id keeps parallel test processes apart, the counter successive shells within one
    // process.
    socket_ = "zkshell" + std::to_string(getpid()) + "_" + std::to_string(counter_++);
    // env -i empties the environment, so that COMMAND.COM gets only the tree's entries and TERM.
    // The wrapping and paging tests rely on the 90 columns and 30 rows.
    std::vector<std::string> cmd = {"new-session", "-d", "-x", "90",  "-y", "30",
                                    "-s",          "t",  "--", "env", "-i"};
    for (const std::string& e : tree.Environment()) cmd.push_back(e);
    cmd.push_back("TERM=xterm");
    cmd.push_back(std::string(ZK_DIST_DIR) + "/COMMAND.COM");
    // Success means only that the session was created; the prompt may not be there yet, so tests
    // still wait for it.
    started_ = Tmux(cmd) == 0;
  }
  ~TmuxShell() { Tmux({"kill-server"}); }
  TmuxShell(const TmuxShell&) = delete;
  TmuxShell& operator=(const TmuxShell&) = delete;

  bool Started() const { return started_; }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> cmd = {"send-keys", "-t", "t"};
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    Tmux(cmd);
  }
  // With -l tmux sends the text literally; without it, a text such as "Up" would be taken as the
  // name of a key.
  void Type(const std::string& text) { Keys({"-l", text}); }
  std::string Screen() {
    std::string out = tree_.Host(".pane");
    Tmux({"capture-pane", "-t", "t", "-p"}, out);
    return tree_.Read(".pane");
  }
  // Waits until the pane shows text (a wait for an event, not a measurement).
  bool WaitFor(const std::string& text, int times = 1) {
    // Sleeps add up to 10 seconds (400 x 25 ms). The count covers the whole visible pane, so text
    // left by an earlier command counts too; ask for one more occurrence to wait for a new one.
    for (int i = 0; i < 400; ++i) {
      std::string s = Screen();
      int seen = 0;
      for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++seen;
      if (seen >= times) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  bool Gone() {
    for (int i = 0; i < 200; ++i) {
      // has-session fails once COMMAND.COM has ended and taken the only session with it.
      if (Tmux({"has-session", "-t", "t"}) != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  int Tmux(std::vector<std::string> args, const std::string& outFile = "") {
    std::string tmux = dos::FindHostProgram("tmux");
    dos::ProcessSpec job;
    job.program = tmux;
    job.argv = {"tmux", "-L", socket_};
    job.argv.insert(job.argv.end(), args.begin(), args.end());
    job.env = {"PATH=/usr/bin:/bin", "TERM=xterm", "HOME=" + tree_.Root()};
    int saved = -1;
    int fd = -1;
    // tmux inherits the test's own descriptors, so they are redirected around the call and put
    // back afterwards. Errors are dropped because a failing has-session is expected in Gone.
    int savedErr = dup(2);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    if (!outFile.empty()) {
      fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      saved = dup(1);
      dup2(fd, 1);
    }
    dos::ProcessResult r = dos::ProcessRun(job);
    dup2(savedErr, 2);
    close(savedErr);
    if (fd >= 0) {
      dup2(saved, 1);
      close(saved);
      close(fd);
    }
    return r.dosError != 0 ? -1 : r.exitCode;
  }
  ShellTree& tree_;
  std::string socket_;
  bool started_ = false;
  static inline int counter_ = 0;
};

// A macro, because a failed ASSERT only returns from the function it stands in; here that must be
// the test itself.
#define REQUIRE_TMUX() \
  ASSERT_FALSE(dos::FindHostProgram("tmux").empty()) << "tmux is needed (./zk test installs it)"

TEST(Prompt, LineEditorKeysHistoryAndCodePageText) {
  REQUIRE_TMUX();
  ShellTree t;
  TmuxShell sh(t);
  ASSERT_TRUE(sh.Started());
  ASSERT_TRUE(sh.WaitFor("C:\\>"));
  sh.Type("ECHO abc");
  // Home and five Rights put the cursor on the "a", which DC deletes. X takes its place, and the
  // last letter is swapped for z: "ECHO abc" becomes "ECHO Xbz".
  sh.Keys({"Home", "Right", "Right", "Right", "Right", "Right", "DC"});
  sh.Type("X");
  sh.Keys({"End", "BSpace"});
  sh.Type("z");
  sh.Keys({"Enter"});
  // The newlines on both sides match only the output, not the command line, where the prompt and
  // ECHO precede the text.
  EXPECT_TRUE(sh.WaitFor("\nXbz\n")) << sh.Screen();
  sh.Type("ECHO wrong");
  sh.Keys({"Escape"});
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  sh.Type(
      "ECHO bl\xC3\xA5"
      "b\xC3\xA6r");  // å and æ: letters of both code pages
  sh.Keys({"Enter"});
  EXPECT_TRUE(
      sh.WaitFor("\nbl\xC3\xA5"
                 "b\xC3\xA6r\n"))
      << sh.Screen();
  // The first Up recalls the line just run, the second "ECHO Xbz". The line dropped with Escape
  // must not be in the history, or this would land one entry short.
  sh.Keys({"Up", "Up", "Enter"});
  EXPECT_TRUE(sh.WaitFor("C:\\>ECHO Xbz\nXbz\n\nC:\\>")) << sh.Screen();
  // Six characters are typed, so F3 adds the last line from its seventh on: "ECHO Xbz" gives "bz".
  sh.Type("ECHO Q");
  sh.Keys({"F3", "Enter"});  // F3 brings back the rest of the last line
  EXPECT_TRUE(sh.WaitFor("\nQbz\n")) << sh.Screen();
  // A line longer than the pane wraps; editing at its start still works.
  std::string longText(110, 'w');
  sh.Type("ECHO " + longText);
  sh.Keys({"Home", "Right", "Right", "Right", "Right", "Right", "DC"});
  sh.Type("[");
  sh.Keys({"End"});
  sh.Type("]");
  sh.Keys({"Enter"});
  // The prompt, "ECHO " and "[" take 10 columns, leaving room for 80 of the 109 remaining w's in
  // the first row; 29 and the "]" wrap to the next.
  std::string typed = "\nC:\\>ECHO [" + std::string(80, 'w') + "\n" + std::string(29, 'w') + "]\n";
  EXPECT_TRUE(sh.WaitFor(typed + "[" + std::string(80, 'w'))) << sh.Screen();
  sh.Type("EXIT");
  sh.Keys({"Enter"});
  EXPECT_TRUE(sh.Gone());
}

TEST(Prompt, CtrlCInABatchAsksToTerminate) {
  REQUIRE_TMUX();
  ShellTree t;
  t.Write("c/WAIT.BAT", "@ECHO OFF\r\nPAUSE\r\nECHO went on\r\nPAUSE\r\nECHO not shown\r\n");
  TmuxShell sh(t);
  ASSERT_TRUE(sh.WaitFor("C:\\>"));
  sh.Type("WAIT");
  sh.Keys({"Enter"});
  ASSERT_TRUE(sh.WaitFor("Press any key to continue . . ."));
  sh.Keys({"C-c"});
  ASSERT_TRUE(sh.WaitFor("Terminate batch job (Y/N)?")) << sh.Screen();
  // The answer is a single key; no Enter follows.
  sh.Type("n");
  ASSERT_TRUE(sh.WaitFor("went on")) << sh.Screen();
  sh.Keys({"C-c"});
  // The first question is still on the pane, so a second occurrence is needed to prove that it was
  // asked again.
  ASSERT_TRUE(sh.WaitFor("Terminate batch job (Y/N)?", 2)) << sh.Screen();
  sh.Type("y");
  ASSERT_TRUE(sh.WaitFor("? y\n\nC:\\>")) << sh.Screen();
  EXPECT_EQ(sh.Screen().find("not shown"), std::string::npos);
}

TEST(Prompt, TerminatingEndsEveryCalledBatchFile) {
  REQUIRE_TMUX();
  ShellTree t;
  t.Write("c/OUTER.BAT", "@ECHO OFF\r\nCALL INNER\r\nECHO outer went on\r\n");
  t.Write("c/INNER.BAT", "PAUSE\r\nECHO inner went on\r\n");
  TmuxShell sh(t);
  ASSERT_TRUE(sh.WaitFor("C:\\>"));
  sh.Type("OUTER");
  sh.Keys({"Enter"});
  ASSERT_TRUE(sh.WaitFor("Press any key to continue . . ."));
  sh.Keys({"C-c"});
  ASSERT_TRUE(sh.WaitFor("Terminate batch job (Y/N)?")) << sh.Screen();
  sh.Type("y");
  ASSERT_TRUE(sh.WaitFor("? y\n\nC:\\>")) << sh.Screen();
  // Both batch files end their messages with "went on", so one search covers the two.
  EXPECT_EQ(sh.Screen().find("went on"), std::string::npos) << sh.Screen();
}

TEST(Prompt, ChildProgramsGetTheTerminalInCookedMode) {
  REQUIRE_TMUX();
  ShellTree t;
  TmuxShell sh(t);
  ASSERT_TRUE(sh.WaitFor("C:\\>"));
  sh.Type("stty raw -echo");  // a program that leaves the terminal raw behind it
  sh.Keys({"Enter"});
  ASSERT_TRUE(sh.WaitFor("C:\\>", 2));
  sh.Type("STTY -a");
  sh.Keys({"Enter"});
  // This also matches "-icanon"; the check below tells the two apart.
  ASSERT_TRUE(sh.WaitFor("icanon")) << sh.Screen();
  std::string s = sh.Screen();
  EXPECT_EQ(s.find("-icanon"), std::string::npos) << s;
  // The trailing space excludes longer settings such as "-echoprt", and also the stty command
  // typed above, which ends its row with "-echo".
  EXPECT_EQ(s.find("-echo "), std::string::npos) << s;
  sh.Type("ECHO to the console > CON");
  sh.Keys({"Enter"});
  EXPECT_TRUE(sh.WaitFor("\nto the console\n")) << sh.Screen();
  sh.Type("ECHO still editing");
  // Left puts the cursor on the "g" and BSpace removes the "n" before it, which shows that the
  // shell's own line editing works again after the child programs.
  sh.Keys({"Left", "BSpace", "Enter"});
  EXPECT_TRUE(sh.WaitFor("\nstill editig\n")) << sh.Screen();
}

TEST(Prompt, MorePagesOnTheTerminal) {
  REQUIRE_TMUX();
  ShellTree t;
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  t.Write("c/LONG.TXT", text);
  t.SetEnv("ZKCODEPAGE=865");
  TmuxShell sh(t);
  ASSERT_TRUE(sh.WaitFor("C:\\>"));
  sh.Type("TYPE LONG.TXT | MORE");
  sh.Keys({"Enter"});
  ASSERT_TRUE(sh.WaitFor("-- More --")) << sh.Screen();
  std::string first = sh.Screen();
  // A page is 29 lines plus the More row, filling the 30 rows of the pane. The 60 lines thus come
  // as 1-29, 30-58 and 59-60, the last without a stop.
  EXPECT_NE(first.find("line 29\n-- More --"), std::string::npos) << first;
  EXPECT_EQ(first.find("line 30"), std::string::npos) << first;
  sh.Keys({"Space"});
  // Waiting for "-- More --" alone could be satisfied by the first page's prompt.
  ASSERT_TRUE(sh.WaitFor("line 58\n-- More --")) << sh.Screen();
  sh.Keys({"Space"});
  ASSERT_TRUE(sh.WaitFor("line 60\n\nC:\\>")) << sh.Screen();
  // DOS text shows its code-page glyphs, a host program's UTF-8 stays as it is.
  t.Write("c/MIXED.TXT", "dos \x91\x9B\x86\r\n");
  sh.Type("TYPE MIXED.TXT | MORE");
  sh.Keys({"Enter"});
  EXPECT_TRUE(sh.WaitFor("\ndos \xC3\xA6\xC3\xB8\xC3\xA5\n")) << sh.Screen();
  sh.Type("printf \"host \xC3\xA6\xC3\xB8\xC3\xA5\\n\" | MORE");
  sh.Keys({"Enter"});
  EXPECT_TRUE(sh.WaitFor("\nhost \xC3\xA6\xC3\xB8\xC3\xA5\n")) << sh.Screen();
}

}  // namespace
}  // namespace zk::test
