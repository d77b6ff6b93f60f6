// Key script lines to input events, and the screen dump, for the headless console.
#include "platform/headless.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/codepage.h"
#include "platform/input.h"

namespace zk::platform::con {
namespace {

// Turns lines of a key script into ScriptEvent records and renders a text screen buffer as UTF-8
// text. ParseScriptLine picks the form of a line by its first word, hands the arguments to the
// mouse, tap, key code or key name parsers, and appends the finished events to the caller's
// vector. KeyByName gets its BIOS words mostly through BiosWordOf, the function the terminal
// decoder uses too, so a scripted key and a typed one agree. Nothing is kept between calls, and a
// line that fails appends no event. DumpText stands apart from the parsing.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts keep tolower defined for bytes from 0x80 up, which occur in the UTF-8 arrow names.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualNoCase(s.substr(0, prefix.size()), prefix);
}

// from_chars takes a minus sign but no plus, and the end pointer check refuses trailing text:
// "-32" passes, while "12x" and a number too large for int fail. A failed call may still have
// written v ("12x" leaves 12), so look at the result first.
bool ToInt(std::string_view s, int& v) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

struct NamedKey {
  std::string_view name;
  KeyId id;
};
// The array size must match the number of entries. A spare slot would hold an empty name, and an
// empty key name would then match it in KeyByName.
constexpr std::array<NamedKey, 25> kNames = {{
    {"Up", KeyId::Up},           {"Down", KeyId::Down},
    {"Left", KeyId::Left},       {"Right", KeyId::Right},
    {"Home", KeyId::Home},       {"End", KeyId::End},
    {"PgUp", KeyId::PgUp},       {"PgDn", KeyId::PgDn},
    {"Ins", KeyId::Ins},         {"Del", KeyId::Del},
    {"Tab", KeyId::Tab},         {"Enter", KeyId::Enter},
    {"Esc", KeyId::Esc},         {"Backspace", KeyId::Backspace},
    {"F1", KeyId::F1},           {"F2", KeyId::F2},
    {"F3", KeyId::F3},           {"F4", KeyId::F4},
    {"F5", KeyId::F5},           {"F6", KeyId::F6},
    {"F7", KeyId::F7},           {"F8", KeyId::F8},
    {"F9", KeyId::F9},           {"F10", KeyId::F10},
    {"\xE2\x86\x91", KeyId::Up},
}};

// Reads "COL ROW" with an optional "right", as in "10 5 right". The event may be partly filled
// when this returns false, so the caller must not queue it then.
bool ParseMouseArgs(std::string_view args, ScriptEvent& ev, bool allowRight, std::string& error) {
  args = Trim(args);
  std::size_t sp = args.find(' ');
  if (sp == std::string_view::npos) {
    error = "expected COL ROW";
    return false;
  }
  std::string_view rest = Trim(args.substr(sp + 1));
  std::size_t sp2 = rest.find(' ');
  std::string_view rowText = sp2 == std::string_view::npos ? rest : rest.substr(0, sp2);
  std::string_view extra =
      sp2 == std::string_view::npos ? std::string_view() : Trim(rest.substr(sp2 + 1));
  int col = 0, row = 0;
  // The range check comes before the casts to int16_t below, so the narrowing can't change a
  // value. Both coordinates count from 1.
  if (!ToInt(args.substr(0, sp), col) || !ToInt(rowText, row) || col < 1 || col > 80 || row < 1 ||
      row > 50) {
    error = "column 1-80 and row 1-50 expected";
    return false;
  }
  ev.column = static_cast<int16_t>(col);
  ev.row = static_cast<int16_t>(row);
  ev.buttons = 1;
  if (!extra.empty()) {
    if (!allowRight || !EqualNoCase(extra, "right")) {
      error = "unexpected '" + std::string(extra) + "'";
      return false;
    }
    ev.buttons = 2;
  }
  return true;
}

// Each part between plus signs sets one bit, so "Alt+Ctrl" gives both. An unknown part fails the
// whole text, as does a text that sets no bit.
bool ParseTap(std::string_view what, uint8_t& bits) {
  bits = 0;
  while (!what.empty()) {
    std::size_t plus = what.find('+');
    std::string_view part = Trim(what.substr(0, plus));
    if (EqualNoCase(part, "Alt")) bits |= kModAlt;
    else if (EqualNoCase(part, "Ctrl")) bits |= kModCtrl;
    else if (EqualNoCase(part, "Shift") || EqualNoCase(part, "LeftShift")) bits |= kModLeftShift;
    else if (EqualNoCase(part, "RightShift")) bits |= kModRightShift;
    else return false;
    if (plus == std::string_view::npos) break;
    what.remove_prefix(plus + 1);
  }
  return bits != 0;
}

}  // namespace

