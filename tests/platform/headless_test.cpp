// Headless console: key script lines, the dump format, and whole runs of the key viewer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless.h"
#include "platform/input.h"

namespace {

using zk::platform::con::ParseScriptLine;
using zk::platform::con::ScriptEvent;
using Kind = zk::platform::con::ScriptEvent::Kind;

// Single bits, so a row can OR them when a line holds more than one modifier, as kL | kR does.
constexpr uint8_t kL = zk::platform::con::kModLeftShift, kR = zk::platform::con::kModRightShift;
constexpr uint8_t kC = zk::platform::con::kModCtrl, kA = zk::platform::con::kModAlt;

// Parses one line under code page 437 and checks the outcome against ok; a refused line must also
// give a reason. gtest's ASSERT macros need a void function, so this uses EXPECT and returns the
// events even after a mismatch.
std::vector<ScriptEvent> Parse(const std::string& line, bool ok = true) {
  std::vector<ScriptEvent> out;
  std::string error;
  EXPECT_EQ(ParseScriptLine(line, 437, out, error), ok) << "'" << line << "' " << error;
  if (!ok) {
    EXPECT_FALSE(error.empty()) << line;
  }
  return out;
}

TEST(KeyScript, KeyNamesGiveTheirBiosWords) {
  struct Row {
    std::string line;
    uint16_t word;
    uint8_t mods;
  };
  // A word has the scan code in its high byte and the character in its low byte: Enter is 0x1C0D,
  // and F10 has no character, so 0x4400. For "key N", values above 256 carry a scan code: 328 -
  // 256 = 72 = 0x48, giving 0x4800. A minus sign adds the modifier, as -328 is Shift+Up. Key names
  // ignore case, but a lone letter keeps it: "A" gives 0x41 with no Shift reported.
  const std::vector<Row> rows = {
      {"F10", 0x4400, 0},
      {"Alt+X", 0x2D00, kA},
      {"alt+x", 0x2D00, kA},
      {"Shift+F5", 0x5800, kL},
      {"Ctrl+F7", 0x6400, kC},
      {"Alt+F1", 0x6800, kA},
      {"Ctrl+Enter", 0x1C0A, kC},
      {"Enter", 0x1C0D, 0},
      {"Esc", 0x011B, 0},
      {"Tab", 0x0F09, 0},
      {"Shift+Tab", 0x0F00, kL},
      {"Space", 0x3920, 0},
      {"Backspace", 0x0E08, 0},
      {"Up", 0x4800, 0},
      {"Shift+Up", 0x4800, kL},
      {"Ctrl+PgDn", 0x7600, kC},
      {"Ctrl+Left", 0x7300, kC},
      {"Ins", 0x5200, 0},
      {"Del", 0x5300, 0},
      {"Ctrl+Ins", 0x9200, kC},
      {"Shift+Ins", 0x5200, kL},
      {"Shift+Del", 0x5300, kL},
      {"Ctrl+Space", 0x3920, kC},
      {"Alt+7", 0x7E00, kA},
      {"Alt+0", 0x8100, kA},
      {"Ctrl+A", 0x1E01, kC},
      {"Ctrl+Z", 0x2C1A, kC},
      {"a", 0x1E61, 0},
      {"A", 0x1E41, 0},
      {"7", 0x0837, 0},
      {"\xc3\xa5", 0x0086, 0},
      {"\xe2\x86\x91", 0x4800, 0},
      {"F1 # help", 0x3B00, 0},
      {"LeftShift+RightShift+Up", 0x4800, kL | kR},
      {"key 328", 0x4800, 0},
      {"key -328", 0x4800, kL},
      {"key -32", 0x3920, kC},
      {"key 97", 0x0061, 0},
      {"key 301", 0x2D00, 0},
      {"\xe2\x88\x9f", 0x2B1C, kC},
      {"\xe2\x96\xbc", 0x0C1F, kC},
      {"\xe2\x8c\x82", 0x0E7F, kC},  // ∟ ▼ ⌂
  };
  for (const Row& r : rows) {
    std::vector<ScriptEvent> ev = Parse(r.line);
    // Stops before ev[0] is read from an empty result.
    ASSERT_EQ(ev.size(), 1u) << r.line;
    EXPECT_EQ(ev[0].kind, Kind::Key) << r.line;
    EXPECT_EQ(ev[0].word, r.word) << r.line << std::hex << " got " << ev[0].word;
    EXPECT_EQ(ev[0].mods, r.mods) << r.line;
  }
}

TEST(KeyScript, CommandsGiveTheirEvents) {
  // One event per character: "Hi there" has eight, and index 2 is the space.
  std::vector<ScriptEvent> text = Parse("text Hi there");
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(text[2].word & 0xFF, ' ');
  // Only the one space after the command is dropped. The second space and the # belong to the
  // text, which makes 16 characters, whereas "F1 # help" ends at the #.
  EXPECT_EQ(Parse("text  # not a comment").size(), 16u);

  // A tap presses modifiers with no key, so it has its own kind and only mods is checked.
  std::vector<ScriptEvent> tap = Parse("tap RightShift");
  ASSERT_EQ(tap.size(), 1u);
  EXPECT_EQ(tap[0].kind, Kind::Tap);
  EXPECT_EQ(tap[0].mods, kR);
  EXPECT_EQ(Parse("tap Ctrl+Alt")[0].mods, kC | kA);
  EXPECT_EQ(Parse("key -12")[0].mods, kC | kA);

  // A click unfolds into a press and a release. The button is 2 for right, and 1 when none is
  // named, as the press below shows.
  std::vector<ScriptEvent> click = Parse("click 10 5 right");
  ASSERT_EQ(click.size(), 2u);
  EXPECT_EQ(click[0].kind, Kind::Press);
  EXPECT_EQ(click[0].buttons, 2);
  EXPECT_EQ(click[0].column, 10);
  EXPECT_EQ(click[0].row, 5);
  EXPECT_EQ(click[1].kind, Kind::Release);
  EXPECT_EQ(Parse("press 80 50")[0].buttons, 1);
  EXPECT_EQ(Parse("move 3 4")[0].kind, Kind::Move);
  EXPECT_EQ(Parse("release")[0].kind, Kind::Release);
  EXPECT_EQ(Parse("wait 250")[0].ms, 250u);
  // The path runs to the end of the line, spaces included.
  EXPECT_EQ(Parse("dump /tmp/a b.txt")[0].path, "/tmp/a b.txt");
  // Comment and blank lines are accepted but give no events.
  EXPECT_TRUE(Parse("# just a comment").empty());
  EXPECT_TRUE(Parse("   ").empty());
}

// Columns count from 1 to 80, so 0 and 81 are both refused. Only click takes a button name here,
// and the euro sign fails because code page 437 has no such character.
TEST(KeyScript, MalformedLinesAreRefusedWithAReason) {
  for (const char* bad : {"Bogus", "Ctrl+", "click 0 5", "click 81 5", "click 5", "press 5 5 left",
                          "move 5 5 right", "key 99999", "key -7777", "key x", "tap Foo", "wait x",
                          "wait -5", "Alt+\xe2\x82\xac", "Ctrl+F11"}) {
    Parse(bad, false);
  }
}

TEST(KeyScript, RandomLinesNeverCrashTheParser) {
  std::string line;
  // A fixed seed gives the same lines on each run, so a crash can be repeated.
  unsigned seed = 11;
  for (int i = 0; i < 3000; ++i) {
    line.clear();
    int n = i % 24;
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Every third line starts with "click", cut short when n is below 5, so that random bytes
      // also reach the argument parsing. The others are random from the first byte, which may be
      // NUL or broken UTF-8. The character comes from the higher bits because the low bits of such
      // a generator repeat quickly.
      line += static_cast<char>(k < 5 && i % 3 == 0 ? "click"[k] : (seed >> 16) & 0xFF);
    }
    std::vector<ScriptEvent> out;
    std::string error;
    // The result is ignored on purpose: either answer will do as long as the call returns.
    ParseScriptLine(line, 437, out, error);
  }
  SUCCEED();
}

