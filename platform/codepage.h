// DOS code pages 437 and 865: glyphs as Unicode and back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zk::platform::con {

// The page in use: 437 or 865 (the DOS layer's choice; 437 until set).
void SetCodePage(int page);
int CodePage();

// Unicode scalar shown for a byte of the page; 0 and 255 are shown as a blank.
char32_t GlyphOf(uint8_t ch, int page);
// The glyph as UTF-8 (1 to 3 bytes).
std::string GlyphUtf8(uint8_t ch, int page);
// Byte of the page for a Unicode character; -1 when the page lacks it.
// Control characters map to themselves, the symbols of 1-31 and 127 to their codes.
int ByteOf(char32_t u, int page);
// Whole strings: bytes of the page to UTF-8, and UTF-8 to the page (unmappable dropped).
std::string ToUtf8(std::string_view bytes, int page);
std::string FromUtf8(std::string_view utf8, int page);
// A command-line argument in the page: a host shell passes UTF-8, a DOS program passes the
// page's own bytes. Only an argument that is wholly valid UTF-8 with every character in
// the page is translated; anything else is taken as it is.
std::string ArgumentToCodePage(std::string_view arg, int page);

}  // namespace zk::platform::con