bool KeyByName(std::string_view name, int codePage, uint16_t& word, uint8_t& mods) {
  mods = 0;
  name = Trim(name);
  // Modifier prefixes; a lone "+" or a name ending in "+" is the character itself.
  while (name.size() > 1) {
    // The length test keeps a bare "Shift+" from being stripped to nothing, while "Shift++" still
    // leaves "+". The loop allows prefixes in any order and number, as in "Ctrl+Alt+X".
    if (StartsNoCase(name, "Shift+") && name.size() > 6) {
      mods |= kModLeftShift;
      name.remove_prefix(6);
    } else if (StartsNoCase(name, "LeftShift+") && name.size() > 10) {
      mods |= kModLeftShift;
      name.remove_prefix(10);
    } else if (StartsNoCase(name, "RightShift+") && name.size() > 11) {
      mods |= kModRightShift;
      name.remove_prefix(11);
    } else if (StartsNoCase(name, "Ctrl+") && name.size() > 5) {
      mods |= kModCtrl;
      name.remove_prefix(5);
    } else if (StartsNoCase(name, "Alt+") && name.size() > 4) {
      mods |= kModAlt;
      name.remove_prefix(4);
    } else break;
  }
  if (EqualNoCase(name, "Space")) return BiosWordOf(KeyId::Char, ' ', mods, word);
  if (name == "\xE2\x86\x93") return BiosWordOf(KeyId::Down, 0, mods, word);
  for (const NamedKey& k : kNames) {
    if (EqualNoCase(name, k.name)) return BiosWordOf(k.id, 0, mods, word);
  }
  // Whatever is not a named key must come down to exactly one byte in the code page; longer words
  // and characters that don't fit one byte are refused.
  std::string bytes = FromUtf8(name, codePage);
  if (bytes.size() != 1 || FromUtf8(name, codePage) != bytes) return false;
  auto ch = static_cast<uint8_t>(bytes[0]);
  // The key names of codes 28-31 and 127 are their glyphs; the PC types them with Ctrl.
  static constexpr std::array<std::pair<uint8_t, uint16_t>, 5> kCtrlGlyphs = {
      {{0x1C, 0x2B1C}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F}, {0x7F, 0x0E7F}}};
  for (auto [code, bios] : kCtrlGlyphs) {
    // This applies to a glyph without a prefix. The glyph of code 0x1C gives word 0x2B1C and
    // reports Ctrl as held, the same word CharWord gives for Ctrl with a backslash.
    if (ch == code && mods == 0) {
      word = bios;
      mods = kModCtrl;
      return true;
    }
  }
  if (ch < 0x20 || ch == 0x7F) return false;
  // "Shift+a" becomes 'A', and the next line clears the modifiers, so the word is 0x1E41 with no
  // shift bits. "Ctrl+Shift+a" keeps both bits.
  if ((mods & kModShift) && ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 32);
  if (!(mods & (kModCtrl | kModAlt))) mods = 0;  // a shifted character is just the character
  return BiosWordOf(KeyId::Char, ch, mods, word);
}

// Codes 1 to 255 are characters and go in the low byte; 256 to 511 are extended keys, whose scan
// code goes in the high byte. Code 315 gives 59 << 8, or 0x3B00, which is F1. The event is reset
// first, so its old content is lost even when the code is refused.
bool EventOfKeyCode(int code, ScriptEvent& ev) {
  ev = ScriptEvent{};
  ev.kind = ScriptEvent::Kind::Key;
  if (code >= 1 && code <= 255) {
    ev.word = static_cast<uint16_t>(code);
    return true;
  }
  if (code >= 256 && code <= 511) {
    ev.word = static_cast<uint16_t>((code - 256) << 8);
    return true;
  }
  // Negative codes stand for keys whose word alone doesn't show the modifier. For -328 the scan
  // code is 328 - 256 = 72, so the word is 0x4800, Up, with left Shift held.
  switch (code) {
    case -328:
    case -336:
    case -331:
    case -333:
    case -338:
    case -339:
      ev.word = static_cast<uint16_t>((-code - 256) << 8);
      ev.mods = kModLeftShift;
      return true;
    case -32:
      ev.word = 0x3920;
      ev.mods = kModCtrl;
      return true;
    case -16:
      ev.word = 0x9200;
      ev.mods = kModCtrl;
      return true;
    default: break;
  }
  if (code <= -1 && code >= -15) {
    ev.kind = ScriptEvent::Kind::Tap;
    // The negated code is itself the set of shift bits: -5 taps bits 4 and 1 together.
    ev.mods = static_cast<uint8_t>(-code);
    return true;
  }
  return false;
}

