// Code pages 437 and 865: every byte has one glyph and comes back from it.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

using zk::platform::con::ByteOf;
using zk::platform::con::GlyphOf;

TEST(CodePage, EveryByteRoundTripsThroughItsGlyph) {
  for (int page : {437, 865}) {
    for (int b = 1; b < 255; ++b) {
      if (b == ' ') continue;
      EXPECT_EQ(ByteOf(GlyphOf(static_cast<uint8_t>(b), page), page), b) << page << " " << b;
    }
    EXPECT_EQ(GlyphOf(0, page), U' ');
    EXPECT_EQ(GlyphOf(255, page), U' ');
  }
}

TEST(CodePage, GlyphsOfControlCodesAndTheNordicDifferences) {
  struct Row {
    uint8_t byte;
    char32_t cp437, cp865;
  };
  const Row rows[] = {
      {0x01, U'\u263A', U'\u263A'}, {0x10, U'\u25BA', U'\u25BA'}, {0x18, U'\u2191', U'\u2191'},
      {0x7F, U'\u2302', U'\u2302'}, {0x9B, U'\u00A2', U'\u00F8'}, {0x9D, U'\u00A5', U'\u00D8'},
      {0xAF, U'\u00BB', U'\u00A4'}, {0xC9, U'\u2554', U'\u2554'}, {0xDB, U'\u2588', U'\u2588'},
      {0x86, U'\u00E5', U'\u00E5'}, {0x91, U'\u00E6', U'\u00E6'}, {0xE1, U'\u00DF', U'\u00DF'},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GlyphOf(r.byte, 437), r.cp437) << int(r.byte);
    EXPECT_EQ(GlyphOf(r.byte, 865), r.cp865) << int(r.byte);
  }
  EXPECT_EQ(ByteOf(U'\u00F8', 437), -1);  // ø is not in 437
  EXPECT_EQ(ByteOf(U'\u20AC', 865), -1);  // nor € in either
}

TEST(CodePage, StringsBothWaysDropWhatThePageLacks) {
  EXPECT_EQ(zk::platform::con::ToUtf8("\xC9\xCD\xBB \x86", 437),
            "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\xA5");
  EXPECT_EQ(zk::platform::con::FromUtf8("bl\xC3\xA5 \xE2\x82\xAC\xC3\xB8", 865), "bl\x86 \x9B");
  EXPECT_EQ(zk::platform::con::FromUtf8("a\xC3", 437), "a");        // truncated character
  EXPECT_EQ(zk::platform::con::FromUtf8("\xFF\xC3(b", 437), "(b");  // stray bytes
}

}  // namespace

namespace zk::platform::con {
namespace {

TEST(ArgumentToCodePage, OnlyWholeUtf8InThePageIsTranslated) {
  struct Row {
    std::string in;
    int page;
    std::string out;
  };
  const Row rows[] = {
      {"C:\\WORK", 865, "C:\\WORK"},
      {"\xC3\x98.TXT", 865, "\x9D.TXT"},      // Ø typed in a host shell
      {"\x9D.TXT", 865, "\x9D.TXT"},          // the page's own byte from a DOS program
      {"\xE2\x82\xAC", 865, "\xE2\x82\xAC"},  // the euro sign is not in the page
      {"\xC3\x98\x9D", 865, "\xC3\x98\x9D"},  // mixed: taken as it is
      {"\xC0\xAE", 437, "\xC0\xAE"},          // an overlong form is no host text
  };
  for (const Row& r : rows) EXPECT_EQ(ArgumentToCodePage(r.in, r.page), r.out) << r.in;
}

}  // namespace
}  // namespace zk::platform::con
