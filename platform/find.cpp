// Find first / find next, DOS attributes kept over host permissions, packed DOS dates.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <cstring>
#include <cerrno>
#include <thread>

#include "platform/dos_internal.h"

namespace zk::platform::dos {
namespace {

constexpr const char* kAttrXattr = "user.zk.attr";
constexpr const char* kDirMarkXattr = "user.zk.attrs";  // on a directory, see DirMayHoldStored
constexpr uint8_t kStoredBits = kAttrArchive | kAttrSystem | kAttrHidden;

// 11 bytes as DOS keeps a name in a directory entry: name and extension, blank padded.
void FcbForm(const std::string& s, bool isMask, char out[11]) {
  for (int i = 0; i < 11; ++i) out[i] = ' ';
  if (s == "." || s == "..") {
    for (size_t i = 0; i < s.size(); ++i) out[i] = '.';
    return;
  }
  size_t dot = s.find('.');
  auto fill = [&](const std::string& part, int at, int width) {
    for (int i = 0; i < width && i < int(part.size()); ++i) {
      if (isMask && part[i] == '*') {
        for (int k = i; k < width; ++k) out[at + k] = '?';
        return;
      }
      out[at + i] = part[i];
    }
  };
  fill(s.substr(0, dot), 0, 8);
  if (dot != std::string::npos) fill(s.substr(dot + 1), 8, 3);
}

uint8_t DefaultBits(bool regular, const std::string& hostName) {
  uint8_t a = regular ? kAttrArchive : 0;
  if (!hostName.empty() && hostName[0] == '.') a |= kAttrHidden;
  return a;
}

std::string BaseName(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string ParentDir(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string VolumeLabel(int drive) {
  std::string root = internal::Drives().drives[drive].root;
  std::string label;
  for (char c : internal::DosUpperString(BaseName(root))) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') label += c;
    if (label.size() == 11) break;
  }
  if (label.empty()) label = "ROOT";
  if (label.size() > 8) label = label.substr(0, 8) + '.' + label.substr(8);
  return label;
}

}  // namespace

namespace internal {

// Whether a link's target lies inside the drive's root (a dangling one leads nowhere).
static bool LinkInside(const std::string& fullPath, const std::string& root) {
  char buf[PATH_MAX];
  if (!realpath(fullPath.c_str(), buf)) return false;
  if (root == "/") return true;
  size_t n = root.size();
  return std::strncmp(buf, root.c_str(), n) == 0 && (buf[n] == 0 || buf[n] == '/');
}

// The facts of one entry. at/statName locate it for fstatat; the stored bits are read from
// xattrPath only when one is given. A link is checked against root when one is given
// (fullPath names it then): one leading outside is a system entry and nothing more.
static int StatEntry(int at, const char* statName, const std::string& hostName,
                     const char* xattrPath, HostFacts& f, const std::string* root = nullptr,
                     const std::string* fullPath = nullptr) {
  f = HostFacts{};
  struct stat st;
  if (fstatat(at, statName, &st, AT_SYMLINK_NOFOLLOW) != 0) return FromErrno(errno);
  if (S_ISLNK(st.st_mode)) {
    f.link = true;
    struct stat target;
    if (fstatat(at, statName, &target, 0) != 0 ||
        (root && fullPath && !LinkInside(*fullPath, *root))) {
      f.attr = kAttrSystem;  // dangling or leading outside: listed, never opened
      f.mtime = st.st_mtim.tv_sec;
      return kOk;
    }
    st = target;
  }
  bool regular = S_ISREG(st.st_mode);
  f.isDir = S_ISDIR(st.st_mode);
  uint8_t bits = DefaultBits(regular, hostName);
  uint8_t stored = 0;
  if (xattrPath && getxattr(xattrPath, kAttrXattr, &stored, 1) == 1) bits = stored & kStoredBits;
  f.attr = bits;
  if (f.isDir) f.attr |= kAttrDirectory;
  else if (!regular) f.attr |= kAttrSystem;  // devices, FIFOs and sockets: never copied
  if (regular && !(st.st_mode & S_IWUSR)) f.attr |= kAttrReadOnly;
  f.size = regular ? uint64_t(st.st_size) : 0;
  f.mtime = st.st_mtim.tv_sec;
  f.device = uint64_t(st.st_dev);
  f.inode = uint64_t(st.st_ino);
  return kOk;
}

// Reading the stored bits of every entry costs a system call each, so a directory carries a
// mark once this machine stores bits on one of its entries; without it none are looked for.
// A file system without user attributes has no mark either.
bool DirMayHoldStored(const std::string& hostDir) {
  char c = 0;
  if (getxattr(hostDir.c_str(), kDirMarkXattr, &c, 1) >= 0) return true;
  return errno != ENODATA && errno != ENOTSUP;  // anything else: look, to be safe
}

static bool DirMayHoldStoredAt(int dirFd) {
  char c = 0;
  if (fgetxattr(dirFd, kDirMarkXattr, &c, 1) >= 0) return true;
  return errno != ENODATA && errno != ENOTSUP;
}

// The mark is set before the first bits are stored, so no reader can miss them.
static bool MarkDir(const std::string& hostDir) {
  char c = 0;
  if (getxattr(hostDir.c_str(), kDirMarkXattr, &c, 1) >= 0) return true;
  c = '1';
  return setxattr(hostDir.c_str(), kDirMarkXattr, &c, 1, 0) == 0;
}

void CopyStoredBits(int fromFd, int toFd, const std::string& toDir) {
  uint8_t stored = 0;
  if (fgetxattr(fromFd, kAttrXattr, &stored, 1) != 1) return;
  if (MarkDir(toDir)) fsetxattr(toFd, kAttrXattr, &stored, 1, 0);  // a drive without them: defaults
}

void StoredBitsMoved(const std::string& movedHost, const std::string& toDir) {
  uint8_t stored = 0;
  if (getxattr(movedHost.c_str(), kAttrXattr, &stored, 1) == 1) MarkDir(toDir);
}

int StatHost(const std::string& hostPath, const std::string& hostName, HostFacts& f, int dirFd,
             const std::string* root) {
  // Relative to an open directory the kernel skips walking the path again for every entry.
  int at = dirFd >= 0 ? dirFd : AT_FDCWD;
  const char* name = dirFd >= 0 ? hostName.c_str() : hostPath.c_str();
  bool stored = DirMayHoldStored(ParentDir(hostPath));
  return StatEntry(at, name, hostName, stored ? hostPath.c_str() : nullptr, f, root, &hostPath);
}

int FromErrno(int e, int missingCode) {
  switch (e) {
    case 0: return kOk;
    case ENOENT: return missingCode;
    case ENOTDIR: return kErrPathNotFound;
    case ENAMETOOLONG: return kErrPathNotFound;
    case EROFS: return kErrWriteProtected;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case ETXTBSY:
    case EXDEV:
    case EBUSY:
    case ELOOP:
      return e == EEXIST ? kErrFileExists : e == EXDEV ? kErrNotSameDevice : kErrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNotEnoughMemory;
    case EIO: return kErrGeneralFailure;
    case EINVAL: return kErrInvalidParameter;
    default: return kErrGeneralFailure;
  }
}

}  // namespace internal

using namespace internal;

static bool MatchFcb(const char m[11], const std::string& name) {
  char n[11];
  FcbForm(name, false, n);
  for (int i = 0; i < 11; ++i)
    if (m[i] != '?' && m[i] != n[i]) return false;
  return true;
}

bool MatchMask(const std::string& mask, const std::string& name) {
  char m[11];
  FcbForm(mask, true, m);
  return MatchFcb(m, name);
}

static void PackDateTimeOnce(int64_t unixSeconds, uint16_t& date, uint16_t& time);

void PackDateTime(int64_t unixSeconds, uint16_t& date, uint16_t& time) {
  // Files of one directory mostly share a few times: each converted once, not per entry.
  thread_local int64_t lastSeconds = INT64_MIN;
  thread_local uint16_t lastDate = 0, lastTime = 0;
  if (unixSeconds == lastSeconds) {
    date = lastDate;
    time = lastTime;
    return;
  }
  PackDateTimeOnce(unixSeconds, lastDate, lastTime);
  lastSeconds = unixSeconds;
  date = lastDate;
  time = lastTime;
}

void PackDateTimeOnce(int64_t unixSeconds, uint16_t& date, uint16_t& time) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm tm = {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    date = (1 << 5) | 1;  // 1 Jan 1980
    time = 0;
    return;
  }
  if (year > 2107) {
    date = uint16_t((127 << 9) | (12 << 5) | 31);
    time = uint16_t((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

int64_t UnpackDateTime(uint16_t date, uint16_t time) {
  struct tm tm = {};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  return int64_t(mktime(&tm));
}

static FindEntry MakeEntry(const std::string& name, const HostFacts& f) {
  FindEntry e;
  e.name = name;
  e.attr = f.attr;
  e.link = f.link;
  e.size = f.size;
  PackDateTime(f.mtime, e.date, e.time);
  return e;
}

// Hidden, system and directory entries only when the search attribute asks for them.
static bool Wanted(uint8_t entryAttr, uint8_t search) {
  return (entryAttr & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~search) == 0;
}

// What the listing's d_type and the name tell of an entry without asking the host; false
// when only a stat can tell (links, file systems that do not report types).
static bool GuessAttr(const DirEntry& e, uint8_t& attr) {
  attr = e.host[0] == '.' ? kAttrHidden : 0;
  switch (e.type) {
    case DT_REG: return true;
    case DT_DIR: attr |= kAttrDirectory; return true;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK: attr |= kAttrSystem; return true;
    default: return false;
  }
}

// Host facts of a run of candidates; rc kOk only for those that exist.
struct Probe {
  const DirEntry* e = nullptr;
  HostFacts f;
  int rc = kOk;
};

static void StatRun(const std::string& hostDir, const std::string& root, int dirFd, bool stored,
                    Probe* from, Probe* to) {
  std::string sep = hostDir == "/" ? "" : "/";
  std::string path;
  for (Probe* p = from; p != to; ++p) {
    const std::string& name = p->e->host;
    // The full path is needed for stored bits, without the directory open, and for a link.
    bool link = p->e->type == DT_LNK || p->e->type == DT_UNKNOWN;
    if (stored || dirFd < 0 || link) path.assign(hostDir).append(sep).append(name);
    const char* statName = dirFd >= 0 ? name.c_str() : path.c_str();
    p->rc = StatEntry(dirFd >= 0 ? dirFd : AT_FDCWD, statName, name,
                      stored ? path.c_str() : nullptr, p->f, &root, &path);
  }
}

// A stat costs the same few microseconds however it is asked, so a big directory shares
// them out over the processors.
constexpr size_t kStatsPerHelper = 16384;

static void StatAll(const std::string& hostDir, const std::string& root, int dirFd, bool stored,
                    std::vector<Probe>& probes) {
  // Asked once: the library reads it from /sys at every call, which is a directory's worth of
  // system calls for a search that visits thousands of small directories.
  // (Not asked for a directory too small to share: that is every start's first listing.)
  size_t helpers = 0;
  if (probes.size() >= kStatsPerHelper) {
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    helpers = std::min<size_t>({cores - 1, probes.size() / kStatsPerHelper, 3});
  }
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  size_t share = probes.size() / (helpers + 1);
  Probe* base = probes.data();
  for (size_t h = 1; h <= helpers; ++h) {
    Probe* from = base + h * share;
    Probe* to = h == helpers ? base + probes.size() : from + share;
    try {
      threads.emplace_back([&hostDir, &root, dirFd, stored, from, to] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);  // signals stay with the program's thread
        StatRun(hostDir, root, dirFd, stored, from, to);
      });
    } catch (...) {
      StatRun(hostDir, root, dirFd, stored, from, to);  // no thread to be had: do it here
    }
  }
  StatRun(hostDir, root, dirFd, stored, base, helpers ? base + share : base + probes.size());
  for (std::thread& t : threads) t.join();
}

namespace {
constexpr size_t kAheadPerHelper = 4096;  // names read before each further helper starts
constexpr size_t kAheadHelpers = 4;
unsigned Cores() {
  static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores;
}
}  // namespace

FactsAhead::~FactsAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    next_ = chunks_.size();  // what is left is not wanted
    done_ = true;
  }
  more_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void FactsAhead::Add(std::string_view name) {
  if (!filling_) {
    filling_ = std::make_unique<Chunk>();
    filling_->offsets.reserve(kChunk);
  }
  filling_->offsets.push_back(uint32_t(filling_->names.size()));
  filling_->names.append(name).push_back('\0');
  if (filling_->offsets.size() == kChunk) Publish();
  if (++count_ % kAheadPerHelper != 0 ||
      threads_.size() >= std::min<size_t>(Cores() - 1, kAheadHelpers))
    return;
  try {
    threads_.emplace_back([this] {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_BLOCK, &all, nullptr);  // signals stay with the program's thread
      Run();
    });
  } catch (...) {
    // no thread to be had: the helpers there are, or Wait, do the rest
  }
}

void FactsAhead::Publish() {
  filling_->facts.resize(filling_->offsets.size());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.push_back(std::move(filling_));
  }
  more_.notify_one();
}

