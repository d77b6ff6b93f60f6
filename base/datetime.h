// Date and time texts, the clock on the top row, the date and time entry field.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/layer.h"

namespace zk::base {

// Three fields (year, month, day for a date; hour, minute, second for a time) and the
// display positions 0..2 of day, month and year.
struct DateTimeField {
  std::string text;  // 2 characters
  uint16_t value = 0;
  uint16_t maximum = 0;
};
struct DateTimeFields {
  std::array<DateTimeField, 3> field;
  uint8_t dayPos = 0, monthPos = 1, yearPos = 2;
};

// Splits a 6-digit internal text (YYMMDD or HHMMSS) with the current date order.
DateTimeFields SplitDateTime(std::string_view text, bool isTime);

// 6-digit texts of the system date (year mod 100) and time.
std::string CurrentDateText();
std::string CurrentTimeText();
// Display text: a date in display order with the date separator (8 characters), a time
// as hour and minute with the time separator (5 characters).
std::string FormatDateTime(std::string_view text, bool isTime);
void DrawDateTime(int16_t column, int16_t row, std::string_view text, uint8_t attr, bool brackets,
                  bool isTime);
// Date at column 66 and time at column 75 of row 1, colour role 6.
void DrawClock();
// The entry field of the dialogs. Returns true when accepted (text normalised); on Esc
// the text is unchanged. A key that ended the entry stays the last key.
bool EditDateTime(std::string& text, int16_t column, int16_t row, uint8_t attrEdit,
                  uint8_t attrAfter, bool isTime);
// Packed DOS date and time of a file: year mod 100 (blank-padded), month, day, hour, minute.
std::array<std::string, 5> FileDateTimeTexts(uint16_t packedDate, uint16_t packedTime);
// Sets the system date (year + 1900) or time from a 6-digit text; false when refused.
bool SetSystemDateTime(std::string_view text, bool isTime);

}  // namespace zk::base
