// ZKINST: the distribution set copied to the hard disk, starter menus and batch files.
#pragma once
#include <array>
#include <string>

#include "menu/file/menufile.h"

namespace zk::install {

// The files copied from the current directory, in the order of the copy screen.
inline constexpr std::array<const char*, 29> kCopiedFiles = {
    "ZKFRUN.EXE", "ZKFUK.NLS",  "ZKFNO.NLS", "ZKFUK.HLP", "ZKFNO.HLP",    "ZKMRUN.EXE",
    "ZKMLOG.EXE", "ZKMEND.BAT", "ZKMUK.NLS", "ZKMNO.NLS", "ZKMUK.HLP",    "ZKMNO.HLP",
    "ZKERUN.EXE", "ZKEUK.NLS",  "ZKENO.NLS", "ZKEUK.HLP", "ZKENO.HLP",    "ZKTRUN.EXE",
    "ZKTUK.NLS",  "ZKTNO.NLS",  "ZKTUK.HLP", "ZKTNO.HLP", "ZKNLSGEN.EXE", "ZK_UK.NLS",
    "ZK_NO.NLS",  "ZK_UK.HLP",  "ZK_NO.HLP", "ZK.TXT",    "README.ZK"};
// The files written: two menus into the work directory, four batch files into the batch one.
inline constexpr std::array<const char*, 6> kGeneratedFiles = {"ZKM.MEN", "GAMES.MEN", "M.BAT",
                                                               "ZKM.BAT", "ZKF.BAT",   "ED.BAT"};

struct Directories {
  std::string program, work, batch;  // full forms, no final "\" (a root is "C:")
};

// The whole program; returns the exit code.
int InstallMain(int argc, char** argv);

// Drive and complete path, upper case, "." and ".." resolved, no final "\".
std::string FullForm(const std::string& dir);
// The work directory as the programs get it on their command lines: a bare drive gets "\".
std::string WorkArgument(const std::string& work);
// "C:\ZKU\WORK": the program directory's full form followed by WORK.
std::string WorkBelow(const std::string& program);
// The text of a batch file (CR LF lines), by name; "@ECHO OFF" from DOS 3.30 on.
std::string BatchText(const std::string& name, const Directories& d, uint16_t dosVersion);
// The starter menus, every field not set zero.
menufile::MenuData MainMenu();
menufile::MenuData GamesMenu(const Directories& d);

}  // namespace zk::install
