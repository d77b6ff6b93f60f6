// Input decoder: real byte sequences of each terminal family to BIOS key words.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/input.h"

namespace {

using zk::platform::con::DecodeInput;
using zk::platform::con::DecoderOptions;
using zk::platform::con::DecodeStatus;
using zk::platform::con::InputItem;
using Kind = zk::platform::con::InputItem::Kind;

// Feeds byte strings to the input decoder and compares the items that come out with fixed
// expectations. Most tests go through DecodeAll, which walks a whole buffer with the "no more
// bytes" argument set. The partial-sequence test also calls DecodeInput directly with that
// argument false, to see it ask for more. Pasted text takes a separate path through PasteToWords,
// where the carry string links one read to the next. Each test builds its own buffers and options,
// so tests can run in any order.
constexpr uint8_t kL = zk::platform::con::kModLeftShift, kR = zk::platform::con::kModRightShift;
constexpr uint8_t kC = zk::platform::con::kModCtrl, kA = zk::platform::con::kModAlt;

// Every item of a buffer, as if no more bytes were coming.
std::vector<InputItem> DecodeAll(std::string_view bytes, int page = 437,
                                 bool linuxConsole = false) {
  // Only accepted items are collected. Input that the decoder consumes with another status leaves
  // no trace here, so an empty result means the bytes were swallowed, not that nothing was
  // decoded.
  std::vector<InputItem> items;
  DecoderOptions opt;
  opt.codePage = page;
  opt.linuxConsole = linuxConsole;
  std::size_t i = 0;
  while (i < bytes.size()) {
    InputItem item;
    std::size_t used = 0;
    DecodeStatus st = DecodeInput(bytes.substr(i), true, opt, item, used);
    EXPECT_NE(st, DecodeStatus::NeedMore);
    EXPECT_GT(used, 0u);
    // EXPECT_GT records a failure but does not stop the function, so without this break a call
    // that consumed nothing would loop forever on the same bytes.
    if (used == 0) break;
    if (st == DecodeStatus::Accepted) items.push_back(item);
    i += used;
  }
  return items;
}

std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    // Plain char may be signed. Without the cast a UTF-8 byte such as 0xC3 would be negative and
    // be printed as a negative number.
    auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) out += "ESC";
    else if (b < 0x20 || b >= 0x7F) out += "\\x" + std::to_string(b);
    else out += c;
  }
  return out;
}

// The word has the BIOS layout, scan code in the high byte and character in the low byte: 0x1C0D
// is Enter with character 13, while 0x3B00 (F1) has no character. The bytes are a std::string
// because one row consists of a single NUL, which a C string could not hold.
struct KeyCase {
  const char* terminal;
  std::string bytes;
  uint16_t word;
  uint8_t mods;
};

