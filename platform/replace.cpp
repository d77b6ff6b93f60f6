// Safe replace: temporary file beside the target, fsync, rename over it, old facts kept.
#include "platform/replace.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_internal.h"

namespace zk::platform::dos {
namespace {

constexpr const char* kAttrXattr = "user.zk.attr";  // the stored DOS bits, as find.cpp keeps them
constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMaxLinks = 40;  // as the host gives up on a loop

std::string DirOf(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

// The file a chain of symbolic links ends in (the path itself when it is no link). A link
// that points nowhere yet names the file to create.
int FinalTarget(const std::string& host, std::string& out) {
  out = host;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return kOk;
    char buf[PATH_MAX];
    ssize_t n = readlink(out.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return internal::FromErrno(errno, kErrPathNotFound);
    std::string link(buf, size_t(n));
    out = link[0] == '/' ? link : DirOf(out) + "/" + link;
  }
  return kErrAccessDenied;  // a loop of links
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

void SyncDir(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename itself is on the disk; failure leaves only the old name at worst
  close(fd);
}

// Whether a file the owner may write holds exactly these bytes. A file ReplaceFile would
// refuse (read-only, no regular file) is never taken as holding them: it gets its refusal.
bool Holds(const std::string& host, const void* data, std::size_t size) {
  int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) &&
              st.st_size == static_cast<off_t>(size);
  const char* want = static_cast<const char*>(data);
  std::size_t at = 0;
  char buf[16 * 1024];
  while (same) {
    // Read to the end: a file grown since fstat runs past the expected bytes and differs.
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) same = false;
    if (n <= 0) break;
    same = size - at >= size_t(n) && std::memcmp(buf, want + at, size_t(n)) == 0;
    at += size_t(n);
  }
  close(fd);
  return same && at == size;
}

}  // namespace

int FileReplacement::Fail(int code) {
  int keep = code;
  Abort();
  error_ = keep;
  return keep;
}

int FileReplacement::Begin(const std::string& dosPath) {
  Abort();
  Resolved r;
  int rc = Resolve(dosPath, r);
  if (rc != kOk) return Fail(rc);
  if (r.device != Device::None) {
    rc = CreateFile(dosPath, device_);
    if (rc != kOk) return Fail(rc);
    open_ = true;
    error_ = kOk;
    return kOk;
  }
  rc = FinalTarget(r.host, target_);
  if (rc != kOk) return Fail(rc);
  linkDir_ = DirOf(r.host);
  dir_ = DirOf(target_);
  struct stat st {};
  bool exists = stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Fail(internal::FromErrno(errno, kErrPathNotFound));
  if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) return Fail(kErrAccessDenied);
  char stored = 0;
  bool hasStored = exists && getxattr(target_.c_str(), kAttrXattr, &stored, 1) == 1;

  temp_ = dir_ + "/.zkrepl.XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_.clear();
    return Fail(internal::FromErrno(errno, kErrPathNotFound));
  }
  open_ = true;
  error_ = kOk;
  if (exists) {
    if (st.st_uid != geteuid() || st.st_gid != getegid()) {
      [[maybe_unused]] int owned = fchown(fd_, st.st_uid, st.st_gid);  // only a privileged user may
    }
    fchmod(fd_, st.st_mode & 07777);
  } else {
    fchmod(fd_, NewFileMode());
  }
  if (hasStored) fsetxattr(fd_, kAttrXattr, &stored, 1, 0);
  return kOk;
}

int FileReplacement::FlushBuffer() {
  size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(internal::FromErrno(errno));
    if (n == 0) return Fail(kErrDiskFull);
    done += size_t(n);
  }
  buffer_.clear();
  return kOk;
}

int FileReplacement::Write(const void* data, std::size_t size) {
  if (!open_) return error_ != kOk ? error_ : kErrInvalidHandle;
  if (device_ >= 0) {
    size_t written = 0;
    int rc = WriteFile(device_, data, size, written);
    return rc == kOk ? kOk : Fail(rc);
  }
  buffer_.append(static_cast<const char*>(data), size);
  return buffer_.size() >= kBufferBytes ? FlushBuffer() : kOk;
}

int FileReplacement::Commit() {
  if (!open_) return error_ != kOk ? error_ : kErrInvalidHandle;
  if (device_ >= 0) {
    int rc = CloseFile(device_);
    device_ = -1;
    open_ = false;
    error_ = rc;
    return rc;
  }
  if (FlushBuffer() != kOk) return error_;
  // Only a file that is whole on the disk may take the old one's place.
  if (fsync(fd_) != 0) return Fail(internal::FromErrno(errno));
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail(internal::FromErrno(errno));
  if (rename(temp_.c_str(), target_.c_str()) != 0)
    return Fail(internal::FromErrno(errno, kErrPathNotFound));
  temp_.clear();
  SyncDir(dir_);
  internal::InvalidateDir(dir_);
  if (linkDir_ != dir_) internal::InvalidateDir(linkDir_);
  open_ = false;
  error_ = kOk;
  return kOk;
}

void FileReplacement::Abort() {
  if (device_ >= 0) CloseFile(device_);
  device_ = -1;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    internal::InvalidateDir(dir_);
  }
  temp_.clear();
  buffer_.clear();
  buffer_.shrink_to_fit();
  if (open_) error_ = kErrInvalidHandle;
  open_ = false;
}

int ReplaceFile(const std::string& dosPath, const void* data, std::size_t size) {
  FileReplacement job;
  if (job.Begin(dosPath) != kOk) return job.Error();
  if (job.Write(data, size) != kOk) return job.Error();
  return job.Commit();
}

int ReplaceFile(const std::string& dosPath, const std::string& bytes) {
  return ReplaceFile(dosPath, bytes.data(), bytes.size());
}

int ReplaceFileIfChanged(const std::string& dosPath, const void* data, std::size_t size) {
  Resolved r;
  // A device is written, never read: reading CON or a printer would wait or take input.
  if (Resolve(dosPath, r) == kOk && r.device == Device::None && Holds(r.host, data, size))
    return kOk;
  return ReplaceFile(dosPath, data, size);
}

int ReplaceFileIfChanged(const std::string& dosPath, const std::string& bytes) {
  return ReplaceFileIfChanged(dosPath, bytes.data(), bytes.size());
}

}  // namespace zk::platform::dos
