// Program-wide values of start-up and program identity, read by every other module.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

// The common settings record: the whole 12-byte common settings file.
struct CommonSettings {
  std::string language = "UK";  // stored as a length byte and two letters
  bool soundOn = true;
  bool manyLines = false;
  bool mouseOn = true;
  bool mouseSwapped = false;
  bool ctrlInsDetect = true;
  bool insertMode = false;
  bool insertModeSaved = false;
  uint16_t tabWidth = 8;
};

// Encoding is explicit, byte by byte; never a struct copy.
std::array<uint8_t, 12> EncodeCommonSettings(const CommonSettings& s);
CommonSettings DecodeCommonSettings(const std::array<uint8_t, 12>& raw);

extern CommonSettings gCommon;

// Run state: negative = running, 99 leave now, 100 leave after confirmation,
// 0..98 each program's own requests to leave for a purpose.
inline constexpr int16_t kRunning = -1;
inline constexpr int16_t kLeave = 99;
inline constexpr int16_t kLeaveAsk = 100;
extern int16_t gRunState;

extern std::string gDisplayName;   // at most 20 characters, set before StartUp
extern std::string gVersion;       // " 3.0"
extern std::string gVersionDate;   // "01 NOV 92"
extern std::string gTitleLine;     // display name + version
extern uint16_t gDosVersion;       // major * 100 + minor
extern std::array<bool, 4> gStartSwitches;  // "A-", "D-", "S-", "X-"
extern std::string gHomeDir;       // ends with '\' or is empty
extern std::string gWorkDir;       // ends with '\'
extern int gProgramIndex;          // 0 ZKF, 1 ZKM, 2 ZKE, 3 ZKT, 4 ZKI
extern std::string gProgramMessageFile, gCommonMessageFile;  // templates with '%'
extern std::string gProgramHelpFile, gCommonHelpFile;
extern std::string gProgramSettingsFile, gCommonSettingsFile;
extern bool gModeSwitchAllowed;
extern int gStartVideoMode;
extern int gScreenRows;            // 25, 43 or 50
extern bool gProgramSettingsChanged;

}  // namespace zk::base
