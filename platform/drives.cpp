// Drive table, per-drive current directories and DOS path resolution confined to each drive.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos_internal.h"

namespace zk::platform::dos {
namespace {
bool gInitDone = false;
std::string gCwdBackPath;  // host file the interpreter reads our current directories from
pid_t gCwdBackPid = 0;     // only the process that was given the name writes it
bool gAtExitSet = false;

void HandBackAtExit() { HandBackCurrentDirectories(); }

void TakeCwdBackName() {
  const char* back = getenv("ZKCWDBACK");
  gCwdBackPath = back && *back ? back : "";
  gCwdBackPid = getpid();
  unsetenv("ZKCWDBACK");  // the printer's lp and every child start without it
}

// Registered after everything Init builds, so that the handler runs before those statics go.
void RegisterHandBack() {
  if (gCwdBackPath.empty() || gAtExitSet) return;
  gAtExitSet = true;
  std::atexit(HandBackAtExit);
}
}  // namespace

void Init() {
  if (gInitDone) return;
  gInitDone = true;
  // A file-size limit then fails the write (EFBIG, reported as a full disk) instead of
  // killing the program with its target half written; children get the default back.
  signal(SIGXFSZ, SIG_IGN);
  TakeCwdBackName();
  internal::InitEnv();  // code page and DOS version first: names depend on the page
  internal::LoadDriveTable(getenv("ZKDRIVES"));
  internal::CwdFromHost();
  if (const char* cwds = getenv("ZKCWD")) internal::ApplyCwds(cwds);
  internal::InitEnvironment();
  internal::InitMemory();
  internal::InitClock();
  internal::InitFiles();
  internal::SyncHostCwd();  // outside every drive the machine starts in C:\, children too
  RegisterHandBack();
}

void ResetForTest() {
  internal::ResetFiles();
  internal::ResetEnv();
  internal::ResetClock();
  internal::ClearDirCache();
  internal::Drives() = internal::DriveTable{};
  gInitDone = false;
  Init();
}

void ResetForTest(const std::vector<std::string>& settings) {
  for (const std::string& kv : settings) {
    size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string name = kv.substr(0, eq), value = kv.substr(eq + 1);
    if (value.empty()) unsetenv(name.c_str());
    else setenv(name.c_str(), value.c_str(), 1);
  }
  ResetForTest();
}

}  // namespace zk::platform::dos

namespace zk::platform::dos::internal {

DriveTable& Drives() {
  static DriveTable table;
  return table;
}

int DriveIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  if (letter < 'A' || letter > 'Z') return -1;
  return letter - 'A';
}

static std::string RealDir(const std::string& path) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return {};
  struct stat st;
  if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return buf;
}

static void MapDrive(char letter, const std::string& path) {
  int i = DriveIndex(letter);
  if (i < 0) return;
  std::string real = RealDir(path);
  if (real.empty()) {
    std::fprintf(stderr, "ZK: drive %c: left out: directory %s not found\n", 'A' + i, path.c_str());
    return;
  }
  Drives().drives[i] = Drive{true, real, {}};
}

void LoadDriveTable(const char* zkdrives) {
  DriveTable& t = Drives();
  t = DriveTable{};
  if (!zkdrives || !*zkdrives) {
    const char* home = getenv("HOME");
    MapDrive('C', home && *home ? home : "/");
    MapDrive('D', "/");
  } else {
    std::string s = zkdrives;
    size_t pos = 0;
    while (pos <= s.size()) {
      size_t end = s.find(';', pos);
      if (end == std::string::npos) end = s.size();
      std::string item = s.substr(pos, end - pos);
      if (item.size() >= 3 && item[1] == '=' && DriveIndex(item[0]) >= 0)
        MapDrive(item[0], item.substr(2));
      else if (!item.empty())
        std::fprintf(stderr, "ZK: ZKDRIVES entry ignored: %s\n", item.c_str());
      pos = end + 1;
    }
  }
  t.current = t.drives[2].mapped ? 2 : 0;
  for (int i = 0; i < 26 && !t.drives[t.current].mapped; ++i) t.current = i;
}

std::string JoinDosPath(int drive, const std::vector<std::string>& comps) {
  std::string r(1, static_cast<char>('A' + drive));
  r += ":\\";
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i) r += '\\';
    r += comps[i];
  }
  return r;
}

