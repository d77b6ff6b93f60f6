// Internals of the DOS machine shared by its modules and reached by the tests.
#pragma once
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos.h"

namespace zk::platform::dos::internal {

// Each name of an open directory as the kernel lists it, "." and ".." left out:
// fn(name, length, type) gives false to stop. False when a read failed or fn stopped.
template <class Fn>
bool ForEachDirName(int fd, Fn fn) {
  struct Dirent64 {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  alignas(8) static thread_local char buf[65536];
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buf, sizeof buf);
    if (got < 0) return false;
    if (got == 0) return true;
    for (long pos = 0; pos < got;) {
      auto* d = reinterpret_cast<Dirent64*>(buf + pos);
      pos += d->reclen;
      const char* n = d->name;
      if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
      if (!fn(n, std::strlen(n), d->type)) return false;
    }
  }
}

// ---- Drive table and current directories (drives.cpp) ----
struct Drive {
  bool mapped = false;
  std::string root;              // host root, real path, no trailing '/' except "/"
  std::vector<std::string> cwd;  // DOS components below the root
};
struct DriveTable {
  std::array<Drive, 26> drives;
  int current = 2;  // 0 = A
};
DriveTable& Drives();
int DriveIndex(char letter);  // 0..25 or -1
// Parses "C=/home/ann;D=/": missing directories are reported on stderr and left out.
void LoadDriveTable(const char* zkdrives);
// Per-drive current directories: "C:\ZKU;D:\".
std::string EncodeCwds();
void ApplyCwds(const std::string& zkcwd);
// Makes the host working directory follow the current drive's current directory.
void SyncHostCwd();
// Start-up: current drive and directory from the host working directory.
void CwdFromHost();

// Splits a DOS path into drive index and normalized components (".." applied, never above
// the root). kOk, kErrInvalidDrive or kErrPathNotFound.
int SplitDosPath(const std::string& dosPath, int& drive, std::vector<std::string>& comps);
std::string JoinDosPath(int drive, const std::vector<std::string>& comps);

// ---- Names and the per-directory cache (names.cpp) ----
uint8_t DosUpper(uint8_t c);
std::string DosUpperString(const std::string& s);
// A DOS name component: 1-8 characters, optionally "." and 1-3, no forbidden character.
bool IsValid83(const std::string& dosName);
bool HasWildcards(const std::string& s);
// Host name (UTF-8 bytes) to code-page bytes; false when not valid UTF-8 or not representable.
bool HostNameToCodePage(const std::string& host, std::string& cp);
std::string CodePageToHostName(const std::string& cp);

struct DirEntry {
  std::string host;          // the host name as bytes
  std::string dos;           // its DOS name
  mutable uint8_t type = 0;  // d_type as listed (DT_UNKNOWN = 0 until known)
};
struct ByHost {
  using is_transparent = void;
  bool operator()(const DirEntry& a, const DirEntry& b) const { return a.host < b.host; }
  bool operator()(const DirEntry& a, const std::string& b) const { return a.host < b; }
  bool operator()(const std::string& a, const DirEntry& b) const { return a < b.host; }
};
struct ByDos {
  using is_transparent = void;
  bool operator()(const DirEntry* a, const DirEntry* b) const { return a->dos < b->dos; }
  bool operator()(const DirEntry* a, const std::string& b) const { return a->dos < b; }
  bool operator()(const std::string& a, const DirEntry* b) const { return a < b->dos; }
};
// Ordered trees, so that a create, delete or rename by this machine costs log n however big
// the directory is and however its map was first built.
struct DirMap {
  std::string hostDir;
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t mtimeNs = 0;
  int64_t ctimeNs = 0;
  int64_t size = 0;
  bool stale = false;  // changed by this machine: list again, keeping names
  // Listed or changed in the same moment the directory changed: a change by another program
  // in that moment could share the time, so the directory is listed once more after this.
  int64_t verifyAfterNs = 0;
  std::set<DirEntry, ByHost> entries;  // byte order of host names
  // Built on the first lookup by DOS name: a directory opened to be shown needs none.
  mutable std::set<const DirEntry*, ByDos> byDos;
  mutable bool byDosBuilt = false;
  // Long host names typed as they stand: upper-cased code-page spelling -> entry; built on
  // the first lookup that needs it, kept up to date after that.
  mutable std::multimap<std::string, const DirEntry*> byUpperHost;
  mutable bool upperBuilt = false;
};
class FactsAhead;
// The map of a host directory, listed again only when the directory changed; nullptr when
// it cannot be listed (errnoOut tells why). A listing made here starts ahead's stats.
const DirMap* GetDirMap(const std::string& hostDir, int* errnoOut = nullptr,
                        FactsAhead* ahead = nullptr);
// Entry of a DOS name (upper case) in a map; also finds a host name spelt in any case.
const DirEntry* LookupDos(const DirMap& map, const std::string& dosName);
// Marks a directory changed by this machine: listed again on next use, keeping its names.
void InvalidateDir(const std::string& hostDir);
void ClearDirCache();
// Around a change this machine makes in a directory: ask before, report after. When the map
// was exact before, the change is applied to it; otherwise the directory is listed again.
bool DirCacheCurrent(const std::string& hostDir);
bool DirMapKnown(const std::string& hostDir);  // any map, current or not, is kept for it
// Whether a host directory can be listed, without listing it: a big one is listed once, when
// it is searched (and its stats can start with the listing).
bool DirListable(const std::string& hostDir);
void DirEntryAdded(const std::string& hostDir, const std::string& hostName,
                   const std::string& dosName, bool wasCurrent, uint8_t type = 0);
