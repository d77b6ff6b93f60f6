// The message catalogue's number scheme, lookups over damaged blocks, and locale values.
#include <gtest/gtest.h>

#include <utility>

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/messages_internal.h"
#include "base/state.h"
#include "platform/dos.h"
#include "support/child.h"
#include "support/messages.h"

namespace {

using Block = std::vector<uint8_t>;

using zk::test::MessageFile;

// Message blocks and run-time texts are global state. Resetting them on both sides of each test
// keeps texts from leaking in from an earlier test or out to a later one.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override { zk::base::internal::MessagesResetForTest(); }
  void TearDown() override { zk::base::internal::MessagesResetForTest(); }
};

TEST_F(Messages, NumberSchemeSelectsTableSlotOrDrive) {
  // Table 0 answers negative numbers and table 1 positive ones, both counted from 1: -2 is the
  // second common message and 2 the second program message.
  zk::base::internal::SetMessageBlockForTest(0,
                                             MessageFile({{1, "common one"}, {0, "common two"}}));
  zk::base::internal::SetMessageBlockForTest(1, MessageFile({{2, "prog one"}, {3, "prog two"}}));
  zk::base::SetRuntimeMessage(2030, "last slot", 4);
  // From 1000 on the number names a drive, so 1025 is 1000 + 25, Z:. Numbers that select nothing
  // give an empty text and hot key 0. -32768 is included because its negation doesn't fit in an
  // int16_t.
  struct Case {
    int16_t number;
    const char* text;
    int16_t hot;
  } cases[] = {
      {-1, "common one", 1}, {-2, "common two", 0},
      {1, "prog one", 2},    {2, "prog two", 3},
      {-99, "", 0},          {0, "", 0},
      {-3, "", 0},           {3, "", 0},
      {-60, "", 0},          {-32768, "", 0},
      {1000, "A:", 1},       {1025, "Z:", 1},
      {2000, "", 0},         {2030, "last slot", 4},
      {2031, "", 0},         {999, "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zk::base::MessageText(c.number), c.text) << c.number;
    EXPECT_EQ(zk::base::MessageHotKey(c.number), c.hot) << c.number;
  }
}

TEST_F(Messages, TextOf79CharactersIsWholeAndLongerIsCut) {
  std::string t79(79, 'a'), t90(90, 'b');
  zk::base::internal::SetMessageBlockForTest(1, MessageFile({{0, t79}, {0, t90}}));
  EXPECT_EQ(zk::base::MessageText(1), t79);
  EXPECT_EQ(zk::base::MessageText(2), t90.substr(0, 79));
}

TEST_F(Messages, DamagedBlocksGiveEmptyTexts) {
  // The block is 14 bytes: two 16-bit offsets, 4 and 9, then for each message a hot key byte, a
  // length byte and the text. The first offset also tells the size of the table: 4 / 2 = 2
  // messages.
  Block good = MessageFile({{1, "one"}, {2, "two"}});
  Block wildOffset = good;
  wildOffset[2] = 0xFF;  // message 2 points far past the end
  wildOffset[3] = 0x7F;
  Block longRecord = good;
  longRecord.back() = 'x';
  // The second record starts at 9, so its length byte is at 10, four from the end. A text that
  // would run past the block is given as empty, not cut to what is there.
  longRecord[good.size() - 4] = 200;  // message 2 claims 200 characters
  Block truncated(good.begin(), good.end() - 2);
  // Message 2 is still found, since its own offset is intact. Offsets are judged one by one, and a
  // wrong count doesn't make the whole block unusable.
  Block countTooBig = good;
  countTooBig[0] = 0xFE;  // a table of 127 entries in a 14-byte file
  struct Case {
    const char* name;
    Block block;
    const char* second;
  } cases[] = {
      {"empty", {}, ""},
      {"one byte", {4}, ""},
      {"odd size", {4, 0, 0}, ""},
      {"offset past the end", wildOffset, ""},
      {"length past the end", longRecord, ""},
      {"truncated", truncated, ""},
      {"count past the end", countTooBig, "two"},
  };
  for (const Case& c : cases) {
    zk::base::internal::SetMessageBlockForTest(1, c.block);
    EXPECT_EQ(zk::base::MessageText(2), c.second) << c.name;
    // Tries numbers inside and far outside the table on each block. Whatever the damage, a hot key
    // must not point beyond its text, so an empty text can't have a positive one.
    for (int16_t n : {int16_t{0}, int16_t{1}, int16_t{3}, int16_t{200}, int16_t{32767}}) {
      std::string t = zk::base::MessageText(n);  // under the sanitizers: no read outside the block
      EXPECT_LE(t.size(), 79u) << c.name;
      EXPECT_LE(zk::base::MessageHotKey(n), static_cast<int16_t>(t.size())) << c.name << " " << n;
    }
  }
}

TEST_F(Messages, SubstitutePercent) {
  struct Case {
    std::string templ, text, result;
  } cases[] = {
      {"C:\\ZKU\\ZK_%.NLS", "NO", "C:\\ZKU\\ZK_NO.NLS"},
      {"Exit %?", "ZKfiler", "Exit ZKfiler?"},
      {"%a%b", "X", "Xa%b"},
      {"no mark ", "text", "no mark text"},
      {std::string(79, 't') + "zz", "TEXT", std::string(79, 't') + "T"},
      {"%", std::string(90, 'x'), std::string(80, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zk::base::SubstitutePercent(c.templ, c.text), c.result) << c.templ;
  }
}

TEST_F(Messages, LocaleFromCommonMessages) {
  struct Case {
    const char* format;
    uint16_t date, time, order;
  } cases[] = {
      {"YYMMDDHHMM046058012", '.', ':', 12},  {"YYMMDDHHMM047058210", '/', ':', 210},
      {"AAMMDDTTMM045046102", '-', '.', 102}, {"YYMMDDHHMM046058999", '.', ':', 12},
      {"YYMMDDHHMM046058", '.', ':', 12},     {"short", '.', ':', 12},
  };
  zk::base::gProgram.displayName = "ZKfiler";
  for (const Case& c : cases) {
    zk::base::internal::SetMessageBlockForTest(0,
                                               MessageFile({{1, "Nei"}, {1, "Ja"}, {0, c.format}}));
    zk::base::internal::DeriveLocale();
    EXPECT_EQ(zk::base::gLocale.dateSeparator, c.date) << c.format;
    EXPECT_EQ(zk::base::gLocale.timeSeparator, c.time) << c.format;
    EXPECT_EQ(zk::base::gLocale.dateOrder, c.order) << c.format;
  }
  // The letters for no and yes are the hot-key characters of common messages 1 and 2, here the
  // first of "Nei" and of "Ja".
  EXPECT_EQ(zk::base::gLocale.noLetter, 'N');
  EXPECT_EQ(zk::base::gLocale.yesLetter, 'J');

  // Index 36 is message 37, the template from which DeriveLocale makes run-time text 2001 with the
  // display name. Its hot key is taken over. "Yes" has hot key 3, which gives 's' in the case it
  // is written in.
  std::vector<std::pair<int, std::string>> uk(37, {0, ""});
  uk[0] = {1, "No"};
  uk[1] = {3, "Yes"};
  uk[36] = {2, "About %"};
  zk::base::internal::SetMessageBlockForTest(0, MessageFile(uk));
  zk::base::internal::DeriveLocale();
  EXPECT_EQ(zk::base::gLocale.noLetter, 'N');
  EXPECT_EQ(zk::base::gLocale.yesLetter, 's');
  EXPECT_EQ(zk::base::MessageText(2001), "About ZKfiler");
  EXPECT_EQ(zk::base::MessageHotKey(2001), 2);
}

TEST_F(Messages, LoadedFilesAreCountedAgainstMemoryAndGivenBack) {
  zk::test::TempDir dir;
  // Maps drive C: to the temporary directory, so that the DOS paths below reach the files written
  // there. The language NO takes the place of % in both file names.
  setenv("ZKDRIVES", ("C=" + dir.str()).c_str(), 1);
  zk::platform::dos::ResetForTest();
  zk::base::ResetFileSlotsForTest();
  zk::base::gCommon.language = "NO";
  zk::base::gProgram.commonMessageFile = "C:\\ZK_%.NLS";
  zk::base::gProgram.messageFile = "C:\\ZKF%.NLS";
  Block common = MessageFile({{1, "Nei"}, {1, "Ja"}, {0, "AAMMDDTTMM046058102"}});
  zk::test::WriteBytes(dir / "ZK_NO.NLS", std::string(common.begin(), common.end()));
  // The length is passed explicitly because the literal contains a NUL. The table promises two
  // messages, but the second offset lacks its high byte and the first points past the end.
  zk::test::WriteBytes(dir / "ZKFNO.NLS", std::string("\x04\x00\x09", 3));  // cut short
  uint64_t before = zk::platform::dos::MemoryInUse();
  ASSERT_TRUE(zk::base::internal::LoadMessageTables());
  // The damaged file still loads and is counted with its 3 bytes, though its messages read as
  // empty.
  EXPECT_EQ(zk::platform::dos::MemoryInUse(), before + common.size() + 3);
  EXPECT_EQ(zk::base::MessageText(-1), "Nei");
  EXPECT_EQ(zk::base::gLocale.dateOrder, 102);
  EXPECT_EQ(zk::base::MessageText(1), "");
  EXPECT_EQ(zk::base::MessageText(2), "");
  zk::base::FreeMessageFiles();
  EXPECT_EQ(zk::platform::dos::MemoryInUse(), before);
  EXPECT_EQ(zk::base::MessageText(-1), "");

  // A reload (a new language) keeps the run-time texts; only slot 2001 is made again.
  zk::base::gProgram.displayName = "ZKmenu";
  zk::test::WriteBytes(dir / "ZKFNO.NLS", std::string(common.begin(), common.end()));
  ASSERT_TRUE(zk::base::internal::LoadMessageTables());
  // Both slots are filled by hand before the next load, to tell the one that is rebuilt from the
  // one that is kept.
  zk::base::SetRuntimeMessage(2001, "stale", 1);
  zk::base::SetRuntimeMessage(2005, "Entry five", 3);
  ASSERT_TRUE(zk::base::internal::LoadMessageTables());
  EXPECT_EQ(zk::base::MessageText(2005), "Entry five");
  EXPECT_EQ(zk::base::MessageHotKey(2005), 3);
  EXPECT_EQ(zk::base::MessageText(2001), "ZKmenu");  // no message 37 here: the name alone
  EXPECT_EQ(zk::base::MessageHotKey(2001), 0);
  // Both files now hold the same bytes, hence the factor 2. After two loads in a row the sum is no
  // higher, so a reload gives back the earlier blocks.
  EXPECT_EQ(zk::platform::dos::MemoryInUse(), before + 2 * common.size());
  zk::base::FreeMessageFiles();

  // An empty program file loads and answers every number with the empty text.
  zk::test::WriteBytes(dir / "ZKFNO.NLS", "");
  ASSERT_TRUE(zk::base::internal::LoadMessageTables());
  EXPECT_EQ(zk::base::MessageText(1), "");
  zk::base::FreeMessageFiles();
  // Settings and environment outlive the fixture, so they are put back for the tests that follow.
  zk::base::gCommon = zk::base::CommonSettings{};
  unsetenv("ZKDRIVES");
  zk::platform::dos::ResetForTest();
}

}  // namespace
