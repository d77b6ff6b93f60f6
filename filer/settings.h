// The file manager's settings block: 633 bytes at the head of its settings record.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/colours.h"
#include "base/keyboard.h"
#include "filer/layer.h"

namespace zk::filer {

inline constexpr int kSettingsBytes = 633;
inline constexpr int kUserKeys = 11;
inline constexpr int kAssociations = 5;

using UserKey = zk::base::UserKey;

struct Association {
  std::string masks;    // at most 30
  std::string command;  // at most 30
};

struct Settings {
  ColourSet colours = kColourDefault;
  int16_t sortField = 1;      // 0 none, 1 name, 2 extension, 3 date and time, 4 size
  int16_t sortOrder = 0;      // 0 ascending, 1 descending
  std::string editorCommand;  // at most 76
  std::string viewerCommand;  // at most 76
  bool autoSelect = false;
  bool askTargetNames = true;
  bool unmarkAfterCopy = true;
  bool confirmOverwrite = true;
  bool driveOpensWindow = false;
  bool forgetLayout = false;
  bool pauseAfterRun = true;
  std::string includeMasks = "*.*";  // at most 30
  std::string excludeMasks;          // at most 30
  std::string fromDate = "000000";
  std::string toDate = "000000";
  bool archiveOnly = false;
  bool todayOnly = false;
  uint16_t attributeFilter = 33;
  std::array<uint8_t, 3> loggedDrives = {3, 0, 0};
  std::array<UserKey, kUserKeys> userKeys{};
  std::array<Association, kAssociations> associations{};
};

// The defaults, with the editor command built from the home and work directories.
Settings DefaultSettings(const std::string& homeDir, const std::string& workDir);

std::array<uint8_t, kSettingsBytes> EncodeSettings(const Settings& s);
Settings DecodeSettings(const uint8_t* raw);  // kSettingsBytes bytes

extern Settings gSettings;

}  // namespace zk::filer