// The modifier parameter is one plus a bit sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 8 is
// all three; Caps Lock adds 64 (65) and Num Lock 128 (129). The word already depends on the
// modifier: F1 is 0x3B00, with Shift 0x5400, with Ctrl 0x5E00, with Alt 0x6800. Shift that merely
// selects a character is not reported in mods, as the rows giving 0x1E41 show. Literals such as
// ESC followed by "1" are split because a hex escape would otherwise take the digit too.
const std::vector<KeyCase> kKeyCases = {
    // xterm and VTE
    {"xterm", "\x1bOP", 0x3B00, 0},
    {"xterm", "\x1b[1;2P", 0x5400, kL},
    {"xterm", "\x1b[15~", 0x3F00, 0},
    {"xterm", "\x1b[15;5~", 0x6200, kC},
    {"xterm", "\x1b[21;3~", 0x7100, kA},
    {"xterm", "\x1b[A", 0x4800, 0},
    {"xterm", "\x1bOA", 0x4800, 0},
    {"xterm", "\x1b[1;2A", 0x4800, kL},
    {"xterm", "\x1b[1;5D", 0x7300, kC},
    {"xterm", "\x1b[1;5C", 0x7400, kC},
    {"xterm", "\x1b[1;5H", 0x7700, kC},
    {"xterm", "\x1b[1;5F", 0x7500, kC},
    {"xterm", "\x1b[5;5~", 0x8400, kC},
    {"xterm", "\x1b[6;5~", 0x7600, kC},
    {"xterm", "\x1b[2;5~", 0x9200, kC},
    {"xterm", "\x1b[2;2~", 0x5200, kL},
    {"xterm", "\x1b[3;2~", 0x5300, kL},
    {"xterm", "\x1b[H", 0x4700, 0},
    {"xterm", "\x1b[F", 0x4F00, 0},
    {"xterm", "\x1b[5~", 0x4900, 0},
    {"xterm", "\x1b[6~", 0x5100, 0},
    {"xterm", "\x1b[Z", 0x0F00, kL},
    {"xterm", "\r", 0x1C0D, 0},
    {"xterm", "\n", 0x1C0A, kC},
    {"xterm", "\t", 0x0F09, 0},
    {"xterm", "\x7f", 0x0E08, 0},
    {"xterm", std::string(1, '\0'), 0x3920, kC},
    {"xterm", "\x01", 0x1E01, kC},
    {"xterm", "\x1a", 0x2C1A, kC},
    {"xterm", "\x1bx", 0x2D00, kA},
    {"xterm",
     "\x1b"
     "1",
     0x7800, kA},
    {"xterm",
     "\x1b"
     "0",
     0x8100, kA},
    {"xterm", "\x1b\x7f", 0x0E00, kA},
    {"xterm", "q", 0x1071, 0},
    {"xterm", "\xc3\xa5", 0x0086, 0},  // å in CP437
    // Linux console
    {"linux", "\x1b[[A", 0x3B00, 0},
    {"linux", "\x1b[[E", 0x3F00, 0},
    {"linux", "\x1b[1~", 0x4700, 0},
    {"linux", "\x1b[4~", 0x4F00, 0},
    {"linux", "\x1b[23~", 0x5400, kL},
    {"linux", "\x1b[24~", 0x5500, kL},
    {"linux", "\x1b[25~", 0x5600, kL},
    {"linux", "\x1b[34~", 0x5D00, kL},
    // rxvt
    {"rxvt", "\x1b[11~", 0x3B00, 0},
    {"rxvt", "\x1b[7~", 0x4700, 0},
    {"rxvt", "\x1b[8~", 0x4F00, 0},
    {"rxvt", "\x1b[2^", 0x9200, kC},
    {"rxvt", "\x1b[11^", 0x5E00, kC},
    {"rxvt", "\x1b[5^", 0x8400, kC},
    {"rxvt", "\x1b[a", 0x4800, kL},
    {"rxvt", "\x1bOd", 0x7300, kC},
    {"rxvt", "\x1b[2$", 0x5200, kL},
    {"rxvt", "\x1b\x1b[11~", 0x6800, kA},
    // modifyOtherKeys (xterm, tmux extended-keys) and formatOtherKeys
    {"modifyOtherKeys", "\x1b[27;5;13~", 0x1C0A, kC},
    {"modifyOtherKeys", "\x1b[27;2;9~", 0x0F00, kL},
    {"modifyOtherKeys", "\x1b[27;5;32~", 0x3920, kC},
    {"modifyOtherKeys", "\x1b[27;3;97~", 0x1E00, kA},
    {"modifyOtherKeys", "\x1b[27;5;97~", 0x1E01, kC},
    {"formatOtherKeys", "\x1b[13;5u", 0x1C0A, kC},
    {"formatOtherKeys", "\x1b[97;5u", 0x1E01, kC},
    // kitty keyboard protocol, flags 1|2|8|16
    {"kitty", "\x1b[97;1;97u", 0x1E61, 0},
    {"kitty", "\x1b[97;2;65u", 0x1E41, 0},
    {"kitty", "\x1b[97;2u", 0x1E41, 0},
    {"kitty", "\x1b[49;2;33u", 0x0021, 0},
    {"kitty", "\x1b[13u", 0x1C0D, 0},
    {"kitty", "\x1b[13;5u", 0x1C0A, kC},
    {"kitty", "\x1b[27u", 0x011B, 0},
    {"kitty", "\x1b[127u", 0x0E08, 0},
    {"kitty", "\x1b[9;2u", 0x0F00, kL},
    {"kitty", "\x1b[32;5u", 0x3920, kC},
    {"kitty", "\x1b[120;3u", 0x2D00, kA},
    {"kitty", "\x1b[2;5:2~", 0x9200, kC},
    {"kitty", "\x1b[1;1:1P", 0x3B00, 0},
    {"kitty", "\x1b[57414u", 0x1C0D, 0},
    {"kitty", "\x1b[57419u", 0x4800, 0},
    {"kitty", "\x1b[97;8u", 0x1E00,
     static_cast<uint8_t>(kL | kA | kC)},    // Ctrl+Alt+Shift: Alt wins
    {"kitty", "\x1b[97;65;65u", 0x1E41, 0},  // Caps Lock: the text
    {"kitty", "\x1b[1;129A", 0x4800, 0},     // Num Lock ignored
};