int SplitDosPath(const std::string& dosPathIn, int& drive, std::vector<std::string>& comps) {
  if (dosPathIn.size() > 127) return kErrPathNotFound;
  std::string p = DosUpperString(dosPathIn);
  std::replace(p.begin(), p.end(), '/', '\\');
  DriveTable& t = Drives();
  drive = t.current;
  if (p.size() >= 2 && p[1] == ':') {
    drive = DriveIndex(p[0]);
    if (drive < 0 || !t.drives[drive].mapped) return kErrInvalidDrive;
    p.erase(0, 2);
  }
  if (!t.drives[drive].mapped) return kErrInvalidDrive;
  comps.clear();
  if (p.empty() || p[0] != '\\') comps = t.drives[drive].cwd;
  size_t pos = 0;
  while (pos <= p.size()) {
    size_t end = p.find('\\', pos);
    if (end == std::string::npos) end = p.size();
    std::string c = p.substr(pos, end - pos);
    pos = end + 1;
    if (c.size() > 1 && c.back() == '.' && c.find_first_not_of('.') != std::string::npos)
      c.erase(c.find_last_not_of('.') + 1);  // "NAME." is NAME, as DOS reads it
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();  // never above the drive's root
      continue;
    }
    comps.push_back(c);
  }
  return kOk;
}

// DOS keeps 8 characters of a name and 3 of an extension; more is cut, not refused.
static std::string Cut83(const std::string& c) {
  size_t dot = c.find('.');
  std::string base = c.substr(0, std::min<size_t>(dot, 8));
  if (dot == std::string::npos) return base;
  return base + "." + c.substr(dot + 1, 3);
}

static bool ValidChars(const std::string& c) {
  std::string probe = c;
  std::replace(probe.begin(), probe.end(), '.', 'X');
  return probe.find_first_of(" \"*+,/:;<=>?[\\]|") == std::string::npos &&
         std::none_of(probe.begin(), probe.end(),
                      [](char ch) { return static_cast<uint8_t>(ch) < 32 || ch == 127; });
}

static Device DeviceOfName(const std::string& comp) {
  std::string base = comp.substr(0, comp.find('.'));
  if (base == "NUL") return Device::Nul;
  if (base == "CON") return Device::Con;
  if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3") return Device::Prn;
  if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4")
    return Device::Aux;
  return Device::None;
}

bool IsDeviceName(const std::string& dosComponent) {
  return DeviceOfName(dosComponent) != Device::None;
}

static bool UnderRoot(const std::string& path, const std::string& root);

// The drive's root is a real boundary: a link is followed only when its target lies inside.
static bool LinkStaysInside(const std::string& hostPath, const std::string& root) {
  char buf[PATH_MAX];
  if (!realpath(hostPath.c_str(), buf)) return false;  // dangling: leads nowhere DOS may go
  return UnderRoot(buf, root);
}

// The d_type of an entry, asking the host once when the listing did not tell.
static uint8_t EntryType(const std::string& hostPath, const DirEntry& e) {
  if (e.type != DT_UNKNOWN) return e.type;
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) return DT_UNKNOWN;
  e.type = S_ISLNK(st.st_mode)   ? DT_LNK
           : S_ISDIR(st.st_mode) ? DT_DIR
           : S_ISREG(st.st_mode) ? DT_REG
                                 : DT_FIFO;
  return e.type;
}

int ResolveFull(const std::string& dosPath, Resolved& out, int& drive) {
  Init();
  out = Resolved{};
  std::vector<std::string> comps;
  int rc = SplitDosPath(dosPath, drive, comps);
  if (rc != kOk) return rc;
  std::string host = Drives().drives[drive].root;
  std::vector<std::string> canon;
  for (size_t i = 0; i < comps.size(); ++i) {
    bool last = i + 1 == comps.size();
    const std::string& c = comps[i];
    if (HasWildcards(c)) return last ? kErrFileNotFound : kErrPathNotFound;
    if (last && DeviceOfName(c) != Device::None) {
      if (!DirListable(host)) return kErrPathNotFound;  // IF EXIST DIR\NUL relies on this
      out.device = DeviceOfName(c);
      out.exists = true;
      out.dos = DosUpperString(c.substr(0, c.find('.')));
      return kOk;
    }
    const DirMap* m = GetDirMap(host);
    if (!m) return kErrPathNotFound;
    const DirEntry* e = LookupDos(*m, c);
    // DOS cuts a name to 8.3 before it looks it up: "README.TXTX" is README.TXT, and
    // must never become a second host file beside it (or take another entry's alias).
    if (!e && Cut83(c) != c) e = LookupDos(*m, Cut83(c));
    std::string sep = host == "/" ? "" : "/";
    if (e) {
      host += sep + e->host;
      canon.push_back(e->dos);
      if (EntryType(host, *e) == DT_LNK) {
        bool inside = LinkStaysInside(host, Drives().drives[drive].root);
        if (!last && !inside) return kErrAccessDenied;
        if (last) {
          out.link = true;
          out.outside = !inside;
        }
      }
      continue;
    }
    if (!last) return kErrPathNotFound;
    std::string name = Cut83(c);
    if (!ValidChars(name) || !IsValid83(name)) return kErrPathNotFound;
    host += sep + CodePageToHostName(name);
    canon.push_back(name);
    out.host = host;
    out.dos = JoinDosPath(drive, canon);
    return out.dos.size() > kMaxPath ? kErrPathNotFound : kOk;
  }
  out.host = host;
  out.exists = true;
  out.dos = JoinDosPath(drive, canon);
  return out.dos.size() > kMaxPath ? kErrPathNotFound : kOk;
}

