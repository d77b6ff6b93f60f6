// A small program that starts and ends like the suite's programs, for the start-up tests.
// PROBE_OUT names a host file for the values start-up established; PROBE_INDEX, PROBE_WARN
// choose the StartUp arguments, PROBE_NAME the display name; PROBE_CHANGE=insert|settings|language
// changes something before the end; PROBE_PRESS runs PressEnter alone.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "platform/console.h"

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

// PROBE_PRESS=plain|drawn: only PressEnter, on the untouched console or once the screen
// has been shown; then what is left of standard input goes to PROBE_OUT.
int PressOnly(const std::string& how) {
  zk::base::ScreenInit();
  if (how == "drawn") {
    zk::platform::con::VideoMemory()[0] = 'Z';
    zk::platform::con::Flush();
  }
  zk::base::PressEnter();
  std::ofstream out(Env("PROBE_OUT", "/dev/null"), std::ios::binary);
  out << "pressed\n";
  if (how == "plain") {
    char buf[256];
    ssize_t n = ::read(0, buf, sizeof buf);
    out << "rest=" << std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::string how = Env("PROBE_PRESS", ""); !how.empty()) return PressOnly(how);
  zk::base::SetCommandLine(argc, argv);
  zk::base::gProgram.displayName = Env("PROBE_NAME", "ZKprobe");
  zk::base::ScreenInit();
  zk::base::StartUp(static_cast<int16_t>(std::atoi(Env("PROBE_INDEX", "0").c_str())),
                    Env("PROBE_WARN", "1") == "1");
  static uint8_t record[100];
  bool read = zk::base::LoadProgramSettings(record, sizeof record);
  std::ofstream out(Env("PROBE_OUT", "/dev/null"), std::ios::binary);
  out << "run=" << zk::base::gProgram.runState << "\n"
      << "switches=" << zk::base::gProgram.startSwitches[0] << zk::base::gProgram.startSwitches[1]
      << zk::base::gProgram.startSwitches[2] << zk::base::gProgram.startSwitches[3] << "\n"
      << "home=" << zk::base::gProgram.homeDir << "\nwork=" << zk::base::gProgram.workDir << "\n"
      << "files=" << zk::base::gProgram.messageFile << " " << zk::base::gProgram.commonMessageFile
      << " " << zk::base::gProgram.helpFile << " " << zk::base::gProgram.commonHelpFile << " "
      << zk::base::gProgram.settingsFile << " " << zk::base::gProgram.commonSettingsFile << "\n"
      << "title=" << zk::base::gProgram.titleLine << "|" << zk::base::gProgram.versionDate << "\n"
      << "language=" << zk::base::gCommon.language << "\n"
      << "letters=" << zk::base::gLocale.yesLetter << zk::base::gLocale.noLetter << "\n"
      << "order=" << zk::base::gLocale.dateOrder << " " << zk::base::gLocale.dateSeparator << " "
      << zk::base::gLocale.timeSeparator << "\n"
      << "texts=" << zk::base::MessageText(-1) << "|" << zk::base::MessageText(1) << "|"
      << zk::base::MessageText(2001) << "|" << zk::base::MessageText(1003) << "\n"
      << "languages=" << zk::base::ListLanguages() << "\n"
      << "programSettings=" << read << " colour0=" << zk::base::gColours[0] << "\n";
  out.close();
  std::string change = Env("PROBE_CHANGE", "");
  if (change == "insert") zk::base::gCommon.insertMode = !zk::base::gCommon.insertMode;
  if (change == "language") {  // the display options switch to a language without files
    zk::base::gCommon.insertMode = !zk::base::gCommon.insertMode;
    zk::base::gCommon.language = "XX";
    zk::base::LoadMessageFiles();
  }
  if (change == "settings") {
    record[50] = 0x42;
    zk::base::gProgram.settingsChanged = true;
  }
  zk::base::ShutDown(record);
  return 0;
}
