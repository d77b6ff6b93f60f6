// The handle table: host files and the NUL, CON and printer devices, plus file and directory calls.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/dos_internal.h"
#include "platform/utf8.h"

// Maps DOS handle numbers to host descriptors and devices, and carries out file, directory and
// disk-space calls on the host. An open or create call resolves the DOS path first, branches to a
// device or a regular host file, and stores the result in the shared table gHandles. Reads,
// writes, seeks and closes then look the handle up through Get and act by its kind. Calls that
// change a directory ask whether its cached listing is current before the change and pass that
// answer on afterwards, so the order of those steps matters.
extern char** environ;

namespace zk::platform::dos {
namespace {

// Reserved keeps a slot from being allocated although Get refuses it, so handles 3 and 4 answer as
// invalid handles.
enum class Kind : uint8_t { Free, Reserved, File, Nul, ConIn, ConOut, Printer };

// A File or Printer entry owns its fd and CloseFile closes it. Console entries borrow descriptors
// 0 to 2, and NUL has none. printerPid is positive only when the printer is an lp child, not a
// ZKPRINTER file.
struct Handle {
  Kind kind = Kind::Free;
  int fd = -1;
  bool canRead = false, canWrite = false;
  pid_t printerPid = -1;  // the lp child fed through a pipe
  std::string pending;    // CON input: code-page bytes decoded but not yet handed out
  std::string partial;    // CON input: the start of a UTF-8 sequence cut by the read
};

constexpr int kHandles = 255;
constexpr int kFirstUserHandle = 5;  // 0-4 are DOS's standard handles
std::array<Handle, kHandles> gHandles;

// Overwrites the table without closing anything, so descriptors owned by open entries must be
// closed beforehand, as ResetFiles does.
void InitStandard() {
  for (Handle& h : gHandles) h = Handle{};
  gHandles[0] = Handle{Kind::ConIn, 0, true, false, -1, {}};
  gHandles[1] = Handle{Kind::ConOut, 1, false, true, -1, {}};
  gHandles[2] = Handle{Kind::ConOut, 2, false, true, -1, {}};
  gHandles[3].kind = Kind::Reserved;
  gHandles[4].kind = Kind::Reserved;
}

// The common gate for handle calls: it makes sure the platform is initialised, then gives null for
// a number out of range or a slot that is free or reserved. The pointer leads into the table
// itself, so changes through it persist.
Handle* Get(int h) {
  Init();
  if (h < 0 || h >= kHandles) return nullptr;
  Kind k = gHandles[h].kind;
  return k == Kind::Free || k == Kind::Reserved ? nullptr : &gHandles[h];
}

// Takes the lowest free slot from 5 to 254, so at most 250 handles can be open besides the
// standard ones. On failure the descriptor in proto still belongs to the caller, which has to
// close it.
int Allocate(const Handle& proto, int& handle) {
  for (int i = kFirstUserHandle; i < kHandles; ++i) {
    if (gHandles[i].kind != Kind::Free) continue;
    gHandles[i] = proto;
    handle = i;
    return kOk;
  }
  return kErrTooManyOpenFiles;
}

std::string LeafOf(const std::string& path, char sep) {
  size_t cut = path.rfind(sep);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "/a/b" gives "/a", "/b" gives "/" rather than an empty string, and a name without a slash gives
// ".".
std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

bool FindOnHostPath(const char* prog, std::string& out) {
  const char* path = getenv("PATH");
  std::string s = path ? path : "/usr/bin:/bin";
  size_t pos = 0;
  // The bound includes s.size() so that the last entry is tried too; after it pos becomes size + 1
  // and the loop ends. The fallback list tries /usr/bin/lp, then /bin/lp.
  while (pos <= s.size()) {
    size_t end = s.find(':', pos);
    if (end == std::string::npos) end = s.size();
    std::string cand = s.substr(pos, end - pos) + "/" + prog;
    pos = end + 1;
    if (access(cand.c_str(), X_OK) == 0) {
      out = cand;
      return true;
    }
  }
  return false;
}

// PRN/LPTn: appended to ZKPRINTER, else piped to the host's lp, else not ready.
int OpenPrinter(int& handle) {
  Handle h{Kind::Printer, -1, false, true, -1, {}};
  if (const char* file = getenv("ZKPRINTER"); file && *file) {
    h.fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (h.fd < 0) return internal::FromErrno(errno, kErrPathNotFound);
  } else {
    std::string lp;
    if (!FindOnHostPath("lp", lp)) return kErrDriveNotReady;
    int fds[2];
    // Both ends close on exec, so lp does not inherit the write end. If it did, it would hold its
    // own input open and never see the end of the job. The copy made on descriptor 0 does survive
    // the exec.
    if (pipe2(fds, O_CLOEXEC) != 0) return internal::FromErrno(errno);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    char* argv[] = {const_cast<char*>("lp"), const_cast<char*>("-s"), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, lp.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent gives up the read end: while it held one, a write after lp had gone would not
    // fail with EPIPE.
    close(fds[0]);
    if (rc != 0) {
      close(fds[1]);
      return kErrDriveNotReady;
    }
    // A printer that goes away must give a write fault, not end the program.
    struct sigaction old;
    // The signal setting holds for the whole process, so it is changed only from the default; a
    // handler already installed is left in place. With the signal ignored, WriteAll sees EPIPE and
    // returns a write fault.
    if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
      signal(SIGPIPE, SIG_IGN);
    h.fd = fds[1];
    h.printerPid = pid;
  }
  int rc = Allocate(h, handle);
  if (rc != kOk) close(h.fd);
  return rc;
}

int OpenDevice(Device d, OpenMode mode, int& handle) {
  switch (d) {
    case Device::Nul: return Allocate(Handle{Kind::Nul, -1, true, true, -1, {}}, handle);
    case Device::Con:
      if (mode == OpenMode::Read)
        return Allocate(Handle{Kind::ConIn, 0, true, false, -1, {}}, handle);
      // CON opened for both directions is a ConOut entry that may also be read: writes go to
      // descriptor 1, while ReadFile sends its reads to ReadCon, which takes them from descriptor
      // 0.
      return Allocate(Handle{Kind::ConOut, 1, mode == OpenMode::ReadWrite, true, -1, {}}, handle);
    case Device::Prn: return OpenPrinter(handle);
    default: return kErrAccessDenied;  // no serial ports on this machine
  }
}

// Opens a host file as a DOS file: regular files only (a FIFO would block, a directory is
// no file), read-only honoured even for a privileged user.
int OpenHost(const std::string& host, int flags, bool mustExist, int& handle) {
  struct stat st;
  bool exists = stat(host.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return kErrAccessDenied;
  if (!exists && mustExist) return kErrFileNotFound;
  bool writes = (flags & O_ACCMODE) != O_RDONLY;
  // The owner's write bit stands for the DOS read-only attribute. It is tested here because the
  // host's own check lets a privileged user write regardless.
  if (exists && writes && !(st.st_mode & S_IWUSR)) return kErrAccessDenied;
  // O_NONBLOCK guards against the name having become a FIFO since the stat, where a plain open
  // could wait for a peer. The fstat below checks what was really opened, and the flag is then
  // cleared for ordinary reads and writes.
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return internal::FromErrno(errno, mustExist ? kErrFileNotFound : kErrPathNotFound);
  struct stat fst;
  if (fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    close(fd);
    return kErrAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int rc = Allocate(
      Handle{Kind::File, fd, !writes || (flags & O_ACCMODE) == O_RDWR, writes, -1, {}}, handle);
  if (rc != kOk) close(fd);
  return rc;
}

int CreateCommon(const std::string& dosPath, bool mustBeNew, int& handle) {
  handle = -1;
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) return OpenDevice(r.device, OpenMode::ReadWrite, handle);
  if (r.outside) return kErrAccessDenied;
  if (r.exists && mustBeNew) return kErrFileExists;
  // A file that was found is emptied. One that was not found must be made by this very call:
  // O_EXCL makes the open fail if the name has appeared since Resolve looked.
  int flags = O_RDWR | O_CREAT | (r.exists ? O_TRUNC : O_EXCL);
  std::string parent = ParentOf(r.host);
  // Asked before the open, because creating the file changes the directory. Truncating an existing
  // file adds no name, so the cache is left alone then.
  bool current = !r.exists && internal::DirCacheCurrent(parent);
  rc = OpenHost(r.host, flags, false, handle);
  if (rc == kOk && !r.exists)
    internal::DirEntryAdded(parent, LeafOf(r.host, '/'), LeafOf(r.dos, '\\'), current, DT_REG);
  return rc;
}

// Length of an unfinished UTF-8 sequence at the end of the bytes (0 when none).
size_t UnfinishedTail(const std::string& bytes) {
  // Three bytes back suffice, since a UTF-8 sequence has at most four. For E2 82 the byte 82 is
  // skipped as a continuation, then E2 82 decodes as Short and gives 2. For the complete pair C3
  // A5 the result is 0.
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    std::string_view tail = std::string_view(bytes).substr(bytes.size() - back);
    if (Utf8SequenceLength(static_cast<uint8_t>(tail[0])) == 0) continue;  // a continuation byte
    return DecodeUtf8(tail).status == Utf8Status::Short ? back : 0;
  }
  return 0;
}

// Input from a terminal is UTF-8; DOS programs read code-page bytes.
int ReadCon(Handle& h, char* buf, size_t count, size_t& got) {
  // Repeats when a read brought nothing but the start of a character; returning then would give
  // zero bytes, which a program takes for end of input.
  while (h.pending.empty()) {
    char raw[512];
    ssize_t n;
    do n = read(0, raw, sizeof raw);
    while (n < 0 && errno == EINTR);
    if (n < 0) return kErrReadFault;
    std::string bytes = h.partial + std::string(raw, size_t(n));
    h.partial.clear();
    // Redirected input is passed on byte for byte, without conversion. At its end pending stays
    // empty and got becomes 0.
    if (!isatty(0)) {
      h.pending = bytes;
      break;
    }
    // At end of input no more bytes can complete a cut sequence, so the remainder is converted as
    // it stands instead of being held back.
    size_t tail = n > 0 ? UnfinishedTail(bytes) : 0;
    h.partial = bytes.substr(bytes.size() - tail);
    bytes.resize(bytes.size() - tail);
    h.pending = con::FromUtf8(bytes, GetCodePage());
    if (n == 0) break;  // end of input
  }
  got = std::min(count, h.pending.size());
  std::memcpy(buf, h.pending.data(), got);
  h.pending.erase(0, got);
  return kOk;
}

// Text to a terminal: code-page characters as their glyphs, control codes kept as controls.
std::string StreamToUtf8(const char* p, size_t count) {
  std::string out;
  out.reserve(count);
  int page = GetCodePage();
  for (size_t i = 0; i < count; ++i) {
    auto c = static_cast<uint8_t>(p[i]);
    if (c < 0x80) out.push_back(char(c));
    else out += con::GlyphUtf8(c, page);
  }
  return out;
}

// Continues after short writes and interruptions until everything is out. On failure written still
// tells how many bytes went out before the error.
int WriteAll(int fd, const char* p, size_t count, size_t& written) {
  written = 0;
  while (written < count) {
    ssize_t n = write(fd, p + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EPIPE ? kErrWriteFault : internal::FromErrno(errno);
    // A write that accepts nothing without an error counts as a full disk; trying again could loop
    // for ever.
    if (n == 0) return kErrDiskFull;
    written += size_t(n);
  }
  return kOk;
}

}  // namespace

namespace internal {
void InitFiles() { InitStandard(); }
void ResetFiles() {
  // Goes through CloseFile so that descriptors are released and lp children waited for before the
  // table is cleared.
  for (int i = kFirstUserHandle; i < kHandles; ++i)
    if (gHandles[i].kind != Kind::Free) CloseFile(i);
  InitStandard();
}
}  // namespace internal

int OpenFile(const std::string& dosPath, OpenMode mode, int& handle) {
  handle = -1;
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) return OpenDevice(r.device, mode, handle);
  // Existence is tested before outside, so a missing name gives file not found even where an
  // existing one would be refused.
  if (!r.exists) return kErrFileNotFound;
  if (r.outside) return kErrAccessDenied;
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  return OpenHost(r.host, flags, true, handle);
}

int CreateFile(const std::string& dosPath, int& handle) {
  return CreateCommon(dosPath, false, handle);
}
int CreateNewFile(const std::string& dosPath, int& handle) {
  return CreateCommon(dosPath, true, handle);
}

int ReadFile(int handle, void* buf, size_t count, size_t& got) {
  got = 0;
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (!h->canRead) return kErrAccessDenied;
  char* p = static_cast<char*>(buf);
  switch (h->kind) {
    case Kind::Nul: return kOk;
    case Kind::ConIn:
    case Kind::ConOut: return ReadCon(*h, p, count, got);
    default: break;
  }
  // Fills the buffer as far as the file allows, so a successful short count means end of file.
  // After an error got keeps the bytes already read.
  while (got < count) {
    ssize_t n = read(h->fd, p + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EIO ? kErrReadFault : internal::FromErrno(errno);
    if (n == 0) break;
    got += size_t(n);
  }
  return kOk;
}

int WriteFile(int handle, const void* buf, size_t count, size_t& written) {
  written = 0;
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (!h->canWrite) return kErrAccessDenied;
  const char* p = static_cast<const char*>(buf);
  switch (h->kind) {
    case Kind::Nul: written = count; return kOk;
    case Kind::ConOut:
      if (isatty(h->fd)) {
        std::string utf = StreamToUtf8(p, count);
        size_t w = 0;
        int rc = WriteAll(h->fd, utf.data(), utf.size(), w);
        // The caller counts code-page bytes, not the UTF-8 bytes sent: three characters, one with
        // a two-byte glyph, send four bytes but report three. If the write fails, written stays 0,
        // even when part of the text reached the terminal.
        if (rc == kOk) written = count;
        return rc;
      }
      return WriteAll(h->fd, p, count, written);
    case Kind::File:
      if (count == 0) {  // as DOS: a write of nothing cuts the file at the position
        off_t pos = lseek(h->fd, 0, SEEK_CUR);
        // At position 100 a file of 300 bytes is cut to 100; with the position past the end the
        // file grows to it instead.
        if (pos < 0 || ftruncate(h->fd, pos) != 0) return internal::FromErrno(errno);
        return kOk;
      }
      return WriteAll(h->fd, p, count, written);
    default: return WriteAll(h->fd, p, count, written);
  }
}

int SeekFile(int handle, int64_t offset, int whence, int64_t& newPos) {
  newPos = 0;
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (whence < 0 || whence > 2) return kErrInvalidFunction;
  // Devices accept a seek and report position 0.
  if (h->kind != Kind::File) return kOk;
  off_t pos = lseek(h->fd, off_t(offset),
                    whence == 0   ? SEEK_SET
                    : whence == 1 ? SEEK_CUR
                                  : SEEK_END);
  // For a checked whence, EINVAL means the target lies before the start of the file. The old
  // position then still holds.
  if (pos < 0) return errno == EINVAL ? kErrInvalidParameter : internal::FromErrno(errno);
  newPos = pos;
  return kOk;
}

int FlushFile(int handle) {
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (h->kind == Kind::File && fdatasync(h->fd) != 0) return internal::FromErrno(errno);
  return kOk;
}

int CloseFile(int handle) {
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (handle < kFirstUserHandle) return kOk;  // the standard handles stay with the host
  // The first failure does not stop the close: the slot is freed in every case below, so a handle
  // that returned an error must not be closed again.
  int rc = kOk;
  // Console handles are left out because they share descriptors 0 and 1 with the standard handles;
  // closing those would cut off the program's own console.
  if (h->kind == Kind::File || h->kind == Kind::Printer) {
    // An interrupted close counts as done, since Linux has released the descriptor by then. Trying
    // again could close a descriptor opened since.
    if (close(h->fd) != 0 && errno != EINTR) rc = errno == ENOSPC ? kErrDiskFull : kErrWriteFault;
  }
  // Waiting comes after the close, for lp reads until its input ends; the other order would leave
  // both sides waiting. A job that lp rejects shows up here as a write fault.
  if (h->printerPid > 0) {
    int status = 0;
    while (waitpid(h->printerPid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rc = kErrWriteFault;
  }
  *h = Handle{};
  return rc;
}

int HandleSize(int handle, uint64_t& size) {
  size = 0;
  Handle* h = Get(handle);
  if (!h) return kErrInvalidHandle;
  if (h->kind != Kind::File) return kOk;
  struct stat st;
  if (fstat(h->fd, &st) != 0) return internal::FromErrno(errno);
  size = uint64_t(st.st_size);
  return kOk;
}

// Lends the descriptor, which the table still owns and will close. A NUL handle gives -1 just as
// an invalid one does.
int HandleHostFd(int handle) {
  Handle* h = Get(handle);
  return h ? h->fd : -1;
}

bool HandleIsDevice(int handle) {
  Handle* h = Get(handle);
  return h && h->kind != Kind::File;
}

int DeleteFile(const std::string& dosPath) {
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None || r.outside) return kErrAccessDenied;
  if (!r.exists) return kErrFileNotFound;
  struct stat st;
  // lstat looks at the link itself, which matches unlink: a symbolic link is removed and its
  // target stays.
  if (lstat(r.host.c_str(), &st) != 0) return internal::FromErrno(errno);
  if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
  // The host allows unlinking by the directory's permissions, not the file's, so the read-only
  // attribute has to be tested here.
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kErrAccessDenied;
  std::string parent = ParentOf(r.host);
  bool current = internal::DirCacheCurrent(parent);
  if (unlink(r.host.c_str()) != 0) return internal::FromErrno(errno);
  internal::DirEntryRemoved(parent, LeafOf(r.host, '/'), current);
  return kOk;
}

// True when a drive's current directory is the host directory or lies below it.
static bool HoldsCurrentDir(const std::string& hostDir, bool orBelow) {
  char buf[PATH_MAX];
  // Both sides are compared as real paths, so links and drives mapped to overlapping directories
  // do not hide a match.
  if (!realpath(hostDir.c_str(), buf)) return false;
  std::string real = buf;
  const auto& t = internal::Drives();
  for (int i = 0; i < 26; ++i) {
    if (!t.drives[i].mapped) continue;
    Resolved c;
    if (Resolve(internal::JoinDosPath(i, t.drives[i].cwd), c) != kOk || !c.exists) continue;
    if (!realpath(c.host.c_str(), buf)) continue;
    std::string cur = buf;
    if (cur == real) return true;
    // The character after the prefix must be a slash: for /d/a, the directory /d/a/b lies below
    // but /d/ab does not. The root needs its own case because its slash is already part of the
    // prefix.
    if (orBelow && cur.size() > real.size() && cur.compare(0, real.size(), real) == 0 &&
        (real == "/" || cur[real.size()] == '/'))
      return true;
  }
  return false;
}

int RenameFile(const std::string& fromDos, const std::string& toDos) {
  Resolved a, b;
  int da = 0, db = 0;
  int rc = internal::ResolveFull(fromDos, a, da);
  if (rc != kOk) return rc;
  rc = internal::ResolveFull(toDos, b, db);
  if (rc != kOk) return rc;
  if (da != db) return kErrNotSameDevice;
  if (a.device != Device::None || b.device != Device::None || a.outside || b.outside)
    return kErrAccessDenied;
  if (!a.exists) return kErrFileNotFound;
  // A resolved path of three characters, such as C:\, is a drive's root and cannot be renamed.
  if (b.exists || a.dos.size() == 3) return kErrAccessDenied;
  struct stat st;
  // Renaming a directory at or above a drive's current directory would leave that drive pointing
  // at a path that is gone.
  if (stat(a.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && HoldsCurrentDir(a.host, true))
    return kErrAccessDenied;
  std::string pa = ParentOf(a.host), pb = ParentOf(b.host);
  bool curA = internal::DirCacheCurrent(pa);
  bool curB = pb == pa ? curA : internal::DirCacheCurrent(pb);
  // RENAME_NOREPLACE lets the host refuse an existing target in the same step as the rename.
  // EINVAL and ENOSYS mean the file system or kernel lacks the flag, and a check followed by a
  // plain rename takes over.
  if (renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, b.host.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS)
      return internal::FromErrno(errno == EEXIST ? EACCES : errno);
    if (access(b.host.c_str(), F_OK) == 0) return kErrAccessDenied;
    if (rename(a.host.c_str(), b.host.c_str()) != 0) return internal::FromErrno(errno);
  }
  if (pa != pb) internal::StoredBitsMoved(b.host, pb);
  internal::DirEntryRemoved(pa, LeafOf(a.host, '/'), curA);
  internal::DirEntryAdded(pb, LeafOf(b.host, '/'), LeafOf(b.dos, '\\'), curB);
  internal::InvalidateDir(a.host);
  return kOk;
}

int MakeDirectory(const std::string& dosPath) {
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (r.exists || r.device != Device::None) return kErrAccessDenied;
  std::string parent = ParentOf(r.host);
  bool current = internal::DirCacheCurrent(parent);
  if (mkdir(r.host.c_str(), 0777) != 0)
    return internal::FromErrno(errno == EEXIST ? EACCES : errno, kErrPathNotFound);
  internal::DirEntryAdded(parent, LeafOf(r.host, '/'), LeafOf(r.dos, '\\'), current, DT_DIR);
  return kOk;
}

int RemoveDirectory(const std::string& dosPath) {
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (r.device != Device::None) return kErrAccessDenied;
  if (!r.exists) return kErrPathNotFound;
  struct stat st;
  if (lstat(r.host.c_str(), &st) != 0) return internal::FromErrno(errno, kErrPathNotFound);
  if (!S_ISDIR(st.st_mode)) return kErrAccessDenied;
  // Only an exact match matters here, since a directory with a current directory below it is not
  // empty and rmdir refuses it. This test precedes the root test, so a drive's root that is
  // current reports the current-directory error.
  if (HoldsCurrentDir(r.host, false)) return kErrCurrentDirectory;
  if (r.dos.size() == 3) return kErrAccessDenied;
  std::string parent = ParentOf(r.host);
  bool current = internal::DirCacheCurrent(parent);
  if (rmdir(r.host.c_str()) != 0) return internal::FromErrno(errno, kErrPathNotFound);
  internal::DirEntryRemoved(parent, LeafOf(r.host, '/'), current);
  internal::InvalidateDir(r.host);
  return kOk;
}

namespace {
// ZKFREE: the free space every drive reports (tests of the disk-space rules).
bool FreeSeam(uint64_t& bytes) {
  const char* v = getenv("ZKFREE");
  // strtoull would also accept leading blanks and a sign, so the first character must be a digit.
  // Trailing text is refused too: 1000 counts, 1000K does not.
  if (!v || *v < '0' || *v > '9') return false;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v, &end, 10);
  if (*end != 0) return false;
  bytes = n;
  return true;
}

int FreeOfHost(const std::string& hostDir, uint64_t& freeBytes, uint64_t& totalBytes) {
  struct statvfs vs;
  if (statvfs(hostDir.c_str(), &vs) != 0) return kErrDriveNotReady;
  // f_bavail leaves out blocks kept for privileged users, so the figure is what an ordinary
  // program can fill.
  freeBytes = uint64_t(vs.f_bavail) * vs.f_frsize;
  totalBytes = uint64_t(vs.f_blocks) * vs.f_frsize;
  uint64_t seam = 0;
  if (FreeSeam(seam)) {
    freeBytes = seam;
    // Keeps free from exceeding total: with a real total of 500 and a ZKFREE of 900, both report
    // 900.
    totalBytes = std::max(totalBytes, seam);
  }
  return kOk;
}
}  // namespace

int DiskFree(char letter, uint64_t& freeBytes, uint64_t& totalBytes) {
  freeBytes = totalBytes = 0;
  // Letter 0 stands for the current drive.
  if (letter == 0) letter = CurrentDriveLetter();
  if (!DriveMapped(letter)) return kErrInvalidDrive;
  return FreeOfHost(DriveRoot(letter), freeBytes, totalBytes);
}

int DiskFreeAt(const std::string& dosPath, uint64_t& freeBytes, uint64_t& totalBytes) {
  freeBytes = totalBytes = 0;
  int drive = 0;
  std::vector<std::string> comps;
  int rc = internal::SplitDosPath(dosPath, drive, comps);
  if (rc != kOk) return rc;
  // The nearest directory of the path that exists holds what would be written there.
  for (;;) {
    Resolved r;
    // For C:\A\B\F.TXT with only A present, the first two tries fail and C:\A answers. The root is
    // tried with no components left before the call gives up. If the path names an existing file,
    // its parent directory is asked.
    if (Resolve(internal::JoinDosPath(drive, comps), r) == kOk && r.exists &&
        r.device == Device::None && !r.outside) {
      struct stat st;
      std::string host =
          stat(r.host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? ParentOf(r.host) : r.host;
      return FreeOfHost(host, freeBytes, totalBytes);
    }
    if (comps.empty()) return kErrPathNotFound;
    comps.pop_back();
  }
}

void DiskSync() {
  // Each drive's file system once; the rest of the machine is none of ours.
  std::vector<dev_t> done;
  for (char letter : MappedDrives()) {
    std::string root = DriveRoot(letter);
    struct stat st;
    if (stat(root.c_str(), &st) != 0) continue;
    // Drives that share a file system have the same st_dev, so it is flushed once. A root that
    // cannot be examined or opened is skipped without an error.
    if (std::find(done.begin(), done.end(), st.st_dev) != done.end()) continue;
    done.push_back(st.st_dev);
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    syncfs(fd);
    close(fd);
  }
}

}  // namespace zk::platform::dos
