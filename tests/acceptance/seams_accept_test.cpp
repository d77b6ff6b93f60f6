// The headless console as an outside test drives it: key script forms, dumps, virtual time.
#include <regex>

#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// A small drive C with a work directory and a data directory the file manager starts in.
struct Desk {
  TempTree t;
  Desk() {
    t.Mkdir("WORK");
    t.Write("DATA/ALPHA.TXT", "aaaa");
    t.Write("DATA/ABACUS.DOC", "bb");
    t.Write("DATA/BETA.TXT", "1234567890");
  }
  RunResult Run(const std::string& keys, std::map<std::string, std::string> env = {}) {
    return RunProgram(Dist("ZKFRUN.EXE"), {"C:\\WORK"}, Drives(t, env), t.Path("DATA"), keys);
  }
};

int CodePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Every event form a script may hold is understood: none is reported as skipped, and the
// program either goes on to the end of the script (124) or quits (0) as the key asks.
TEST(KeyScript, EveryEventFormIsAccepted) {
  const char* forms[] = {"F10",
                         "Alt+X",
                         "Shift+F5",
                         "Ctrl+Enter",
                         "Enter",
                         "Esc",
                         "Tab",
                         "Shift+Tab",
                         "Space",
                         "Backspace",
                         "Up",
                         "Down",
                         "Left",
                         "Right",
                         "Home",
                         "End",
                         "PgUp",
                         "PgDn",
                         "Shift+Up",
                         "Ctrl+PgDn",
                         "Ins",
                         "Del",
                         "Ctrl+Ins",
                         "Ctrl+Space",
                         "Alt+7",
                         "text WORDS and more",
                         "key 65",
                         "key 301",
                         "tap Alt",
                         "tap Shift",
                         "tap LeftShift",
                         "tap RightShift",
                         "tap Ctrl",
                         "click 5 4",
                         "click 5 4 right",
                         "press 5 4",
                         "press 5 4 right",
                         "move 6 5",
                         "release",
                         "wait 10",
                         "# a comment line",
                         "Down # trailing comment"};
  Desk d;
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    RunResult r = d.Run(std::string(form) + "\n");
    EXPECT_EQ(r.output.find("skipped"), std::string::npos) << r.output;
    EXPECT_TRUE(r.exitCode == 124 || r.exitCode == 0) << r.exitCode;
    EXPECT_FALSE(r.screen.header.empty());
  }
  RunResult bad = d.Run("Bogus+Key\n");
  EXPECT_NE(bad.output.find("skipped"), std::string::npos) << bad.output;
}

TEST(KeyScript, AltTapOpensTheMenuBarAsF10Does) {
  Desk d;
  RunResult tap = d.Run("tap Alt\n");
  RunResult f10 = d.Run("F10\n");
  RunResult idle = d.Run("wait 1\n");
  EXPECT_EQ(tap.screen.attrs, f10.screen.attrs);
  EXPECT_EQ(tap.screen.header, f10.screen.header);
  EXPECT_NE(tap.screen.attrs[0], idle.screen.attrs[0]) << "the bar shows its highlight";
  // Down then opens the first pull-down in both cases.
  EXPECT_TRUE(d.Run("tap Alt\nDown\n").screen.Contains("Make directory"));
}

TEST(KeyScript, ExhaustionDumpsAndEndsWith124) {
  Desk d;
  std::string dump = d.t.Path("mid.txt");
  RunResult r = d.Run("Down\ndump " + dump + "\n");
  EXPECT_EQ(r.exitCode, 124);
  ASSERT_TRUE(d.t.Exists("mid.txt"));
  // Nothing happened between the script's own dump and the end of the script.
  zk::test::ScreenDump mid = zk::test::ParseDump(d.t.Read("mid.txt"));
  EXPECT_EQ(mid.Text(), r.screen.Text());
  EXPECT_EQ(mid.attrs, r.screen.attrs);

  RunResult quit = d.Run("key 301\n");  // Alt+X by its code
  EXPECT_EQ(quit.exitCode, 0);
  EXPECT_FALSE(quit.screen.header.empty()) << "ZKSCREEN is written at a normal end too";
}

// A code-page character by its code and by its UTF-8 spelling in a text line: both reach
// quick search as code 155, which it upper-cases to the host name's letter.
TEST(KeyScript, CodePageCharactersByCodeAndByText) {
  TempTree t;
  t.Mkdir("WORK");
  for (const char* name : {"A.TXT", "B.TXT", "ø.txt", "Z.TXT"})
    t.Write(std::string("D/") + name, "x");
  for (const char* keys : {"key 155\n", "text ø\n"}) {
    SCOPED_TRACE(keys);
    RunResult r = RunProgram(Dist("ZKFRUN.EXE"), {"C:\\WORK"}, Drives(t, {{"ZKCODEPAGE", "865"}}),
                             t.Path("D"), keys);
    EXPECT_NE(r.screen.Row(24).find("Ø"), std::string::npos) << r.screen.Text();
    EXPECT_NE(r.screen.header.find("beeps 0"), std::string::npos) << "it matched";
  }
}

