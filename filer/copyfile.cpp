// Copy file: the file manager's copy of one file, through the DOS machine's handles.
#include "filer/copyfile.h"

#include <sys/stat.h>

#include <vector>

#include "platform/dos.h"

namespace zk::filer {

namespace {

int gLastError = 0;

constexpr size_t kBlock = 1 << 20;

// Closes a handle on every path out of the copy.
struct HandleGuard {
  int handle = -1;
  ~HandleGuard() {
    if (handle >= 0) dos::CloseFile(handle);
  }
  int Close() {
    int rc = handle >= 0 ? dos::CloseFile(handle) : dos::kOk;
    handle = -1;
    return rc;
  }
};

// The data of an open source into an open target; kOk, or the DOS error with
// readFailed telling which side failed. false from progress gives kStatusCancelled.
int CopyData(int from, int to, uint64_t total, const CopyProgress& progress, bool& readFailed,
             bool& cancelled) {
  std::vector<char> buffer(total < kBlock ? static_cast<size_t>(total) + 1 : kBlock);
  uint64_t done = 0;
  for (;;) {
    size_t got = 0, written = 0;
    int rc = dos::ReadFile(from, buffer.data(), buffer.size(), got);
    if (rc != dos::kOk) {
      readFailed = true;
      return rc;
    }
    if (got == 0) return dos::kOk;
    rc = dos::WriteFile(to, buffer.data(), got, written);
    if (rc != dos::kOk) return rc;
    if (written < got) return dos::kErrDiskFull;
    done += got;
    if (progress && !progress(done, total)) {
      cancelled = true;
      return dos::kOk;
    }
  }
}

}  // namespace

int LastCopyError() { return gLastError; }

int16_t CopyFile(const std::string& source, const std::string& target,
                 const CopyProgress& progress) {
  gLastError = 0;
  uint8_t attr = 0;
  if (int rc = dos::GetAttributes(source, attr); rc != dos::kOk) {
    gLastError = rc;
    return kStatusSourceFailed;
  }
  HandleGuard in;
  int rc = dos::OpenFile(source, dos::OpenMode::Read, in.handle);
  // Only a refusal that meets a set read-only bit is worth clearing the bit for.
  bool cleared = false;
  if (rc == dos::kErrAccessDenied && (attr & dos::kAttrReadOnly)) {
    if (dos::SetAttributes(source, attr & ~dos::kAttrReadOnly) == dos::kOk) {
      cleared = true;
      rc = dos::OpenFile(source, dos::OpenMode::Read, in.handle);
    }
  }
  auto restore = [&] {
    if (cleared) dos::SetAttributes(source, attr);
  };
  if (rc != dos::kOk) {
    gLastError = rc;
    restore();
    return kStatusSourceFailed;
  }
  uint64_t total = 0;
  dos::HandleSize(in.handle, total);
  HandleGuard out;
  rc = dos::CreateFile(target, out.handle);
  if (rc != dos::kOk) {
    gLastError = rc;
    in.Close();
    restore();
    return kStatusTargetFailed;
  }
  bool readFailed = false, cancelled = false;
  rc = CopyData(in.handle, out.handle, total, progress, readFailed, cancelled);
  in.Close();
  int closed = out.Close();
  if (rc == dos::kOk && !cancelled) {
    rc = closed;
    if (rc == dos::kOk) rc = dos::CopyFileTimes(source, target);
    if (rc == dos::kOk) rc = dos::SetAttributes(target, attr);
  }
  if (rc != dos::kOk || cancelled) {
    // A half-written target is worse than none; it may be read-only already.
    dos::SetAttributes(target, 0);
    dos::DeleteFile(target);
    restore();
    gLastError = rc;
    if (cancelled) return kStatusCancelled;
    return readFailed ? kStatusSourceFailed : kStatusTargetFailed;
  }
  restore();
  return kStatusDone;
}

bool SameFile(const std::string& a, const std::string& b) {
  dos::Resolved ra, rb;
  if (dos::Resolve(a, ra) != dos::kOk || dos::Resolve(b, rb) != dos::kOk) return false;
  if (!ra.exists || !rb.exists) return false;
  struct stat sa, sb;
  if (stat(ra.host.c_str(), &sa) != 0 || stat(rb.host.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace zk::filer
