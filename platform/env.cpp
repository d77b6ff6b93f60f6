// The DOS environment, the program's own path, DOS version, code page and the memory budget.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "platform/codepage.h"
#include "platform/dos_internal.h"

extern char** environ;

namespace zk::platform::dos {
namespace {

struct EnvState {
  std::vector<std::pair<std::string, std::string>> vars;  // the DOS environment, in order
  std::vector<std::string> host;                          // the host's, as it was at start
  std::set<std::string> setSinceStart;                    // upper-case names
  std::set<std::string> unsetSinceStart;
  uint16_t version = 500;
  int codePage = 437;
  bool pageGiven = false;  // ZKCODEPAGE named the page: nothing else changes it
  std::string exeHost;
  uint64_t memBudget = 8u << 20;
  uint64_t memInUse = 0;
  // PATH from the host's and COMSPEC from the program's directory are made on first use:
  // converting host paths lists every directory on the way, and most starts never ask.
  // Until then each holds its place in `vars` with an empty value.
  bool pathPending = false;
  std::string hostPath;  // the host's PATH as it was at start
  bool comspecPending = false;
};
EnvState gEnv;

std::string Upper(const std::string& s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

uint16_t ParseVersion(const char* v) {
  if (!v || !*v) return 500;
  const char* dot = std::strchr(v, '.');
  std::string major(v, dot ? size_t(dot - v) : std::strlen(v));
  std::string minor = dot ? std::string(dot + 1) : "0";
  auto digits = [](const std::string& s) {
    return !s.empty() && s.size() <= 2 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(major) || !digits(minor)) return 500;
  if (minor.size() == 1) minor += '0';
  return static_cast<uint16_t>(std::stoi(major) * 100 + std::stoi(minor));
}

int PageFromLocale() {
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* n : names) {
    const char* v = getenv(n);
    if (!v || !*v) continue;
    std::string lang(v, std::strcspn(v, "_.@"));
    return lang == "nb" || lang == "nn" || lang == "no" || lang == "da" ? 865 : 437;
  }
  return 437;
}

// A 10 MB text must load whole in the editor, with the suite's records counted at DOS sizes.
constexpr uint64_t kDefaultMemory = uint64_t{256} << 20;

uint64_t ParseMemory(const char* v) {
  if (!v || !*v) return kDefaultMemory;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v, &end, 10);
  if (end == v) return kDefaultMemory;
  // A budget past any machine's (or one that overflows) is taken as the largest one.
  constexpr unsigned long long kMax = 1ull << 40;
  unsigned long long unit = (*end == 'K' || *end == 'k')   ? 1ull << 10
                            : (*end == 'M' || *end == 'm') ? 1ull << 20
                                                           : 1;
  if (n > kMax / unit) return kMax;
  return n * unit;
}

// Host PATH entries that lie on mapped drives, as DOS paths joined by ';'.
std::string DosPathFromHost(const char* hostPath) {
  std::string r;
  if (!hostPath) return r;
  std::string s = hostPath;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t end = s.find(':', pos);
    if (end == std::string::npos) end = s.size();
    std::string entry = s.substr(pos, end - pos);
    pos = end + 1;
    std::string dos;
    if (!entry.empty() && entry[0] == '/' && HostToDos(entry, dos)) {
      if (!r.empty()) r += ';';
      r += dos;
    }
  }
  return r;
}

std::vector<std::pair<std::string, std::string>>::iterator FindUpper(const std::string& up) {
  return std::find_if(gEnv.vars.begin(), gEnv.vars.end(),
                      [&](const auto& kv) { return Upper(kv.first) == up; });
}

// Gives a variable held in place its value, or takes it out when it has none.
void Settle(const std::string& up, std::string value) {
  auto it = FindUpper(up);
  if (it == gEnv.vars.end()) return;
  if (value.empty()) gEnv.vars.erase(it);
  else it->second = std::move(value);
}

void SettlePath() {
  if (!gEnv.pathPending) return;
  gEnv.pathPending = false;
  Settle("PATH", DosPathFromHost(gEnv.hostPath.c_str()));
}

