// The large counters drawn into the headless screen: four digits, leading zeros, the
// lowest four digits of a five-digit number.
#include <gtest/gtest.h>

#include <string>

#include "base/screen.h"
#include "game/draw.h"
#include "support/headless.h"

namespace {

// The digits at (column, row) read back as text, '?' for a pattern that is no digit.
std::string ReadCounter(int column, int row) {
  static const unsigned char kFont[10][5] = {
      {0x7E, 0x66, 0x66, 0x66, 0x7E}, {0x18, 0x78, 0x18, 0x18, 0x7E},
      {0x7E, 0x06, 0x7E, 0x60, 0x7E}, {0x7E, 0x06, 0x1E, 0x06, 0x7E},
      {0x66, 0x66, 0x7E, 0x06, 0x06}, {0x7E, 0x60, 0x7E, 0x06, 0x7E},
      {0x7E, 0x60, 0x7E, 0x66, 0x7E}, {0x7E, 0x06, 0x18, 0x60, 0x60},
      {0x7E, 0x66, 0x7E, 0x66, 0x7E}, {0x7E, 0x66, 0x7E, 0x06, 0x7E}};
  std::string text;
  for (int digit = 0; digit < 4; ++digit) {
    char found = '?';
    for (int n = 0; n < 10; ++n) {
      bool same = true;
      for (int r = 0; r < 5; ++r) {
        for (int b = 0; b < 8; ++b) {
          bool set = zk::base::CharAt(static_cast<int16_t>(column + 8 * digit + b),
                                      static_cast<int16_t>(row + r)) == 219;
          same = same && set == ((kFont[n][r] & (0x80 >> b)) != 0);
        }
      }
      if (same) found = static_cast<char>('0' + n);
    }
    text += found;
  }
  return text;
}

TEST(Counters, FourDigitsWithLeadingZerosAndTheLowestFourOfFive) {
  zk::test::StartScreen();
  const std::pair<int, const char*> rows[] = {
      {0, "0000"}, {7, "0007"}, {20, "0020"}, {1234, "1234"}, {12345, "2345"}, {32767, "2767"},
  };
  for (auto [value, shown] : rows) {
    zk::game::DrawCounter(48, 3, value);
    EXPECT_EQ(ReadCounter(48, 3), shown) << value;
  }
  // Colour entry 2 (settled blocks and digits) on every cell of the counter.
  EXPECT_EQ(zk::base::AttrAt(48, 3), zk::base::ColourAttr(zk::base::kRoleMarked));
  EXPECT_EQ(zk::base::AttrAt(79, 7), zk::base::ColourAttr(zk::base::kRoleMarked));
}

}  // namespace
