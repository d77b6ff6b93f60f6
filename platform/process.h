// Host child processes: start a host program, wait for it, report DOS error codes.
#pragma once
#include <string>
#include <vector>

namespace zk::platform::dos {

// What to start. Never run through a host shell: argv goes to the program word by word.
struct ProcessSpec {
  std::string program;            // host path of the executable (no PATH search)
  std::vector<std::string> argv;  // argv[0] included; empty means {program}
  std::vector<std::string> env;   // "NAME=value" entries, the child's whole environment
  std::string workDir;            // host directory to start in; empty = inherit
};

struct ProcessResult {
  int dosError = 0;  // 0 done, 2 not found, 3 work directory missing, 5 access denied, 8 no memory
  int exitCode = 0;  // 0..255; a child killed by a signal gives 128 + signal
  bool interrupted = false;  // the child ended by SIGINT (the user pressed Ctrl+C)
};

// Starts the program and waits for it. While it runs, this process ignores SIGINT and
// SIGQUIT so that Ctrl+C reaches only the child, as on DOS.
ProcessResult ProcessRun(const ProcessSpec& job);

// The host process ProcessRun is waiting for, 0 when none. Safe to call from a signal
// handler: a program killed while a child runs passes the signal on.
int RunningChild();

// ---- DOS programs of this machine ----
// Words of a command tail as a DOS program's start-up code splits it: blanks and tabs part
// them, double quotes group blanks into a word and are dropped.
std::vector<std::string> SplitCommandTail(const std::string& tail);

// The program a DOS command word names: the name as given when it ends in COM, EXE, BAT or
// BTM, else the name with COM, EXE, BAT in that order; in the current directory and then
// along the DOS PATH, or only where a word with a drive or directory says. The canonical
// full DOS path, or empty when there is none (or the word names another kind of file).
std::string FindDosProgram(const std::string& word);

// A program of the DOS machine started by another, as DOS starts a child: in the DOS
// current directory, with the DOS environment (ChildEnvironment, then env on top: an entry
// replaces one of the same name, "NAME=" removes it). With handsBack the child is given a
// hand-back file (ZKCWDBACK) and what it leaves there is taken back when it ends: its
// current drive and directories and, when it set them, its date and time.
struct DosChild {
  std::string hostProgram;
  std::vector<std::string> argv;  // argv[0] included
  std::vector<std::string> env;
  bool handsBack = true;
};
ProcessResult RunDosChild(const DosChild& child);

// What a child handed back (HandBackCurrentDirectories' text): the current directories
// ("D:\DATA;C:\ZKU", only those that still exist are taken) and a "CLOCK=" line.
void TakeHandBack(const std::string& text);

// The host executable NAME along the host PATH (or NAME itself when it holds a '/');
// empty when there is none.
std::string FindHostProgram(const std::string& name);

}  // namespace zk::platform::dos