TEST(InputDecoder, KeySequencesOfEachTerminalFamily) {
  for (const KeyCase& c : kKeyCases) {
    // The Linux console option must follow the row, since CSI 23~ is Shift+F1 there and a dropped
    // key elsewhere. The string_view makes this a comparison of text; two plain pointers would be
    // compared by address.
    std::vector<InputItem> items = DecodeAll(c.bytes, 437, std::string_view(c.terminal) == "linux");
    // This has to be an ASSERT: the checks below read items[0], which does not exist when the
    // sequence decoded to nothing.
    ASSERT_EQ(items.size(), 1u) << c.terminal << " " << Printable(c.bytes);
    EXPECT_EQ(items[0].kind, Kind::Key) << c.terminal << " " << Printable(c.bytes);
    EXPECT_EQ(items[0].word, c.word)
        << c.terminal << " " << Printable(c.bytes) << std::hex << " got " << items[0].word;
    EXPECT_EQ(items[0].mods, c.mods) << c.terminal << " " << Printable(c.bytes);
  }
}

TEST(InputDecoder, KittyModifierPressesAndReleases) {
  struct Row {
    std::string bytes;
    uint8_t bit;
    bool pressed;
  };
  // The number after the colon is the event type, 3 being a release; without it the event is a
  // press. It alone decides the direction: 57441;2:3 still carries the Shift parameter, yet must
  // read as released. Left and right Shift have separate bits, while both Ctrl keys share one and
  // both Alt keys share one.
  const std::vector<Row> rows = {
      {"\x1b[57441u", kL, true},     {"\x1b[57441;2:3u", kL, false},
      {"\x1b[57447;2u", kR, true},   {"\x1b[57447;1:3u", kR, false},
      {"\x1b[57442;5u", kC, true},   {"\x1b[57448;1:3u", kC, false},
      {"\x1b[57443;3:1u", kA, true}, {"\x1b[57449;1:3u", kA, false},
  };
  for (const Row& r : rows) {
    std::vector<InputItem> items = DecodeAll(r.bytes);
    ASSERT_EQ(items.size(), 1u) << Printable(r.bytes);
    EXPECT_EQ(items[0].kind, Kind::Modifier) << Printable(r.bytes);
    EXPECT_EQ(items[0].modBit, r.bit) << Printable(r.bytes);
    EXPECT_EQ(items[0].pressed, r.pressed) << Printable(r.bytes);
  }
}

TEST(InputDecoder, NonKeysAreNeverTypedAsCharacters) {
  // Key releases, unknown functional keys, lacking characters, symbols of control codes.
  const std::vector<std::string> silent = {
      "\x1b[97;1:3u", "\x1b[15;1:3~", "\x1b[57358u", "\x1b[99~",  "\x1b[>1;2c", "\xe2\x82\xac",
      "\xe2\x98\xba", "\x1b[1;5A",    "\x1b[1;3B",   "\x1b[3;5~", "\x1b[24;5u", "\x1b[E"};
  for (const std::string& s : silent) {
    // An empty result passes, and so does an item of another kind. The only thing ruled out is a
    // key word, which a program would take as typing.
    for (const InputItem& item : DecodeAll(s)) {
      EXPECT_NE(item.kind, Kind::Key) << Printable(s) << " gave " << item.word;
    }
  }
}

