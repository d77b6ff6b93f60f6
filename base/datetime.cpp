// Date and time texts in the locale's order and separators, the clock, the entry field.
#include "base/datetime.h"

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "platform/dos.h"
#include "base/layer.h"

namespace zk::base {
namespace {

// The double modulo brings negative input into 0..99 as well, so the result has exactly two
// characters: 105 gives 05 and -3 gives 97.
std::string TwoDigits(int v) {
  v = ((v % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Missing characters and non-digits count as 0 instead of failing, so a short or blank text still
// splits: a lone 7 reads as 70, a blank followed by 7 as 7.
uint16_t FieldValue(std::string_view text, std::size_t at) {
  uint16_t v = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    char c = i < text.size() ? text[i] : '0';
    v = static_cast<uint16_t>(v * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0));
  }
  return v;
}

// Display order: slot k shows the field whose position is k.
std::array<int, 3> DisplayOrder(const DateTimeFields& f, bool isTime) {
  if (isTime) return {0, 1, 2};
  // Inverts the positions: yearPos says where the year goes, order says what goes in a slot. With
  // month 0, day 1, year 2 the result is {1, 2, 0}, and 240315 shows as 03, 15, 24. The modulo
  // keeps a bad position inside the array.
  std::array<int, 3> order{0, 1, 2};
  order[f.yearPos % 3] = 0;
  order[f.monthPos % 3] = 1;
  order[f.dayPos % 3] = 2;
  return order;
}

// Joins in storage order, not display order, so the result can go back into SplitDateTime whatever
// the locale.
std::string Internal(const DateTimeFields& f) {
  return f.field[0].text + f.field[1].text + f.field[2].text;
}

// A value over its maximum becomes 0 rather than the maximum: 75 minutes turn into 00. The text is
// rebuilt too, because Internal joins texts and not values.
void Normalise(DateTimeFields& f) {
  for (DateTimeField& d : f.field) {
    if (d.value > d.maximum) d.value = 0;
    d.text = TwoDigits(d.value);
  }
}

}  // namespace

// Values are taken as they stand, even above the maximum; FormatDateTime and Normalise each deal
// with that themselves.
DateTimeFields SplitDateTime(std::string_view text, bool isTime) {
  DateTimeFields f;
  static constexpr std::array<uint16_t, 3> kTimeMax = {23, 59, 59};
  static constexpr std::array<uint16_t, 3> kDateMax = {99, 12, 31};
  for (std::size_t i = 0; i < 3; ++i) {
    DateTimeField& d = f.field[i];
    d.value = FieldValue(text, i * 2);
    d.text = TwoDigits(d.value);
    d.maximum = isTime ? kTimeMax[i] : kDateMax[i];
  }
  int code = gLocale.dateOrder;
  // The decimal digits are the positions of day, month and year: 102 puts the month first, the day
  // second and the year last.
  int y = code % 10, m = (code % 100) / 10, d = code / 100;
  // A code that is no order of the three positions would show one field twice and lose
  // another: day, month, year then.
  if (code < 0 || y > 2 || m > 2 || d > 2 || y == m || y == d || m == d) y = 2, m = 1, d = 0;
  f.yearPos = static_cast<uint8_t>(y);
  f.monthPos = static_cast<uint8_t>(m);
  f.dayPos = static_cast<uint8_t>(d);
  return f;
}

std::string CurrentDateText() {
  dos::DateTime t = dos::Now();
  return TwoDigits(t.year % 100) + TwoDigits(t.month) + TwoDigits(t.day);
}

std::string CurrentTimeText() {
  dos::DateTime t = dos::Now();
  return TwoDigits(t.hour) + TwoDigits(t.minute) + TwoDigits(t.second);
}

// A field out of range shows as 00 while the caller's text stays as it is. Seconds are not shown.
std::string FormatDateTime(std::string_view text, bool isTime) {
  DateTimeFields f = SplitDateTime(text, isTime);
  auto shown = [&](int i) {
    const DateTimeField& d = f.field[static_cast<std::size_t>(i)];
    return d.value > d.maximum ? std::string("00") : TwoDigits(d.value);
  };
  if (isTime) return shown(0) + static_cast<char>(gLocale.timeSeparator) + shown(1);
  std::array<int, 3> order = DisplayOrder(f, false);
  const char sep = static_cast<char>(gLocale.dateSeparator);
  return shown(order[0]) + sep + shown(order[1]) + sep + shown(order[2]);
}

// With brackets the text itself starts one column further right and the whole takes two columns
// more.
void DrawDateTime(int16_t column, int16_t row, std::string_view text, uint8_t attr, bool brackets,
                  bool isTime) {
  std::string s = FormatDateTime(text, isTime);
  s.resize(isTime ? 5 : 8, ' ');
  if (brackets) s = "[" + s + "]";
  WriteAt(column, row, s, attr);
}

void DrawClock() {
  DrawDateTime(66, 1, CurrentDateText(), ColourAttr(kRoleWindow), false, false);
  DrawDateTime(75, 1, CurrentTimeText(), ColourAttr(kRoleWindow), false, true);
}

// Overtypes digits in display order; pos counts them from 1 and skips separators. The caller's
// text changes only after the loop, and only on acceptance.
bool EditDateTime(std::string& text, int16_t column, int16_t row, uint8_t attrEdit,
                  uint8_t attrAfter, bool isTime) {
  int16_t oldShape = 0;
  SetCursorShape(1, &oldShape);
  DateTimeFields f = SplitDateTime(text, isTime);
  std::array<int, 3> order = DisplayOrder(f, isTime);
  // The digits as shown, in display order.
  std::string digits;
  for (int k = 0; k < 3; ++k)
    digits += f.field[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].text;
  // A time stops at its fourth digit; the seconds stay in digits untouched and return with the
  // accepted text.
  const int last = isTime ? 4 : 6;
  const char sep = static_cast<char>(isTime ? gLocale.timeSeparator : gLocale.dateSeparator);
  auto draw = [&](uint8_t attr) {
    std::string s = digits.substr(0, 2) + sep + digits.substr(2, 2);
    if (!isTime) s += sep + digits.substr(4, 2);
    MouseHide();
    WriteAt(column, row, s, attr);
    MouseShow();
  };
  int pos = 1;
  bool accepted = false;
  for (;;) {
    draw(attrEdit);
    // Adds one column for each separator passed: digit 3 lands at offset 3 and digit 5 at offset
    // 6.
    SetCursorPos(static_cast<int16_t>(column + pos + (pos - 1) / 2 - 1), row);
    WaitKey();
    int16_t k = gKeyboard.lastKey;
    if (k >= '0' && k <= '9') {
      digits[static_cast<std::size_t>(pos - 1)] = static_cast<char>(k);
      // The last digit completes the entry without a further key.
      if (pos == last) {
        accepted = true;
        break;
      }
      ++pos;
    } else if (k == kEsc) {
      break;
    } else if (k == kHome) {
      pos = 1;
    } else if (k == kEnd) {
      pos = last;
    } else if (k == kLeft) {
      if (pos > 1) --pos;
    } else if (k == kRight) {
      if (pos < last) ++pos;
    } else {
      // Any key without a case above accepts, not just Enter.
      accepted = true;
      break;
    }
  }
  if (accepted) {
    // Maps slots back to fields: in day, month, year order the digits 150324 store 15 as the day,
    // and the text becomes 240315.
    for (int slot = 0; slot < 3; ++slot) {
      DateTimeField& d = f.field[static_cast<std::size_t>(order[static_cast<std::size_t>(slot)])];
      d.value = FieldValue(digits, static_cast<std::size_t>(slot * 2));
    }
    Normalise(f);
    text = Internal(f);
  }
  // The field shows what it now holds: on Esc the unchanged value, not the typing.
  digits.clear();
  DateTimeFields shown = SplitDateTime(text, isTime);
  for (int k = 0; k < 3; ++k)
    digits += shown.field[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].text;
  draw(attrAfter);
  SetCursorShape(oldShape);
  return accepted;
}

// Unpacks 7 bits of years since 1980, 4 of month and 5 of day, then 5 of hour and 6 of minute; the
// seconds bits are dropped. Date 22639 gives 24, 03, 15, and time 29632 gives 14, 30.
std::array<std::string, 5> FileDateTimeTexts(uint16_t packedDate, uint16_t packedTime) {
  int year = 1980 + (packedDate >> 9);
  int month = (packedDate >> 5) & 15;
  int day = packedDate & 31;
  int hour = packedTime >> 11;
  int minute = (packedTime >> 5) & 63;
  std::string y = TwoDigits(year % 100);
  if (year % 100 < 10) y[0] = ' ';
  return {y, TwoDigits(month), TwoDigits(day), TwoDigits(hour), TwoDigits(minute)};
}

bool SetSystemDateTime(std::string_view text, bool isTime) {
  DateTimeFields f = SplitDateTime(text, isTime);
  // Fields above their maximum reach the system call as 0.
  Normalise(f);
  int a = f.field[0].value, b = f.field[1].value, c = f.field[2].value;
  if (isTime) return dos::SetTime(a, b, c, 0) == dos::kOk;
  // Two-digit years below 80 are this century's: DOS dates start in 1980.
  int year = a < 80 ? 2000 + a : 1900 + a;
  return dos::SetDate(year, b, c) == dos::kOk;
}

}  // namespace zk::base