TEST(ScreenDumpFormat, ByteLayout) {
  Desk d;
  d.Run("dump " + d.t.Path("raw.txt") + "\n");
  std::string raw = d.t.Read("raw.txt");
  ASSERT_FALSE(raw.empty());
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t nl = raw.find('\n', pos);
    ASSERT_NE(nl, std::string::npos) << "every line ends with a line feed";
    lines.push_back(raw.substr(pos, nl - pos));
    pos = nl + 1;
  }
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(R"(# screen 80x25 cursor \d+,\d+ shape \d+ beeps 0)")))
      << lines[0];
  for (int i = 1; i <= 25; ++i) {
    EXPECT_EQ(CodePoints(lines[i]), 80) << "row " << i << ": " << lines[i];
    EXPECT_EQ(lines[i].find('\r'), std::string::npos);
  }
  EXPECT_EQ(lines[26], "# attributes");
  for (int i = 27; i < 52; ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("[0-9A-F]{160}"))) << lines[i];
  }
  EXPECT_NE(lines[2].find("═C:\\DATA\\═"), std::string::npos) << lines[2];
}

TEST(ScreenDumpFormat, ManyLinesGivesATallerScreen) {
  Desk d;
  // Common settings: UK, sound, many lines, mouse, no swap, Ctrl+Ins, insert off, tab 8.
  d.t.Write("WORK/ZK_30.CNF", std::string("\x02UK\x01\x01\x01\x00\x01\x00\x00\x08\x00", 12));
  RunResult r = d.Run("wait 10\n");
  EXPECT_EQ(r.exitCode, 124);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.screen.header, m, std::regex("80x(\\d+)"))) << r.screen.header;
  int rows = std::stoi(m[1]);
  EXPECT_TRUE(rows == 43 || rows == 50) << rows;
  EXPECT_EQ(static_cast<int>(r.screen.rows.size()), rows);
  EXPECT_EQ(static_cast<int>(r.screen.attrs.size()), rows);
  EXPECT_TRUE(r.screen.Row(rows).find("F10") != std::string::npos) << "key bar on the last row";
}

TEST(VirtualTime, ClockStartsAtZkclockAndWaitsAdvanceIt) {
  struct Case {
    const char* clock;  // empty: the default start
    const char* keys;
    const char* shown;  // date and time at the right of row 1
  };
  const Case cases[] = {
      {"", "wait 10\n", "01/01/00 12:00"},
      {"2024-02-29T23:59:30", "wait 10\n", "29/02/24 23:59"},
      {"2024-02-29T23:59:30", "wait 31000\n", "01/03/24 00:00"},
      {"1999-12-31T23:58:00", "wait 60000\nwait 60000\n", "01/01/00 00:00"},
  };
  Desk d;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + " / " + c.keys);
    std::map<std::string, std::string> env;
    if (*c.clock) env["ZKCLOCK"] = c.clock;
    RunResult r = d.Run(c.keys, env);
    EXPECT_NE(r.screen.Row(1).find(c.shown), std::string::npos) << r.screen.Row(1);
  }
}

TEST(VirtualTime, ScreenSaverAfterFiveIdleMinutesAndAKeyBringsTheScreenBack) {
  Desk d;
  std::string before = d.t.Path("b.txt"), saver = d.t.Path("s.txt");
  RunResult r = d.Run("wait 200000\ndump " + before + "\nwait 200000\ndump " + saver + "\nEnter\n");
  EXPECT_EQ(r.exitCode, 124);
  auto b = zk::test::ParseDump(d.t.Read("b.txt"));
  auto s = zk::test::ParseDump(d.t.Read("s.txt"));
  EXPECT_TRUE(b.Contains("C:\\DATA\\")) << "no saver before five minutes\n" << b.Text();
  EXPECT_FALSE(s.Contains("C:\\DATA\\")) << s.Text();
  EXPECT_FALSE(s.Contains("ALPHA"));
  EXPECT_TRUE(r.screen.Contains("C:\\DATA\\")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("ALPHA    TXT"));
}

TEST(Beeps, CountedInTheHeader) {
  Desk d;
  // Each character that matches nothing in quick search beeps once.
  RunResult r = d.Run("text q\ntext z\n");
  EXPECT_NE(r.screen.header.find("beeps 2"), std::string::npos) << r.screen.header;
  RunResult quiet = d.Run("text a\n");
  EXPECT_NE(quiet.screen.header.find("beeps 0"), std::string::npos) << quiet.screen.header;
  // With sound off in the common settings the speaker stays silent.
  d.t.Write("WORK/ZK_30.CNF", std::string("\x02UK\x00\x00\x01\x00\x01\x00\x00\x08\x00", 12));
  RunResult off = d.Run("text q\ntext z\n");
  EXPECT_NE(off.screen.header.find("beeps 0"), std::string::npos) << off.screen.header;
}