void SettleComspec() {
  if (!gEnv.comspecPending) return;
  gEnv.comspecPending = false;
  std::string exeDir = gEnv.exeHost.substr(0, gEnv.exeHost.rfind('/'));
  std::string dosDir;
  if (!exeDir.empty() && HostToDos(exeDir, dosDir)) {
    if (dosDir.back() != '\\') dosDir += '\\';
    dosDir += "COMMAND.COM";
  } else {
    dosDir.clear();
  }
  Settle("COMSPEC", dosDir);
}

void SettleAll() {
  SettlePath();
  SettleComspec();
}

std::vector<std::pair<std::string, std::string>>::iterator Find(const std::string& name) {
  std::string up = Upper(name);
  if (up == "PATH") SettlePath();
  else if (up == "COMSPEC") SettleComspec();
  return FindUpper(up);
}

void PutVar(const std::string& name, const std::string& value) {
  auto it = Find(name);
  if (it != gEnv.vars.end()) it->second = value;
  else gEnv.vars.emplace_back(name, value);
}

}  // namespace

namespace internal {

void InitEnv() {
  gEnv.version = ParseVersion(getenv("ZKDOSVER"));
  const char* cp = getenv("ZKCODEPAGE");
  std::string cps = cp ? cp : "";
  gEnv.pageGiven = cps == "437" || cps == "865";
  gEnv.codePage = cps == "437" ? 437 : cps == "865" ? 865 : PageFromLocale();
  con::SetCodePage(gEnv.codePage);
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  gEnv.exeHost = n > 0 ? std::string(buf, size_t(n)) : std::string();
}

void InitEnvironment() {
  gEnv.vars.clear();
  gEnv.host.clear();
  for (char** e = environ; e && *e; ++e) {
    gEnv.host.emplace_back(*e);
    const char* eq = std::strchr(*e, '=');
    if (!eq || eq == *e) continue;
    gEnv.vars.emplace_back(std::string(*e, size_t(eq - *e)), std::string(eq + 1));
  }
  gEnv.pathPending = gEnv.comspecPending = false;
  auto it = FindUpper("PATH");
  if (it != gEnv.vars.end()) gEnv.vars.erase(it);
  if (const char* zkpath = getenv("ZKPATH")) {
    if (*zkpath) gEnv.vars.emplace_back("PATH", zkpath);
  } else if (const char* host = getenv("PATH")) {
    gEnv.hostPath = host;
    gEnv.pathPending = true;
    gEnv.vars.emplace_back("PATH", std::string());
  }
  // COMSPEC handed down by the parent stays: the machine has one command interpreter.
  if (FindUpper("COMSPEC") == gEnv.vars.end()) {
    gEnv.comspecPending = true;
    gEnv.vars.emplace_back("COMSPEC", std::string());
  }
}

void InitMemory() { gEnv.memBudget = ParseMemory(getenv("ZKMEM")); }

void ResetEnv() { gEnv = EnvState{}; }

std::string EncodeDriveTable() {
  std::string r;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = Drives().drives[i];
    if (!d.mapped) continue;
    if (!r.empty()) r += ';';
    r += static_cast<char>('A' + i);
    r += '=' + d.root;
  }
  return r;
}

}  // namespace internal

// The drive table and what the machine hands to its children itself. ZKSHELLDEPTH and the
// key-script hand-over belong to the interpreter and the console, which set them in code.
const std::set<std::string>& FixedVariables() {
  static const std::set<std::string> names = {"ZKDRIVES",   "ZKCWD",   "ZKCWDBACK", "ZKPATH",
                                              "ZKCODEPAGE", "ZKCLOCK", "ZKHOSTRUN"};
  return names;
}

bool IsMachineVariable(const std::string& name) {
  std::string up = Upper(name);
  return FixedVariables().count(up) || up == "ZKSHELLDEPTH" || up == "ZKKEYSHANDOVER";
}

std::string GetEnv(const std::string& name) {
  Init();
  auto it = Find(name);
  if (it == gEnv.vars.end()) return {};
  return it->second.substr(0, 255);
}

bool EnvIsSet(const std::string& name) {
  Init();
  return Find(name) != gEnv.vars.end();
}

void SetEnv(const std::string& name, const std::string& value) {
  Init();
  if (name.empty() || name.find('=') != std::string::npos || FixedVariables().count(Upper(name)))
    return;
  if (value.empty()) return UnsetEnv(name);
  PutVar(name, value);
  gEnv.setSinceStart.insert(Upper(name));
  gEnv.unsetSinceStart.erase(Upper(name));
}

