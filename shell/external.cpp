// Programs: DOS command resolution, host executables, the host PATH fallback.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

namespace {

std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : ToUpperAscii(name.substr(dot + 1));
}

// The terminal settings the interpreter started with, put back after every child: a
// full-screen program that crashed must not leave the prompt in raw mode.
struct TerminalGuard {
  termios start{};
  bool saved = false;
  TerminalGuard() { saved = tcgetattr(0, &start) == 0; }
  void Restore() const {
    if (saved) tcsetattr(0, TCSADRAIN, &start);
  }
};

// Headless runs only: a child that ended because the shared key script ran out (exit code
// 124, no key left) ends the whole run. The batch files would otherwise start the same
// programs again, each ending the same way, for ever.
bool KeyScriptUsedUp() {
  const char* console = std::getenv("ZKCONSOLE");
  const char* keys = std::getenv("ZKKEYS");
  if (console == nullptr || std::strcmp(console, "headless") != 0 || keys == nullptr || *keys == 0)
    return false;
  if (std::strcmp(keys, "/dev/null") == 0) return true;
  const char* handover = std::getenv("ZKKEYSHANDOVER");
  if (handover == nullptr || std::strcmp(keys, handover) != 0) return false;
  std::ifstream in(keys, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] != '#') return false;
  }
  return true;
}

// dosProgram: a program of the DOS machine, which hands back its current directories and
// the clock it set. Every child hears how deep this interpreter runs, whatever it is
// called: a copy of COMMAND.COM under another name counts on from there.
void RunHost(const std::string& hostProgram, std::vector<std::string> argv, bool dosProgram) {
  static const TerminalGuard guard;
  dos::DosChild job;
  job.hostProgram = hostProgram;
  job.argv = std::move(argv);
  job.env = {std::string(kShellDepthVar) + "=" + std::to_string(gShell.shellDepth + 1)};
  job.handsBack = dosProgram;
  dos::ProcessResult r = dos::RunDosChild(job);
  guard.Restore();
  DieOfPendingSignal();
  switch (r.dosError) {
    case 0:
      if (r.exitCode == 124 && KeyScriptUsedUp()) std::exit(124);
      gShell.errorLevel = r.exitCode;
      if (r.interrupted) gInterrupted = 1;
      return;
    case 2: ErrLine("Bad command or file name"); return;
    case 3: ErrLine("Invalid directory"); return;
    case 8: ErrLine("Insufficient memory"); return;
    default: ErrLine("Access denied"); return;
  }
}

// Host arguments: DOS paths become host paths; everything else goes as it is.
std::string HostArgument(const std::string& arg) {
  // Host programs read UTF-8: the code page's letters are turned into it.
  std::string plain;
  for (char ch : arg) {
    auto c = static_cast<unsigned char>(ch);
    plain += c < 0x80 ? std::string(1, ch) : con::GlyphUtf8(c, dos::GetCodePage());
  }
  bool drive = arg.size() >= 2 && arg[1] == ':' && std::isalpha(static_cast<unsigned char>(arg[0]));
  dos::Resolved r;
  if (!drive && arg.find('\\') == std::string::npos) {
    // A bare name of an entry here (README.TXT, an alias) is a DOS path too: the host
    // spells it its own way. Switches, masks and words that name nothing stay as typed.
    if (arg.empty() || arg[0] == '/' || arg[0] == '-' ||
        arg.find_first_of("*?") != std::string::npos || arg == "." || arg == ".." ||
        dos::Resolve(arg, r) != dos::kOk || !r.exists || r.device != dos::Device::None) {
      return plain;
    }
    size_t slash = r.host.find_last_of('/');
    return slash == std::string::npos ? r.host : r.host.substr(slash + 1);
  }
  if (dos::Resolve(arg, r) != dos::kOk || r.device != dos::Device::None) return plain;
  std::string host = r.host;
  // Keep a final separator: "C:\DIR\" names the directory, as the user meant.
  if ((arg.back() == '\\') && !host.empty() && host.back() != '/') host += '/';
  return host;
}

