// The editor's settings record, encoded byte by byte (little-endian, length-prefixed strings).
#include "editor/settings.h"

#include <algorithm>

#include "base/bytes.h"
#include "editor/layer.h"

namespace zk::editor {

// Holds the live settings and converts a settings record to and from a fixed block of
// kSettingsBytes bytes. EncodeSettings and DecodeSettings share one set of offsets, so a change to
// either needs the same change in the other. Both work on what they are passed and leave gSettings
// alone.
Settings gSettings;

namespace {

// The position in the table below is the user key's index, so the order of the rows matters.
struct KeyDefault {
  int16_t command;
  uint8_t shown;
};

// Save, open, delete, new, print, cut, copy, paste, search, replace, record mode.
constexpr std::array<KeyDefault, kUserKeys> kKeyDefaults = {{
    {kF2, 1},
    {kF5, 1},
    {kF4, 0},
    {550, 0},
    {kShiftF10, 0},
    {kShiftDel, 0},
    {kCtrlIns, 0},
    {kShiftIns, 0},
    {kF6, 0},
    {kShiftF6, 0},
    {kF8, 0},
}};

// A string takes a length byte plus its maximum: search starts at 29, and 29 + 1 + 76 = 106 is
// where replace starts. The keys take 5 bytes each, so 11 of them fill 343 to 398. Moving an
// offset makes records already stored decode wrongly.
constexpr size_t kOffMargin = 20, kOffIndent = 22, kOffStartEmpty = 23, kOffPrinter = 24,
                 kOffSearch = 29, kOffReplace = 106, kOffMask = 183, kOffBlock = 263,
                 kOffKeys = 343, kOffPick = 398;

}  // namespace

Settings DefaultSettings() {
  Settings s;
  for (int i = 0; i < kUserKeys; ++i) {
    s.userKeys[i].userKey = 0;
    s.userKeys[i].commandKey = kKeyDefaults[i].command;
    s.userKeys[i].shown = kKeyDefaults[i].shown;
  }
  return s;
}

std::array<uint8_t, kSettingsBytes> EncodeSettings(const Settings& s) {
  std::array<uint8_t, kSettingsBytes> raw{};
  uint8_t* p = raw.data();
  for (int i = 0; i < 10; ++i) PutWord(p, i * 2, s.colours[i]);
  PutWord(p, kOffMargin, s.rightMargin);
  p[kOffIndent] = s.autoIndent ? 1 : 0;
  p[kOffStartEmpty] = s.startEmpty ? 1 : 0;
  PutPascal(p, kOffPrinter, 4, s.printer);
  PutPascal(p, kOffSearch, 76, s.searchText);
  PutPascal(p, kOffReplace, 76, s.replaceText);
  PutPascal(p, kOffMask, 79, s.fileMask);
  PutPascal(p, kOffBlock, 79, s.blockName);
  auto keys = EncodeUserKeys(s.userKeys);
  std::copy(keys.begin(), keys.end(), p + kOffKeys);
  for (int i = 0; i < kPickEntries; ++i) {
    const PickEntry& e = s.pick[i];
    // Decoding stops at the first free entry, so used entries must be packed at the front before
    // encoding.
    if (e.name.empty()) continue;  // a free entry stays zero bytes
    uint8_t* r = p + kOffPick + i * kPickBytes;
    PutPascal(r, 0, 79, e.name);
    PutWord(r, 80, e.row);
    PutWord(r, 82, e.column);
    PutWord(r, 84, e.line);
    r[86] = e.open;
  }
  return raw;
}

// No length is passed, so p must point to a whole record.
Settings DecodeSettings(const uint8_t* p) {
  Settings s;
  for (int i = 0; i < 10; ++i) s.colours[i] = GetWord(p, i * 2);
  // Keeps the margin usable whatever was stored: 0 becomes 1 and 300 becomes 255.
  s.rightMargin = std::clamp<uint16_t>(GetWord(p, kOffMargin), 1, 255);
  s.autoIndent = p[kOffIndent] != 0;
  s.startEmpty = p[kOffStartEmpty] != 0;
  s.printer = GetPascal(p, kOffPrinter, 4);
  if (s.printer.empty()) s.printer = "LPT1";
  s.searchText = GetPascal(p, kOffSearch, 76);
  s.replaceText = GetPascal(p, kOffReplace, 76);
  s.fileMask = GetPascal(p, kOffMask, 79);
  s.blockName = GetPascal(p, kOffBlock, 79);
  for (int i = 0; i < kUserKeys; ++i) {
    // Two words and a flag byte per key; EncodeUserKeys has to write the same layout.
    const uint8_t* r = p + kOffKeys + i * 5;
    s.userKeys[i].userKey = static_cast<int16_t>(GetWord(r, 0));
    s.userKeys[i].commandKey = static_cast<int16_t>(GetWord(r, 2));
    s.userKeys[i].shown = r[4] ? 1 : 0;
  }
  // Used entries stay at the front: the first free one ends the list.
  bool ended = false;
  for (int i = 0; i < kPickEntries; ++i) {
    const uint8_t* r = p + kOffPick + i * kPickBytes;
    PickEntry e;
    e.name = GetPascal(r, 0, 79);
    // With A, a free entry and B stored, only A is kept; B's slot stays at its default.
    if (e.name.empty() || ended) {
      ended = true;
      continue;
    }
    e.row = GetWord(r, 80);
    e.column = GetWord(r, 82);
    e.line = GetWord(r, 84);
    e.open = r[86] ? 1 : 0;
    s.pick[i] = e;
  }
  return s;
}

}  // namespace zk::editor
