// The help viewer: index and topic pages, the "%" continuation, fallbacks, the key loop.
#include "ui/help.h"

#include "tests/ui/help_harness.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Drives the help viewer with two tiny help files, first through HelpLoad on an open list, then
// through the whole Help loop with queued keys. A topic is a key line, a title line and text up to
// the next "*" line; a "%" line sends the viewer to the same key in the common file. HelpLoad
// alternates between index and topic as indexNext in the shared state says, and the highlighted
// entry supplies the topic's key. Tests that call Help close the fixture's list first and reopen
// it for TearDown.
const char* const kProgramHelp =
    "lines before the first key are ignored\r\n"
    "*B\r\nBasics\r\nLine one\r\nLine two\r\n"
    "*KBD\r\nKeyboard\r\nprogram text replaced\r\n%\r\n"
    "*LONGKEY\r\nLong key topic\r\ntext\r\n"
    "*E\r\nLast topic\r\n";
// A line follows the "%" to show that the mark neither ends the page nor appears in it, and "*X"
// marks where the page stops.
const char* const kCommonHelp =
    "*KBD\r\nKeyboard (common)\r\nCommon line\r\n%\r\nmore common\r\n"
    "*X\r\nOther\r\n";

class HelpTest : public test::HelpList {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    std::vector<std::pair<int, std::string>> common(60, {0, ""});
    common[19] = {1, "Cancel"};
    common[21] = {1, "OK"};
    common[23] = {1, "Index"};
    common[33] = {0, "Not enough memory"};
    CommonMessages(common);
    gCommon.language = "UK";
    gProgram.helpFile = "C:\\ZKT%.HLP";
    gProgram.commonHelpFile = "C:\\ZK_%.HLP";
    WriteHost("ZKTUK.HLP", kProgramHelp);
    WriteHost("ZK_UK.HLP", kCommonHelp);
    OpenList();
  }
  std::string Key() const {
    return std::string(reinterpret_cast<const char*>(&list.current->data[1]),
                       list.current->data[0]);
  }
  void Load(const std::string& key, bool index) {
    state.topicKey = key;
    state.indexNext = index;
    HelpLoad(list, state);
  }
};

using Lines = std::vector<std::string>;

TEST_F(HelpTest, IndexListsEveryTopicTitleWithItsKey) {
  Load("", true);
  EXPECT_EQ(list.title, "Index");
  EXPECT_EQ(Texts(), (Lines{"Basics", "Keyboard", "Long key topic", "Last topic"}));
  EXPECT_EQ(Key(), "*B");
  EXPECT_FALSE(state.indexNext) << "the next load shows a topic";
  EXPECT_FALSE(state.firstLoad);
}

TEST_F(HelpTest, TopicPages) {
  struct Case {
    std::string key, title;
    Lines lines;
  };
  // "*E" has no text, so its page is one blank line. The index can hold "*LONGKEY" only as "*LON",
  // and since whole key lines are compared, that opens the same blank page as an unknown key.
  const Case cases[] = {
      {"*B", "Basics", {"Line one", "Line two"}},
      {"*E", "Last topic", {""}},
      {"*KBD",
       "Keyboard (common)",
       {"Common line", "more common"}},  // "%" in the common file is not followed
      {"*Q", "", {""}},                  // unknown key
      {"*LON", "", {""}},                // a key cut to four matches nothing
  };
  for (const Case& c : cases) {
    // A highlighted entry would name the topic to load, so the list is emptied and the key set in
    // the state decides.
    ListBoxClear(list);
    Load(c.key, false);
    EXPECT_EQ(list.title, c.title) << c.key;
    EXPECT_EQ(Texts(), c.lines) << c.key;
    // Set even when the key was not found, so the next load returns to the index.
    EXPECT_TRUE(state.indexNext) << c.key;
  }
}