void FactsAhead::Finish() {
  if (filling_ && !filling_->offsets.empty()) Publish();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
  }
  more_.notify_all();
}

// Takes chunks as the listing publishes them, until it is done and none are left.
void FactsAhead::Run() {
  std::string sep = hostDir_ == "/" ? "" : "/";
  std::string name, path;
  for (;;) {
    Chunk* c = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      more_.wait(lock, [this] { return next_ < chunks_.size() || done_; });
      if (next_ >= chunks_.size()) return;
      c = chunks_[next_++].get();
    }
    for (size_t j = 0; j < c->offsets.size(); ++j) {
      name.assign(c->names.data() + c->offsets[j]);
      // The full path is needed for stored bits, without the directory open, and for a link
      // (a stat tells which names are links; the listing's type is not kept here).
      path.assign(hostDir_).append(sep).append(name);
      const char* statName = dirFd_ >= 0 ? name.c_str() : path.c_str();
      HostFacts f;
      int rc = StatEntry(dirFd_ >= 0 ? dirFd_ : AT_FDCWD, statName, name,
                         stored_ ? path.c_str() : nullptr, f, &root_, &path);
      c->facts[j] = Facts{f.size, f.mtime, int16_t(rc), f.attr, f.link};
    }
  }
}

void FactsAhead::Wait() {
  Run();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

// Every entry of a listed directory that matches the mask and the search attribute; ahead,
// when started, holds the facts of every entry already.
static void ListMatches(const std::string& hostDir, const std::string& root, const DirMap& m,
                        const std::string& mask, uint8_t attr, std::vector<FindEntry>& out,
                        int dirFd, bool stored, FactsAhead& ahead) {
  bool all = mask == "*.*" || mask == "????????.???";
  char fcb[11];
  FcbForm(mask, true, fcb);
  if (ahead.Started()) {
    ahead.Wait();
    const std::vector<const DirEntry*>& entries = ahead.Entries();
    // The entries from..to, in the map's order.
    // Each part makes the entries from..to in the map's order into its own slots of out,
    // from its first slot on, and says how many it made.
    size_t base = out.size(), n = entries.size();
    out.resize(base + n);
    auto make = [&](size_t from, size_t to) {
      FindEntry* into = out.data() + base + from;
      for (size_t k = from; k < to; ++k) {
        ahead.Prefetch(k + 16);  // the facts are in the order read, not the map's
        const DirEntry& e = *entries[k];
        if (!all && !MatchFcb(fcb, e.dos)) continue;
        uint8_t guess = 0;
        if (!stored && GuessAttr(e, guess) && !Wanted(guess, attr)) continue;
        const FactsAhead::Facts& a = ahead.Of(k);
        if (a.rc != kOk || !Wanted(a.attr, attr)) continue;
        HostFacts f;
        f.attr = a.attr;
        f.size = a.size;
        f.mtime = a.mtime;
        f.link = a.link;
        *into++ = MakeEntry(e.dos, f);
      }
      return size_t(into - (out.data() + base + from));
    };
    // Made in parts at once (the helpers are done), then closed up in order.
    size_t parts = n < kAheadPerHelper
                       ? 1
                       : std::min<size_t>({Cores(), kAheadHelpers, n / kAheadPerHelper + 1});
    std::vector<size_t> made(parts, 0);
    auto part = [&](size_t p) { made[p] = make(n * p / parts, n * (p + 1) / parts); };
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p) {
      try {
        threads.emplace_back([&, p] {
          sigset_t signals;
          sigfillset(&signals);
          pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // signals stay with the program's thread
          part(p);
        });
      } catch (...) {
        part(p);  // no thread to be had: here
      }
    }
    part(0);
    for (std::thread& t : threads) t.join();
    size_t end = base + made[0];
    for (size_t p = 1; p < parts; ++p) {
      size_t start = base + n * p / parts;
      // In place when nothing before it was left out (a move onto itself empties a name).
      if (start != end) {
        std::move(out.begin() + std::ptrdiff_t(start),
                  out.begin() + std::ptrdiff_t(start + made[p]), out.begin() + std::ptrdiff_t(end));
      }
      end += made[p];
    }
    out.resize(end);
    return;
  }
  std::vector<Probe> probes;
  if (all) probes.reserve(m.entries.size());
  for (const DirEntry& e : m.entries) {
    if (!all && !MatchFcb(fcb, e.dos)) continue;
    uint8_t guess = 0;
    // Without stored bits the type and the name decide; an entry the search leaves out
    // costs no stat then.
    if (!stored && GuessAttr(e, guess) && !Wanted(guess, attr)) continue;
    probes.push_back(Probe{&e, {}, kOk});
  }
  StatAll(hostDir, root, dirFd, stored, probes);
  out.reserve(out.size() + probes.size());
  for (const Probe& p : probes)
    if (p.rc == kOk && Wanted(p.f.attr, attr)) out.push_back(MakeEntry(p.e->dos, p.f));
}

