// Date and time texts, the entry field and the system date.
#include "base/datetime.h"
#include "screen_testing.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::test::HeadlessScreen;

using DateTime = HeadlessScreen;

// Checks date and time handling on a headless screen: display texts, the system clock, file stamps
// and the entry field. Values are held as six digits, year-month-day or hour-minute-second,
// whatever order gLocale shows them in. The entry tests queue their keys first, then call
// EditDateTime and compare the returned text, the last key, the screen and the cursor.
TEST_F(DateTime, DisplayTextFollowsOrderSeparatorAndMaxima) {
  struct Row {
    uint16_t order;
    char dateSep, timeSep;
    std::string text;
    bool isTime;
    std::string shown;
  };
  // The digits of the order give the parts from left to right, 0 day, 1 month, 2 year: 102 shows
  // 12/21/92, and 12 reads as 012. Orders that are no permutation, such as 999 and 110, fall back
  // to day, month, year. A part above its maximum shows as 00, so month 13 and day 99 give
  // 00.00.92.
  const std::vector<Row> rows = {
      {210, '.', ':', "921221", false, "92.12.21"}, {12, '.', ':', "921221", false, "21.12.92"},
      {102, '/', ':', "921221", false, "12/21/92"}, {999, '-', ':', "921221", false, "21-12-92"},
      {21, '.', ':', "921221", false, "21.92.12"},  {110, '.', ':', "921221", false, "21.12.92"},
      {12, '.', ':', "921399", false, "00.00.92"},  {12, '.', ':', "090507", true, "09:05"},
      {12, '.', '.', "235959", true, "23.59"},      {12, '.', ':', "246107", true, "00:00"},
  };
  for (const Row& r : rows) {
    gLocale.dateOrder = r.order;
    gLocale.dateSeparator = static_cast<uint8_t>(r.dateSep);
    gLocale.timeSeparator = static_cast<uint8_t>(r.timeSep);
    EXPECT_EQ(FormatDateTime(r.text, r.isTime), r.shown) << r.order << " " << r.text;
  }
  // Uses the locale the last row left behind, order 12 with a full stop. The brackets widen the
  // eight characters to ten.
  DrawDateTime(3, 4, "921221", 0x1E, true, false);
  EXPECT_EQ(Text(3, 4, 10), "[21.12.92]");
}

TEST_F(DateTime, CurrentTextsAndTheirSetting) {
  EXPECT_EQ(CurrentDateText(), "921221");
  EXPECT_EQ(CurrentTimeText(), "090507");
  EXPECT_TRUE(SetSystemDateTime("260315", false));
  EXPECT_EQ(dos::Now().year, 2026);
  EXPECT_EQ(CurrentDateText(), "260315");
  EXPECT_TRUE(SetSystemDateTime("991231", false));
  EXPECT_EQ(dos::Now().year, 1999);
  EXPECT_TRUE(SetSystemDateTime("101112", true));
  // Only hours and minutes are compared, so the test makes no demand on the seconds.
  EXPECT_EQ(CurrentTimeText().substr(0, 4), "1011");
  EXPECT_FALSE(SetSystemDateTime("990230", false));  // 30 February
}

TEST_F(DateTime, TwoDigitYearsFrom80AreThisCenturysAndBelowTheNext) {
  struct Row {
    const char* text;
    bool ok;
    int year;
  };
  // The rows share one clock, so their order matters: the two refused dates expect 2000 because
  // 000229 set it just before. 010229 fails since 2001 is no leap year, 991301 since there is no
  // month 13.
  for (const Row& r :
       {Row{"800101", true, 1980}, Row{"790101", true, 2079}, Row{"000229", true, 2000},
        Row{"010229", false, 2000}, Row{"991301", false, 2000}}) {
    EXPECT_EQ(SetSystemDateTime(r.text, false), r.ok) << r.text;
    EXPECT_EQ(dos::Now().year, r.year) << r.text;  // a refused date leaves the clock
  }
}

TEST_F(DateTime, FileDateTimeTexts) {
  // The packed DOS date counts years from 1980 in the top seven bits, then four bits of month and
  // five of day.
  uint16_t date = static_cast<uint16_t>((2005 - 1980) << 9 | 3 << 5 | 7);
  uint16_t time = static_cast<uint16_t>(10 << 11 | 4 << 5 | 9);
  // The five texts are year, month, day, hour and minute. Only the year is padded with a space, so
  // 2005 gives " 5"; the seconds do not appear.
  EXPECT_EQ(FileDateTimeTexts(date, time),
            (std::array<std::string, 5>{" 5", "03", "07", "10", "04"}));
  date = static_cast<uint16_t>((1992 - 1980) << 9 | 12 << 5 | 21);
  EXPECT_EQ(FileDateTimeTexts(date, 0)[0], "92");
}

TEST_F(DateTime, TimeEntryEndsAfterItsFourthDigit) {
  std::string text = "101010";
  Keys({"2", "3", "5", "9"});
  EXPECT_TRUE(EditDateTime(text, 20, 5, 0x70, 0x1F, true));
  // The seconds are not part of the field, so the old "10" stays behind the typed 2359.
  EXPECT_EQ(text, "235910");
  EXPECT_EQ(gKeyboard.lastKey, '9');
  EXPECT_EQ(Text(20, 5, 5), "23:59");
  EXPECT_EQ(AttrAt(20, 5), 0x1F);
  EXPECT_EQ(CursorShape(), 1);  // the shape from before the entry
}

TEST_F(DateTime, DateEntryInDisplayOrderReturnsYearMonthDay) {
  gLocale.dateOrder = 210;
  gLocale.dateSeparator = '-';
  std::string text = "921221";
  SetCursorShape(0);
  // 9 and 3 fill the year and move on to the month; Right skips its first digit and 1 turns 12
  // into 11.
  Keys({"9", "3", "Right", "1", "Left", "Tab"});
  EXPECT_TRUE(EditDateTime(text, 10, 3, 0x70, 0x1F, false));
  EXPECT_EQ(text, "931121");  // the month's second digit became 1, Tab accepted
  EXPECT_EQ(gKeyboard.lastKey, kTab);
  EXPECT_EQ(Text(10, 3, 8), "93-11-21");
  EXPECT_EQ(CursorShape(), 0);
}

TEST_F(DateTime, EntryMovesTheCursorOverSeparatorsAndNormalises) {
  std::string text = "921221";  // shown day.month.year
  // From 21.12.92, Home and two Rights reach the month, skipping the separator, where 13 is typed.
  // Home and 32 replace the day, and End puts 7 on the last digit, making the year 97. No
  // accepting key follows.
  Keys({"End", "Home", "Right", "Right", "1", "3", "Home", "3", "2", "End", "7"});
  EXPECT_TRUE(EditDateTime(text, 10, 3, 0x70, 0x1F, false));
  EXPECT_EQ(text, "970000");  // month 13 and day 32 become 00
}

TEST_F(DateTime, EscLeavesTheValueAndShowsIt) {
  std::string text = "921221";
  Keys({"0", "1", "Esc"});
  EXPECT_FALSE(EditDateTime(text, 10, 3, 0x70, 0x1F, false));
  EXPECT_EQ(text, "921221");
  // The typed 01 had replaced the day on the screen, so Esc must redraw the old value as well as
  // keep it.
  EXPECT_EQ(Text(10, 3, 8), "21.12.92");
}

}  // namespace