// DecodeAll leaves linuxConsole false here. With it true, the key table expects the same CSI 23~
// to give 0x5400.
TEST(InputDecoder, F11AndF12AreDroppedWhereShiftF1HasItsOwnSequence) {
  // xterm, VTE and tmux send F11/F12 as CSI 23~/24~ with xterm modifiers, kitty with event
  // types; none of them is Shift+F1 or Shift+F2 there.
  const std::vector<std::string> f11f12 = {"\x1b[23~",     "\x1b[24~",    "\x1b[23;2~",
                                           "\x1b[24;5~",   "\x1b[23;3~",  "\x1b[24;6~",
                                           "\x1b[24;1:1~", "\x1b[23;5:2~"};
  for (const std::string& s : f11f12) {
    std::vector<InputItem> items = DecodeAll(s);
    ASSERT_EQ(items.size(), 1u) << Printable(s);
    EXPECT_EQ(items[0].kind, Kind::Dropped) << Printable(s) << " gave " << items[0].word;
  }
  // Their releases are no key at all.
  EXPECT_EQ(DecodeAll("\x1b[24;1:3~")[0].kind, Kind::Ignored);
}

TEST(InputDecoder, KeysWithoutAPcCodeAreReportedAsDropped) {
  // kitty: Alt+Up, Alt+Del, Alt+Enter, Ctrl+Up, F13, Caps Lock between a modifier's press and
  // release. The press and release around them must not read as a tap.
  const std::string altDown = "\x1b[57443;3u", altUp = "\x1b[57443;1:3u";
  for (std::string key : {"\x1b[1;3A", "\x1b[3;3~", "\x1b[13;3u", "\x1b[1;5A", "\x1b[57376;3u",
                          "\x1b[57358;3u", "\x1b[23;3~"}) {
    std::vector<InputItem> items = DecodeAll(altDown + key + altUp);
    // Three items prove that the key in the middle was reported. Had it been swallowed, only the
    // two Alt events would remain, and they would look like a tap.
    ASSERT_EQ(items.size(), 3u) << Printable(key);
    EXPECT_EQ(items[0].kind, Kind::Modifier);
    EXPECT_EQ(items[1].kind, Kind::Dropped) << Printable(key);
    EXPECT_EQ(items[2].kind, Kind::Modifier);
  }
}

TEST(InputDecoder, SgrMouseReports) {
  struct Row {
    std::string bytes;
    int column, row, button;
    bool release, motion, wheel;
  };
  // In the first number 32 marks motion and 64 the wheel, while the low bits give the button, so
  // 32 is motion with button 0. The final letter tells a press (M) from a release (m). Columns and
  // rows stay 1-based as sent.
  const std::vector<Row> rows = {
      {"\x1b[<0;10;5M", 10, 5, 0, false, false, false},
      {"\x1b[<0;10;5m", 10, 5, 0, true, false, false},
      {"\x1b[<32;11;5M", 11, 5, 0, false, true, false},
      {"\x1b[<2;80;25M", 80, 25, 2, false, false, false},
      {"\x1b[<64;1;1M", 1, 1, 0, false, false, true},
  };
  for (const Row& r : rows) {
    std::vector<InputItem> items = DecodeAll(r.bytes);
    ASSERT_EQ(items.size(), 1u) << Printable(r.bytes);
    const InputItem& m = items[0];
    EXPECT_EQ(m.kind, Kind::Mouse);
    EXPECT_EQ(m.column, r.column) << Printable(r.bytes);
    EXPECT_EQ(m.row, r.row) << Printable(r.bytes);
    EXPECT_EQ(m.button, r.button) << Printable(r.bytes);
    EXPECT_EQ(m.release, r.release) << Printable(r.bytes);
    EXPECT_EQ(m.motion, r.motion) << Printable(r.bytes);
    EXPECT_EQ(m.wheel, r.wheel) << Printable(r.bytes);
  }
}

TEST(InputDecoder, AnswersToQueries) {
  // The three answers arrive in one buffer, so the test also shows that each one consumes exactly
  // its own bytes and leaves the next intact.
  std::vector<InputItem> items = DecodeAll("\x1b[?31u\x1b[?2026;2$y\x1b[?62;22c");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].kind, Kind::KittyFlags);
  EXPECT_EQ(items[0].value, 31);
  EXPECT_EQ(items[1].kind, Kind::SyncMode);
  EXPECT_EQ(items[1].value, 2);
  EXPECT_EQ(items[2].kind, Kind::DeviceAttributes);
}

