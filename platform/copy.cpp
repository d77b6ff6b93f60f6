// The one copy of a file every program of the suite uses, and the same-file test by host identity.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos_internal.h"

namespace zk::platform::dos {
namespace {

std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

std::string LeafOf(const std::string& path, char sep) {
  size_t cut = path.rfind(sep);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

int WriteError(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EROFS: return kErrWriteProtected;
    case EIO: return kErrWriteFault;
    default: return internal::FromErrno(e);
  }
}

// Large blocks: a cancel or a progress report between them costs nothing worth measuring.
constexpr size_t kRangeBlock = size_t(16) << 20;
constexpr size_t kLoopBlock = size_t(1) << 20;

struct Copier {
  int in = -1, out = -1;
  uint64_t total = 0, done = 0;
  const CopyCallbacks& cb;
  bool kernelCopy = true;
  std::vector<char> buf;

  // Copies [from, to) of the source to the same place in the target.
  int Range(off_t from, off_t to) {
    off_t at = from;
    while (at < to) {
      if (cb.cancel && cb.cancel()) return kErrCancelled;
      size_t want = size_t(std::min<off_t>(to - at, off_t(kernelCopy ? kRangeBlock : kLoopBlock)));
      ssize_t n = -1;
      if (kernelCopy) {
        off_t inOff = at, outOff = at;
        n = copy_file_range(in, &inOff, out, &outOff, want, 0);
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                      errno == EBADF || errno == EPERM)) {
          kernelCopy = false;  // across file systems or kinds the kernel will not copy
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EIO ? kErrReadFault : WriteError(errno);
        if (n == 0) return ShortSource(at);
      } else {
        if (buf.empty()) buf.resize(kLoopBlock);
        ssize_t got = pread(in, buf.data(), want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return kErrReadFault;
        if (got == 0) return ShortSource(at);
        for (ssize_t put = 0; put < got;) {
          ssize_t w = pwrite(out, buf.data() + put, size_t(got - put), at + put);
          if (w < 0 && errno == EINTR) continue;
          if (w < 0) return WriteError(errno);
          if (w == 0) return kErrDiskFull;
          put += w;
        }
        n = got;
      }
      at += n;
      done += uint64_t(n);
      if (cb.progress) cb.progress(done, total);
    }
    return kOk;
  }

  // The source shrank while it was copied: the copy is what there was.
  int ShortSource(off_t at) {
    total = uint64_t(at);
    return kOk;
  }

  // Data runs only: what the source has as holes stays holes in the target.
  int Data() {
    off_t size = off_t(total);
    off_t pos = 0;
    while (pos < size && off_t(total) == size) {
      off_t data = lseek(in, pos, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;  // only a hole to the end
      if (data < 0) data = pos;               // no hole reporting here: all of it is data
      off_t hole = lseek(in, data, SEEK_HOLE);
      if (hole < 0 || hole > size) hole = size;
      int rc = Range(data, hole);
      if (rc != kOk) return rc;
      pos = hole;
    }
    if (ftruncate(out, off_t(total)) != 0) return WriteError(errno);
    if (cb.progress && done != total) cb.progress(total, total);
    return kOk;
  }
};

// The host file a target name leads to: through a link inside the drive to its target.
std::string RealTarget(const Resolved& r) {
  if (!r.exists || !r.link) return r.host;
  char buf[PATH_MAX];
  return realpath(r.host.c_str(), buf) ? std::string(buf) : r.host;
}

}  // namespace

int FileIdentity(const std::string& dosPath, uint64_t& device, uint64_t& inode) {
  device = inode = 0;
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return rc;
  if (!r.exists) return kErrFileNotFound;
  if (r.device != Device::None || r.outside) return kErrAccessDenied;
  struct stat st;
  if (stat(r.host.c_str(), &st) != 0) return internal::FromErrno(errno);
  device = uint64_t(st.st_dev);
  inode = uint64_t(st.st_ino);
  return kOk;
}

bool SameFile(const std::string& aDos, const std::string& bDos) {
  uint64_t da = 0, ia = 0, db = 0, ib = 0;
  if (FileIdentity(aDos, da, ia) != kOk || FileIdentity(bDos, db, ib) != kOk) return false;
  return da == db && ia == ib;
}

int CopyFile(const std::string& fromDos, const std::string& toDos, const CopyCallbacks& cb) {
  Resolved a, b;
  int rc = Resolve(fromDos, a);
  if (rc != kOk) return rc;
  if (!a.exists) return kErrFileNotFound;
  rc = Resolve(toDos, b);
  if (rc != kOk) return rc;
  if (a.device != Device::None || b.device != Device::None || a.outside || b.outside)
    return kErrAccessDenied;
  int in = open(a.host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return internal::FromErrno(errno);
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {  // a FIFO or a device would block or never end
    close(in);
    return kErrAccessDenied;
  }
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  std::string target = RealTarget(b);
  struct stat tst;
  bool replacing = b.exists && stat(target.c_str(), &tst) == 0;
  if (replacing) {
    int why = tst.st_dev == st.st_dev && tst.st_ino == st.st_ino  ? kErrSameFile
              : !S_ISREG(tst.st_mode) || !(tst.st_mode & S_IWUSR) ? kErrAccessDenied
                                                                  : kOk;
    if (why != kOk) {
      close(in);
      return why;
    }
  }
  std::string dir = ParentOf(target);
  bool current = internal::DirCacheCurrent(dir);
  std::string temp = dir + (dir == "/" ? "" : "/") + ".zkcopy-XXXXXX";
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    int e = errno;
    close(in);
    return e == ENOENT ? kErrPathNotFound : WriteError(e);
  }
  Copier c{in, out, uint64_t(st.st_size), 0, cb, true, {}};
  rc = c.Data();
  if (rc == kOk) {
    // The mode bits come along (an installed program must still start); set-id bits do not.
    if (fchmod(out, st.st_mode & 0777) != 0 && errno != EPERM) rc = WriteError(errno);
    internal::CopyStoredBits(in, out, dir);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (rc == kOk && futimens(out, times) != 0 && errno != EPERM) rc = WriteError(errno);
  }
  close(in);
  if (close(out) != 0 && rc == kOk && errno != EINTR) rc = WriteError(errno);
  if (rc == kOk) {
    int moved = replacing
                    ? rename(temp.c_str(), target.c_str())
                    : renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && !replacing && (errno == EINVAL || errno == ENOSYS)) {
      // No no-replace rename here: a hard link gives the same promise.
      moved = link(temp.c_str(), target.c_str());
      if (moved == 0) unlink(temp.c_str());
    }
    if (moved != 0) rc = errno == EEXIST ? kErrAccessDenied : WriteError(errno);
  }
  if (rc != kOk) unlink(temp.c_str());
  internal::DirEntryAdded(dir, LeafOf(target, '/'), LeafOf(b.dos, '\\'), current && rc == kOk,
                          DT_REG);
  return rc;
}

}  // namespace zk::platform::dos
