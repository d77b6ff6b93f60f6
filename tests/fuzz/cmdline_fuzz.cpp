// Fuzz target: the command interpreter's line parsing and its batch line reader (never runs).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/parse.h"
#include "shell/shell.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

// Turns the fuzzed bytes into a batch file on a temporary drive C: and reads it back line by line,
// passing each line through variable expansion, pipeline splitting and then argument, IF and label
// parsing. No command is run. A broken rule ends in Fail, which aborts the process so that the
// fuzzer keeps the input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("cmdline");
  SilenceStdout();
  return 0;
}

namespace {

// A fixed environment keeps a finding repeatable on another host. Two values contain percent signs
// themselves, and an unknown name gives an empty string.
std::string FakeEnv(const std::string& name) {
  static const std::map<std::string, std::string> env = {
      {"PATH", "C:\\BIN;C:\\DOS"}, {"ZK", "%ZK%"}, {"PCT", "%"}, {"LONG", std::string(300, 'L')}};
  auto it = env.find(ToUpperAscii(name));
  return it == env.end() ? "" : it->second;
}

void ParseLine(std::string_view line, const std::vector<std::string>& args, size_t shift) {
  const std::string expanded = ExpandBatchLine(line, args, shift, FakeEnv);
  // ok is never looked at: stages returned for a rejected line must pass the same checks.
  bool ok = false;
  const std::vector<PipeStage> stages = ParsePipeline(expanded, ok);
  for (const PipeStage& s : stages) {
    const CommandSplit cmd = SplitCommand(s.command);
    for (const std::string& arg : SplitArgs(cmd.tail)) {
      if (arg.find('"') != std::string::npos) Fail("quote left in an argument", std::string(line));
    }
    SplitParams(cmd.tail);
    IfClause clause;
    // The command behind an IF is only split, so a nested IF is not followed further.
    if (cmd.internal && cmd.word == "IF" && ParseIf(cmd.tail, clause)) {
      if (clause.command.empty()) Fail("IF without a command", std::string(line));
      SplitCommand(clause.command);
    }
    if (LabelKey(cmd.tail).size() > 8) Fail("label over 8 characters", std::string(line));
  }
  LabelKey(line);
  Trim(line);
}

}  // namespace

// Input: a batch file. Its lines are read back through the batch reader, offset by
// offset, and each line is expanded and parsed with the file's first words as %0-%9.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteHost("FUZZ.BAT", bytes);
  std::vector<std::string> args = {"FUZZ.BAT", "ONE", "%1", "C:\\A B", ""};
  uint64_t offset = 0;
  // Each pass must advance by at least one byte, so a file under 10000 bytes reaches its end
  // before the loop runs out.
  for (int lines = 0; lines < 10000; ++lines) {
    std::string line;
    uint64_t next = 0;
    const int rc = ReadBatchLine("C:\\FUZZ.BAT", offset, line, next);
    if (rc == 2) Fail("batch file missing", "");
    if (rc == 1) return 0;
    if (next <= offset) Fail("batch reader does not move on", std::to_string(offset));
    if (line.size() > 2 * kMaxCommandLine) Fail("batch line over its limit", line);
    // The shift cycles through 0, 1 and 2, so the fourth line is expanded with 0 again.
    ParseLine(line, args, static_cast<size_t>(lines % 3));
    offset = next;
  }
  Fail("more lines than bytes", "");
}