int FindFirst(const std::string& fileSpec, uint8_t attr, FindState& st, FindEntry& out) {
  Init();
  st = FindState{};
  std::string up = DosUpperString(fileSpec);
  size_t cut = up.find_last_of("\\/:");
  std::string dirPart = cut == std::string::npos ? "" : up.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? up : up.substr(cut + 1);
  if (mask.empty()) return kErrPathNotFound;
  if (dirPart.size() > 1 && (dirPart.back() == '\\' || dirPart.back() == '/') &&
      dirPart[dirPart.size() - 2] != ':')
    dirPart.pop_back();
  if (dirPart.empty()) dirPart.assign(1, '.');
  else if (dirPart.back() == ':') dirPart.push_back('.');
  Resolved dir;
  int drive = 0;
  int rc = ResolveFull(dirPart, dir, drive);
  if (rc != kOk) return rc;
  if (!dir.exists || dir.device != Device::None) return kErrPathNotFound;
  const std::string& root = Drives().drives[drive].root;
  // A search of the whole directory: a listing made for it starts the stats at once.
  bool whole = attr != kAttrVolume && HasWildcards(mask);
  int dirFd = whole ? open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  struct CloseFd {
    int fd;
    ~CloseFd() {
      if (fd >= 0) close(fd);
    }
  } closeFd{dirFd};
  bool stored = whole && DirMayHoldStored(dir.host);
  FactsAhead ahead(dir.host, root, dirFd, stored);
  const DirMap* m = GetDirMap(dir.host, nullptr, whole ? &ahead : nullptr);
  if (!m) return kErrPathNotFound;
  bool isRoot = dir.dos.size() == 3;
  std::string sep = dir.host == "/" ? "" : "/";
  if (attr == kAttrVolume) {
    if (isRoot && MatchMask(mask, VolumeLabel(drive))) {
      FindEntry v;
      v.name = VolumeLabel(drive);
      v.attr = kAttrVolume;
      PackDateTime(0, v.date, v.time);
      st.matches.push_back(v);
    }
  } else if (!HasWildcards(mask)) {
    if (DeviceOf(mask) != Device::None) {
      FindEntry d;
      d.name = mask.substr(0, mask.find('.'));
      PackDateTime(::time(nullptr), d.date, d.time);
      st.matches.push_back(d);
    } else if (const DirEntry* e = LookupDos(*m, mask)) {
      HostFacts f;
      if (StatHost(dir.host + sep + e->host, e->host, f, -1, &root) == kOk && Wanted(f.attr, attr))
        st.matches.push_back(MakeEntry(e->dos, f));
    }
  } else {
    if (!isRoot && (attr & kAttrDirectory)) {
      HostFacts f;
      if (StatHost(dir.host, BaseName(dir.host), f) == kOk) {
        f.attr = kAttrDirectory;
        if (MatchMask(mask, ".")) st.matches.push_back(MakeEntry(".", f));
        if (MatchMask(mask, "..")) st.matches.push_back(MakeEntry("..", f));
      }
    }
    ListMatches(dir.host, root, *m, mask, attr, st.matches, dirFd, stored, ahead);
  }
  if (st.matches.empty()) return kErrNoMoreFiles;
  return FindNext(st, out);
}