TEST_F(HelpTest, IndexAfterATopicHighlightsThatTopic) {
  Load("", true);
  // Entries count from 0, so 3 is the fourth, "*E"; the cursor row checked at the end counts from
  // 1 and is therefore 4.
  ListBoxGoTo(list, 3);
  HelpLoad(list, state);  // topic of the highlighted entry
  EXPECT_EQ(list.title, "Last topic");
  HelpLoad(list, state);  // back to the index
  EXPECT_EQ(list.title, "Index");
  EXPECT_EQ(ListBoxIndex(list), 3);
  EXPECT_EQ(list.cursorRow, 4);
}

TEST_F(HelpTest, MissingFilesGiveTheOneLinePage) {
  std::filesystem::remove(Host("ZK_UK.HLP"));
  // The program file still supplies "*KBD", whose "%" line then leads to the deleted common file.
  // The message shows the name with the language filled in.
  Load("*KBD", false);
  EXPECT_EQ(Texts(), (Lines{"Unable to open C:\\ZK_UK.HLP"}));
  std::filesystem::remove(Host("ZKTUK.HLP"));
  Load("", true);
  EXPECT_EQ(Texts(), (Lines{"Unable to open C:\\ZKTUK.HLP"}));
  // Turned off although the index could not be shown, just as after a successful load.
  EXPECT_FALSE(state.indexNext);
}

TEST_F(HelpTest, FileWithoutKeyLinesGivesEmptyIndexAndBlankPage) {
  WriteHost("ZKTUK.HLP", "just text\r\nno keys\r\n");
  Load("", true);
  EXPECT_TRUE(ListBoxIsEmpty(list));
  // The index left no entry to highlight and the key is empty, so no topic matches and the page is
  // blank.
  Load("", false);
  EXPECT_EQ(list.title, "");
  EXPECT_EQ(Texts(), (Lines{""}));
}

TEST_F(HelpTest, ViewerSwitchesIndexTopicIndexWithEnterAndF1) {
  ListBoxClose(list);
  const int row = (25 - 15 - 2) / 2;  // the centred window's top row; its title row 0-based
  // The keys are queued up front because Help returns only after Esc. Down moves from "*B" to
  // "*KBD", and the dump entries save the screen between keys.
  Keys({"Down", "Enter", DumpPath("topic"), "F1", DumpPath("index"), "F1", DumpPath("again"),
        "Esc"});
  Help("");
  const auto topic = DumpRows("topic");
  ASSERT_GT(topic.size(), 10u);
  EXPECT_NE(topic[static_cast<size_t>(row)].find("Keyboard (common)"), std::string::npos);
  EXPECT_NE(topic[static_cast<size_t>(row + 2)].find("Common line"), std::string::npos);
  const auto index = DumpRows("index");
  EXPECT_NE(index[static_cast<size_t>(row)].find("Index"), std::string::npos);
  EXPECT_NE(index[static_cast<size_t>(row + 3)].find("Keyboard"), std::string::npos);
  // DumpAttr counts rows from 1, so row + 4 = 8 is the same line as index 7 in the rows above.
  EXPECT_EQ(DumpAttr("index", 8, row + 4), ColourAttr(kRoleSelect))
      << "the topic's line is highlighted";
  EXPECT_EQ(DumpRows("again"), index) << "F1 on the index only redraws";
  EXPECT_EQ(gMenuBar.result, -1);
  // The Esc that closed the viewer must not be left for the caller to act on.
  EXPECT_EQ(gKeyboard.lastKey, 0);
  ListBoxOpen(list);
}

TEST_F(HelpTest, TooLittleMemoryShowsTheMessageAndOpensNothing) {
  ListBoxClose(list);
  // Leaves 14000 bytes of the largest block. The list is closed beforehand so that its memory is
  // part of the calculation.
  ASSERT_TRUE(dos::MemoryTake(static_cast<size_t>(dos::LargestFreeBlock() - 14000)));
  Help("*B");  // no keys queued: it must not wait for one
  EXPECT_NE(Row(24).find("Not enough memory"), std::string::npos);
  ListBoxOpen(list);
}

}  // namespace
}  // namespace zk::test
