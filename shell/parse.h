// Command-line text of the interpreter: % expansion, pipes and redirection, command words.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/layer.h"

namespace zk::shell {

// DOS keeps at most this many characters of a command line.
inline constexpr size_t kMaxCommandLine = 127;

// Expands a batch line: %0-%9 from args (args[shift] is %0), %NAME% from the environment,
// %% to %. A % with no closing % is dropped, as DOS does.
std::string ExpandBatchLine(std::string_view line, const std::vector<std::string>& args,
                            size_t shift,
                            const std::function<std::string(const std::string&)>& getEnv);

struct Redirection {
  std::string input;    // file for standard input, empty = none
  std::string output;   // file for standard output, empty = none
  bool append = false;  // >> rather than >
};

struct PipeStage {
  std::string command;  // the command with its redirections taken out
  Redirection redir;
};

// Splits a line at | into stages and takes >, >> and < with their file names out of each.
// Inside double quotes these characters are plain text. ok is false for an empty stage or a
// redirection without a file name.
std::vector<PipeStage> ParsePipeline(std::string_view line, bool& ok);

// The command word of a line and the rest. An internal command name is recognised also
// when a '.', '\' or ':' follows it at once (ECHO. CD\ CD..), as DOS does.
struct CommandSplit {
  std::string word;  // as typed (upper-cased when internal)
  std::string tail;  // everything after the word, unchanged
  bool internal = false;
};
CommandSplit SplitCommand(std::string_view line);

bool IsInternalCommand(const std::string& upperName);

// Splits a command tail into program arguments at blanks and tabs; double quotes group
// words and are removed; an unbalanced quote runs to the end of the line.
std::vector<std::string> SplitArgs(std::string_view tail);
// The same for internal commands, which also split at , ; = and before a /switch.
std::vector<std::string> SplitParams(std::string_view tail);

// True for the blanks and separators that end a word on a DOS command line.
bool IsDelimiter(char c);

std::string ToUpperAscii(std::string_view s);
std::string Trim(std::string_view s);

// IF: the parsed condition and the command to run when it holds.
enum class IfKind { Exist, ErrorLevel, Equal };
struct IfClause {
  bool negate = false;
  IfKind kind = IfKind::Equal;
  std::string left;   // file name, level number, or first string
  std::string right;  // second string for ==
  int level = 0;
  std::string command;
};
// false on a syntax error (a missing part, a level that is no number, no command).
bool ParseIf(std::string_view tail, IfClause& out);

// The label a GOTO names or a ':' line defines: first word, upper case, 8 characters.
std::string LabelKey(std::string_view text);

}  // namespace zk::shell
