// The file manager's settings block, encoded byte by byte (little-endian, Pascal strings).
#include "filer/settings.h"

#include "base/bytes.h"
#include "base/keyboard.h"
#include "filer/layer.h"

namespace zk::filer {

// Holds the settings in use and converts them to and from a block of fixed offsets.
// DefaultSettings supplies a starting set, EncodeSettings writes the block and DecodeSettings
// reads it back. The two conversions share no table of offsets, so a field moved in one must be
// moved in the other, or stored blocks are misread.
Settings gSettings;

namespace {

// One row per user-key record, matched by position: row i fills userKeys[i].
struct KeyDefault {
  int16_t command;
  uint8_t shown;
};

// Command keys of the eleven user-key records, with their shown flags.
constexpr std::array<KeyDefault, kUserKeys> kKeyDefaults = {{
    {kF4, 0},
    {kF5, 0},
    {kShiftF5, 0},
    {kShiftF9, 0},
    {kAltF6, 1},
    {kShiftF6, 1},
    {kF9, 0},
    {kShiftF3, 0},
    {kAltF3, 0},
    {kF6, 0},
    {kF8, 0},
}};

}  // namespace

Settings DefaultSettings(const std::string& homeDir, const std::string& workDir) {
  Settings s;
  // No separator is added, so homeDir must end with one. The cut at 76 matches the string's room
  // in the block.
  s.editorCommand = (homeDir + "ZKERUN" + " " + workDir).substr(0, 76);
  for (int i = 0; i < kUserKeys; ++i) {
    s.userKeys[i].userKey = 0;
    s.userKeys[i].commandKey = kKeyDefaults[i].command;
    s.userKeys[i].shown = kKeyDefaults[i].shown;
  }
  s.associations[0] = {"*.ZIP", "PKUNZIP /V %"};
  return s;
}

// The block starts as zeros, so bytes that are not written stay 0.
std::array<uint8_t, kSettingsBytes> EncodeSettings(const Settings& s) {
  std::array<uint8_t, kSettingsBytes> raw{};
  uint8_t* p = raw.data();
  for (int i = 0; i < 10; ++i) PutWord(p, i * 2, s.colours[i]);
  PutWord(p, 20, static_cast<uint16_t>(s.sortField));
  PutWord(p, 22, static_cast<uint16_t>(s.sortOrder));
  // A Pascal string takes a length byte plus its maximum: 76 characters from 24 on fill 24 to 100,
  // and the next string starts at 101.
  PutPascal(p, 24, 76, s.editorCommand);
  PutPascal(p, 101, 76, s.viewerCommand);
  p[178] = s.autoSelect;
  p[179] = s.askTargetNames;
  p[180] = s.unmarkAfterCopy;
  p[181] = s.confirmOverwrite;
  p[182] = s.driveOpensWindow;
  p[183] = s.forgetLayout;
  p[184] = s.pauseAfterRun;
  PutPascal(p, 185, 30, s.includeMasks);
  PutPascal(p, 216, 30, s.excludeMasks);
  PutPascal(p, 247, 6, s.fromDate);
  PutPascal(p, 254, 6, s.toDate);
  p[261] = s.archiveOnly;
  p[262] = s.todayOnly;
  PutWord(p, 263, s.attributeFilter);
  for (int i = 0; i < 3; ++i) p[265 + i] = s.loggedDrives[i];
  auto keys = EncodeUserKeys(s.userKeys);
  // Eleven records of five bytes run from 268 to 322, right up to the associations at 323.
  std::copy(keys.begin(), keys.end(), p + 268);
  for (int i = 0; i < kAssociations; ++i) {
    const Association& a = s.associations[i];
    if (a.masks.empty() && a.command.empty()) continue;  // empty records stay zero bytes
    // Each association takes 62 bytes, two strings of 1 + 30. Association 1 has its masks at 385
    // and its command at 416.
    PutPascal(p, 323 + i * 62, 30, a.masks);
    PutPascal(p, 323 + i * 62 + 31, 30, a.command);
  }
  return raw;
}

Settings DecodeSettings(const uint8_t* p) {
  Settings s;
  for (int i = 0; i < 10; ++i) s.colours[i] = GetWord(p, i * 2);
  s.sortField = static_cast<int16_t>(GetWord(p, 20));
  s.sortOrder = static_cast<int16_t>(GetWord(p, 22));
  // Values a damaged file could hold that the sort could not use.
  if (s.sortField < 0 || s.sortField > 4) s.sortField = 1;
  // Each value falls back on its own: a sort field of 7 becomes 1 while a valid order is kept.
  if (s.sortOrder != 0 && s.sortOrder != 1) s.sortOrder = 0;
  s.editorCommand = GetPascal(p, 24, 76);
  s.viewerCommand = GetPascal(p, 101, 76);
  // Any byte other than 0 counts as true.
  s.autoSelect = p[178] != 0;
  s.askTargetNames = p[179] != 0;
  s.unmarkAfterCopy = p[180] != 0;
  s.confirmOverwrite = p[181] != 0;
  s.driveOpensWindow = p[182] != 0;
  s.forgetLayout = p[183] != 0;
  s.pauseAfterRun = p[184] != 0;
  s.includeMasks = GetPascal(p, 185, 30);
  s.excludeMasks = GetPascal(p, 216, 30);
  s.fromDate = GetPascal(p, 247, 6);
  s.toDate = GetPascal(p, 254, 6);
  s.archiveOnly = p[261] != 0;
  s.todayOnly = p[262] != 0;
  s.attributeFilter = GetWord(p, 263);
  for (int i = 0; i < 3; ++i) s.loggedDrives[i] = p[265 + i];
  for (int i = 0; i < kUserKeys; ++i) {
    const uint8_t* r = p + 268 + i * 5;
    // The low byte comes first; the cast restores the sign of a key code above 32767.
    s.userKeys[i].userKey = static_cast<int16_t>(r[0] | (r[1] << 8));
    s.userKeys[i].commandKey = static_cast<int16_t>(r[2] | (r[3] << 8));
    s.userKeys[i].shown = r[4];
  }
  for (int i = 0; i < kAssociations; ++i) {
    s.associations[i].masks = GetPascal(p, 323 + i * 62, 30);
    s.associations[i].command = GetPascal(p, 323 + i * 62 + 31, 30);
  }
  return s;
}

}  // namespace zk::filer