int FindNext(FindState& st, FindEntry& out) {
  if (st.next >= st.matches.size()) return kErrNoMoreFiles;
  out = st.matches[st.next++];
  return kOk;
}

namespace {

// A name DOS shows as it stands whatever else the directory holds: upper-case ASCII, a valid
// 8.3 name and no device. A directory of nothing else needs no name map to be listed.
bool PlainName(const char* n, size_t len) {
  if (len == 0 || len > 12) return false;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = static_cast<unsigned char>(n[i]);
    if (c <= ' ' || c >= 0x7F || (c >= 'a' && c <= 'z')) return false;
  }
  std::string name(n, len);
  return IsValid83(name) && !IsDeviceName(name);
}

struct Candidate {
  std::string_view name;
  uint8_t type;
};

// The entries of an open directory that may be directories, by reading it once. False when a
// name needs the name map (or the read failed): the caller lists through the map then.
bool ReadPlain(int fd, std::string& names, std::vector<Candidate>& out) {
  names.clear();
  std::vector<std::pair<size_t, uint8_t>> at;  // offset into names, type
  const bool whole = ForEachDirName(fd, [&](const char* n, size_t len, unsigned char type) {
    if (!PlainName(n, len)) return false;
    if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN) {
      at.emplace_back(names.size(), type);
      names.append(n, len + 1);
    }
    return true;
  });
  if (!whole) return false;
  out.clear();
  for (const auto& [off, type] : at)
    out.push_back(Candidate{std::string_view(names.c_str() + off), type});
  // The map lists in byte order of host names; so does this.
  std::sort(out.begin(), out.end(),
            [](const Candidate& x, const Candidate& y) { return x.name < y.name; });
  return true;
}

}  // namespace

