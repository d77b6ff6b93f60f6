// The one UTF-8 decoder, case by case.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(Utf8, DecodesStrictlyAndSaysHowFarToSkip) {
  struct Row {
    std::string in;
    // A status other than Ok also says how to go on: Short means the bytes fit so far but the
    // input ends, Bad that no further bytes can repair it.
    Utf8Status status;
    char32_t cp;
    // For Ok this is the length of the whole sequence, for Short the bytes at hand, and for Bad
    // how many to skip. "\xE2\x95(" gives 2, not 3, so the '(' after the broken sequence is still
    // decoded.
    std::size_t len;
  };
  const Row rows[] = {
      {"A", Utf8Status::Ok, U'A', 1},
      {"\xC3\xA5x", Utf8Status::Ok, U'\u00E5', 2},     // å, then more text
      {"\xE2\x95\x94", Utf8Status::Ok, U'\u2554', 3},  // ╔
      {"\xF0\x9F\x98\x80", Utf8Status::Ok, U'\U0001F600', 4},
      {"\xEF\xBF\xBF", Utf8Status::Ok, U'\uFFFF', 3},
      {"\xF4\x8F\xBF\xBF", Utf8Status::Ok, U'\U0010FFFF', 4},
      {"\xC3", Utf8Status::Short, 0, 1},  // cut off: more may come
      {"\xE2\x95", Utf8Status::Short, 0, 2},
      {"\xF0\x9F\x98", Utf8Status::Short, 0, 3},
      {"\x80", Utf8Status::Bad, 0, 1},  // a continuation byte alone
      {"\xFF", Utf8Status::Bad, 0, 1},
      {"\xC0\xAE", Utf8Status::Bad, 0, 1},  // overlong '.'
      {"\xC1\xBF", Utf8Status::Bad, 0, 1},
      {"\xE0\x80\xAF", Utf8Status::Bad, 0, 1},  // overlong '/'
      {"\xF0\x80\x80\xAF", Utf8Status::Bad, 0, 1},
      {"\xED\xA0\x80", Utf8Status::Bad, 0, 1},      // a surrogate
      {"\xF4\x90\x80\x80", Utf8Status::Bad, 0, 1},  // past U+10FFFF
      {"\xF5\x80\x80\x80", Utf8Status::Bad, 0, 1},
      {"\xC3(", Utf8Status::Bad, 0, 1},  // '(' starts the next character
      {"\xE2\x95(", Utf8Status::Bad, 0, 2},
  };
  for (const Row& r : rows) {
    const Utf8Char c = DecodeUtf8(r.in);
    EXPECT_EQ(c.status, r.status) << testing::PrintToString(r.in);
    EXPECT_EQ(c.len, r.len) << testing::PrintToString(r.in);
    // The 0 in the Short and Bad rows is only a filler; no code point is promised for them.
    if (r.status == Utf8Status::Ok) {
      EXPECT_EQ(c.cp, r.cp) << testing::PrintToString(r.in);
    }
  }
}

TEST(Utf8, SequenceLengthFromTheLeadByte) {
  // 0 marks a byte that cannot start a character: continuation bytes 0x80 to 0xBF, 0xC0 and 0xC1,
  // which could only begin overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
  const std::pair<uint8_t, std::size_t> rows[] = {
      {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
  };
  for (auto [lead, len] : rows) EXPECT_EQ(Utf8SequenceLength(lead), len) << int(lead);
}

}  // namespace
}  // namespace zk::test
