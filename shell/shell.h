// The command interpreter COMMAND.COM: state shared by its modules.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/parse.h"
#include "shell/layer.h"

namespace zk::shell {

// How deep CALL may nest batch files, and COMMAND may start itself.
inline constexpr size_t kMaxBatchDepth = 32;
inline constexpr int kMaxShellDepth = 10;
// Host variable that tells a child interpreter how deep it runs; never shown by SET.
inline constexpr const char* kShellDepthVar = "ZKSHELLDEPTH";

// One batch file being run: DOS reads each line afresh at the saved offset.
struct BatchContext {
  std::string path;  // full DOS path
  uint64_t offset = 0;
  std::vector<std::string> args;  // %0 (the name as typed), %1...
  size_t shift = 0;
  bool echoOnEntry = true;  // ECHO state restored when the outermost batch file ends
  int redirectBase = 0;     // redirections in force when it started
  bool abandoned = false;   // named another batch file under redirection: ends after it
};

struct ShellState {
  bool echo = true;
  int errorLevel = 0;
  bool lastFailed = false;  // the last command gave an error message
  bool exitRequested = false;
  int shellDepth = 0;
  int redirectDepth = 0;   // > 0 while a command runs with redirected handles
  uint64_t handOvers = 0;  // batch files started without CALL: each one takes over
  int outputError = 0;     // errno of a failed write to standard output (0: none)
  std::vector<BatchContext> batch;
};
extern ShellState gShell;
extern volatile std::sig_atomic_t gInterrupted;

void ShellResetForTest();
void InstallInterruptHandler();
// Ends the program by the SIGTERM or SIGHUP that came while a child ran, if one did.
void DieOfPendingSignal();

// ---- Output: DOS text; on a terminal the code page is shown as UTF-8 ----
void Out(std::string_view text);
void OutLine(std::string_view text);
// An error message. DOS writes its messages to standard output, so that "> NUL" silences
// them too; marks the command as failed.
void ErrLine(std::string_view text);
bool StdoutIsTerminal();
// DOS text as a terminal shows it: code-page glyphs in UTF-8, console controls as they are.
std::string TerminalText(std::string_view text);
// The failed write to standard output is reported (on standard error: the output is what
// failed) and the command counts as failed.
void ReportOutputError();
// Bytes to standard output exactly as they are.
void WriteRawOut(std::string_view bytes);
// One key from standard input (PAUSE): a byte, or -1 at the end of input.
int ReadInputKey();
// A Y/N answer, from the console or from standard input; true for Y. No answer (end of
// input, Ctrl+C): noAnswer.
bool AskYesNo(std::string_view prompt, bool toStderr, bool fromConsole, bool noAnswer = true);
// Terminal rows of standard output, 25 when unknown.
int TerminalRows();

// ---- Running ----
std::string PromptText();
// A full command line: pipes, redirection, then the command. Batch files it starts are run
// by RunBatches unless redirection forced them to run at once.
void RunLine(const std::string& line);
// A single command with redirection already in place.
void ExecuteCommand(const std::string& command);
// Runs batch lines until the batch stack is back to depth entries (or EXIT).
void RunBatches(size_t depth);
// Starts a batch file: CALL pushes it; otherwise it replaces the running batch file.
void StartBatch(const std::string& dosPath, const std::string& asTyped, const std::string& tail,
                bool call);
// Reads the line at offset of a DOS file: 0 a line, 1 end of file, 2 file missing.
int ReadBatchLine(const std::string& dosPath, uint64_t offset, std::string& line, uint64_t& next);
// The offset of the line after the label key (LabelKey form); false when there is none.
bool FindBatchLabel(const std::string& dosPath, const std::string& key, uint64_t& offset);
// Ends the running batch file. ECHO stays as the batch files left it, as on DOS, until the
// outermost one ends: then it is back to what it was before.
void EndBatchFile();
bool RunInternal(const CommandSplit& cmd);
void RunExternal(const std::string& word, const std::string& tail, bool call);
// Finds a program along the DOS rules: .COM, .EXE, .BAT in the current directory and the
// PATH; an explicit path or extension is taken as given. Empty when nothing is found.
std::string FindDosProgram(const std::string& word);

// File commands
void CmdDir(const std::string& tail);
void CmdType(const std::string& tail);
void CmdCopy(const std::string& tail);
void CmdDel(const std::string& tail);
void CmdRen(const std::string& tail);
void CmdMd(const std::string& tail);
void CmdRd(const std::string& tail);
void CmdMore();
// FOR %V IN (set) DO command: the command line once for each item of the set.
void CmdFor(const std::string& tail);

// The interactive prompt.
int RunInteractive();
// A line typed at the prompt; false at the end of input.
bool ReadCommandLine(const std::string& prompt, std::string& line);

// The whole program: arguments as the host gives them.
int ShellMain(int argc, char** argv);

}  // namespace zk::shell
