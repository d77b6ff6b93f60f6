// Programs: DOS command resolution, host executables, the host PATH fallback.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

namespace {

bool FileThere(const std::string& dosPath, std::string& full) {
  dos::FindState st;
  dos::FindEntry e;
  if (dos::FindFirst(dosPath, dos::kAttrHidden | dos::kAttrSystem, st, e) != dos::kOk) return false;
  if (e.attr & dos::kAttrDirectory) return false;
  size_t cut = dosPath.find_last_of("\\:");
  std::string named = cut == std::string::npos ? e.name : dosPath.substr(0, cut + 1) + e.name;
  if (dos::FullPath(named, full) != dos::kOk) full = named;
  return true;
}

std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : ToUpperAscii(name.substr(dot + 1));
}

// Every child hears how deep this interpreter runs, whatever it is called: a copy of
// COMMAND.COM under another name counts on from there.
std::vector<std::string> HostEnvironment(const std::string& cwdBack) {
  std::vector<std::string> env;
  std::string key = std::string(kShellDepthVar) + "=";
  std::string back = std::string(kCwdBackVar) + "=";
  for (std::string& e : dos::ChildEnvironment()) {
    if (e.compare(0, key.size(), key) != 0 && e.compare(0, back.size(), back) != 0) {
      env.push_back(std::move(e));
    }
  }
  env.push_back(key + std::to_string(gShell.shellDepth + 1));
  if (!cwdBack.empty()) env.push_back(back + cwdBack);
  return env;
}

// A fresh host file name for the child's current directories; the child creates the file,
// so a program that never hands anything back leaves nothing behind.
std::string MakeCwdBackFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/zkcwdXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return {};
  close(fd);
  unlink(tmpl.c_str());
  return tmpl;
}

void TakeBackCurrentDirs(const std::string& path) {
  if (path.empty()) return;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  std::string text;
  char buf[1024];
  ssize_t n = 0;
  while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0 && text.size() < 8192) {
    text.append(buf, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  if (!text.empty()) ApplyCurrentDirs(text);
}

std::string HostCurrentDir() {
  dos::Resolved r;
  if (dos::Resolve(dos::GetCurrentDir(), r) == dos::kOk && r.exists) return r.host;
  return {};
}

// The terminal settings the interpreter started with, put back after every child: a
// full-screen program that crashed must not leave the prompt in raw mode.
struct TerminalGuard {
  termios start {};
  bool saved = false;
  TerminalGuard() { saved = tcgetattr(0, &start) == 0; }
  void Restore() const {
    if (saved) tcsetattr(0, TCSADRAIN, &start);
  }
};

// dosProgram: a program of the DOS machine, which hands its current directories back.
void RunHost(const std::string& hostProgram, std::vector<std::string> argv, bool dosProgram) {
  static const TerminalGuard guard;
  std::string back = dosProgram ? MakeCwdBackFile() : std::string();
  dos::ProcessSpec job;
  job.program = hostProgram;
  job.argv = std::move(argv);
  job.env = HostEnvironment(back);
  job.workDir = HostCurrentDir();
  dos::ProcessResult r = dos::ProcessRun(job);
  guard.Restore();
  TakeBackCurrentDirs(back);
  DieOfPendingSignal();
  switch (r.dosError) {
    case 0:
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
    if (arg.empty() || arg[0] == '/' || arg[0] == '-' || arg.find_first_of("*?") != std::string::npos ||
        arg == "." || arg == ".." || dos::Resolve(arg, r) != dos::kOk || !r.exists ||
        r.device != dos::Device::None) {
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

void RunSelf(const std::string& tail) {
  std::string self = dos::ProgramHostPath();
  if (self.empty()) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) self.assign(buf, static_cast<size_t>(n));
  }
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
    if (!quoted && tail[i] == '/' && (c == 'C' || c == 'K') && (i == 0 || IsDelimiter(tail[i - 1]))) {
      at = i;
    }
  }
  std::vector<std::string> argv{"COMMAND.COM"};
  for (std::string& a : SplitArgs(tail.substr(0, at))) argv.push_back(std::move(a));
  if (at != std::string::npos) argv.push_back(tail.substr(at));
  RunHost(self, std::move(argv), true);
}

}  // namespace

std::string EncodeCurrentDirs() { return dos::EncodeCurrentDirectories(); }

void ApplyCurrentDirs(const std::string& dirs) {
  std::vector<std::string> list;
  size_t b = 0;
  while (b < dirs.size()) {
    size_t e = dirs.find(';', b);
    if (e == std::string::npos) e = dirs.size();
    std::string d = Trim(dirs.substr(b, e - b));
    while (!d.empty() && (d.back() == '\n' || d.back() == '\r')) d.pop_back();
    list.push_back(d);
    b = e + 1;
  }
  // Only what still exists is taken; a vanished directory leaves its drive as it was.
  bool currentOk = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& d = list[i];
    bool ok = d.size() >= 3 && d[1] == ':' && dos::SetCurrentDir(d) == dos::kOk;
    if (i == 0) currentOk = ok;
  }
  if (currentOk) dos::SelectDrive(list[0][0]);
}

std::string FindDosProgram(const std::string& word) {
  if (word.empty() || word.find_first_of("*?") != std::string::npos) return {};
  size_t cut = word.find_last_of("\\:");
  bool hasPath = cut != std::string::npos;
  std::string dir = hasPath ? word.substr(0, cut + 1) : std::string();
  std::string name = hasPath ? word.substr(cut + 1) : word;
  if (name.empty()) return {};
  std::vector<std::string> names;
  if (name.find('.') != std::string::npos) {
    std::string ext = Extension(name);
    // BTM is a batch file too when named in full: the suite writes CALL X.BTM lines.
    if (ext != "COM" && ext != "EXE" && ext != "BAT" && ext != "BTM") return {};
    names.push_back(name);
  } else {
    for (const char* ext : {".COM", ".EXE", ".BAT"}) names.push_back(name + ext);
  }
  std::vector<std::string> dirs;
  if (hasPath) {
    dirs.push_back(dir);
  } else {
    dirs.push_back("");
    std::string path = dos::GetEnv("PATH");
    size_t b = 0;
    while (b <= path.size()) {
      size_t e = path.find(';', b);
      if (e == std::string::npos) e = path.size();
      std::string d = Trim(path.substr(b, e - b));
      if (!d.empty()) dirs.push_back(d.back() == '\\' || d.back() == ':' ? d : d + "\\");
      b = e + 1;
    }
  }
  std::string full;
  for (const std::string& d : dirs) {
    for (const std::string& n : names) {
      if (FileThere(d + n, full)) return full;
    }
  }
  return {};
}

void RunExternal(const std::string& word, const std::string& tail, bool call) {
  size_t cut = word.find_last_of("\\:");
  std::string base = ToUpperAscii(cut == std::string::npos ? word : word.substr(cut + 1));
  if (base == "COMMAND" || base == "COMMAND.COM") {
    RunSelf(tail);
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