TEST(InputDecoder, PartialSequencesWaitAndLoneEscTimesOut) {
  DecoderOptions opt;
  // Each string is a beginning that could still grow: 0xC3 opens a two-byte UTF-8 character, and a
  // double ESC may become the Alt form of a function key, as in the rxvt row of the key table.
  for (std::string partial :
       {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<0;10", "\xc3", "\x1b\x1b", "\x1b[["}) {
    InputItem item;
    std::size_t used = 0;
    EXPECT_EQ(DecodeInput(partial, false, opt, item, used), DecodeStatus::NeedMore)
        << Printable(partial);
  }
  std::vector<InputItem> esc = DecodeAll("\x1b");
  ASSERT_EQ(esc.size(), 1u);
  EXPECT_EQ(esc[0].word, 0x011B);
  // The same two bytes that had to wait above are two separate items once nothing more is coming.
  std::vector<InputItem> two = DecodeAll("\x1b\x1b");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].word, 0x011B);
  // A sequence cut short by time is dropped whole: no stray '[' or digits are typed.
  EXPECT_TRUE(DecodeAll("\x1b[1;5").empty());
  EXPECT_TRUE(DecodeAll("\xe2\x82").empty());
}

TEST(InputDecoder, MalformedSequenceIsDroppedAndWhatFollowsStillDecodes) {
  // A sequence broken off by a control byte, then an ordinary key.
  std::vector<InputItem> items = DecodeAll(
      "\x1b[12;\x01"
      "a");
  // The byte that breaks the sequence is not lost with it: 0x01 decodes as Ctrl+A, then "a" as
  // itself. The literal is split because "a" is a hex digit and would become part of the escape.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].word, 0x1E01);
  EXPECT_EQ(items[1].word, 0x1E61);
  // An endless parameter list is cut off without hanging.
  std::string endless = "\x1b[" + std::string(500, '1');
  EXPECT_TRUE(DecodeAll(endless).empty() || DecodeAll(endless).size() < 500);
}

TEST(InputDecoder, RandomBytesAlwaysMakeProgress) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255), escs(0, 3);
  for (int round = 0; round < 2000; ++round) {
    std::string s;
    int n = 1 + round % 40;
    for (int i = 0; i < n; ++i) {
      // About a quarter of the bytes are forced to ESC, so that many rounds enter the sequence
      // parser instead of staying with plain characters. Lengths run from 1 to 40.
      s += escs(rng) == 0 ? '\x1b' : static_cast<char>(byte(rng));
    }
    DecodeAll(s);  // the helper checks that every call consumes bytes
  }
}

TEST(InputDecoder, CodePage865TakesItsOwnLetters) {
  std::vector<InputItem> items = DecodeAll("\xc3\xb8\xc3\x98", 865);  // ø Ø
  ASSERT_EQ(items.size(), 2u);
  // The high byte is zero: these letters come with a character code but no scan code.
  EXPECT_EQ(items[0].word, 0x9B);
  EXPECT_EQ(items[1].word, 0x9D);
  EXPECT_TRUE(DecodeAll("\xc3\xb8", 437).empty());  // no ø in 437: dropped
}

TEST(InputDecoder, PasteIsPlainTypedText) {
  std::string carry;
  std::vector<uint16_t> words;
  // Line ends of every kind become Enter; other control characters, including ESC, vanish.
  zk::platform::con::PasteToWords("ab\r\nc\nd\x03\x1b\t\xc3", 437, carry, words);
  zk::platform::con::PasteToWords("\xa5!", 437, carry, words);  // å split between two reads
  std::vector<uint16_t> chars;
  // Only the character is compared; the mask removes any scan code from the high byte.
  for (uint16_t w : words) chars.push_back(w & 0xFF);
  EXPECT_EQ(chars, (std::vector<uint16_t>{'a', 'b', 13, 'c', 13, 'd', 9, 0x86, '!'}));
}

}  // namespace
