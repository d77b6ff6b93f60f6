// DOS programs started by DOS programs: command tails, the search along PATH, the hand-back.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_internal.h"
#include "platform/process.h"

namespace zk::platform::dos {
namespace {

// Finds a program the DOS way, runs it as a host process and takes over the state it leaves
// behind. FindDosProgram turns a command word into a full DOS path, and RunDosChild builds the
// environment and starts the process. A child that is to hand back gets the name of a temporary
// file in its environment. Once ProcessRun returns, that file is read and removed, and
// TakeHandBack applies its directories and clock to this program.
constexpr const char* kCwdBackVar = "ZKCWDBACK";
constexpr const char* kClockLine = "CLOCK=";

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(internal::DosUpper(static_cast<uint8_t>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
    --e;
  return s.substr(b, e - b);
}

// A dot before the last separator belongs to a directory: "A.B\PROG" has its dot at 1 and its cut
// at 3, so the result is empty. "PROG." gives an empty extension too.
std::string ExtensionOf(const std::string& name) {
  size_t cut = name.find_last_of("\\:");
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return {};
  return Upper(name.substr(dot + 1));
}

// The full path is built from the name the search returned, not from the one typed. If FullPath
// fails, the joined name is still a valid answer.
bool FileThere(const std::string& dosPath, std::string& full) {
  FindState st;
  FindEntry e;
  if (FindFirst(dosPath, kAttrHidden | kAttrSystem, st, e) != kOk) return false;
  if (e.attr & kAttrDirectory) return false;
  size_t cut = dosPath.find_last_of("\\:");
  std::string named = cut == std::string::npos ? e.name : dosPath.substr(0, cut + 1) + e.name;
  if (FullPath(named, full) != kOk) full = named;
  return true;
}

// A fresh host file name for the child to hand back in; the child creates the file, so a
// program that never hands anything back leaves nothing behind.
std::string MakeHandBackName() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/zkcwdXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return {};
  close(fd);
  unlink(tmpl.c_str());
  return tmpl;
}

void TakeHandBackFile(const std::string& path) {
  if (path.empty()) return;
  // The child may never have created the file. The open then fails, the read loop is skipped and
  // the unlink does nothing.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  std::string text;
  char buf[1024];
  ssize_t n = 0;
  // The size limit keeps a runaway file from filling memory; reading ends once 8192 bytes or more
  // are held.
  while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0 && text.size() < 8192) {
    text.append(buf, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  if (!text.empty()) TakeHandBack(text);
}

std::string HostCurrentDir() {
  Resolved r;
  if (Resolve(GetCurrentDir(), r) == kOk && r.exists) return r.host;
  return {};
}

// The first entry names the current directory, the rest those of other drives. With
// "D:\WORK;C:\DOS" both are set and drive D is selected last, but only if D:\WORK could be set.
void ApplyCurrentDirectories(const std::string& dirs) {
  std::vector<std::string> list;
  size_t b = 0;
  while (b < dirs.size()) {
    size_t e = dirs.find(';', b);
    if (e == std::string::npos) e = dirs.size();
    list.push_back(Trimmed(dirs.substr(b, e - b)));
    b = e + 1;
  }
  // Only what still exists is taken; a vanished directory leaves its drive as it was.
  bool currentOk = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& d = list[i];
    // The length is tested first, so d[1] is not read on an empty or one-letter entry.
    bool ok = d.size() >= 3 && d[1] == ':' && SetCurrentDir(d) == kOk;
    if (i == 0) currentOk = ok;
  }
  if (currentOk) SelectDrive(list[0][0]);
}

}  // namespace

// Quotes group blanks and are dropped, even in mid-word: A "B C"D "" gives three words, A, B CD
// and an empty one. An unclosed quote runs to the end of the tail.
std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> out;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (i < tail.size()) {
    while (i < tail.size() && blank(tail[i])) ++i;
    if (i >= tail.size()) break;
    std::string word;
    bool quoted = false;
    while (i < tail.size() && (quoted || !blank(tail[i]))) {
      if (tail[i] == '"') quoted = !quoted;
      else word += tail[i];
      ++i;
    }
    out.push_back(word);
  }
  return out;
}

// Every extension is tried in one directory before the next: EDIT looks for EDIT.COM, EDIT.EXE and
// EDIT.BAT in the current directory, then for the same three in the first PATH entry. A word with
// a drive or directory is sought only there. An empty result means not found.
std::string FindDosProgram(const std::string& word) {
  if (word.empty() || word.find_first_of("*?") != std::string::npos) return {};
  size_t cut = word.find_last_of("\\:");
  bool hasPath = cut != std::string::npos;
  std::string dir = hasPath ? word.substr(0, cut + 1) : std::string();
  std::string name = hasPath ? word.substr(cut + 1) : word;
  if (name.empty()) return {};
  std::vector<std::string> names;
  if (name.find('.') != std::string::npos) {
    std::string ext = ExtensionOf(name);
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
    // The empty prefix stands for the current directory, which comes before PATH.
    dirs.push_back("");
    std::string path = GetEnv("PATH");
    size_t b = 0;
    while (b <= path.size()) {
      size_t e = path.find(';', b);
      if (e == std::string::npos) e = path.size();
      std::string d = Trimmed(path.substr(b, e - b));
      // An entry such as "C:" gets no backslash, since that would turn the drive's current
      // directory into its root.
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

// A clock line counts wherever it stands, while directories are taken from the first line only.
// Other lines are ignored.
void TakeHandBack(const std::string& text) {
  size_t b = 0;
  bool first = true;
  while (b < text.size()) {
    size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    std::string line = Trimmed(text.substr(b, e - b));
    b = e + 1;
    if (line.rfind(kClockLine, 0) == 0) {
      char* end = nullptr;
      long long ms = std::strtoll(line.c_str() + 6, &end, 10);
      // Both tests are needed: "CLOCK=" has no digits, so end stays at the start, and "CLOCK=12x"
      // leaves end on the x. Neither touches the clock.
      if (end && *end == 0 && end != line.c_str() + 6) internal::TakeClockBack(ms);
    } else if (first) {
      ApplyCurrentDirectories(line);
    }
    first = false;
  }
}

ProcessResult RunDosChild(const DosChild& child) {
  std::string back = child.handsBack ? MakeHandBackName() : std::string();
  std::vector<std::string> env = ChildEnvironment();
  std::vector<std::string> extra = child.env;
  // Added last, so it replaces an entry of the same name from child.env or the inherited
  // environment.
  if (!back.empty()) extra.push_back(std::string(kCwdBackVar) + "=" + back);
  for (const std::string& kv : extra) {
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string key = kv.substr(0, eq + 1);
    // The key includes its equals sign, so replacing PATH= leaves PATHX= alone. A pair with an
    // empty value, "NAME=", only removes the variable.
    std::erase_if(env, [&](const std::string& e) { return e.compare(0, key.size(), key) == 0; });
    if (eq + 1 < kv.size()) env.push_back(kv);
  }
  ProcessSpec job;
  job.program = child.hostProgram;
  job.argv = child.argv;
  job.env = std::move(env);
  job.workDir = HostCurrentDir();
  ProcessResult r = ProcessRun(job);
  // This must follow ProcessRun, as the child writes the file while it runs. An empty name returns
  // at once.
  TakeHandBackFile(back);
  return r;
}

}  // namespace zk::platform::dos
