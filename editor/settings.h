// The editor's settings record: 1007 bytes at the head of ZKE30.CNF's program record.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/colours.h"
#include "base/keyboard.h"
#include "editor/layer.h"

namespace zk::editor {

inline constexpr int kSettingsBytes = 1007;
inline constexpr int kUserKeys = 11;
inline constexpr int kPickEntries = 7;
inline constexpr int kPickBytes = 87;

struct PickEntry {
  std::string name;  // full path, upper case, at most 79; empty = free
  uint16_t row = 0;  // cursor row in the window
  uint16_t column = 0;
  uint16_t line = 0;  // line number (the record holds 16 bits)
  uint8_t open = 0;   // open when the editor last ended
  bool operator==(const PickEntry&) const = default;
};

struct Settings {
  ColourSet colours = kColourDefault;
  uint16_t rightMargin = 255;
  bool autoIndent = true;
  bool startEmpty = true;
  std::string printer = "LPT1";  // at most 4
  std::string searchText;        // at most 76, upper case
  std::string replaceText;       // at most 76, as typed
  std::string fileMask;          // at most 79
  std::string blockName;         // at most 79
  std::array<UserKey, kUserKeys> userKeys{};
  std::array<PickEntry, kPickEntries> pick{};
};

Settings DefaultSettings();
std::array<uint8_t, kSettingsBytes> EncodeSettings(const Settings& s);
// Values a damaged file could hold are brought into their ranges.
Settings DecodeSettings(const uint8_t* raw);

extern Settings gSettings;

}  // namespace zk::editor