void UnsetEnv(const std::string& name) {
  Init();
  if (FixedVariables().count(Upper(name))) return;
  auto it = Find(name);
  if (it != gEnv.vars.end()) gEnv.vars.erase(it);
  gEnv.unsetSinceStart.insert(Upper(name));
  gEnv.setSinceStart.erase(Upper(name));
}

std::vector<std::string> EnvironmentList() {
  Init();
  SettleAll();
  std::vector<std::string> r;
  for (const auto& [n, v] : gEnv.vars) r.push_back(n + "=" + v);
  return r;
}

std::string ClockForChild();  // clock.cpp

std::vector<std::string> ChildEnvironment() {
  Init();
  SettleAll();
  // ZKCWDBACK names the file of the program the interpreter started: never a grandchild's.
  std::set<std::string> replaced = {"ZKPATH",  "ZKDRIVES",  "ZKCWD",  "ZKCODEPAGE",
                                    "ZKCLOCK", "ZKCWDBACK", "COMSPEC"};
  for (const std::string& n : gEnv.setSinceStart) replaced.insert(n);
  for (const std::string& n : gEnv.unsetSinceStart) replaced.insert(n);
  std::vector<std::string> r;
  for (const std::string& kv : gEnv.host) {
    std::string name = Upper(kv.substr(0, kv.find('=')));
    // PATH stays the host's own so host programs still run; the DOS PATH goes as ZKPATH.
    if (name != "PATH" && replaced.count(name)) continue;
    r.push_back(kv);
  }
  for (const std::string& n : gEnv.setSinceStart) {
    // Each of the machine's own variables appears once, with the machine's value.
    if (n == "PATH" || n == "COMSPEC" || FixedVariables().count(n)) continue;
    auto it = Find(n);
    if (it != gEnv.vars.end()) r.push_back(it->first + "=" + it->second);
  }
  if (EnvIsSet("COMSPEC")) r.push_back("COMSPEC=" + GetEnv("COMSPEC"));
  r.push_back("ZKPATH=" + GetEnv("PATH"));
  r.push_back("ZKDRIVES=" + internal::EncodeDriveTable());
  r.push_back("ZKCWD=" + internal::EncodeCwds());
  r.push_back("ZKCODEPAGE=" + std::to_string(gEnv.codePage));
  std::string clock = ClockForChild();
  if (!clock.empty()) r.push_back("ZKCLOCK=" + clock);
  return r;
}

std::string ProgramHostPath() {
  Init();
  return gEnv.exeHost;
}

std::string ProgramPath() {
  Init();
  std::string dos;
  return HostToDos(gEnv.exeHost, dos) ? dos : std::string();
}

uint16_t DosVersion() {
  Init();
  return gEnv.version;
}

int GetCodePage() {
  Init();
  return gEnv.codePage;
}

int SetCodePage(int page) {
  Init();
  if (page != 437 && page != 865) return kErrInvalidFunction;
  if (page != gEnv.codePage) {
    SettleAll();  // names as the page at start made them, as if made then
    gEnv.codePage = page;
    con::SetCodePage(page);
    internal::ClearDirCache();  // names translate differently now
  }
  return kOk;
}

void SetCodePageForLanguage(bool nordic) {
  Init();
  if (!gEnv.pageGiven) SetCodePage(nordic ? 865 : PageFromLocale());
}

uint64_t MemoryBudget() {
  Init();
  return gEnv.memBudget;
}

uint64_t MemoryInUse() {
  Init();
  return gEnv.memInUse;
}

int64_t LargestFreeBlock() {
  Init();
  return gEnv.memInUse >= gEnv.memBudget ? 0 : int64_t(gEnv.memBudget - gEnv.memInUse);
}

bool MemoryTake(size_t bytes) {
  Init();
  if (bytes > gEnv.memBudget - std::min(gEnv.memBudget, gEnv.memInUse)) return false;
  gEnv.memInUse += bytes;
  return true;
}

void MemoryGive(size_t bytes) {
  Init();
  gEnv.memInUse -= std::min<uint64_t>(bytes, gEnv.memInUse);
}

}  // namespace zk::platform::dos
