// Definitions of the program-wide start-up values.
#include "base/state.h"
#include "base/layer.h"

namespace zk::base {

CommonSettings gCommon;
int16_t gRunState = kRunning;
std::string gDisplayName;
std::string gVersion;
std::string gVersionDate;
std::string gTitleLine;
uint16_t gDosVersion = 500;
std::array<bool, 4> gStartSwitches{};
std::string gHomeDir;
std::string gWorkDir;
int gProgramIndex = 0;
std::string gProgramMessageFile, gCommonMessageFile;
std::string gProgramHelpFile, gCommonHelpFile;
std::string gProgramSettingsFile, gCommonSettingsFile;
bool gModeSwitchAllowed = true;
int gStartVideoMode = 3;
int gScreenRows = 25;
bool gProgramSettingsChanged = false;

}  // namespace zk::base
