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

  void Reset() { *this = CommonSettings{}; }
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

// Who the running program is, where it lives and how it started; set by StartUp.
struct ProgramState {
  std::string displayName;                     // at most 20 characters, set before StartUp
  std::string version;                         // " 3.0"
  std::string versionDate;                     // "01 NOV 92"
  std::string titleLine;                       // display name + version
  int index = 0;                               // 0 ZKF, 1 ZKM, 2 ZKE, 3 ZKT, 4 ZKI
  uint16_t dosVersion = 500;                   // major * 100 + minor
  std::array<bool, 4> startSwitches{};         // "A-", "D-", "S-", "X-"
  std::string homeDir;                         // ends with '\' or is empty
  std::string workDir;                         // ends with '\'
  std::string messageFile, commonMessageFile;  // templates with '%'
  std::string helpFile, commonHelpFile;
  std::string settingsFile, commonSettingsFile;
  bool modeSwitchAllowed = true;
  int startVideoMode = 3;
  int16_t runState = kRunning;
  bool settingsChanged = false;  // the program's own settings record

  void Reset() { *this = ProgramState{}; }
};

extern ProgramState gProgram;

}  // namespace zk::base