// The interpreter a COMMAND word starts: the COMMAND.COM it names (along the DOS PATH for a
// bare word), else the one COMSPEC names, else this very program.
std::string InterpreterHost(const std::string& word) {
  std::string named = dos::FindDosProgram(word);
  if (Extension(named) != "COM") named.clear();
  for (const std::string& dosPath : {named, dos::GetEnv("COMSPEC")}) {
    dos::Resolved r;
    if (dosPath.empty() || dos::Resolve(dosPath, r) != dos::kOk || !r.exists) continue;
    struct stat st {};
    if (stat(r.host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(r.host.c_str(), X_OK) == 0)
      return r.host;
  }
  std::string self = dos::ProgramHostPath();
  if (self.empty()) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) self.assign(buf, static_cast<size_t>(n));
  }
  return self;
}

void RunSelf(const std::string& word, const std::string& tail) {
  std::string self = InterpreterHost(word);
  if (gShell.shellDepth + 1 >= kMaxShellDepth) {
    ErrLine("Command interpreters nested too deeply");
    return;
  }
  // The line after /C (or /K) goes over as typed, blanks and quotes kept, so that the child
  // sees exactly what DOS would hand it.
  size_t at = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i + 1 < tail.size() && at == std::string::npos; ++i) {
    if (tail[i] == '"') quoted = !quoted;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(tail[i + 1])));
    if (!quoted && tail[i] == '/' && (c == 'C' || c == 'K') &&
        (i == 0 || IsDelimiter(tail[i - 1]))) {
      at = i;
    }
  }
  std::vector<std::string> argv{"COMMAND.COM"};
  for (std::string& a : SplitArgs(tail.substr(0, at))) argv.push_back(std::move(a));
  if (at != std::string::npos) argv.push_back(tail.substr(at));
  RunHost(self, std::move(argv), true);
}

}  // namespace

std::string FindDosProgram(const std::string& word) { return dos::FindDosProgram(word); }

void RunExternal(const std::string& word, const std::string& tail, bool call) {
  size_t cut = word.find_last_of("\\:");
  std::string base = ToUpperAscii(cut == std::string::npos ? word : word.substr(cut + 1));
  if (base == "COMMAND" || base == "COMMAND.COM") {
    RunSelf(word, tail);
    return;
  }
  std::string found = FindDosProgram(word);
  if (!found.empty()) {
    if (Extension(found) == "BAT" || Extension(found) == "BTM") {
      StartBatch(found, word, tail, call);
      return;
    }
    dos::Resolved r;
    if (dos::Resolve(found, r) != dos::kOk) {
      ErrLine("Bad command or file name");
      return;
    }
    std::vector<std::string> argv{r.host};
    for (std::string& a : SplitArgs(tail)) argv.push_back(std::move(a));
    RunHost(r.host, std::move(argv), true);
    return;
  }
  bool hasPath = cut != std::string::npos;
  // The host fallback is no boundary (a host program reaches whatever the user can), so it
  // can be switched off; the switch is the machine's, out of reach of SET.
  const char* hostRun = std::getenv("ZKHOSTRUN");
  bool fallback = !(hostRun && std::string(hostRun) == "0");
  if (fallback && !hasPath && word.find('/') == std::string::npos) {
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string host = dos::FindHostProgram(lower);
    std::string ext = Extension(lower);
    if (host.empty() && (ext == "EXE" || ext == "COM")) {  // UNZIP.EXE asks for unzip
      lower.resize(lower.size() - 4);
      host = dos::FindHostProgram(lower);
    }
    if (!host.empty()) {
      std::vector<std::string> argv{lower};
      for (const std::string& a : SplitArgs(tail)) argv.push_back(HostArgument(a));
      RunHost(host, std::move(argv), false);
      return;
    }
  }
  ErrLine("Bad command or file name");
}

}  // namespace zk::shell
