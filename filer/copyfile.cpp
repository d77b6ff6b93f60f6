// Copy file: the statuses of one file copied through the DOS machine's copy service.
#include "filer/copyfile.h"

#include "platform/dos.h"
#include "filer/layer.h"

namespace zk::filer {

namespace {

int gLastError = 0;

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
  // The source is opened first so that a refusal is the source's, not the target's; only a
  // refusal that meets a set read-only bit is worth clearing the bit for.
  int handle = -1;
  int rc = dos::OpenFile(source, dos::OpenMode::Read, handle);
  bool cleared = false;
  if (rc == dos::kErrAccessDenied && (attr & dos::kAttrReadOnly) &&
      dos::SetAttributes(source, attr & ~dos::kAttrReadOnly) == dos::kOk) {
    cleared = true;
    rc = dos::OpenFile(source, dos::OpenMode::Read, handle);
  }
  if (handle >= 0) dos::CloseFile(handle);
  if (rc != dos::kOk) {
    if (cleared) dos::SetAttributes(source, attr);
    gLastError = rc;
    return kStatusSourceFailed;
  }
  bool stopped = false;
  dos::CopyCallbacks cb;
  if (progress) {
    cb.progress = [&](uint64_t done, uint64_t total) {
      if (!progress(done, total)) stopped = true;
    };
    cb.cancel = [&] { return stopped; };
  }
  rc = dos::CopyFile(source, target, cb);
  if (cleared) {
    // The source's own attribute goes back on every path; the copy carries it too.
    dos::SetAttributes(source, attr);
    if (rc == dos::kOk) dos::SetAttributes(target, attr);
  }
  gLastError = rc;
  switch (rc) {
    case dos::kOk: return kStatusDone;
    case dos::kErrCancelled: return kStatusCancelled;
    case dos::kErrFileNotFound:
    case dos::kErrReadFault: return kStatusSourceFailed;
    default: return kStatusTargetFailed;
  }
}

}  // namespace zk::filer
