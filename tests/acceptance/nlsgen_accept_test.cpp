// ZKNLSGEN as its maintainers run it: console lines byte for byte and the message files.
#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Runs the message compiler on small sources in a temporary directory and compares its console
// lines and output files with exact bytes. A source is made of sections: a header with a colon
// names the output file, the next line gives the hot key marker in column 5, and each message
// follows after four columns. The output starts with a table of two-byte offsets, one for each
// message, followed by records of hot key position, length and text. Exit code 0 is expected here
// for every run, even one that reports an error, so failures have to be read from the returned
// console text.
std::string Nlsgen(const TempTree& t, const std::vector<std::string>& args = {}) {
  RunResult r = RunConsole("ZKNLSGEN.EXE", args, {}, t.Root());
  EXPECT_EQ(r.exitCode, 0);
  return r.output;
}

TEST(NlsgenConsole, TwoSectionsGiveTheirFilesAndLines) {
  TempTree t;
  // Lower-case header with an extension, a hot key, an empty message, a second marker kept
  // as text, a code-page byte, and a second section with its own marker.
  t.Write("T.TXT",
          ":zkt.abc\r\n    ^ marker line\r\n001 Fi^le\r\n002 \r\n003 A^B^C\x9B\r\n"
          ":ZKTNO\r\n    ~\r\n001 J~a\r\n");
  // The second section reports Longest 5 although "Ja" has two characters: the value carries over
  // from the section before, while Lines starts again.
  EXPECT_EQ(Visible(Nlsgen(t, {"t.txt"})),
            Visible("Generating ZKT.NLS ...   Lines=   3   Longest=   5\r\n"
                    "Generating ZKTNO.NLS ...   Lines=   1   Longest=   5\r\n"));
  // Three messages need a table of 6 bytes, so the records start at 6, 12 and 14. "Fi^le" becomes
  // position 3, length 4 and "File"; an empty message is two zero bytes. The literals are split
  // because a hex escape would otherwise swallow the F of "File" or the A of "AB" as further
  // digits, and the length is given because of the zero bytes.
  EXPECT_EQ(Visible(t.Read("ZKT.NLS")), Visible(std::string("\x06\x00\x0C\x00\x0E\x00"
                                                            "\x03\x04"
                                                            "File"
                                                            "\x00\x00"
                                                            "\x02\x05"
                                                            "AB^C\x9B",
                                                            21)));
  EXPECT_EQ(Visible(t.Read("ZKTNO.NLS")), Visible(std::string("\x02\x00\x02\x02"
                                                              "Ja",
                                                              6)));
}