void DirEntryRemoved(const std::string& hostDir, const std::string& hostName, bool wasCurrent);
// Builds the aliases of a list of host names (byte order, as listed); exposed for tests.
void AssignDosNames(std::vector<DirEntry>& entries);
extern uint64_t gDirListings;
// A child program ran: what it changed in the moment a map was listed could share that
// moment's time, so every map not yet verified is listed again on its next use.
void ChildProgramRan();
// Whether a DOS name component (upper case) names a device: CON, NUL, AUX.TXT...
bool IsDeviceName(
    const std::string& dosComponent);  // how many times a directory was read from the host

// Resolves a DOS path; for internal callers that also need the drive index.
int ResolveFull(const std::string& dosPath, Resolved& out, int& drive);

// ---- Errors ----
int FromErrno(int e, int missingCode = kErrFileNotFound);

// ---- Module resets (each module's state) ----
void ResetFiles();
void ResetEnv();
void ResetClock();
void InitEnv();          // code page and DOS version
void InitEnvironment();  // the DOS environment (needs the drives)
void InitClock();
// The clock a child set, taken back from its hand-back file (Unix milliseconds).
void TakeClockBack(int64_t unixMs);
// "CLOCK=<Unix ms>" when this program set the clock (or took one back), else empty.
std::string ClockHandBackLine();
void InitMemory();
void InitFiles();

// Host-side file facts of a resolved path, as DOS sees them.
struct HostFacts {
  uint8_t attr = 0;
  uint64_t size = 0;
  int64_t mtime = 0;
  bool isDir = false;
  bool link = false;
  uint64_t device = 0, inode = 0;  // of what a link leads to
};
// dirFd: the open parent directory when there is one (hostName is then relative to it).
// root: the drive's root, when a link must be checked against it.
int StatHost(const std::string& hostPath, const std::string& hostName, HostFacts& f, int dirFd = -1,
             const std::string* root = nullptr);
// The host facts of every entry of a big directory about to be searched whole, taken on
// helper threads while the directory is still being read and its names mapped (find.cpp).
// The listing hands each name over as it reads it; Wait gives the facts in the map's order.
class FactsAhead {
 public:
  struct Facts {
    uint64_t size = 0;
    int64_t mtime = 0;
    int16_t rc = 0;
    uint8_t attr = 0;
    bool link = false;
  };
  FactsAhead(const std::string& hostDir, const std::string& root, int dirFd, bool stored)
      : hostDir_(hostDir), root_(root), dirFd_(dirFd), stored_(stored) {}
  FactsAhead(const FactsAhead&) = delete;
  FactsAhead& operator=(const FactsAhead&) = delete;
  ~FactsAhead();
  // The listing's names in the order read; helpers start as there come enough of them.
  void Add(std::string_view name);
  void Finish();  // the last name is in
  // Index as read of each entry in the map's (host byte) order, and the map's entries.
  void Ordered(std::vector<uint32_t> order, std::vector<const DirEntry*> entries) {
    order_ = std::move(order);
    entries_ = std::move(entries);
  }
  const std::vector<const DirEntry*>& Entries() const { return entries_; }
  // Whether helpers took the facts: a small directory is left to the search.
  bool Started() const { return !threads_.empty(); }
  // Every fact taken (this thread helps); then the k-th entry's in the map's order.
  void Wait();
  const Facts& Of(size_t k) const {
    uint32_t i = order_[k];
    return chunks_[i / kChunk]->facts[i % kChunk];
  }
  void Prefetch(size_t k) const {
    if (k < order_.size()) __builtin_prefetch(&Of(k));
  }

 private:
  static constexpr size_t kChunk = 1024;  // names a helper takes at a time
  struct Chunk {
    std::string names;  // each NUL-terminated at its offset
    std::vector<uint32_t> offsets;
    std::vector<Facts> facts;
  };
  void Publish();
  void Run();
  const std::string& hostDir_;
  const std::string& root_;
  int dirFd_;
  bool stored_;
  size_t count_ = 0;
  std::unique_ptr<Chunk> filling_;
  std::vector<uint32_t> order_;
  std::vector<const DirEntry*> entries_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable more_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  size_t next_ = 0;  // the next chunk to take
  bool done_ = false;
  std::vector<std::thread> threads_;
};
// Whether entries of a host directory may carry stored attribute bits (find.cpp).
bool DirMayHoldStored(const std::string& hostDir);
// A copy takes the source's stored bits along where the target's file system keeps them.
void CopyStoredBits(int fromFd, int toFd, const std::string& toDir);
// After a rename into another directory: that directory learns of the entry's stored bits.
void StoredBitsMoved(const std::string& movedHost, const std::string& toDir);

}  // namespace zk::platform::dos::internal
