// A small program that starts and ends like the suite's programs, for the start-up tests.
// PROBE_OUT names a host file for the values start-up established; PROBE_INDEX, PROBE_WARN
// choose the StartUp arguments; PROBE_CHANGE=insert|settings changes something before the end.
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/colours.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  zk::SetCommandLine(argc, argv);
  zk::gDisplayName = "ZKprobe";
  zk::ScreenInit();
  zk::StartUp(static_cast<int16_t>(std::atoi(Env("PROBE_INDEX", "0").c_str())),
              Env("PROBE_WARN", "1") == "1");
  static uint8_t record[100];
  bool read = zk::LoadProgramSettings(record, sizeof record);
  std::ofstream out(Env("PROBE_OUT", "/dev/null"), std::ios::binary);
  out << "run=" << zk::gRunState << "\n"
      << "switches=" << zk::gStartSwitches[0] << zk::gStartSwitches[1] << zk::gStartSwitches[2]
      << zk::gStartSwitches[3] << "\n"
      << "home=" << zk::gHomeDir << "\nwork=" << zk::gWorkDir << "\n"
      << "files=" << zk::gProgramMessageFile << " " << zk::gCommonMessageFile << " "
      << zk::gProgramHelpFile << " " << zk::gCommonHelpFile << " " << zk::gProgramSettingsFile
      << " " << zk::gCommonSettingsFile << "\n"
      << "title=" << zk::gTitleLine << "|" << zk::gVersionDate << "\n"
      << "language=" << zk::gCommon.language << "\n"
      << "letters=" << zk::gYesLetter << zk::gNoLetter << "\n"
      << "order=" << zk::gDateOrder << " " << zk::gDateSeparator << " " << zk::gTimeSeparator
      << "\n"
      << "texts=" << zk::MessageText(-1) << "|" << zk::MessageText(1) << "|"
      << zk::MessageText(2001) << "|" << zk::MessageText(1003) << "\n"
      << "languages=" << zk::ListLanguages() << "\n"
      << "programSettings=" << read << " colour0=" << zk::gColours[0] << "\n";
  out.close();
  std::string change = Env("PROBE_CHANGE", "");
  if (change == "insert") zk::gCommon.insertMode = !zk::gCommon.insertMode;
  if (change == "settings") {
    record[50] = 0x42;
    zk::gProgramSettingsChanged = true;
  }
  zk::ShutDown(record);
  return 0;
}
