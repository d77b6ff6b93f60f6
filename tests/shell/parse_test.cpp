// Command-line text: % expansion, pipes and redirection, command words, IF, labels.
#include <gtest/gtest.h>

#include <map>

#include "shell/parse.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Tables of short lines go through the interpreter's text functions, and the pieces that come back
// are compared: % expansion, stages and redirections, command word and tail, arguments, IF clauses
// and label keys. These functions work on text alone, so no drive tree or child process is needed.
// The lookup below serves as the environment for the expansion tests; it ignores case and gives an
// empty string for an unknown name, which is why %UNSET% vanishes from a line.
std::string Env(const std::string& name) {
  static const std::map<std::string, std::string> kEnv = {{"PATH", "C:\\DOS"},
                                                          {"WORK", "C:\\ZKU\\WORK"}};
  std::string up;
  for (char c : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = kEnv.find(up);
  return it == kEnv.end() ? std::string() : it->second;
}

TEST(Expand, ParametersEnvironmentAndPercents) {
  const std::vector<std::string> args = {"ZKF", "2", "B"};
  // The shift is added to the parameter number: with shift 1, %0 gives "2" and %1 gives "B", and
  // with shift 5 %0 lies past the end and gives nothing. Blanks around an empty parameter stay, so
  // the second row ends in two. A doubled % becomes one and is not looked at again, so %%1 yields
  // the text %1 and not "2".
  struct Row {
    const char* in;
    size_t shift;
    const char* out;
  } rows[] = {
      {"C:\\ZKU\\ZKFRUN C:\\ZKU\\WORK\\ %1", 0, "C:\\ZKU\\ZKFRUN C:\\ZKU\\WORK\\ 2"},
      {"%0 %1 %2 %3 %9", 0, "ZKF 2 B  "},
      {"%0 %1", 1, "2 B"},
      {"%0", 5, ""},
      {"CD %work%", 0, "CD C:\\ZKU\\WORK"},
      {"%PATH%;C:\\UTIL", 0, "C:\\DOS;C:\\UTIL"},
      {"%UNSET%x", 0, "x"},
      {"100%% done", 0, "100% done"},
      {"50% done", 0, "50 done"},  // a lone % goes, the text stays
      {"ends with %", 0, "ends with "},
      {"a % b % c", 0, "a  c"},  // " b " is taken as a name, as DOS does
      {"%%1", 0, "%1"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ExpandBatchLine(r.in, args, r.shift, Env), r.out) << r.in;
  }
}

TEST(Pipeline, RedirectionsAreTakenOut) {
  bool ok = false;
  auto st = ParsePipeline("C:\\ZKU\\ZKMLOG I >> C:\\ZKU\\WP51.TML", ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(st.size(), 1u);
  // The blank before the operator stays with the command, while the one between operator and file
  // name is dropped.
  EXPECT_EQ(st[0].command, "C:\\ZKU\\ZKMLOG I ");
  EXPECT_EQ(st[0].redir.output, "C:\\ZKU\\WP51.TML");
  EXPECT_TRUE(st[0].redir.append);

  st = ParsePipeline("PAUSE > NUL", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(st[0].redir.output, "NUL");
  EXPECT_FALSE(st[0].redir.append);

  st = ParsePipeline("SORT<IN.TXT>OUT.TXT", ok);
  EXPECT_EQ(st[0].command, "SORT");
  EXPECT_EQ(st[0].redir.input, "IN.TXT");
  EXPECT_EQ(st[0].redir.output, "OUT.TXT");
}

TEST(Pipeline, StagesQuotesAndErrors) {
  bool ok = false;
  auto st = ParsePipeline("DIR C:\\ | SORT | MORE", ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[0].command, "DIR C:\\ ");
  // Blanks around the bar stay in the stages; SplitCommand skips leading ones later, as its "  @x"
  // row shows.
  EXPECT_EQ(st[2].command, " MORE");

  st = ParsePipeline("ECHO \"a > b | c\" > F", ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(st.size(), 1u);
  // Quotes shield > and | from being taken as operators, and they remain in the command text.
  EXPECT_EQ(st[0].command, "ECHO \"a > b | c\" ");
  EXPECT_EQ(st[0].redir.output, "F");

  st = ParsePipeline("ECHO \"unbalanced > x", ok);  // the quote runs to the end
  EXPECT_TRUE(ok);
  EXPECT_TRUE(st[0].redir.output.empty());

  // Each line lacks one half: a file name after the operator, or a command on one side of the bar.
  for (const char* bad : {"ECHO >", "ECHO a |", "| MORE", "TYPE <  "}) {
    ParsePipeline(bad, ok);
    EXPECT_FALSE(ok) << bad;
  }
}

TEST(SplitCommand, InternalNamesAndProgramWords) {
  // An internal name may be followed directly by a dot, backslash or slash, so "cd.." is CD with
  // the tail "..", but ECHOX is not ECHO. Internal names come back in upper case; program words
  // keep their case, which matters for host programs such as unzip. In a program word the
  // backslash belongs to the path, while a slash starts the tail.
  struct Row {
    const char* in;
    const char* word;
    const char* tail;
    bool internal;
  } rows[] = {
      {"ECHO OFF", "ECHO", " OFF", true},
      {"echo.", "ECHO", ".", true},
      {"CD\\UTIL", "CD", "\\UTIL", true},
      {"cd..", "CD", "..", true},
      {"DIR/W", "DIR", "/W", true},
      {"  @x", "@x", "", false},
      {"C:\\ZKU\\ZKMLOG I", "C:\\ZKU\\ZKMLOG", " I", false},
      {"ZKF 2", "ZKF", " 2", false},
      {"ECHOX hi", "ECHOX", " hi", false},
      {"SETUP/Q", "SETUP", "/Q", false},
      {"unzip -l C:\\A.ZIP", "unzip", " -l C:\\A.ZIP", false},
  };
  for (const Row& r : rows) {
    CommandSplit s = SplitCommand(r.in);
    EXPECT_EQ(s.word, r.word) << r.in;
    EXPECT_EQ(s.tail, r.tail) << r.in;
    EXPECT_EQ(s.internal, r.internal) << r.in;
  }
}

TEST(SplitArgs, BlanksQuotesAndSeparators) {
  EXPECT_EQ(SplitArgs("  a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitArgs("\"a b\" c"), (std::vector<std::string>{"a b", "c"}));
  EXPECT_EQ(SplitArgs("\"open end"), (std::vector<std::string>{"open end"}));
  EXPECT_EQ(SplitArgs("x=1,y"), (std::vector<std::string>{"x=1,y"}));
  // SplitParams also breaks at commas and semicolons and in front of a slash, which stays with its
  // switch. SplitArgs leaves "x=1,y" whole.
  EXPECT_EQ(SplitParams("A.TXT,B.TXT/V"), (std::vector<std::string>{"A.TXT", "B.TXT", "/V"}));
  EXPECT_EQ(SplitParams(" \"\" ; "), std::vector<std::string>{});
  // A quoted empty word counts as an argument here, whereas SplitParams drops it.
  EXPECT_EQ(SplitArgs("\"\" x"), (std::vector<std::string>{"", "x"}));
}

TEST(ParseIf, ConditionsAndCommand) {
  // For ERRORLEVEL the number is expected both as text in left and as a value in level; the other
  // kinds leave level at 0. Comparison keeps the quotes on both sides but not the blanks around
  // ==. A condition with no command after it is an error.
  struct Row {
    const char* in;
    bool ok;
    bool neg;
    IfKind kind;
    const char* left;
    const char* right;
    int level;
    const char* cmd;
  } rows[] = {
      {"EXIST C:\\ZKU\\WORK\\ZKFEND.BAT C:\\ZKU\\WORK\\ZKFEND.BAT", true, false, IfKind::Exist,
       "C:\\ZKU\\WORK\\ZKFEND.BAT", "", 0, "C:\\ZKU\\WORK\\ZKFEND.BAT"},
      {"not exist X.BAT ECHO no", true, true, IfKind::Exist, "X.BAT", "", 0, "ECHO no"},
      {"ERRORLEVEL 2 GOTO two", true, false, IfKind::ErrorLevel, "2", "", 2, "GOTO two"},
      {"NOT ERRORLEVEL 1 ECHO ok", true, true, IfKind::ErrorLevel, "1", "", 1, "ECHO ok"},
      {"%1==X ECHO x", true, false, IfKind::Equal, "%1", "X", 0, "ECHO x"},
      {"\"A\" == \"A\" ECHO y", true, false, IfKind::Equal, "\"A\"", "\"A\"", 0, "ECHO y"},
      {"==X ECHO x", false, false, IfKind::Equal, "", "", 0, ""},
      {"A== ECHO", false, false, IfKind::Equal, "", "", 0, ""},
      {"ERRORLEVEL X ECHO x", false, false, IfKind::ErrorLevel, "", "", 0, ""},
      {"EXIST X.BAT", false, false, IfKind::Exist, "", "", 0, ""},
      {"", false, false, IfKind::Equal, "", "", 0, ""},
  };
  for (const Row& r : rows) {
    IfClause c;
    bool ok = ParseIf(r.in, c);
    ASSERT_EQ(ok, r.ok) << r.in;
    // For a rejected line only the return value is promised, so the remaining columns of those
    // rows are not compared.
    if (!ok) continue;
    EXPECT_EQ(c.negate, r.neg) << r.in;
    EXPECT_EQ(c.kind, r.kind) << r.in;
    EXPECT_EQ(c.left, r.left) << r.in;
    EXPECT_EQ(c.right, r.right) << r.in;
    EXPECT_EQ(c.level, r.level) << r.in;
    EXPECT_EQ(c.command, r.cmd) << r.in;
  }
}

TEST(LabelKey, CaseAndEightCharacters) {
  EXPECT_EQ(LabelKey(":end"), "END");
  EXPECT_EQ(LabelKey("  :LongLabel12 rest"), "LONGLABE");
  // Only eight characters count, so both names shrink to LONGLABE and a GOTO to either would mean
  // the same label.
  EXPECT_EQ(LabelKey("longlabel99"), LabelKey(":LONGLABEL"));
  EXPECT_EQ(LabelKey(""), "");
}

}  // namespace
}  // namespace zk::test