bool ParseScriptLine(std::string_view line, int codePage, std::vector<ScriptEvent>& out,
                     std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == '#') return true;
  // The text form is handled before trailing comments are cut, so "text a #b" types the # as well.
  if (StartsNoCase(t, "text ") || EqualNoCase(t, "text")) {
    // Everything after the one blank is typed as it stands.
    std::string_view rest = Trim(line).substr(4);
    if (!rest.empty()) rest.remove_prefix(1);
    std::string bytes = FromUtf8(rest, codePage);
    for (char c : bytes) {
      auto ch = static_cast<uint8_t>(c);
      ScriptEvent ev;
      // A character that is a control code or has no BIOS word is skipped without failing the
      // line.
      if (ch < 0x20 || ch == 0x7F || !BiosWordOf(KeyId::Char, ch, 0, ev.word)) continue;
      out.push_back(ev);
    }
    return true;
  }
  // A trailing comment needs a blank before its #, so "Alt+#" is not cut short.
  std::size_t hash = t.find(" #");
  if (hash != std::string_view::npos) t = Trim(t.substr(0, hash));
  std::size_t sp = t.find(' ');
  std::string_view verb = sp == std::string_view::npos ? t : t.substr(0, sp);
  std::string_view args =
      sp == std::string_view::npos ? std::string_view() : Trim(t.substr(sp + 1));
  ScriptEvent ev;
  if (EqualNoCase(verb, "key") && !args.empty()) {
    int code = 0;
    if (!ToInt(args, code) || !EventOfKeyCode(code, ev)) {
      error = "no such key code: " + std::string(args);
      return false;
    }
    out.push_back(ev);
    return true;
  }
  if (EqualNoCase(verb, "tap") && !args.empty()) {
    ev.kind = ScriptEvent::Kind::Tap;
    if (!ParseTap(args, ev.mods)) {
      error = "tap takes Alt, Shift, LeftShift, RightShift or Ctrl";
      return false;
    }
    out.push_back(ev);
    return true;
  }
  if ((EqualNoCase(verb, "click") || EqualNoCase(verb, "press") || EqualNoCase(verb, "move")) &&
      !args.empty()) {
    bool isMove = EqualNoCase(verb, "move");
    if (!ParseMouseArgs(args, ev, !isMove, error)) return false;
    ev.kind = isMove ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Press;
    out.push_back(ev);
    // A click is a press and a release at the same place: "click 10 5" appends two events that
    // differ in kind alone.
    if (EqualNoCase(verb, "click")) {
      ev.kind = ScriptEvent::Kind::Release;
      out.push_back(ev);
    }
    return true;
  }
  if (EqualNoCase(verb, "wheel") && !args.empty()) {
    std::string_view a = Trim(args);
    std::size_t gap = a.find(' ');
    std::string_view dir = a.substr(0, gap);
    if (gap == std::string_view::npos || !(EqualNoCase(dir, "up") || EqualNoCase(dir, "down"))) {
      error = "wheel takes up or down, then COL ROW";
      return false;
    }
    if (!ParseMouseArgs(a.substr(gap + 1), ev, false, error)) return false;
    ev.kind = ScriptEvent::Kind::Wheel;
    // ParseMouseArgs set buttons to 1 for the left button; a wheel event must not carry it.
    ev.buttons = 0;
    ev.notches = EqualNoCase(dir, "up") ? -1 : 1;
    out.push_back(ev);
    return true;
  }
  if (EqualNoCase(t, "release")) {
    ev.kind = ScriptEvent::Kind::Release;
    // ParseMouseArgs accepts no column or row below 1, so 0 is free to act as this mark.
    ev.column = ev.row = 0;  // where the pointer is
    out.push_back(ev);
    return true;
  }
  if (EqualNoCase(verb, "wait") && !args.empty()) {
    int ms = 0;
    if (!ToInt(args, ms) || ms < 0) {
      error = "wait takes milliseconds";
      return false;
    }
    ev.kind = ScriptEvent::Kind::Wait;
    ev.ms = static_cast<uint32_t>(ms);
    out.push_back(ev);
    return true;
  }
  if (EqualNoCase(verb, "poll") && !args.empty()) {
    if (!KeyByName(args, codePage, ev.word, ev.mods)) {
      error = "poll takes a key name: " + std::string(args);
      return false;
    }
    ev.kind = ScriptEvent::Kind::Poll;
    out.push_back(ev);
    return true;
  }
  if (EqualNoCase(verb, "dump") && !args.empty()) {
    ev.kind = ScriptEvent::Kind::Dump;
    ev.path = std::string(args);
    out.push_back(ev);
    return true;
  }
  // Bare key names come last, so command words win. A command word without its arguments also ends
  // up here and is reported as unknown.
  if (KeyByName(t, codePage, ev.word, ev.mods)) {
    ev.kind = ScriptEvent::Kind::Key;
    out.push_back(ev);
    return true;
  }
  error = "unknown key or command: " + std::string(t);
  return false;
}

// The buffer must hold rows * 80 cells of two bytes, character first and attribute second. Row 1,
// column 2, counted from 0, has its character at (80 + 2) * 2 = 164 and its attribute at 165.
std::string DumpText(const uint8_t* cells, int rows, int cursorColumn, int cursorRow, int shape,
                     int beeps, int codePage) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s = "# screen 80x" + std::to_string(rows) + " cursor " +
                  std::to_string(cursorColumn) + "," + std::to_string(cursorRow) + " shape " +
                  std::to_string(shape) + " beeps " + std::to_string(beeps) + "\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) s += GlyphUtf8(cells[(r * 80 + c) * 2], codePage);
    s += '\n';
  }
  s += "# attributes\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      uint8_t a = cells[(r * 80 + c) * 2 + 1];
      // Two hex digits per cell, high half first: attribute 0x1F prints as "1F", so an attribute
      // line is 160 digits long.
      s += kHex[a >> 4];
      s += kHex[a & 15];
    }
    s += '\n';
  }
  return s;
}

}  // namespace zk::platform::con
