// Host child processes: start a host program, wait for it, report DOS error codes.
#pragma once
#include <string>
#include <vector>

namespace zk::platform::dos {

// What to start. Never run through a host shell: argv goes to the program word by word.
struct ProcessSpec {
  std::string program;             // host path of the executable (no PATH search)
  std::vector<std::string> argv;   // argv[0] included; empty means {program}
  std::vector<std::string> env;    // "NAME=value" entries, the child's whole environment
  std::string workDir;             // host directory to start in; empty = inherit
};

struct ProcessResult {
  int dosError = 0;        // 0 done, 2 not found, 3 work directory missing, 5 access denied, 8 no memory
  int exitCode = 0;        // 0..255; a child killed by a signal gives 128 + signal
  bool interrupted = false;  // the child ended by SIGINT (the user pressed Ctrl+C)
};

// Starts the program and waits for it. While it runs, this process ignores SIGINT and
// SIGQUIT so that Ctrl+C reaches only the child, as on DOS.
ProcessResult ProcessRun(const ProcessSpec& job);

// The host process ProcessRun is waiting for, 0 when none. Safe to call from a signal
// handler: a program killed while a child runs passes the signal on.
int RunningChild();

// The host executable NAME along the host PATH (or NAME itself when it holds a '/');
// empty when there is none.
std::string FindHostProgram(const std::string& name);

}  // namespace zk::platform::dos