TEST(NlsgenConsole, SourceNameAndSectionEdges) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string source;  // written as ZK.TXT unless empty
    std::string console;
    std::vector<std::string> files;  // files expected beside ZK.TXT
  };
  // An empty source means that ZK.TXT is not written at all. In the last case the second line,
  // "ab", is too short to hold a marker, so ^ applies and "x^y" is counted as two characters.
  const std::vector<Case> cases = {
      {"no source", {}, "", "Unable to open ZK.TXT\r\n", {}},
      {"named source is upper-cased", {"nofile.txt"}, "", "Unable to open NOFILE.TXT\r\n", {}},
      {"two parameters fall back to ZK.TXT",
       {"a", "b"},
       ":A\r\n    ^\r\n001 x\r\n",
       "Generating A.NLS ...   Lines=   1   Longest=   1\r\n",
       {"A.NLS"}},
      {"only a header", {}, ":ONLY\r\n", "", {}},
      {"header at the very end is ignored",
       {},
       ":A\r\n    ^\r\n001 xy\r\n:B\r\n",
       "Generating A.NLS ...   Lines=   1   Longest=   2\r\n",
       {"A.NLS"}},
      {"name taken from 8 columns",
       {},
       ":ABCDEFGHIJ\r\n    ^\r\n001 x\r\n",
       "Generating ABCDEFGH.NLS ...   Lines=   1   Longest=   1\r\n",
       {"ABCDEFGH.NLS"}},
      {"short marker line means ^, last line without line end",
       {},
       ":A\r\nab\r\n001 x^y",
       "Generating A.NLS ...   Lines=   1   Longest=   2\r\n",
       {"A.NLS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so the listing below holds what this run made and nothing
    // older.
    TempTree t;
    if (!c.source.empty()) t.Write("ZK.TXT", c.source);
    EXPECT_EQ(Visible(Nlsgen(t, c.args)), Visible(c.console));
    std::vector<std::string> got;
    for (const auto& e : std::filesystem::directory_iterator(t.Root())) {
      if (e.path().filename() != "ZK.TXT") got.push_back(e.path().filename());
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.files);
  }
}

TEST(NlsgenConsole, LongTextIsWarnedAndCut) {
  TempTree t;
  std::string text(85, 'x');
  text[0] = 'L';
  t.Write("ZK.TXT", ":A\r\n    ^\r\n001 short\r\n002 ^" + text + "\r\n");
  // Longest gives the full 85 characters, without the marker, though only 79 are stored.
  EXPECT_EQ(Visible(Nlsgen(t)), Visible("Generating A.NLS ...Warning : line   3 too long -> " +
                                        text + "\r\n   Lines=   2   Longest=  85\r\n"));
  std::string file = t.Read("A.NLS");
  // Table of 4 bytes, then 2 + 5 for "short" and 2 + 79 for the cut text. The second record
  // therefore starts at 4 + 7 = 11, with its length at 12 and its text at 13.
  ASSERT_EQ(file.size(), 4u + 2 + 5 + 2 + 79);
  EXPECT_EQ(file[4 + 7], 1);   // hot key on the first character
  EXPECT_EQ(file[4 + 8], 79);  // stored length cut to 79
  EXPECT_EQ(file.substr(4 + 9), text.substr(0, 79));
}

TEST(NlsgenConsole, UncreatableOutputIsReportedAndLaterSectionsStillRun) {
  TempTree t;
  t.Mkdir("BAD.NLS");  // a directory in the way of the output file
  t.Write("ZK.TXT", ":BAD\r\n    ^\r\n001 x\r\n:GOOD\r\n    ^\r\n001 y\r\n");
  std::string out = Nlsgen(t);
  EXPECT_EQ(out.rfind("Generating BAD.NLS ...1BAD.NLS\r\n", 0), 0u) << Visible(out);
  EXPECT_TRUE(std::filesystem::is_directory(t.Path("BAD.NLS")));
  EXPECT_NE(out.find("Generating GOOD.NLS ...   Lines=   1   Longest=   1\r\n"), std::string::npos)
      << Visible(out);
  EXPECT_EQ(t.Read("GOOD.NLS"), std::string("\x02\x00\x00\x01y", 5));
}

// 200 messages and 4001 bytes of records still fit; one more of either rejects the section,
// with a line and no file, and the next section goes on.
TEST(NlsgenConsole, SectionLimits) {
  // Four blanks stand where the message number would be.
  auto lines = [](int n, const std::string& text) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "    " + text + "\r\n";
    return s;
  };
  const std::string y77(77, 'y');
  TempTree t;
  // A record takes two bytes more than its text. FULL has 50 * 79 + 51 = 4001 bytes of records and
  // OVER one more, while both stay far below 200 messages, so each limit is tested apart from the
  // other.
  t.Write("ZK.TXT", ":MAX\r\n    ^\r\n" + lines(200, "m") +       //
                        ":MANY\r\n    ^\r\n" + lines(201, "m") +  //
                        ":FULL\r\n    ^\r\n" + lines(50, y77) + lines(1, std::string(49, 'z')) +
                        ":OVER\r\n    ^\r\n" + lines(50, y77) + lines(1, std::string(50, 'z')) +
                        ":LAST\r\n    ^\r\n001 ok\r\n");
  std::string out = Nlsgen(t);
  EXPECT_NE(out.find("Generating MAX.NLS ...   Lines= 200   Longest=   1\r\n"), std::string::npos)
      << Visible(out);
  // The offset table is not part of the 4001: here it adds 2 * 200 = 400 bytes, and for FULL 2 *
  // 51 = 102.
  EXPECT_EQ(t.Read("MAX.NLS").size(), 400u + 200 * 3);
  EXPECT_NE(out.find("Generating FULL.NLS ...   Lines=  51"), std::string::npos) << Visible(out);
  EXPECT_EQ(t.Read("FULL.NLS").size(), 102u + 4001);
  for (const char* name : {"MANY", "OVER"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(t.Exists(std::string(name) + ".NLS"));
    size_t at = out.find(std::string("Generating ") + name + ".NLS ...");
    ASSERT_NE(at, std::string::npos) << Visible(out);
    // Cut out up to the line end, so that the counts of the next section are not taken for those
    // of the rejected one.
    std::string line = out.substr(at, out.find("\r\n", at) - at);
    EXPECT_EQ(line.find("Lines="), std::string::npos) << line;
  }
  EXPECT_EQ(t.Read("LAST.NLS"), std::string("\x02\x00\x00\x02ok", 6));
}

// The staged message files are exactly what the built compiler makes of texts/ZK.TXT, one
// file per section of the source.
TEST(NlsgenDist, StagedMessageFilesMatchAFreshRun) {
  TempTree t;
  std::filesystem::copy_file(std::string(ZK_SOURCE_DIR) + "/texts/ZK.TXT", t.Path("ZK.TXT"));
  std::string out = Nlsgen(t);
  EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  int sections = 0;
  std::ifstream src(t.Path("ZK.TXT"), std::ios::binary);
  std::string line;
  while (std::getline(src, line)) {
    if (line.empty() || line[0] != ':') continue;
    // The same eight columns the compiler uses. The name is neither put in upper case nor freed of
    // an extension here, so the headers in texts/ZK.TXT must already be written like the file
    // names.
    std::string name = line.substr(1, 8);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    std::string file = name + ".NLS";
    SCOPED_TRACE(file);
    ++sections;
    ASSERT_TRUE(t.Exists(file));
    std::string staged;
    {
      // Opened in binary so that the comparison covers the exact bytes.
      std::ifstream in(Dist(file), std::ios::binary);
      ASSERT_TRUE(in.good()) << "not staged";
      std::stringstream s;
      s << in.rdbuf();
      staged = s.str();
    }
    EXPECT_EQ(staged, t.Read(file));
    EXPECT_NE(out.find("Generating " + file + " ..."), std::string::npos);
  }
  // Without this a source in which no header is found would pass with nothing compared.
  EXPECT_GE(sections, 4);
}

}  // namespace
}  // namespace zk::test
