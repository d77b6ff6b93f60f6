// The help viewer over the shipped help files: every topic the suite opens has its page.
#include "ui/help.h"

#include <fstream>
#include <set>

#include "support/child.h"
#include "support/run.h"
#include "tests/ui/help_harness.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Topics opened by the toolkit and by the file manager's menus, dialogs and windows.
const char* const kOpenedTopics[] = {"*HLP", "*KBD", "*DIS", "*COL", "*CP", "*ABO",
                                     "*A",   "*B",   "*C",   "*D",   "*E",  "*B5",
                                     "*C3",  "*CNF", "*OH",  "*1",   "*2",  "*3"};

// Splits at line feeds and drops one carriage return per line; binary mode leaves the other bytes
// as stored. A file that cannot be opened gives no lines, which SetUp catches.
std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text lines of a topic straight from a file, "%" lines left out; found false when absent.
std::vector<std::string> TopicText(const std::vector<std::string>& file, const std::string& key,
                                   bool& found, bool& continued) {
  std::vector<std::string> text;
  // Both flags are cleared before the search, so the early return reports a plain miss. A key must
  // equal the whole line: "*C" does not stop at "*CNF" or "*C3".
  found = continued = false;
  size_t i = 0;
  while (i < file.size() && file[i] != key) ++i;
  if (i >= file.size()) return text;
  found = true;
  // Steps over the key line and the title line, then runs to the next line starting with "*" or to
  // the end of the file. A blank line belongs to the text and does not end it.
  for (i += 2; i < file.size() && (file[i].empty() || file[i][0] != '*'); ++i) {
    if (file[i] == "%") {
      // Collecting goes on after the mark, so a page of "a", "%", "b" gives "a" and "b".
      continued = true;
    } else {
      // Cut to kListTextMax so that a long file line can compare equal to the text read back from
      // the list box.
      text.push_back(file[i].substr(0, kListTextMax));
    }
  }
  return text;
}

// Runs its tests once per language over copies of the shipped files. The expected pages come from
// the same copies through the small reader above, independent of the viewer's own parsing.
class HelpFilesTest : public test::HelpList, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    std::vector<std::pair<int, std::string>> common(60, {0, ""});
    common[23] = {1, "Index"};
    CommonMessages(common);
    language_ = GetParam();
    gCommon.language = language_;
    // The language takes the place of "%": for "NO" the viewer opens ZKFNO.HLP, the name written
    // below.
    gProgram.helpFile = "C:\\ZKF%.HLP";
    gProgram.commonHelpFile = "C:\\ZK_%.HLP";
    for (const std::string& name : {"ZKF" + language_ + ".HLP", "ZK_" + language_ + ".HLP"}) {
      WriteHost(name, zk::test::ReadBytes(std::string(ZK_SOURCE_DIR) + "/texts/" + name));
    }
    program_ = FileLines(Host("ZKF" + language_ + ".HLP").string());
    common_ = FileLines(Host("ZK_" + language_ + ".HLP").string());
    ASSERT_FALSE(program_.empty());
    ASSERT_FALSE(common_.empty());
    OpenList();
  }
  // The first data byte is the key's length and the characters follow, so the 5 bytes of a line
  // hold at most 4 of them: "*KBD" is stored as 4, '*', 'K', 'B', 'D'.
  std::string Key(const ListNode* n) const {
    return std::string(reinterpret_cast<const char*>(&n->data[1]), n->data[0]);
  }
  // Loads a topic page afresh and checks it against the files.
  void ExpectPage(const std::string& key) {
    // Names the language and key in each failure below. A fatal one leaves only this helper, so
    // the caller's loop goes on with the next topic.
    SCOPED_TRACE(language_ + " " + key);
    ListBoxClear(list);
    // With the list emptied and the state new, nothing of the previous page can influence which
    // topic is loaded.
    state = HelpState{};
    state.topicKey = key;
    HelpLoad(list, state);
    bool found = false, continued = false;
    std::vector<std::string> want = TopicText(program_, key, found, continued);
    ASSERT_TRUE(found) << "no key line in the program's help file";
    if (continued) {
      bool inCommon = false, again = false;
      // The common page replaces the program's text instead of being appended to it. Its own
      // continuation flag goes unused, because a "%" in the common file is not followed.
      want = TopicText(common_, key, inCommon, again);
      ASSERT_TRUE(inCommon) << "continued, but not in the common help file";
    }
    EXPECT_FALSE(list.title.empty());
    EXPECT_EQ(Texts(), want);
    // An unknown key gives a page of one blank line, so a single line does not count as a page
    // here.
    EXPECT_GT(want.size(), 1u) << "a page of text";
  }
  std::string language_;
  std::vector<std::string> program_, common_;
};

TEST_P(HelpFilesTest, EveryOpenedTopicFindsItsPage) {
  for (const char* key : kOpenedTopics) ExpectPage(key);
}

TEST_P(HelpFilesTest, IndexListsEveryTopicAndEachOpens) {
  std::vector<std::string> keys;
  std::set<std::string> unique;
  for (const std::string& line : program_) {
    if (!line.empty() && line[0] == '*') {
      keys.push_back(line);
      EXPECT_TRUE(unique.insert(line).second) << "topic twice: " << line;
      EXPECT_LE(line.size(), 4u) << "a longer key is cut in the index: " << line;
    }
  }
  state.topicKey.clear();
  state.indexNext = true;
  HelpLoad(list, state);
  std::vector<std::string> indexed;
  // The list is a ring closed by the sentinel, so the walk ends on coming back to it.
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next) {
    indexed.push_back(Key(n));
    EXPECT_FALSE(n->text.empty()) << Key(n) << " has no title";
  }
  EXPECT_EQ(indexed, keys);
  // Comes last because ExpectPage clears the list whose nodes were read above.
  for (const std::string& key : keys) ExpectPage(key);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpFilesTest, ::testing::Values("UK", "NO"));

// The file manager with its shipped help: F1, the index, type-ahead, and a page that
// continues in the common file.
TEST(HelpInTheFileManager, IndexTypeAheadAndContinuedPage) {
  const std::string exe = std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE";
  ASSERT_TRUE(std::filesystem::exists(exe)) << "the file manager is built before these tests";
  zk::test::TempTree tree;
  tree.Mkdir("WORK");
  const std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR}, {"ZKFLAGS", ""}};
  // The whole key script is handed over before the start. KEY is typed to reach the keyboard topic
  // in the index, and the last Enter opens it.
  const auto r =
      zk::test::RunProgram(exe, {"C:\\WORK"}, env, tree.Root(), "F1\nEnter\ntext KEY\nEnter\n");
  // Fatal, so that a failed run prints its output and the screen is not examined.
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("Keyboard and mouse")) << r.screen.Row(5);
  EXPECT_TRUE(r.screen.Contains("All ZK programs use the same keys.")) << "the common file's text";
}

}  // namespace
}  // namespace zk::test
