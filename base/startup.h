// Start-up and shut-down of every interactive program, the program identity table.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/mouse.h"
#include "base/layer.h"

namespace zk::base {

// Index -> program prefix: 0 file manager, 1 menu shell, 2 editor, 3 game, 4 installer.
inline constexpr std::array<const char*, 5> kProgramPrefixes = {"ZKF", "ZKM", "ZKE", "ZKT", "ZKI"};
inline constexpr int16_t kProgFiler = 0, kProgMenu = 1, kProgEditor = 2, kProgGame = 3,
                         kProgInstall = 4;

// The program's command line as DOS passed it; main() hands it over before StartUp.
void SetCommandLine(int argc, char** argv);
int ParamCount();                 // number of parameters after the program name
std::string ParamStr(int index);  // 1-based; empty beyond ParamCount()

// The program prefix of the running program ("" before StartUp).
std::string ProgramPrefix();

// The program's main mouse zone list, made current by StartUp.
extern ZoneList gMainZones;

// Console lines before the screen is taken over: standard output, DOS text.
void WriteConsole(const std::string& text);      // as it is, no line end
void WriteConsoleLine(const std::string& text);  // followed by CR LF

// The whole start sequence. warn: report a bad work directory and wait for Enter.
void StartUp(int16_t index, bool warn);

// The whole end sequence; record is the program settings record or nullptr.
void ShutDown(const uint8_t* record);

// Called by each main-loop turn: asks the quit question when the run state is 100.
void ConfirmQuit();

// ";UK;NO;": the language codes for which a common message file exists in the home directory.
std::string ListLanguages();

// Puts common message 58 (with the name) into run-time message 2000 and shows it busy.
void ShowStarting(const std::string& name);

}  // namespace zk::base
