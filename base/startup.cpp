// Start-up and shut-down of every interactive program.
#include "base/startup.h"

#include <vector>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup_internal.h"
#include "base/state.h"
#include "base/strings.h"
#include "base/uihooks.h"
#include "platform/console.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/term.h"
#include "base/layer.h"
#include "msg/common.h"

namespace zk::base {

// Brings an interactive program up and down around the shared records gProgram and gCommon.
// SetCommandLine must come first, since StartUp takes the work directory from the first parameter.
// StartUp then finds the directories, builds the file names from them, loads settings and
// messages, and sets up screen and mouse; ShutDown saves what changed and gives the screen back.
// The hooks may stay null and are tested before they are called.
int16_t (*gMessageBoxHook)(const std::string&, int16_t, int16_t) = nullptr;
void (*gMenuInitHook)() = nullptr;
void (*gMenuFreeAllHook)() = nullptr;

ZoneList gMainZones{};

namespace {

constexpr size_t kMaxPath = 79;
std::vector<std::string> gArgs;

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// Console lines written while the terminal is in raw mode on the alternate screen would be
// lost: they go to the terminal's own screen.
bool TerminalHeld() { return con::ConsoleBackend() == con::Backend::Terminal && con::TermActive(); }

void ReadStartSwitches() {
  std::string flags = Cut(UpperString(GetEnv("ZKFLAGS")), 20);
  // The cut to 20 comes first, so a switch beyond it is not seen; the rest matches anywhere in the
  // text.
  const char* names[4] = {"A-", "D-", "S-", "X-"};
  for (int i = 0; i < 4; ++i) gProgram.startSwitches[i] = flags.find(names[i]) != std::string::npos;
}

std::string FindHomeDir() {
  if (gProgram.dosVersion < 300) return "";  // DOS 2 keeps no program path behind the environment
  std::string path = ProgramPath();
  int p = ScanChars(path, ":\\", -1, -1, 0);
  std::string home = UpperString(path.substr(0, static_cast<size_t>(p)));
  // Cut to the limit, it must still end where a file name can follow.
  return home.size() > kMaxPath ? Cut(home, kMaxPath - 1) + "\\" : home;
}

std::string FindWorkDir(bool warn) {
  std::string param = UpperString(ParamStr(1));
  std::string dir;
  if (!param.empty() && FileKind(param) == kKindDirectory) {
    dir = param;
  } else {
    if (warn) {
      bool held = TerminalHeld();
      // The terminal is given back until Enter is pressed, so that the warning can be read before
      // the program's screen returns.
      if (held) con::Suspend();
      WriteConsoleLine("WARNING: \"" + param + "\" is not a directory.");
      PressEnter();
      if (held) con::Resume();
    }
    dir = CurrentDir(0);
  }
  // The backslash must survive the length limit: every file name is built on it.
  dir = Cut(dir, kMaxPath);
  // A 79-character path without a final backslash is cut to 78 to make room for it; an empty one
  // becomes just the backslash.
  if (dir.empty() || dir.back() != '\\') dir = Cut(dir, kMaxPath - 1) + "\\";
  return dir;
}

void BuildFileNames(const std::string& prefix) {
  // Messages and help come from the home directory, settings from the work directory. The % stands
  // where ListLanguages finds the two language letters.
  gProgram.messageFile = Cut(gProgram.homeDir + prefix + "%.NLS", kMaxPath);
  gProgram.commonMessageFile = Cut(gProgram.homeDir + "ZK_%.NLS", kMaxPath);
  gProgram.helpFile = Cut(gProgram.homeDir + prefix + "%.HLP", kMaxPath);
  gProgram.commonHelpFile = Cut(gProgram.homeDir + "ZK_%.HLP", kMaxPath);
  gProgram.settingsFile = Cut(gProgram.workDir + prefix + "30.CNF", kMaxPath);
  gProgram.commonSettingsFile = Cut(gProgram.workDir + "ZK_30.CNF", kMaxPath);
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  gArgs.clear();
  // Arguments typed in a host shell arrive as UTF-8; the program works in the code page.
  for (int i = 0; i < argc; ++i) {
    // A null argument is stored as empty text, so the later ones keep their numbers.
    std::string a = argv[i] ? argv[i] : "";
    gArgs.push_back(i == 0 ? a : con::ArgumentToCodePage(a, dos::GetCodePage()));
  }
}

int ParamCount() { return gArgs.empty() ? 0 : static_cast<int>(gArgs.size()) - 1; }

std::string ParamStr(int index) {
  if (index < 0 || static_cast<size_t>(index) >= gArgs.size()) return "";
  return Cut(gArgs[static_cast<size_t>(index)], 255);
}

std::string ProgramPrefix() {
  if (gProgram.index < 0 || gProgram.index >= static_cast<int>(kProgramPrefixes.size())) return "";
  return kProgramPrefixes[static_cast<size_t>(gProgram.index)];
}

void WriteConsole(const std::string& text) {
  size_t written = 0;
  dos::WriteFile(1, text.data(), text.size(), written);
}

void WriteConsoleLine(const std::string& text) { WriteConsole(text + "\r\n"); }

void StartUp(int16_t index, bool warn) {
  if (index < 0 || index >= static_cast<int16_t>(kProgramPrefixes.size())) index = 0;
  gProgram.index = index;
  gProgram.displayName = Cut(gProgram.displayName, 20);
  SetCursorShape(0);
  // Fixed text, as the message files are not loaded yet.
  WriteConsole(PadRight("Starting " + gProgram.displayName + "...", 79));
  gProgram.dosVersion = DosVersion();
  if (gProgram.dosVersion < 300) {
    if (TerminalHeld()) con::Suspend();  // the program ends without its screen
    WriteConsoleLine("Requires DOS 3");
    // The remaining steps still run and leave kLeave in place, so the caller must check runState
    // afterwards.
    gProgram.runState = kLeave;
  }
  ReadStartSwitches();
  gProgram.homeDir = FindHomeDir();
  gProgram.workDir = FindWorkDir(warn);
  BuildFileNames(kProgramPrefixes[static_cast<size_t>(index)]);
  if (gProgram.runState != kLeave) gProgram.runState = kRunning;
  gProgram.version = " 3.0";
  gProgram.versionDate = "01 NOV 92";
  gProgram.settingsChanged = false;
  if (gMenuInitHook) gMenuInitHook();
  gProgram.titleLine = Cut(gProgram.displayName + gProgram.version, 80);
  // Needs the file names built above, and must precede SetScreenMode and SetUpMouse, which read
  // the row and mouse settings from gCommon.
  LoadCommonSettings();
  LoadMessageFiles();
  gProgram.startVideoMode = gScreen.monochrome ? 7 : 3;
  SetScreenMode();
  SetUpMouse();
  ZoneListClear(gMainZones);
  SetCurrentZones(&gMainZones);
}

void ShutDown(const uint8_t* record) {
  if (gMenuFreeAllHook) gMenuFreeAllHook();
  if (gCommon.insertMode != gCommon.insertModeSaved) {
    // Updated before saving so that the file holds the same value in both fields.
    gCommon.insertModeSaved = gCommon.insertMode;
    SaveCommonSettings();
  }
  // The size is remembered only for the pointer given to LoadProgramSettings; with another record
  // just the colour set is saved, followed by zeros.
  if (record) SaveProgramSettings(record);
  FreeMessageFiles();
  RestoreScreenMode();
  uint8_t attr = static_cast<uint8_t>(gColours[kRoleMessage] & 0xFF);
  internal::gConsoleAttr = attr;
  // Comes after RestoreScreenMode, which may change the row count: back at 25 rows, the cursor
  // goes to row 24.
  SetCursorPos(2, static_cast<int16_t>(gScreen.rows - 1));
}

void ConfirmQuit() {
  if (gProgram.runState != kLeaveAsk || !gMessageBoxHook) return;
  // 27 is Esc and resumes the program; after another answer, or without the hook, runState stays
  // kLeaveAsk.
  if (gMessageBoxHook("", 99, 3) == 27) gProgram.runState = kRunning;
}

std::string ListLanguages() {
  std::string list = ";";
  FindState st;
  FindEntry e;
  for (bool found = FindFirstEntry(gProgram.homeDir + "ZK_??.NLS", dos::kAttrAllEntries, st, e);
       found; found = FindNextEntry(st, e)) {
    // ZK_GE.NLS adds "GE;", giving ";GE;". With a semicolon on both sides, a language can be
    // searched for as a whole entry.
    if (e.name.size() >= 5) list += e.name.substr(3, 2) + ";";
  }
  return Cut(list, 255);
}

namespace internal {

uint8_t gConsoleAttr = 7;

void StartUpResetForTest() {
  gArgs.clear();
  gProgram.runState = kRunning;
  gProgram.index = 0;
  gProgram.startSwitches = {};
  gProgram.homeDir.clear();
  gProgram.workDir.clear();
  gProgram.messageFile.clear();
  gProgram.commonMessageFile.clear();
  gProgram.helpFile.clear();
  gProgram.commonHelpFile.clear();
  gProgram.settingsFile.clear();
  gProgram.commonSettingsFile.clear();
  gProgram.settingsChanged = false;
  gConsoleAttr = 7;
}

}  // namespace internal

void ShowStarting(const std::string& name) {
  // Stored as message 2000 because ShowMessage takes a number, not a text.
  SetRuntimeMessage(2000, SubstitutePercent(MessageText(msg::common::kStarting), Cut(name, 8)), 0);
  ShowMessage(2000, true);
}

}  // namespace zk::base
