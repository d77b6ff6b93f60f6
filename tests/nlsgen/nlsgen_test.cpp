// ZKNLSGEN run as its maintainers run it: source in a directory, files and console compared.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <utility>

#include "support/child.h"
#include "nlsgen/nlsgen.h"

namespace {

using zk::test::ReadBytes;
using zk::test::TempDir;
using zk::test::WriteBytes;

// Compiles small message sources with the built ZKNLSGEN and compares its console text and the
// .NLS files byte for byte. A test writes ZK.TXT into a temp directory, runs Compile on it, and
// builds the expected bytes with NlsFile and the expected summary with Done. A source section is a
// header line starting with a colon, a line whose column 5 gives the hot-key marker, then messages
// whose text starts at column 5. File naming is also checked directly through NlsFileName.
const std::string kExe = std::string(ZK_DIST_DIR) + "/ZKNLSGEN.EXE";

// The directory serves as both drive C: and the working directory, so sources are found and
// outputs land there. Without args the compiler falls back to ZK.TXT.
zk::test::ChildResult Compile(const TempDir& dir, const std::vector<std::string>& args = {}) {
  return zk::test::RunChild(kExe, args, {"ZKDRIVES=C=" + dir.str(), "ZKCONSOLE=headless"},
                            dir.str());
}

// The expected file: offset table, then hot-key byte, length byte and text per message.
std::string NlsFile(const std::vector<std::pair<int, std::string>>& msgs) {
  std::string table, records;
  // Offsets count from the start of the file, so the first record begins right after the table of
  // two bytes per message. For "No" and "Yes ~ok" the table holds 4 and 8: 4 table bytes, then a
  // first record of 2 + 2 bytes. The low byte goes first.
  size_t at = 2 * msgs.size();
  for (const auto& [hot, text] : msgs) {
    table += static_cast<char>(at & 0xFF);
    table += static_cast<char>(at >> 8);
    records += static_cast<char>(hot);
    records += static_cast<char>(text.size());
    records += text;
    at += 2 + text.size();
  }
  return table + records;
}

// Builds the summary that ends a section's console output. Lines is the section's message count;
// longest is a running maximum over the whole run, so a later section may have to expect an
// earlier section's value.
std::string Done(int lines, int longest) {
  char buf[64];
  snprintf(buf, sizeof buf, "   Lines=%4d   Longest=%4d\r\n", lines, longest);
  return buf;
}

// Lines "  3 " and " 4 " have nothing from column 5 on, yet both still count as messages and keep
// their place in the offset table. The second section's longest text has 4 characters, but 7 is
// carried over from "Yes ~ok".
TEST(NlsGen, WritesEachSectionWithMarkersAndLayout) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT",
             ":ZK_UK\r\n"
             "    ~   marker in column 5\r\n"
             "  1 ~No\r\n"
             "  2 Ye~s ~ok\r\n"
             "  3 \r\n"
             " 4 \r\n"
             "  5 F^ile\r\n"
             ":zkfuk.txt\r\n"
             "   \r\n"
             "  1 A^B^C\r\n"
             "  2 end~\r\n"
             "  3 x^\r\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "Generating ZK_UK.NLS ..." + Done(5, 7) + "Generating ZKFUK.NLS ..." + Done(3, 7));
  EXPECT_EQ(ReadBytes(dir / "ZK_UK.NLS"),
            NlsFile({{1, "No"}, {3, "Yes ~ok"}, {0, ""}, {0, ""}, {0, "F^ile"}}));
  // A short marker line gives '^'; only the first marker counts; texts keep their case;
  // a marker at the very end points past the text.
  EXPECT_EQ(ReadBytes(dir / "ZKFUK.NLS"), NlsFile({{2, "AB^C"}, {0, "end~"}, {2, "x"}}));
}

// In "Fi^le" two characters precede the marker, so the hot key is position 3, the "l" of "File".
// Positions start at 1, which leaves 0 to mean no hot key. The source also shows that bare LF line
// ends are accepted.
TEST(NlsGen, HotKeyCountsPositionsAfterTheMarkerIsRemoved) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT", ":X\n    ^\n    Fi^le\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating X.NLS ..." + Done(1, 4));
  EXPECT_EQ(ReadBytes(dir / "X.NLS"), NlsFile({{3, "File"}}));
}

TEST(NlsGen, SourcesThatProduceNothing) {
  struct Case {
    const char* name;
    std::string source;
  } cases[] = {
      {"only a header", ":ZK_UK\r\n"},
      {"header without line end", ":ZK_UK"},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "ZK.TXT", c.source);
    auto r = Compile(dir);
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir / "ZK_UK.NLS")) << c.name;
  }
}