TEST(ScreenDump, FormatIsExact) {
  zk::platform::con::VideoImage v{};
  // Each cell is a character byte followed by its attribute byte, so a row takes 160 bytes and
  // v[160] is the first cell of row 2.
  for (std::size_t i = 0; i < v.size(); i += 2) {
    v[i] = ' ';
    v[i + 1] = 0x07;
  }
  v[0] = 'A';
  v[1] = 0x1F;
  v[2] = 0xC9;  // ╔
  v[3] = 0x8E;
  v[160] = 0;  // shown blank
  v[161] = 0x00;
  std::string dump = zk::platform::con::DumpText(v.data(), 25, 3, 2, 1, 4, 437);
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "# screen 80x25 cursor 3,2 shape 1 beeps 4");
  std::getline(in, line);
  // Two cells set above plus 78 blanks make 80 columns; the box character comes out as UTF-8.
  EXPECT_EQ(line, "A\xe2\x95\x94" + std::string(78, ' '));
  std::getline(in, line);
  EXPECT_EQ(line, std::string(80, ' '));
  // Skips rows 3 to 25, so the next line read is the attribute heading.
  for (int r = 3; r <= 25; ++r) std::getline(in, line);
  std::getline(in, line);
  EXPECT_EQ(line, "# attributes");
  std::getline(in, line);
  std::string hex = "1F8E";
  for (int c = 2; c < 80; ++c) hex += "07";
  EXPECT_EQ(line, hex);
  std::getline(in, line);
  // The NUL cell prints as a blank, yet its attribute 00 is still reported as it is.
  EXPECT_EQ(line.substr(0, 4), "0007");
  int rest = 0;
  while (std::getline(in, line)) ++rest;
  // 25 attribute rows less the two already read.
  EXPECT_EQ(rest, 23);
  // getline cannot tell whether the last line was ended, so the newline is checked here.
  EXPECT_EQ(dump.back(), '\n');
}

