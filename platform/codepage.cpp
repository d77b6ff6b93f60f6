// Code page tables: CP437 with the glyphs of the control range, and CP865's three changes.
#include "platform/codepage.h"

#include "platform/utf8.h"

#include <algorithm>

#include <array>
#include <unordered_map>

namespace zk::platform::con {
namespace {

// Converts between the bytes of code pages 437 and 865 and Unicode. This table is page 437,
// indexed by byte, and Cp865Override replaces three entries for page 865. GlyphOf reads both, and
// the reverse maps behind ByteOf are built from GlyphOf, so an edit to the table changes both
// directions. The string functions go through these two, one character at a time. The page set by
// SetCodePage is only stored for CodePage to report: each conversion uses the page its caller
// passes.
constexpr std::array<char32_t, 256> kCp437 = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U' ',
};

int gPage = 437;

// Zero means the byte is the same on both pages, which works because none of the replacements is
// U+0000. Byte 0x9B, for one, is the cent sign on 437 and a slashed o on 865.
char32_t Cp865Override(uint8_t ch) {
  switch (ch) {
    case 0x9B: return U'\u00F8';
    case 0x9D: return U'\u00D8';
    case 0xAF: return U'\u00A4';
    default: return 0;
  }
}

using ReverseMap = std::unordered_map<char32_t, uint8_t>;

ReverseMap BuildReverse(int page) {
  ReverseMap map;
  // Counting down lets the lower byte win where two share a glyph. Byte 0 is left out here and
  // gets its entry from the control loop below.
  for (int b = 255; b >= 1; --b) {
    map[GlyphOf(static_cast<uint8_t>(b), page)] = static_cast<uint8_t>(b);
  }
  // Blanks: the plain space wins over 0 and 255, which are shown as blanks too.
  map[U' '] = 0x20;
  // The table has no glyph U+00A0, so this is an extra way in: a no-break space becomes byte 255,
  // though 255 turns back into a plain space.
  map[U'\u00A0'] = 0xFF;
  // Control codes are added beside the symbols, not instead of them: U+0007 and the bullet U+2022
  // both give byte 7.
  for (char32_t c = 0; c < 0x20; ++c) map[c] = static_cast<uint8_t>(c);
  map[0x7F] = 0x7F;
  return map;
}

// Both maps are built on the first call, whichever page is asked for, and then shared. A page
// other than 865 gets the 437 map.
const ReverseMap& Reverse(int page) {
  static const ReverseMap k437 = BuildReverse(437);
  static const ReverseMap k865 = BuildReverse(865);
  return page == 865 ? k865 : k437;
}

// The lead byte tells the length and each later byte carries six bits: U+00E9 becomes C3 A9, and
// U+2592 becomes E2 96 92. The value is not checked, so callers must pass a valid scalar.
void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

// Any number but 865 selects 437, so CodePage returns one of these two.
void SetCodePage(int page) { gPage = page == 865 ? 865 : 437; }
int CodePage() { return gPage; }

char32_t GlyphOf(uint8_t ch, int page) {
  if (page == 865) {
    if (char32_t o = Cp865Override(ch)) return o;
  }
  return kCp437[ch];
}

std::string GlyphUtf8(uint8_t ch, int page) {
  std::string s;
  AppendUtf8(s, GlyphOf(ch, page));
  return s;
}

// The result is an int so that -1 stays distinct from byte 255.
int ByteOf(char32_t u, int page) {
  const ReverseMap& map = Reverse(page);
  auto it = map.find(u);
  return it == map.end() ? -1 : it->second;
}

// Control bytes come out as their symbols, so a line feed becomes U+25D9 and not a line break. The
// reserve is only a lower bound, as bytes from 0x80 up take two or three bytes each.
std::string ToUtf8(std::string_view bytes, int page) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, GlyphOf(static_cast<uint8_t>(c), page));
  return out;
}

std::string FromUtf8(std::string_view utf8, int page) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Utf8Char c = DecodeUtf8(utf8.substr(i));
    // Advancing before the status test steps over a bad sequence; a continue ahead of it would
    // loop on the same bytes for ever.
    i += c.len;
    if (c.status != Utf8Status::Ok) continue;  // stray, broken or cut off: dropped
    int mapped = ByteOf(c.cp, page);
    if (mapped >= 0) out += static_cast<char>(mapped);
  }
  return out;
}

// The translation is all or nothing, so no argument ends up half converted. On page 437 the bytes
// C3 A9 become 0x82, while a lone 0x82 is not valid UTF-8 and comes back unchanged. A slashed o,
// C3 B8, becomes 0x9B on 865 but stays as two bytes on 437, which lacks it.
std::string ArgumentToCodePage(std::string_view arg, int page) {
  bool ascii =
      std::all_of(arg.begin(), arg.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  // Codes below 0x80 map to themselves on both pages, so plain ASCII needs no decoding.
  if (ascii) return std::string(arg);
  std::string out;
  std::size_t i = 0;
  while (i < arg.size()) {
    // Anything but whole UTF-8 is no text a host shell would send: taken as it is.
    const Utf8Char c = DecodeUtf8(arg.substr(i));
    if (c.status != Utf8Status::Ok) return std::string(arg);
    int mapped = ByteOf(c.cp, page);
    if (mapped < 0) return std::string(arg);
    out += static_cast<char>(mapped);
    i += c.len;
  }
  return out;
}

}  // namespace zk::platform::con