// Section B's own text has 3 characters, but its summary repeats the 10 from section A. Header C
// has no line after it, so it gets neither a console line nor a file.
TEST(NlsGen, HeaderAtTheEndIsIgnoredAndLongestCarriesOver) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT", ":A\r\n    ^\r\n  1 0123456789\r\n:B\r\n    ^\r\n  1 abc\r\n:C\r\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating A.NLS ..." + Done(1, 10) + "Generating B.NLS ..." + Done(1, 10));
  EXPECT_EQ(ReadBytes(dir / "B.NLS"), NlsFile({{0, "abc"}}));
  EXPECT_FALSE(std::filesystem::exists(dir / "C.NLS"));
}

// Unlike a header at the very end, a header followed by its marker line is enough to create the
// file, here with zero bytes because there are no table entries.
TEST(NlsGen, SectionWithoutMessageLinesGivesAnEmptyFile) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT", ":A\r\n    ^\r\n    a\r\n:E\r\n    ^\r\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating A.NLS ..." + Done(1, 1) + "Generating E.NLS ..." + Done(0, 1));
  EXPECT_TRUE(std::filesystem::exists(dir / "E.NLS"));
  EXPECT_EQ(ReadBytes(dir / "E.NLS"), "");
}

// The stored text stops at 79 characters, while the warning and the longest count use all 85. The
// hot key stays 41, since the marker followed 40 characters. The warning's line number counts the
// header as 0, so the fourth source line is reported as 3.
TEST(NlsGen, TooLongTextIsWarnedAndCut) {
  TempDir dir;
  std::string longText(85, 'x');
  longText[0] = 'A';
  WriteBytes(dir / "ZK.TXT", ":A\r\n    ^\r\n  1 short\r\n  2 " + longText.substr(0, 40) + "^" +
                                 longText.substr(40) + "\r\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating A.NLS ...Warning : line   3 too long -> " + longText + "\r\n" +
                       Done(2, 85));
  EXPECT_EQ(ReadBytes(dir / "A.NLS"), NlsFile({{0, "short"}, {41, longText.substr(0, 79)}}));
}

TEST(NlsGen, MissingSourceIsNamedInUpperCase) {
  TempDir dir;
  EXPECT_EQ(Compile(dir, {"missing.txt"}).out, "Unable to open MISSING.TXT\r\n");
  EXPECT_EQ(Compile(dir).out, "Unable to open ZK.TXT\r\n");
  // More than one parameter: the default source.
  EXPECT_EQ(Compile(dir, {"a.txt", "b.txt"}).out, "Unable to open ZK.TXT\r\n");
}

TEST(NlsGen, SourceNamedOnTheCommandLine) {
  TempDir dir;
  WriteBytes(dir / "TEXTS.SRC", ":T\n    ^\n    one\n");
  EXPECT_EQ(Compile(dir, {"texts.src"}).out, "Generating T.NLS ..." + Done(1, 3));
  EXPECT_EQ(ReadBytes(dir / "T.NLS"), NlsFile({{0, "one"}}));
}

// NODIR does not exist, so the file cannot be created. The summary for that section is still
// printed, and section Y is compiled as usual.
TEST(NlsGen, UncreatableOutputIsReportedAndTheRunGoesOn) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT", ":NODIR\\X\n    ^\n    one\n:Y\n    ^\n    two\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating NODIR\\X.NLS ...1NODIR\\X.NLS\r\n" + Done(1, 3) +
                       "Generating Y.NLS ..." + Done(1, 3));
  EXPECT_TRUE(std::filesystem::exists(dir / "Y.NLS"));
}

// Under a file-size limit (a full disk) the message file that was there stays whole.
TEST(NlsGen, AFullDiskKeepsTheOldMessageFile) {
  TempDir dir;
  std::string src = ":BIG\r\n    ^\r\n";
  for (int i = 0; i < 40; ++i)
    src += "    " + std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
  WriteBytes(dir / "ZK.TXT", src);
  WriteBytes(dir / "BIG.NLS", "the old file");
  // The limit is set in a forked child because the hard limit could not be raised again, and this
  // process must later write the full file.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);  // inherited by the compiler: its write fails instead
    struct rlimit lim {
      1000, 1000
    };
    // The complete file needs 40 x 2 table bytes plus 40 x 72 record bytes, 2960 in all, so a
    // limit of 1000 makes the write fail partway.
    setrlimit(RLIMIT_FSIZE, &lim);
    auto r = Compile(dir);
    // _exit reports the result through the exit status without running the exit handlers and
    // static destructors copied from the parent.
    _exit(r.out.find("...Error") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(dir / "BIG.NLS"), "the old file");
  auto again = Compile(dir);  // with room the file is written
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_GT(ReadBytes(dir / "BIG.NLS").size(), 2400u);
}