std::string EncodeCwds() {
  std::string r;
  const DriveTable& t = Drives();
  for (int i = 0; i < 26; ++i) {
    if (!t.drives[i].mapped) continue;
    if (!r.empty()) r += ';';
    r += JoinDosPath(i, t.drives[i].cwd);
  }
  return r;
}

void ApplyCwds(const std::string& zkcwd) {
  size_t pos = 0;
  int keep = Drives().current;
  while (pos <= zkcwd.size()) {
    size_t end = zkcwd.find(';', pos);
    if (end == std::string::npos) end = zkcwd.size();
    std::string item = zkcwd.substr(pos, end - pos);
    pos = end + 1;
    int d = item.size() >= 3 && item[1] == ':' ? DriveIndex(item[0]) : -1;
    if (d < 0 || d == keep || !Drives().drives[d].mapped) continue;  // the host cwd rules its drive
    Resolved r;
    int drive = 0;
    if (ResolveFull(item, r, drive) == kOk && r.exists && r.device == Device::None) {
      std::vector<std::string> comps;
      SplitDosPath(r.dos, drive, comps);
      Drives().drives[d].cwd = comps;
    }
  }
}

// Host path of a drive's current directory; climbs to the nearest directory that still
// exists when the current one vanished.
static std::string CwdHost(int d) {
  Drive& dr = Drives().drives[d];
  for (;;) {
    Resolved r;
    int drive = 0;
    if (ResolveFull(JoinDosPath(d, dr.cwd), r, drive) == kOk && r.exists && DirListable(r.host))
      return r.host;
    if (dr.cwd.empty()) return dr.root;
    dr.cwd.pop_back();
  }
}

void SyncHostCwd() {
  const DriveTable& t = Drives();
  if (!t.drives[t.current].mapped) return;
  std::string host = CwdHost(t.current);
  if (chdir(host.c_str()) != 0) {
    // Nothing better to do: the drive itself vanished; DOS calls would report it.
  }
}

static bool UnderRoot(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The drive whose root is the longest prefix of a real host path, and the host components below.
static int DriveOfHost(const std::string& real, std::vector<std::string>& rest) {
  int best = -1;
  size_t bestLen = 0;
  const DriveTable& t = Drives();
  for (int i = 0; i < 26; ++i) {
    const Drive& d = t.drives[i];
    if (!d.mapped || !UnderRoot(real, d.root)) continue;
    if (best < 0 || d.root.size() > bestLen) {
      best = i;
      bestLen = d.root.size();
    }
  }
  if (best < 0) return -1;
  rest.clear();
  std::string tail = real.substr(t.drives[best].root == "/" ? 1 : bestLen);
  size_t pos = 0;
  while (pos < tail.size()) {
    size_t end = tail.find('/', pos);
    if (end == std::string::npos) end = tail.size();
    if (end > pos) rest.push_back(tail.substr(pos, end - pos));
    pos = end + 1;
  }
  return best;
}

// DOS components of host components below a drive root; false when one is not there.
static bool DosComponents(int d, const std::vector<std::string>& hostComps,
                          std::vector<std::string>& out) {
  out.clear();
  std::string dir = Drives().drives[d].root;
  for (const std::string& h : hostComps) {
    std::string dos = DosNameOf(dir, h);
    if (dos.empty()) return false;
    out.push_back(dos);
    dir += (dir == "/" ? "" : "/") + h;
  }
  return true;
}

void CwdFromHost() {
  DriveTable& t = Drives();
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return;
  std::string real = RealDir(buf);
  std::vector<std::string> rest, dos;
  int d = real.empty() ? -1 : DriveOfHost(real, rest);
  if (d >= 0) {
    t.current = d;
    while (!DosComponents(d, rest, dos) && !rest.empty()) rest.pop_back();
    t.drives[d].cwd = dos;
  }
}

}  // namespace zk::platform::dos::internal