#ifdef ZK_KEYVIEW

struct RunResult {
  // Stays -1 when the viewer did not exit normally, for example when a signal killed it.
  int code = -1;
  std::string err;
};

// Runs the key viewer headless with a key script.
RunResult RunKeyview(const std::filesystem::path& dir, const std::string& script,
                     const std::string& child = "") {
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the fork.
  std::ofstream(dir / "keys.txt") << script;
  std::filesystem::path err = dir / "err.txt";
  pid_t pid = fork();
  if (pid == 0) {
    // Set after the fork, so the test process keeps its own environment.
    setenv("ZKCONSOLE", "headless", 1);
    setenv("ZKKEYS", (dir / "keys.txt").c_str(), 1);
    setenv("ZKSCREEN", (dir / "screen.txt").c_str(), 1);
    setenv("ZKCLOCK", "1992-12-21T09:05:07", 1);
    if (!child.empty()) setenv("KEYVIEW_CHILD", child.c_str(), 1);
    if (!freopen(err.c_str(), "w", stderr)) _exit(99);
    // execl returns only on failure. 98 then means the viewer could not be started and 99 that
    // stderr could not be redirected, both distinct from the viewer's 0 and 124. _exit keeps the
    // forked copy from running the test program's exit handlers.
    execl(ZK_KEYVIEW, ZK_KEYVIEW, static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class KeyviewHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("zkcon_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(KeyviewHeadless, UsedUpScriptDumpsTheScreenAndExits124) {
  RunResult r = RunKeyview(dir_, "F5\nShift+Up\nbogus line\nCtrl+Left\ntext ab\ndump " +
                                     (dir_ / "mid.txt").string() + "\nclick 67 5 right\n");
  // 124 means the script ran out while the viewer was still waiting for input.
  EXPECT_EQ(r.code, 124);
  // The bad third line is reported by its number, and the run goes on: the 371 checked below comes
  // from the Ctrl+Left after it (256 + 0x73).
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  std::string screen = ReadText(dir_ / "screen.txt");
  EXPECT_EQ(screen.rfind("# screen 80x25 cursor ", 0), 0u) << screen;
  EXPECT_NE(screen.find("   319  F5"), std::string::npos);
  EXPECT_NE(screen.find("  -328"), std::string::npos);
  EXPECT_NE(screen.find("   371"), std::string::npos);
  EXPECT_NE(screen.find("    27  Esc"), std::string::npos);  // the right button
  EXPECT_NE(screen.find("21.12.92 09:05"), std::string::npos);
  // This dump was taken after "text ab" and before the click, so it shows the b but not yet the
  // Esc.
  std::string mid = ReadText(dir_ / "mid.txt");
  EXPECT_NE(mid.find("    98  b"), std::string::npos);
  EXPECT_EQ(mid.find("    27  Esc"), std::string::npos);
}

TEST_F(KeyviewHeadless, LeavesOnAltXAndOnTwoEscapes) {
  // A left click at 67 5 leaves the viewer, while the right button on the same cell, in the test
  // above, counts as Esc.
  for (const char* script : {"a\nAlt+X\nb\n", "Esc\nEsc\n", "click 67 5\n"}) {
    RunResult r = RunKeyview(dir_, script);
    EXPECT_EQ(r.code, 0) << script;
  }
  // Neither click leaves the viewer; the two together bring the beep count in the dump's first
  // line to 2.
  RunResult beeps = RunKeyview(dir_, "click 67 7\nclick 68 7\n");
  EXPECT_EQ(beeps.code, 124);
  EXPECT_NE(ReadText(dir_ / "screen.txt").find("beeps 2"), std::string::npos);
}

TEST_F(KeyviewHeadless, ChildProgramTakesTheKeysBetweenSuspendAndResume) {
  // The parent gets F5, its child (another viewer) F6 and Alt+X, the parent again F7.
  RunResult r = RunKeyview(dir_, "F5\nAlt+S\nF6\nAlt+X\nF7\n", ZK_KEYVIEW);
  // Alt+X ended only the child. The parent went on to read F7 and then ran out of script, hence
  // 124 and not 0.
  EXPECT_EQ(r.code, 124) << r.err;
  std::string screen = ReadText(dir_ / "screen.txt");
  EXPECT_NE(screen.find("   319  F5"), std::string::npos) << screen;
  EXPECT_NE(screen.find("   321  F7"), std::string::npos) << screen;
  // F6 went to the child, so the parent's list must not show it.
  EXPECT_EQ(screen.find("   320  F6"), std::string::npos) << screen;
  // With nothing left for it, the child does not start the script over.
  r = RunKeyview(dir_, "F5\nAlt+S\n", ZK_KEYVIEW);
  EXPECT_EQ(r.code, 124) << r.err;
  screen = ReadText(dir_ / "screen.txt");
  EXPECT_NE(screen.find("   287  Alt+S"), std::string::npos) << screen;
  // Searches again from just past the first F5, since a second one would mean the script had been
  // replayed.
  EXPECT_EQ(screen.find("   319  F5", screen.find("   319  F5") + 1), std::string::npos) << screen;
}

TEST_F(KeyviewHeadless, MissingScriptEndsAtTheFirstWait) {
  std::filesystem::remove(dir_ / "keys.txt");
  // Forks by hand because RunKeyview always writes a script file.
  pid_t pid = fork();
  if (pid == 0) {
    setenv("ZKCONSOLE", "headless", 1);
    setenv("ZKKEYS", (dir_ / "nothing.txt").c_str(), 1);
    // Drops any value inherited from the caller's environment, so this run names no screen file.
    unsetenv("ZKSCREEN");
    if (!freopen("/dev/null", "w", stderr)) _exit(99);
    execl(ZK_KEYVIEW, ZK_KEYVIEW, static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 124);
}

#endif  // ZK_KEYVIEW

}  // namespace