// Each case breaks one limit alone: 201 one-character messages take just 603 record bytes, and 60
// messages are far below the count limit but need 4860 bytes. Section SMALL shows that a rejected
// section does not stop the run.
TEST(NlsGen, SectionBeyondTheLimitsIsRejectedWhole) {
  struct Case {
    const char* name;
    int messages;
    size_t textLength;
  } cases[] = {
      {"201 messages", 201, 1}, {"records over 4001 bytes", 60, 79},  // 60 x 81 bytes
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string src = ":BIG\n    ^\n";
    for (int i = 0; i < c.messages; ++i) src += "    " + std::string(c.textLength, 'm') + "\n";
    src += ":SMALL\n    ^\n    ok\n";
    WriteBytes(dir / "ZK.TXT", src);
    auto r = Compile(dir);
    EXPECT_NE(r.out.find("Generating BIG.NLS ... Error: section too large"), std::string::npos)
        << c.name << "\n"
        << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "BIG.NLS")) << c.name;
    EXPECT_EQ(ReadBytes(dir / "SMALL.NLS"), NlsFile({{0, "ok"}})) << c.name;
  }
}

TEST(NlsGen, SectionAtTheLimitsIsWritten) {
  TempDir dir;
  // 200 messages of 18 characters: 200 x 20 = 4000 record bytes.
  std::string src = ":FULL\n    ^\n";
  std::vector<std::pair<int, std::string>> expected;
  for (int i = 0; i < 200; ++i) {
    // Starting at 1000 keeps the number at four digits, so every text is 8 + 4 + 6 = 18
    // characters. The last record starts at 400 + 199 x 20 = 4380, which also exercises the high
    // byte of the offsets.
    std::string t = "message " + std::to_string(1000 + i) + "......";
    src += "    " + t + "\n";
    expected.push_back({0, t});
  }
  WriteBytes(dir / "ZK.TXT", src);
  auto r = Compile(dir);
  EXPECT_EQ(r.out, "Generating FULL.NLS ..." + Done(200, 18));
  EXPECT_EQ(ReadBytes(dir / "FULL.NLS"), NlsFile(expected));
}

// The name is upper-cased and ends at a blank, at a dot or after eight characters, whichever comes
// first. In ".\zkf.x" the leading dot belongs to the path, and the later dot is kept as well.
TEST(NlsGen, FileNameFromColumnsTwoToNine) {
  struct Case {
    const char* header;
    const char* name;
  } cases[] = {
      {":ZK_UK", "ZK_UK.NLS"},
      {":zkfuk.txt", "ZKFUK.NLS"},
      {":ABCDEFGHIJ", "ABCDEFGH.NLS"},
      {":ZKF     comment", "ZKF.NLS"},
      {":A.B.C", "A.NLS"},
      {":X.", "X.NLS"},
      {":.\\zkf.x", ".\\ZKF.X.NLS"},  // a dot that starts a directory is no extension
      {":", ".NLS"},
  };
  for (const Case& c : cases) EXPECT_EQ(zk::nlsgen::NlsFileName(c.header), c.name) << c.header;
}

// A mark standing alone after the last line end must not add an empty third message. In the other
// case "two" before the mark is kept, and the ":B" behind it starts no section.
TEST(NlsGen, DosEndOfFileMarkEndsTheSource) {
  struct Case {
    const char* name;
    std::string source;
  } cases[] = {
      {"after the last line end", ":A\r\n    ^\r\n    one\r\n    two\r\n\x1a"},
      {"on the last line", ":A\r\n    ^\r\n    one\r\n    two\x1a:B\r\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir / "ZK.TXT", c.source);
    EXPECT_EQ(Compile(dir).out, "Generating A.NLS ..." + Done(2, 3)) << c.name;
    EXPECT_EQ(ReadBytes(dir / "A.NLS"), NlsFile({{0, "one"}, {0, "two"}})) << c.name;
  }
}

// The console keeps the blanks of columns 2 to 9 but still cuts at the dot, so ":AB   .X" is shown
// as "AB   .NLS" while the file on disk is AB.NLS.
TEST(NlsGen, TheConsoleShowsTheHeaderColumnsAsTheyStandAndTheFileKeepsItsDosName) {
  TempDir dir;
  WriteBytes(dir / "ZK.TXT", ":ZK_UK   \r\n    ~\r\n    ~No\r\n:AB   .X\r\n    ~\r\n    ~Yes\r\n");
  auto r = Compile(dir);
  EXPECT_EQ(r.out,
            "Generating ZK_UK   .NLS ..." + Done(1, 2) + "Generating AB   .NLS ..." + Done(1, 3));
  EXPECT_EQ(ReadBytes(dir / "ZK_UK.NLS"), NlsFile({{1, "No"}}));
  EXPECT_EQ(ReadBytes(dir / "AB.NLS"), NlsFile({{1, "Yes"}}));
}

}  // namespace