namespace zk::platform::dos {
using namespace internal;

bool DriveMapped(char letter) {
  Init();
  int i = DriveIndex(letter);
  return i >= 0 && Drives().drives[i].mapped;
}

std::string DriveRoot(char letter) {
  return DriveMapped(letter) ? Drives().drives[DriveIndex(letter)].root : std::string();
}

std::string MappedDrives() {
  Init();
  std::string r;
  for (int i = 0; i < 26; ++i)
    if (Drives().drives[i].mapped) r += static_cast<char>('A' + i);
  return r;
}

char CurrentDriveLetter() {
  Init();
  return static_cast<char>('A' + Drives().current);
}

int SelectDrive(char letter) {
  if (!DriveMapped(letter)) return kErrInvalidDrive;
  Drives().current = DriveIndex(letter);
  SyncHostCwd();
  return kOk;
}

std::string GetCurrentDir(char letter) {
  Init();
  int d = letter == 0 ? Drives().current : DriveIndex(letter);
  if (d < 0 || !Drives().drives[d].mapped) return {};
  return JoinDosPath(d, Drives().drives[d].cwd);
}

int SetCurrentDir(const std::string& dosPath) {
  Resolved r;
  int drive = 0;
  int rc = ResolveFull(dosPath, r, drive);
  if (rc != kOk) return rc;
  if (!r.exists || r.device != Device::None || r.outside || !DirListable(r.host))
    return kErrPathNotFound;
  std::vector<std::string> comps;
  SplitDosPath(r.dos, drive, comps);
  Drives().drives[drive].cwd = comps;
  if (drive == Drives().current) SyncHostCwd();
  return kOk;
}

Device DeviceOf(const std::string& dosPath) {
  // The last component as resolution sees it, so that "NUL\" or "NUL\X\.." name the
  // device here exactly when opening them opens the device.
  Init();
  int drive = 0;
  std::vector<std::string> comps;
  if (SplitDosPath(dosPath, drive, comps) == kOk) {
    return comps.empty() ? Device::None : DeviceOfName(DosUpperString(comps.back()));
  }
  std::string p = DosUpperString(dosPath);
  size_t cut = p.find_last_of("\\/:");
  return DeviceOfName(cut == std::string::npos ? p : p.substr(cut + 1));
}

int Resolve(const std::string& dosPath, Resolved& out) {
  int drive = 0;
  return ResolveFull(dosPath, out, drive);
}

int FullPath(const std::string& dosPath, std::string& out) {
  Resolved r;
  int rc = Resolve(dosPath, r);
  out = rc == kOk ? r.dos : std::string();
  if (rc != kErrPathNotFound) return rc;
  // Like TRUENAME, the name of a path that does not exist is still its canonical spelling.
  int drive = 0;
  std::vector<std::string> comps;
  if (SplitDosPath(dosPath, drive, comps) != kOk) return rc;
  std::string lexical = JoinDosPath(drive, comps);
  if (lexical.size() > kMaxPath) return rc;
  out = lexical;
  return kOk;
}

std::string EncodeCurrentDirectories() {
  Init();
  std::string out = GetCurrentDir();
  for (char letter : MappedDrives()) {
    if (letter == CurrentDriveLetter()) continue;
    out += ';';
    out += GetCurrentDir(letter);
  }
  return out;
}

void HandBackCurrentDirectories() {
  if (gCwdBackPath.empty() || getpid() != gCwdBackPid) return;
  // O_NOFOLLOW: a link planted under the name must not redirect the write.
  int fd = open(gCwdBackPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string dirs = EncodeCurrentDirectories();
  std::string clock = internal::ClockHandBackLine();
  if (!clock.empty()) dirs += "\n" + clock;
  size_t done = 0;
  while (done < dirs.size()) {
    ssize_t n = write(fd, dirs.data() + done, dirs.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
}

bool HostToDos(const std::string& hostPath, std::string& dosPath) {
  Init();
  dosPath.clear();
  char buf[PATH_MAX];
  if (!realpath(hostPath.c_str(), buf)) return false;
  std::vector<std::string> rest, dos;
  int d = DriveOfHost(buf, rest);
  if (d < 0 || !DosComponents(d, rest, dos)) return false;
  dosPath = JoinDosPath(d, dos);
  return dosPath.size() <= kMaxPath;
}

}  // namespace zk::platform::dos