int ListDirectories(const std::string& dosDir, std::vector<DirListEntry>& out,
                    const DirListEntry* known) {
  out.clear();
  std::string host;
  int drive = -1;
  int dirFd = -1;
  if (known && !known->link && !known->host.empty() && known->drive >= 0) {
    dirFd = open(known->host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (dirFd >= 0 && (fstat(dirFd, &st) != 0 || uint64_t(st.st_dev) != known->device ||
                       uint64_t(st.st_ino) != known->inode)) {
      close(dirFd);
      dirFd = -1;
    }
    if (dirFd >= 0) {
      host = known->host;
      drive = known->drive;
    }
  }
  if (dirFd < 0) {
    Resolved dir;
    int rc = ResolveFull(dosDir, dir, drive);
    if (rc != kOk) return rc == kErrAccessDenied ? kErrPathNotFound : rc;
    if (!dir.exists || dir.device != Device::None || dir.outside) return kErrPathNotFound;
    host = dir.host;
    dirFd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  const std::string& root = Drives().drives[drive].root;
  std::string sep = host == "/" ? "" : "/";
  // A directory never mapped whose names all stand as they are is read here once; any other
  // goes through its name map, which keeps the aliases it gave.
  static thread_local std::string names;
  static thread_local std::vector<Candidate> plain;
  bool direct = dirFd >= 0 && !DirMapKnown(host) && ReadPlain(dirFd, names, plain);
  const DirMap* m = nullptr;
  if (!direct) {
    m = GetDirMap(host);
    if (!m) {
      if (dirFd >= 0) close(dirFd);
      return kErrPathNotFound;
    }
    plain.clear();
    for (const DirEntry& e : m->entries)
      if (e.type == DT_DIR || e.type == DT_LNK || e.type == DT_UNKNOWN)
        plain.push_back(Candidate{std::string_view(e.host), e.type});
  }
  int at = dirFd >= 0 ? dirFd : AT_FDCWD;
  // Hidden or system set by ATTRIB on a directory; asked of the open directory, no path walked.
  bool stored = dirFd >= 0 ? DirMayHoldStoredAt(dirFd) : DirMayHoldStored(host);
  std::string path;
  auto it = m ? m->entries.begin() : std::set<DirEntry, ByHost>::const_iterator();
  for (const Candidate& c : plain) {
    const std::string* dos = nullptr;
    if (m) {  // the map's entry of this candidate: both in byte order
      while (it->host != c.name) ++it;
      dos = &it->dos;
    }
    path.assign(host).append(sep).append(c.name);
    const char* name = dirFd >= 0 ? c.name.data() : path.c_str();
    struct stat st;
    if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    bool link = S_ISLNK(st.st_mode);
    if (link && (fstatat(at, name, &st, 0) != 0 || !LinkInside(path, root))) continue;
    if (!S_ISDIR(st.st_mode)) continue;
    bool hidden = c.name[0] == '.', system = false;
    uint8_t bits = 0;
    if (stored && getxattr(path.c_str(), kAttrXattr, &bits, 1) == 1) {
      hidden = (bits & kAttrHidden) != 0;
      system = (bits & kAttrSystem) != 0;
    }
    out.push_back(DirListEntry{dos ? *dos : std::string(c.name), link, hidden, system,
                               uint64_t(st.st_dev), uint64_t(st.st_ino), path, drive});
  }
  if (dirFd >= 0) close(dirFd);
  return kOk;
}

// ---- Attributes, sizes and times by DOS path ----

static int ResolveExisting(const std::string& dosPath, Resolved& r) {
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (!r.exists) return kErrFileNotFound;
  return kOk;
}

int GetAttributes(const std::string& dosPath, uint8_t& attr) {
  Resolved r;
  int rc = ResolveExisting(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) {
    attr = 0;
    return kOk;
  }
  if (r.outside) {
    attr = kAttrSystem;
    return kOk;
  }
  HostFacts f;
  rc = StatHost(r.host, BaseName(r.host), f);
  if (rc == kOk) attr = f.attr;
  return rc;
}

int SetAttributes(const std::string& dosPath, uint8_t attr) {
  Resolved r;
  int rc = ResolveExisting(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None || r.outside) return kErrAccessDenied;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return FromErrno(errno);
  bool regular = S_ISREG(st.st_mode);
  uint8_t want = attr & kStoredBits;
  std::string parent = ParentDir(r.host);
  uint8_t stored = 0;
  bool hasStored =
      DirMayHoldStored(parent) && getxattr(r.host.c_str(), kAttrXattr, &stored, 1) == 1;
  uint8_t current = hasStored ? (stored & kStoredBits) : DefaultBits(regular, BaseName(r.host));
  if (want != current) {
    if (!MarkDir(parent) || setxattr(r.host.c_str(), kAttrXattr, &want, 1, 0) != 0)
      return kErrAccessDenied;
  }
  if (regular) {
    mode_t mode = st.st_mode & 07777;
    mode_t next = (attr & kAttrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (next != mode && chmod(r.host.c_str(), next) != 0) return FromErrno(errno);
  }
  return kOk;
}

int GetFileSize(const std::string& dosPath, uint64_t& size) {
  Resolved r;
  int rc = ResolveExisting(dosPath, r);
  if (rc != kOk) return rc;
  size = 0;
  if (r.device != Device::None) return kOk;
  HostFacts f;
  rc = StatHost(r.host, BaseName(r.host), f);
  if (rc == kOk) size = f.size;
  return rc;
}

int GetFileTime(const std::string& dosPath, uint16_t& date, uint16_t& time) {
  Resolved r;
  int rc = ResolveExisting(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) {
    PackDateTime(::time(nullptr), date, time);
    return kOk;
  }
  HostFacts f;
  rc = StatHost(r.host, BaseName(r.host), f);
  if (rc == kOk) PackDateTime(f.mtime, date, time);
  return rc;
}

int SetFileTime(const std::string& dosPath, uint16_t date, uint16_t time) {
  Resolved r;
  int rc = ResolveExisting(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) return kOk;
  if (r.outside) return kErrAccessDenied;
  struct timespec ts[2];
  ts[0].tv_nsec = UTIME_OMIT;
  ts[0].tv_sec = 0;
  ts[1].tv_sec = static_cast<time_t>(UnpackDateTime(date, time));
  ts[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, r.host.c_str(), ts, 0) != 0) return FromErrno(errno);
  return kOk;
}

int CopyFileTimes(const std::string& fromDos, const std::string& toDos) {
  Resolved a, b;
  int rc = ResolveExisting(fromDos, a);
  if (rc == kOk) rc = ResolveExisting(toDos, b);
  if (rc != kOk) return rc;
  if (a.device != Device::None || b.device != Device::None) return kOk;
  if (a.outside || b.outside) return kErrAccessDenied;
  struct stat st;
  if (stat(a.host.c_str(), &st) != 0) return FromErrno(errno);
  struct timespec ts[2] = {st.st_atim, st.st_mtim};
  if (utimensat(AT_FDCWD, b.host.c_str(), ts, 0) != 0) return FromErrno(errno);
  return kOk;
}

}  // namespace zk::platform::dos
