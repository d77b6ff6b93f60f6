// Running programs: the commands that leave the file manager with a run state, and the
// exit batch file that runs what they chose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "filer/layer.h"

namespace zk::filer {

// What a leaving command stored for the exit batch file.
struct ExitRequest {
  std::string argument;    // parameters, a full file name or a whole command line
  std::string programDir;  // run state 12: the window's path (with its final "\")
  std::string program;     // run state 12: the file's name
};
extern ExitRequest gExit;

// F5 (edit = true) and Shift+F5 on a file window; Shift+F5 in a viewer switches its mode.
void EditOrView(bool edit);
// Command 551 and Enter on a file: a program or batch file with parameters, any other
// file through its association, else in a viewer window.
int16_t RunCurrentFile();
// Command 550 in a tree window: the DOS backup command on the selected directory.
int16_t BackupCommand();
// Command 555.
int16_t AssociationsDialog();

// The command of the first association whose masks match the name, with "%" replaced by
// the full name; empty when none matches. tooLong is set when the line would pass 80.
std::string AssociatedCommand(const std::string& name, const std::string& fullName, bool& tooLong);

// The lines of the exit batch file for a run state (without line ends).
struct ExitBatch {
  int16_t runState = 0;
  ExitRequest request;
  std::string runLine;        // RunLine of the program's name (run state 12)
  std::string editorCommand;  // run state 14
  std::string viewerCommand;  // run state 15
  std::string pauseText;      // message 12 with the display name put in
  bool pause = false;
  int window = 0;
  std::string endBatchFile;  // run state 99
};
std::vector<std::string> ExitBatchLines(const ExitBatch& b);

// A name from the disk as a batch line must hold it: "%" doubled, so that a file called
// P%PATH%.TXT is not expanded into another name by COMMAND.COM.
std::string BatchLiteral(const std::string& name);

// Writes ZKFDO.BAT for the run state by safe replace; a file that cannot be written is
// removed rather than left to run the previous request again.
void WriteExitBatch(int16_t runState);
// Removes the exit batch file of the previous run (at start).
void ForgetExitBatch();

// The work directory's batch files belong to one file manager at a time. Claimed at start;
// false when another file manager holds them (this one then runs nothing and writes none
// of them).
bool ClaimWorkDirectory();
bool OwnsWorkDirectory();
// At the end: a quit gives the work directory up, leaving to run something keeps it.
void ReleaseWorkDirectory(bool keep);
// The box that says another file manager has the work directory.
void ShowWorkDirectoryTaken();

}  // namespace zk::filer
