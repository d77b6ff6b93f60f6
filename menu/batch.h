// The run batch file ZKMDO.BAT and the file manager's return file ZKFEND.BAT.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "menu/file/menufile.h"

#include "menu/layer.h"

namespace zk::menu {

// Run states of the shell besides 1..25 (run that entry).
inline constexpr int16_t kRunDosPrompt = 97;
inline constexpr int16_t kRunFiler = 98;

// home and work end with "\"; paramText is the parameters after the prompt was answered.
std::vector<std::string> EntryLines(const menufile::Record& entry, const std::string& paramText,
                                    const std::string& home, const std::string& work);
// The program line of a program entry: the command's first word looked up as a batch
// file (BAT, then BTM) in the entry's directory, the call prefix, the rest, the parameters.
std::string ProgramLine(const std::string& command, const std::string& directory,
                        const std::string& paramText);

// The lines for run state 97, 98 or 99 (texts from the message file).
std::vector<std::string> StateLines(int16_t runState, const std::string& home);

// CR LF after every line.
std::string JoinLines(const std::vector<std::string>& lines);

// ZKFEND.BAT holds the shell's own return line; a user's own file is never replaced.
inline constexpr const char* kFilerEndContent = "ZKM\r\n";
// True when the file may be written: it does not exist or holds only the shell's line.
bool FilerEndIsOurs(const std::string& path);

}  // namespace zk::menu
