// ZKMLOG run as the menu shell's batch file runs it, with the machine's clock set.
#include <gtest/gtest.h>

#include <unistd.h>

#include "menulog/menulog.h"
#include "support/child.h"

namespace {

// Runs the built ZKMLOG as a child process with ZKCLOCK fixing the time, and compares its output
// with a yymmddhhmm stamp followed by the first word, seconds dropped. A batch run through
// COMMAND.COM then covers redirection and appending, while the word rule is checked by calling
// LogWord in this process.
const std::string kExe = std::string(ZK_DIST_DIR) + "/ZKMLOG.EXE";

TEST(MenuLog, StampsDateTimeAndFirstWord) {
  struct Case {
    const char* clock;
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {"1993-03-05T14:07:00", {"WP"}, "9303051407WP\r\n"},
      {"2000-01-01T00:00:00", {"I"}, "0001010000I\r\n"},
      {"2005-12-31T23:59:00", {}, "0512312359\r\n"},
      {"2026-07-09T08:05:00", {"O", "ignored"}, "2607090805O\r\n"},
      {"2099-11-30T10:30:00", {"  lead\tx"}, "9911301030lead\r\n"},
  };
  zk::test::TempDir dir;
  for (const Case& c : cases) {
    auto r = zk::test::RunChild(
        kExe, c.args, {std::string("ZKCLOCK=") + c.clock, "ZKDRIVES=C=" + dir.str()}, dir.str());
    EXPECT_EQ(r.out, c.line) << c.clock;
    EXPECT_EQ(r.exitCode, 0) << c.clock;
  }
}

// As the menu shell's batch file uses it: one line before the entry, one after, appended.
TEST(MenuLog, BatchFileAppendsOneLinePerCallToTheUsageLog) {
  const std::string shell = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
  ASSERT_EQ(access(shell.c_str(), X_OK), 0) << "COMMAND.COM is built before these tests";
  zk::test::TempDir dir;
  std::filesystem::create_directory(dir / "LOGS");
  // An older line is already in the log, so a redirection that truncated instead of appending
  // would fail the final comparison.
  zk::test::WriteBytes(dir / "LOGS" / "WP.TML", "9212241000I\r\n");
  zk::test::WriteBytes(
      dir / "RUN.BAT",
      "@ECHO OFF\r\nZKMLOG I >>C:\\LOGS\\WP.TML\r\nZKMLOG O extra >> C:\\LOGS\\WP.TML\r\n");
  // C: is the temp directory and D: the build output, so ZKPATH lets RUN.BAT start ZKMLOG by its
  // bare name.
  auto r = zk::test::RunChild(shell, {"/C", "RUN"},
                              {"ZKCLOCK=2001-02-03T04:05:06", "ZKCONSOLE=headless",
                               "ZKDRIVES=C=" + dir.str() + ";D=" + ZK_DIST_DIR, "ZKPATH=D:\\"},
                              dir.str());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(zk::test::ReadBytes(dir / "LOGS" / "WP.TML"),
            "9212241000I\r\n0102030405I\r\n0102030405O\r\n");
}

// An empty argument is passed over in favour of the next one. Byte 0xE6 is negative where char is
// signed, so a plain signed comparison with the blank would wrongly end the word there.
TEST(MenuLog, WordEndsAtBlanksAndControlCharacters) {
  struct Case {
    std::vector<std::string> args;
    const char* word;
  } cases[] = {
      {{}, ""},
      {{"WP"}, "WP"},
      {{"", "X"}, "X"},
      {{"A\x01"
        "B"},
       "A"},
      {{"\xE6"
        "BLE"},
       "\xE6"
       "BLE"},
  };
  for (const Case& c : cases) {
    // Slot 0 is the program name, so a case without arguments passes a count of 1. The pointers
    // borrow from c.args, which outlives the call.
    std::vector<char*> argv{const_cast<char*>("ZKMLOG")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    EXPECT_EQ(zk::menulog::LogWord(static_cast<int>(argv.size()), argv.data()), c.word);
  }
}

}  // namespace
