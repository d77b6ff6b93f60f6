// Terminal input decoder: bytes from xterm, VTE, tmux, rxvt, the Linux console and the
// kitty keyboard protocol to BIOS key words, modifier events, mouse reports and replies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zk::platform::con {

// Keys by what they are, before the BIOS word is chosen.
enum class KeyId : uint8_t {
  None,
  Char,
  Enter,
  Tab,
  Backspace,
  Esc,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
};

// Modifier bits as the BIOS keeps them.
inline constexpr uint8_t kModRightShift = 1, kModLeftShift = 2, kModCtrl = 4, kModAlt = 8;
inline constexpr uint8_t kModShift = kModRightShift | kModLeftShift;

// The BIOS word of a key with modifiers held; false when the PC keyboard service has no
// code for the combination (the key is then dropped, never typed as something else).
// ch is the code page byte for KeyId::Char.
bool BiosWordOf(KeyId id, uint8_t ch, uint8_t mods, uint16_t& word);

struct InputItem {
  enum class Kind : uint8_t {
    Key,       // word, mods
    Modifier,  // modBit pressed or released (kitty protocol only)
    Mouse,     // column, row, button, release, motion, wheel
    PasteBegin,
    PasteEnd,
    KittyFlags,  // value: the flags the terminal reports
    DeviceAttributes,
    SyncMode,  // value: DECRQM answer for synchronized output
    Dropped,   // a key pressed that the PC keyboard has no code for: never typed, but
               // a modifier pressed and released around it is no tap
    Ignored,   // a complete sequence with no meaning here (key release, wheel...)
  };
  Kind kind = Kind::Ignored;
  uint16_t word = 0;
  uint8_t mods = 0;
  KeyId key = KeyId::None;  // Key: what was pressed, ch its code page byte
  uint8_t ch = 0;
  uint8_t modBit = 0;
  bool pressed = false;
  int16_t column = 0, row = 0;
  uint8_t button = 0;  // 0 left, 1 middle, 2 right
  bool release = false, motion = false, wheel = false;
  int value = 0;
};

enum class DecodeStatus : uint8_t { Accepted, NeedMore, Rejected };

struct DecoderOptions {
  int codePage = 437;
  bool kitty = false;  // kitty keyboard protocol pushed: key events have event types
  // The Linux console sends Shift+F1/F2 as CSI 23~/24~; everywhere else those are F11/F12.
  bool linuxConsole = false;
};

// Decodes one item from the front of buf. Accepted: item filled, used bytes consumed.
// NeedMore: the bytes may be the start of a longer sequence (call again with more, or with
// timedOut set once no more came within the Esc timeout). Rejected: used bytes are
// malformed or untranslatable and must be dropped. A well-formed key without a PC code is
// Accepted as Kind::Dropped.
DecodeStatus DecodeInput(std::string_view buf, bool timedOut, const DecoderOptions& opt,
                         InputItem& item, std::size_t& used);

}  // namespace zk::platform::con

#include <string>
#include <vector>

namespace zk::platform::con {

// Text of a bracketed paste as typed keys: printable characters of the code page, CR, LF
// and CR LF as Enter, Tab as Tab; every other control character is dropped so that a paste
// can never trigger a command. A partial UTF-8 character at the end is left in carry.
void PasteToWords(std::string_view text, int codePage, std::string& carry,
                  std::vector<uint16_t>& words);

}  // namespace zk::platform::con