// The character table shows the code page's glyph of every code; 0x9B and 0x9D differ
// between the two pages.
TEST(CodePage, GlyphsOfTheHighCodesFollowZkcodepage) {
  struct Case {
    const char* page;  // empty: unset, the locale decides
    const char* lang;
    const char* at9B;
    const char* at9D;
  };
  const Case cases[] = {{"437", "nb_NO.UTF-8", "¢", "¥"},
                        {"865", "C.UTF-8", "ø", "Ø"},
                        {"", "C.UTF-8", "¢", "¥"},
                        {"", "nb_NO.UTF-8", "ø", "Ø"},
                        {"", "da_DK.UTF-8", "ø", "Ø"}};
  Desk d;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.lang);
    // The selection filter's mask field opens the character table with Ctrl+F1.
    RunResult r = d.Run("Alt+F3\nCtrl+F1\n", {{"ZKCODEPAGE", c.page},
                                              {"LANG", c.lang},
                                              {"LC_ALL", ""},
                                              {"LC_CTYPE", ""},
                                              {"LC_MESSAGES", ""},
                                              {"LANGUAGE", ""}});
    std::string row;
    for (const auto& line : r.screen.rows) {
      if (line.find("ÇüéâäàåçêëèïîìÄÅ") != std::string::npos) row = line;
    }
    ASSERT_FALSE(row.empty()) << r.screen.Text();
    std::string from = row.substr(row.find("Ç"));
    // Walk 27 and 29 code points on from code 128.
    auto nth = [&](int n) {
      size_t i = 0;
      for (int k = 0; k < n; ++k) {
        ++i;
        while (i < from.size() && (static_cast<unsigned char>(from[i]) & 0xC0) == 0x80) ++i;
      }
      size_t j = i + 1;
      while (j < from.size() && (static_cast<unsigned char>(from[j]) & 0xC0) == 0x80) ++j;
      return from.substr(i, j - i);
    };
    for (const auto& line : r.screen.rows) {
      EXPECT_EQ(CodePoints(line), 80) << line;
      for (unsigned char ch : line) EXPECT_GE(ch, 0x20) << "control byte in " << line;
    }
    EXPECT_EQ(nth(0x9B - 128), c.at9B);
    EXPECT_EQ(nth(0x9D - 128), c.at9D);
  }
}

// The about box tells the DOS version and the free part of the memory budget.
TEST(SystemQueries, AboutBoxShowsDosVersionAndMemoryBudget) {
  Desk d;
  const std::string about = "F10\nLeft\nDown\ntext a\n";
  RunResult plain = d.Run(about);
  EXPECT_TRUE(plain.screen.Contains("DOS 5.0 ")) << plain.screen.Text();
  RunResult old = d.Run(about, {{"ZKDOSVER", "3.20"}, {"ZKMEM", "500000"}});
  std::smatch m;
  std::string text = old.screen.Text();
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(DOS 3\.20  (\d+) bytes free)"))) << text;
  long freeBytes = std::stol(m[1]);
  EXPECT_GT(freeBytes, 0);
  EXPECT_LE(freeBytes, 500000 - 6000);
}

TEST(SystemQueries, OldDosAndTinyMemoryEndCleanly) {
  Desk d;
  RunResult old = d.Run("Alt+X\n", {{"ZKDOSVER", "2.10"}});
  EXPECT_EQ(old.exitCode, 0);
  EXPECT_NE(old.output.find("Requires DOS 3\r\n"), std::string::npos) << Visible(old.output);
  EXPECT_FALSE(old.screen.Contains("C:\\DATA\\")) << "no main screen below DOS 3";

  RunResult ok = d.Run("Alt+X\n", {{"ZKDOSVER", "3.00"}});
  EXPECT_EQ(ok.output.find("Requires"), std::string::npos);

  // Too little for the message files: the console report; enough for those but not for a
  // window: the out-of-memory box. Never a crash.
  RunResult none = d.Run("Alt+X\n", {{"ZKMEM", "3000"}});
  EXPECT_EQ(none.exitCode, 0) << none.output;
  EXPECT_NE(none.output.find("Out of memory"), std::string::npos) << Visible(none.output);
  RunResult little = d.Run("wait 10\n", {{"ZKMEM", "9000"}});
  EXPECT_EQ(little.exitCode, 124) << little.output;
  EXPECT_TRUE(little.screen.Contains("Not enough memory")) << little.screen.Text();
}

}  // namespace
}  // namespace zk::test
