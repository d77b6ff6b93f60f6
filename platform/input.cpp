// Terminal input decoder: legacy xterm/VT/rxvt/Linux console sequences, modifyOtherKeys,
// the kitty keyboard protocol, SGR mouse reports and the terminal's answers to queries.
#include "platform/input.h"

#include <algorithm>
#include <array>

#include "platform/codepage.h"
#include "platform/utf8.h"

namespace zk::platform::con {
namespace {

// Decodes the head of a terminal input buffer into one InputItem per call and maps keys to the
// words a PC BIOS would return. DecodeInput looks at the first bytes and passes the buffer to the
// plain character, CSI or SS3 decoder, which reports the bytes consumed through used. Keys then go
// through MakeKey and, with few exceptions, BiosWordOf, which decides whether the PC has a code
// for the combination. NeedMore asks for a longer buffer, and timedOut tells the decoders to
// settle for what is there. PasteToWords is a separate path for pasted text, with its unfinished
// character kept by the caller.
constexpr uint8_t kEsc = 0x1B;
// Applied where a CSI sequence has no final byte yet, so endless parameters can't hold up the
// input for good.
constexpr std::size_t kMaxSequence = 64;  // longer is noise, not a key

// Scan codes of the letters A..Z on the PC keyboard.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

struct MoveScan {
  KeyId id;
  uint8_t plain, ctrl;  // ctrl 0: no BIOS code with Ctrl
};
// Scan codes for the high byte of the word, in decimal. Ctrl+Left is 115, giving 0x7300, and plain
// Left is 75, giving 0x4B00.
constexpr std::array<MoveScan, 10> kMoveScan = {{
    {KeyId::Up, 72, 0},
    {KeyId::Down, 80, 0},
    {KeyId::Left, 75, 115},
    {KeyId::Right, 77, 116},
    {KeyId::Home, 71, 119},
    {KeyId::End, 79, 117},
    {KeyId::PgUp, 73, 132},
    {KeyId::PgDn, 81, 118},
    {KeyId::Ins, 82, 0x92},
    {KeyId::Del, 83, 0},
}};

// Builds the word for a character key: scan code in the high byte, character in the low byte. For
// 'a' that is 0x1E61, with Ctrl 0x1E01 and with Alt 0x1E00. Alt is tested before Ctrl, so it wins
// when both are held. False means the PC has no code, and word is then left as it was.
bool CharWord(uint8_t ch, uint8_t mods, uint16_t& word) {
  const bool ctrl = mods & kModCtrl, alt = mods & kModAlt;
  uint8_t upper = (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
  if (upper >= 'A' && upper <= 'Z') {
    uint16_t scan = kLetterScan[upper - 'A'];
    if (alt) word = static_cast<uint16_t>(scan << 8);
    else if (ctrl) word = static_cast<uint16_t>(scan << 8 | (upper - 64));
    else word = static_cast<uint16_t>(scan << 8 | ch);
    return true;
  }
  if (ch >= '0' && ch <= '9') {
    if (ctrl && !alt) return false;
    // The digit 0 sits after 9 on the keyboard, hence its own case. Alt+1 gives 120 << 8 = 0x7800
    // and Alt+0 gives 129 << 8 = 0x8100, while plain 1 gives 0x0231 and plain 0 gives 0x0B30.
    if (alt) word = static_cast<uint16_t>((ch == '0' ? 129 : 119 + (ch - '0')) << 8);
    else word = static_cast<uint16_t>((ch == '0' ? 11 : 1 + (ch - '0')) << 8 | ch);
    return true;
  }
  if (ch == ' ') {
    word = 0x3920;  // Ctrl+Space is told apart by the shift state, as on the PC
    return true;
  }
  if (alt) {
    if (ch == '-') word = 0x8200;
    else if (ch == '=') word = 0x8300;
    else return false;
    return true;
  }
  if (ctrl) {
    switch (ch) {
      case '[': word = 0x1A1B; return true;
      case '\\': word = 0x2B1C; return true;
      case ']': word = 0x1B1D; return true;
      case '-': word = 0x0C1F; return true;
      default: return false;
    }
  }
  if (ch == 0) return false;
  // Other characters go out with a scan code of 0, so '!' is 0x0021. A zero character is refused
  // above because it would make an empty word.
  word = ch;
  return true;
}

}  // namespace

// The central key table: returns false for a combination without a BIOS code, and callers rely on
// that to drop the key. ch matters for KeyId::Char alone. Where several modifiers are held, Alt is
// looked at first, then Ctrl, then Shift.
bool BiosWordOf(KeyId id, uint8_t ch, uint8_t mods, uint16_t& word) {
  const bool shift = mods & kModShift, ctrl = mods & kModCtrl, alt = mods & kModAlt;
  switch (id) {
    case KeyId::None: return false;
    case KeyId::Char: return CharWord(ch, mods, word);
    case KeyId::Enter:
      if (alt) return false;
      word = ctrl ? 0x1C0A : 0x1C0D;
      return true;
    case KeyId::Tab:
      if (alt || ctrl) return false;
      word = shift ? 0x0F00 : 0x0F09;
      return true;
    case KeyId::Backspace: word = alt ? 0x0E00 : ctrl ? 0x0E7F : 0x0E08; return true;
    case KeyId::Esc: word = 0x011B; return true;
    default: break;
  }
  if (id >= KeyId::F1 && id <= KeyId::F10) {
    // Works because F1 to F10 are consecutive in KeyId. F10 is 59 + 9 = 68, or 0x4400; Shift+F1 is
    // 84, or 0x5400.
    int n = static_cast<int>(id) - static_cast<int>(KeyId::F1);
    int base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    word = static_cast<uint16_t>((base + n) << 8);
    return true;
  }
  for (const MoveScan& m : kMoveScan) {
    if (m.id != id) continue;
    if (alt) return false;
    if (ctrl) {
      if (m.ctrl == 0) return false;
      word = static_cast<uint16_t>(m.ctrl << 8);
    } else {
      word = static_cast<uint16_t>(m.plain << 8);  // Shift is seen through the shift state
    }
    return true;
  }
  return false;
}

namespace {

// Parameters of a CSI sequence as a grid: semicolons move to the next row, colons to the next
// column. Get returns the default for a row past count and for an empty field, so an omitted
// number and a written 0 can be told apart.
struct Params {
  static constexpr int kMax = 8, kSub = 4;
  std::array<std::array<int, kSub>, kMax> v{};
  int count = 0;
  int Get(int i, int sub = 0, int def = -1) const {
    if (i >= count) return def;
    int x = v[static_cast<std::size_t>(i)][static_cast<std::size_t>(sub)];
    return x < 0 ? def : x;
  }
};

// "97:65;2:3" becomes row 0 with 97 and 65, row 1 with 2 and 3, and a count of 2. An empty string
// leaves the count at 0.
Params ParseParams(std::string_view s) {
  Params p;
  // The initializer gives zeros, so the fields are set to -1 here to mark them as not given.
  for (auto& row : p.v) row.fill(-1);
  if (s.empty()) return p;
  int i = 0, sub = 0;
  p.count = 1;
  for (char c : s) {
    if (c == ';') {
      // The ninth parameter ends the parsing, and count stays at 8, the size of the grid.
      if (++i >= Params::kMax) break;
      p.count = i + 1;
      sub = 0;
    } else if (c == ':') {
      if (sub + 1 < Params::kSub) ++sub;
    } else if (c >= '0' && c <= '9') {
      int& x = p.v[static_cast<std::size_t>(i)][static_cast<std::size_t>(sub)];
      if (x < 0) x = 0;
      // Digits past this bound are dropped. The largest result is 99999999, which fits an int, so
      // a long run of digits can't overflow.
      if (x < 10000000) x = x * 10 + (c - '0');
    }
  }
  return p;
}

// xterm modifier parameter (1 + bits: Shift 1, Alt 2, Ctrl 4) to BIOS bits.
uint8_t ModsOf(int param) {
  // Absent or 1 means no modifier. Parameter 5 is 4 + 1, so Ctrl; parameter 6 is Shift and Ctrl.
  if (param < 2) return 0;
  int bits = param - 1;
  uint8_t m = 0;
  if (bits & 1) m |= kModLeftShift;
  if (bits & 2) m |= kModAlt;
  if (bits & 4) m |= kModCtrl;
  return m;
}

DecodeStatus MakeKey(InputItem& item, KeyId id, uint8_t ch, uint8_t mods) {
  item = InputItem{};
  item.kind = InputItem::Kind::Key;
  item.mods = mods;
  item.key = id;
  item.ch = ch;
  // A key without a BIOS code is still Accepted, so its bytes are consumed, but its kind says that
  // nothing is to be typed. key and ch stay in the item because AddAlt looks the word up again.
  if (!BiosWordOf(id, ch, mods, item.word)) item.kind = InputItem::Kind::Dropped;
  return DecodeStatus::Accepted;
}

DecodeStatus Dropped(InputItem& item) {
  item = InputItem{};
  item.kind = InputItem::Kind::Dropped;
  return DecodeStatus::Accepted;
}

DecodeStatus Ignore(InputItem& item) {
  item = InputItem{};
  item.kind = InputItem::Kind::Ignored;
  return DecodeStatus::Accepted;
}

// A Unicode code point typed as a key: control codes by their meaning, the rest through
// the code page.
DecodeStatus KeyFromCodepoint(InputItem& item, uint32_t cp, uint8_t mods, int page) {
  switch (cp) {
    case 13: return MakeKey(item, KeyId::Enter, 0, mods);
    case 9: return MakeKey(item, KeyId::Tab, 0, mods);
    case 27: return MakeKey(item, KeyId::Esc, 0, mods);
    case 8:
    case 127: return MakeKey(item, KeyId::Backspace, 0, mods);
    default: break;
  }
  if (cp < 32) return Dropped(item);
  int b = ByteOf(static_cast<char32_t>(cp), page);
  // This catches a negative result too. Bytes below 32 and 127 are symbols in the code page here,
  // and typing them would look like control keys.
  if (b < 32 || b == 127) return Dropped(item);
  return MakeKey(item, KeyId::Char, static_cast<uint8_t>(b), mods);
}

KeyId TildeKey(int n, bool linuxConsole, uint8_t& extraMods) {
  extraMods = 0;
  switch (n) {
    case 1:
    case 7: return KeyId::Home;
    case 2: return KeyId::Ins;
    case 3: return KeyId::Del;
    case 4:
    case 8: return KeyId::End;
    case 5: return KeyId::PgUp;
    case 6: return KeyId::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return static_cast<KeyId>(static_cast<int>(KeyId::F1) + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return static_cast<KeyId>(static_cast<int>(KeyId::F6) + n - 17);
    default: break;
  }
  // The Linux console and rxvt send Shift+F1..F10 as F11..F20. Terminals with their own
  // Shift+F1 send 23~ and 24~ for F11 and F12, which the PC keyboard has no code for.
  static constexpr std::array<int, 10> kShifted = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  // Outside the Linux console 23 and 24 are refused, while 25 still maps to index 2, Shift+F3. On
  // the Linux console 23 is Shift+F1.
  if ((n == 23 || n == 24) && !linuxConsole) return KeyId::None;
  for (int i = 0; i < 10; ++i) {
    if (kShifted[static_cast<std::size_t>(i)] == n) {
      extraMods = kModLeftShift;
      return static_cast<KeyId>(static_cast<int>(KeyId::F1) + i);
    }
  }
  return KeyId::None;
}

KeyId LetterKey(char f) {
  switch (f) {
    case 'A': return KeyId::Up;
    case 'B': return KeyId::Down;
    case 'C': return KeyId::Right;
    case 'D': return KeyId::Left;
    case 'H': return KeyId::Home;
    case 'F': return KeyId::End;
    case 'P': return KeyId::F1;
    case 'Q': return KeyId::F2;
    case 'R': return KeyId::F3;
    case 'S': return KeyId::F4;
    default: return KeyId::None;
  }
}

// kitty's numbers for keys outside Unicode's ordinary range.
DecodeStatus KittyFunctional(InputItem& item, int key, uint8_t mods, bool release) {
  uint8_t bit = 0;
  switch (key) {
    case 57441: bit = kModLeftShift; break;
    case 57447: bit = kModRightShift; break;
    case 57442:
    case 57448: bit = kModCtrl; break;
    case 57443:
    case 57449: bit = kModAlt; break;
    default: break;
  }
  // Modifier keys are handled before releases are thrown away, because the release of Shift, Ctrl
  // or Alt must be reported to end the held state.
  if (bit) {
    item = InputItem{};
    item.kind = InputItem::Kind::Modifier;
    item.modBit = bit;
    item.pressed = !release;
    return DecodeStatus::Accepted;
  }
  if (release) return Ignore(item);
  // The keypad digits are consecutive: 57404 is '0' + 5, so '5'.
  if (key >= 57399 && key <= 57408)
    return MakeKey(item, KeyId::Char, static_cast<uint8_t>('0' + key - 57399), mods);
  static constexpr std::array<std::pair<int, char>, 6> kPadChars = {
      {{57409, '.'}, {57410, '/'}, {57411, '*'}, {57412, '-'}, {57413, '+'}, {57415, '='}}};
  for (auto [k, c] : kPadChars) {
    if (k == key) return MakeKey(item, KeyId::Char, static_cast<uint8_t>(c), mods);
  }
  static constexpr std::array<std::pair<int, KeyId>, 11> kPadKeys = {{
      {57414, KeyId::Enter},
      {57417, KeyId::Left},
      {57418, KeyId::Right},
      {57419, KeyId::Up},
      {57420, KeyId::Down},
      {57421, KeyId::PgUp},
      {57422, KeyId::PgDn},
      {57423, KeyId::Home},
      {57424, KeyId::End},
      {57425, KeyId::Ins},
      {57426, KeyId::Del},
  }};
  for (auto [k, id] : kPadKeys) {
    if (k == key) return MakeKey(item, id, 0, mods);
  }
  return Dropped(item);  // lock keys, media keys, F11 and up
}

// CSI key[:shifted[:base]] ; mods[:event] ; text u   (kitty, and formatOtherKeys)
DecodeStatus DecodeCsiU(const Params& p, const DecoderOptions& opt, InputItem& item) {
  int key = p.Get(0, 0, 0);
  int modParam = p.Get(1, 0, 1);
  int event = p.Get(1, 1, 1);
  bool release = event == 3;
  // Only Shift, Alt and Ctrl count; Super, Hyper, Meta, Caps Lock and Num Lock do not.
  uint8_t mods = ModsOf((std::max(modParam - 1, 0) & 0x07) + 1);
  // The range is Unicode's private use area, where kitty numbers its functional keys. It must be
  // tested before the release check below, as modifier releases count.
  if (key >= 57344 && key <= 63743) return KittyFunctional(item, key, mods, release);
  if (release) return Ignore(item);
  bool textual = key >= 32 && key != 127;
  // Without Ctrl or Alt the typed character matters, taken from the text field, then the shifted
  // key, then by upper-casing a letter. "97;2u" has neither field, so 97 - 32 = 65 and 'A' is
  // typed. With Ctrl or Alt the key itself is used: "99;5u" is Ctrl+C, word 0x2E03.
  if (textual && !(mods & (kModCtrl | kModAlt))) {
    int text = p.Get(2, 0, -1);
    int shifted = p.Get(0, 1, -1);
    uint32_t cp = static_cast<uint32_t>(key);
    if (text > 0) cp = static_cast<uint32_t>(text);
    else if ((mods & kModShift) && shifted > 0) cp = static_cast<uint32_t>(shifted);
    else if ((mods & kModShift) && key >= 'a' && key <= 'z') cp = static_cast<uint32_t>(key - 32);
    // Shift is taken out because the chosen character already reflects it.
    return KeyFromCodepoint(item, cp, static_cast<uint8_t>(mods & ~kModShift), opt.codePage);
  }
  return KeyFromCodepoint(item, static_cast<uint32_t>(key), mods, opt.codePage);
}

DecodeStatus DecodeMouse(const Params& p, char final, InputItem& item) {
  if (p.count < 3) return DecodeStatus::Rejected;
  // The low two bits name the button, 32 marks motion and 64 the wheel. Thus 35 is motion with
  // button value 3, and 65 is a wheel report with button value 1. Column and row stay as sent,
  // counted from 1.
  int cb = p.Get(0, 0, 0);
  item = InputItem{};
  item.kind = InputItem::Kind::Mouse;
  item.column = static_cast<int16_t>(p.Get(1, 0, 1));
  item.row = static_cast<int16_t>(p.Get(2, 0, 1));
  item.button = static_cast<uint8_t>(cb & 3);
  item.motion = cb & 32;
  item.wheel = cb & 64;
  item.release = final == 'm';
  return DecodeStatus::Accepted;
}

DecodeStatus DecodeCsiFinal(char marker, char inter, char final, const Params& p,
                            const DecoderOptions& opt, InputItem& item) {
  // Sequences with a question mark are answers to queries, not keys. They must be sorted out
  // before the key finals, since 'u' and 'c' mean something else there.
  if (marker == '?') {
    if (final == 'u') {
      item = InputItem{};
      item.kind = InputItem::Kind::KittyFlags;
      item.value = p.Get(0, 0, 0);
      return DecodeStatus::Accepted;
    }
    if (final == 'c') {
      item = InputItem{};
      item.kind = InputItem::Kind::DeviceAttributes;
      return DecodeStatus::Accepted;
    }
    if (final == 'y' && inter == '$' && p.Get(0) == 2026) {
      item = InputItem{};
      item.kind = InputItem::Kind::SyncMode;
      item.value = p.Get(1, 0, 0);
      return DecodeStatus::Accepted;
    }
    return Ignore(item);
  }
  if (marker == '<') {
    if (final == 'M' || final == 'm') return DecodeMouse(p, final, item);
    return Ignore(item);
  }
  if (marker != 0 || inter != 0) return Ignore(item);
  uint8_t mods = ModsOf(p.Get(1, 0, 1));
  bool release = p.Get(1, 1, 1) == 3;
  switch (final) {
    case '~':
    case '^':
    case '$':
    case '@': {
      int n = p.Get(0, 0, 0);
      // The modifyOtherKeys form carries the modifiers second and the code point third: "27;5;13~"
      // is Ctrl+Enter, word 0x1C0A.
      if (final == '~' && n == 27) {
        return KeyFromCodepoint(item, static_cast<uint32_t>(p.Get(2, 0, 0)), ModsOf(p.Get(1, 0, 1)),
                                opt.codePage);
      }
      if (final == '~' && n == 200) {
        item = InputItem{};
        item.kind = InputItem::Kind::PasteBegin;
        return DecodeStatus::Accepted;
      }
      if (final == '~' && n == 201) {
        item = InputItem{};
        item.kind = InputItem::Kind::PasteEnd;
        return DecodeStatus::Accepted;
      }
      uint8_t extra = 0;
      KeyId id = TildeKey(n, opt.linuxConsole, extra);
      // Releases go before the unknown number test, so letting go of an unsupported key doesn't
      // count as a second dropped key.
      if (release) return Ignore(item);
      if (id == KeyId::None) return n > 0 && n < 100 ? Dropped(item) : Ignore(item);
      // The final byte adds to the modifiers: "11^" is F1 with Ctrl, scan code 94, word 0x5E00.
      if (final == '^') extra |= kModCtrl;       // rxvt
      if (final == '$') extra |= kModLeftShift;  // rxvt
      if (final == '@') extra |= kModCtrl | kModLeftShift;
      return MakeKey(item, id, 0, static_cast<uint8_t>(mods | extra));
    }
    case 'Z': return MakeKey(item, KeyId::Tab, 0, static_cast<uint8_t>(mods | kModLeftShift));
    case 'u': return DecodeCsiU(p, opt, item);
    case 'a': return MakeKey(item, KeyId::Up, 0, kModLeftShift);  // rxvt Shift+arrows
    case 'b': return MakeKey(item, KeyId::Down, 0, kModLeftShift);
    case 'c': return MakeKey(item, KeyId::Right, 0, kModLeftShift);
    case 'd': return MakeKey(item, KeyId::Left, 0, kModLeftShift);
    default: break;
  }
  // Arrows, Home, End and F1 to F4 carry the modifiers in the second parameter: "1;5C" is
  // Ctrl+Right, word 0x7400.
  KeyId id = LetterKey(final);
  if (id == KeyId::None) return Ignore(item);
  if (release) return Ignore(item);
  return MakeKey(item, id, 0, mods);
}

// ESC [ ... : returns the length of the whole sequence through used.
DecodeStatus DecodeCsi(std::string_view buf, bool timedOut, const DecoderOptions& opt,
                       InputItem& item, std::size_t& used) {
  std::size_t i = 2;
  // This must come before the general scan, which would take the second bracket for a final byte
  // and leave the letter behind as typed text.
  if (buf.size() > 2 && buf[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (buf.size() < 4) {
      used = buf.size();
      return timedOut ? DecodeStatus::Rejected : DecodeStatus::NeedMore;
    }
    used = 4;
    char f = buf[3];
    if (f < 'A' || f > 'E') return DecodeStatus::Rejected;
    return MakeKey(item, static_cast<KeyId>(static_cast<int>(KeyId::F1) + (f - 'A')), 0, 0);
  }
  char marker = 0;
  if (i < buf.size() && (buf[i] == '?' || buf[i] == '<' || buf[i] == '=' || buf[i] == '>')) {
    marker = buf[i++];
  }
  std::size_t paramStart = i;
  while (i < buf.size() && buf[i] >= 0x30 && buf[i] <= 0x3F) ++i;
  std::size_t paramEnd = i;
  char inter = 0;
  while (i < buf.size() && buf[i] >= 0x20 && buf[i] <= 0x2F) {
    // With a marker the dollar sign is an intermediate, as in the synchronized output answer
    // "?2026;1$y". Without one the loop stops, so it can serve as the final byte of rxvt's "11$".
    if (buf[i] == '$' && marker == 0) break;  // rxvt's Shift final, not an intermediate
    inter = buf[i++];
  }
  // No final byte yet. used covers the whole buffer, so a rejection after the timeout or past the
  // length limit discards all of it.
  if (i >= buf.size()) {
    used = buf.size();
    if (buf.size() > kMaxSequence) return DecodeStatus::Rejected;
    return timedOut ? DecodeStatus::Rejected : DecodeStatus::NeedMore;
  }
  auto f = static_cast<unsigned char>(buf[i]);
  if (!(f >= 0x40 && f <= 0x7E) && f != '$') {
    // The breaking byte itself is not consumed. In ESC [ 1 ESC the first three bytes go, and the
    // second ESC starts the next sequence.
    used = i;  // broken off by a control byte: drop what came before it
    return DecodeStatus::Rejected;
  }
  used = i + 1;
  Params p = ParseParams(buf.substr(paramStart, paramEnd - paramStart));
  return DecodeCsiFinal(marker, inter, static_cast<char>(f), p, opt, item);
}

DecodeStatus DecodeSs3(std::string_view buf, bool timedOut, InputItem& item, std::size_t& used) {
  std::size_t i = 2;
  while (i < buf.size() && buf[i] >= '0' && buf[i] <= '9') ++i;
  if (i >= buf.size()) {
    used = buf.size();
    return timedOut ? DecodeStatus::Rejected : DecodeStatus::NeedMore;
  }
  used = i + 1;
  // The last digit before the final byte is the modifier: ESC O 5 P is Ctrl+F1, and ESC O P has
  // none.
  uint8_t mods = i > 2 ? ModsOf(buf[i - 1] - '0') : 0;
  char f = buf[i];
  switch (f) {
    case 'a': return DecodeStatus::Rejected;  // rxvt Ctrl+Up: no PC code
    case 'b': return DecodeStatus::Rejected;
    case 'c': return MakeKey(item, KeyId::Right, 0, kModCtrl);
    case 'd': return MakeKey(item, KeyId::Left, 0, kModCtrl);
    case 'M': return MakeKey(item, KeyId::Enter, 0, mods);
    default: break;
  }
  if (f >= 'j' && f <= 'y') {  // application keypad
    // The finals 'j' to 'y' index this string in order: 'p' is 6 places after 'j' and gives '0',
    // 'y' gives '9'.
    static constexpr std::string_view kPad = "*+,-./0123456789";
    return MakeKey(item, KeyId::Char, static_cast<uint8_t>(kPad[static_cast<std::size_t>(f - 'j')]),
                   mods);
  }
  KeyId id = LetterKey(f);
  if (id == KeyId::None) return DecodeStatus::Rejected;
  return MakeKey(item, id, 0, mods);
}

// One character without ESC: control code, ASCII or UTF-8.
DecodeStatus DecodePlain(std::string_view buf, bool timedOut, const DecoderOptions& opt,
                         uint8_t mods, InputItem& item, std::size_t& used) {
  auto b = static_cast<uint8_t>(buf[0]);
  used = 1;
  if (b < 0x80) {
    // These codes are taken out before the Ctrl+letter range below, since 8, 9, 10 and 13 also
    // equal Ctrl+H, I, J and M. A line feed counts as Ctrl+Enter and a zero byte as Ctrl+Space.
    switch (b) {
      case 0x00: return MakeKey(item, KeyId::Char, ' ', static_cast<uint8_t>(mods | kModCtrl));
      case 0x08:
      case 0x7F: return MakeKey(item, KeyId::Backspace, 0, mods);
      case 0x09: return MakeKey(item, KeyId::Tab, 0, mods);
      case 0x0D: return MakeKey(item, KeyId::Enter, 0, mods);
      case 0x0A: return MakeKey(item, KeyId::Enter, 0, static_cast<uint8_t>(mods | kModCtrl));
      default: break;
    }
    if (b >= 1 && b <= 26) {
      // Code 3 becomes 'C' with Ctrl, so the word 0x2E03 has the scan code a bare control byte
      // lacks.
      return MakeKey(item, KeyId::Char, static_cast<uint8_t>('A' + b - 1),
                     static_cast<uint8_t>(mods | kModCtrl));
    }
    if (b < 0x20) {
      if (mods) return DecodeStatus::Rejected;
      item = InputItem{};
      item.kind = InputItem::Kind::Key;
      item.word = b;  // Ctrl+\ ] ^ _
      return DecodeStatus::Accepted;
    }
    return MakeKey(item, KeyId::Char, b, mods);
  }
  const Utf8Char c = DecodeUtf8(buf);
  used = c.len;
  // An incomplete UTF-8 character waits for its other bytes until the timeout, then is rejected
  // along with the bytes seen so far.
  if (c.status == Utf8Status::Short)
    return timedOut ? DecodeStatus::Rejected : DecodeStatus::NeedMore;
  if (c.status == Utf8Status::Bad) return DecodeStatus::Rejected;
  int mapped = ByteOf(c.cp, opt.codePage);
  if (mapped < 0x20 || mapped == 0x7F)
    return DecodeStatus::Rejected;  // lacking, or a symbol of a control code
  return MakeKey(item, KeyId::Char, static_cast<uint8_t>(mapped), mods);
}

// The same key with Alt held as well; dropped when the PC has no code for it.
DecodeStatus AddAlt(DecodeStatus st, InputItem& item) {
  // A dropped or ignored item, a mouse report and a paste mark stay as they are; Alt applies to
  // keys alone.
  if (st != DecodeStatus::Accepted || item.kind != InputItem::Kind::Key) return st;
  item.mods = static_cast<uint8_t>(item.mods | kModAlt);
  if (!BiosWordOf(item.key, item.ch, item.mods, item.word)) item.kind = InputItem::Kind::Dropped;
  return st;
}

}  // namespace

// Decodes one item from the start of buf. used may be nonzero even with NeedMore, so read the
// status before removing bytes. With Accepted or Rejected it tells how many bytes are finished
// with.
DecodeStatus DecodeInput(std::string_view buf, bool timedOut, const DecoderOptions& opt,
                         InputItem& item, std::size_t& used) {
  used = 0;
  if (buf.empty()) return DecodeStatus::NeedMore;
  if (static_cast<uint8_t>(buf[0]) != kEsc) return DecodePlain(buf, timedOut, opt, 0, item, used);
  if (buf.size() == 1) {
    // A lone ESC may be the Esc key or the start of a sequence, and the timeout is what settles
    // it.
    if (!timedOut) return DecodeStatus::NeedMore;
    used = 1;
    return MakeKey(item, KeyId::Esc, 0, 0);
  }
  char second = buf[1];
  if (second == '[') return DecodeCsi(buf, timedOut, opt, item, used);
  if (second == 'O') {
    // ESC O with nothing after it is Alt+O, word 0x1800, once the timeout has passed. Until then
    // it may be the start of an SS3 sequence.
    if (buf.size() == 2 && timedOut) {
      used = 2;
      return MakeKey(item, KeyId::Char, 'O', kModAlt);
    }
    return DecodeSs3(buf, timedOut, item, used);
  }
  if (static_cast<uint8_t>(second) == kEsc) {
    // ESC ESC [ ... is rxvt's Alt with a function key; ESC ESC alone is two Escs.
    if (buf.size() == 2 && !timedOut) return DecodeStatus::NeedMore;
    if (buf.size() > 2 && (buf[2] == '[' || buf[2] == 'O')) {
      // The inner buffer starts with ESC [ or ESC O, so this recursion goes one level deep. The
      // extra count afterwards covers the outer ESC, on rejection too.
      DecodeStatus st = DecodeInput(buf.substr(1), timedOut, opt, item, used);
      if (st == DecodeStatus::NeedMore) return st;
      ++used;
      return AddAlt(st, item);
    }
    // One ESC is consumed and the second stays, so ESC ESC x gives Esc and then Alt+X.
    used = 1;
    return MakeKey(item, KeyId::Esc, 0, 0);
  }
  // Alt as an ESC prefix.
  std::size_t inner = 0;
  // The modifier goes in with the call, so the word is looked up once with Alt: ESC x gives
  // 0x2D00. inner counts from the byte after ESC, hence the one added below.
  DecodeStatus st = DecodePlain(buf.substr(1), timedOut, opt, kModAlt, item, inner);
  if (st == DecodeStatus::NeedMore) return st;
  used = inner + 1;
  return st;
}

void PasteToWords(std::string_view text, int codePage, std::string& carry,
                  std::vector<uint16_t>& words) {
  // carry holds the start of a character cut off at the end of the previous chunk. The caller must
  // pass the same string for all chunks of one paste.
  std::string all = carry + std::string(text);
  carry.clear();
  std::size_t i = 0;
  bool lastCr = false;
  while (i < all.size()) {
    auto b = static_cast<uint8_t>(all[i]);
    if (b == '\r' || b == '\n') {
      // A CR LF pair gives one Enter, while a CR or LF by itself gives one each.
      if (!(b == '\n' && lastCr)) words.push_back(0x1C0D);
      lastCr = b == '\r';
      ++i;
      continue;
    }
    lastCr = false;
    if (b == '\t') {
      words.push_back(0x0F09);
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      ++i;
      continue;
    }
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A
    // stray continuation byte counts as one, so the loop still moves on.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // If a chunk ends in 0xE2 0x86, three bytes are needed and two are left, so both go to carry
    // for the next call.
    if (i + static_cast<std::size_t>(len) > all.size()) {
      carry = all.substr(i);
      break;
    }
    std::string ch =
        FromUtf8(std::string_view(all).substr(i, static_cast<std::size_t>(len)), codePage);
    i += static_cast<std::size_t>(len);
    // Text that doesn't become one printable byte in the code page is left out, and the rest of
    // the paste goes on.
    if (ch.size() == 1 && static_cast<uint8_t>(ch[0]) >= 0x20 &&
        static_cast<uint8_t>(ch[0]) != 0x7F) {
      uint16_t w = 0;
      if (BiosWordOf(KeyId::Char, static_cast<uint8_t>(ch[0]), 0, w)) words.push_back(w);
    }
  }
}

}  // namespace zk::platform::con
