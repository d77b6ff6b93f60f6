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
  bool stopped = false;
  dos::CopyCallbacks cb;
  if (progress) {
    cb.progress = [&](uint64_t done, uint64_t total) {
      if (!progress(done, total)) stopped = true;
    };
    cb.cancel = [&] { return stopped; };
  }
  int rc = dos::CopyFile(source, target, cb);
  if (rc == dos::kErrAccessDenied) {
    // Whose refusal: the source's when it cannot be opened. Only a refusal that meets a set
    // read-only bit is worth clearing the bit for, and the bit goes back on every path.
    uint8_t attr = 0;
    int handle = -1;
    int open = dos::OpenFile(source, dos::OpenMode::Read, handle);
    if (handle >= 0) dos::CloseFile(handle);
    if (open != dos::kOk) {
      if (open != dos::kErrAccessDenied || dos::GetAttributes(source, attr) != dos::kOk ||
          !(attr & dos::kAttrReadOnly) ||
          dos::SetAttributes(source, attr & ~dos::kAttrReadOnly) != dos::kOk) {
        gLastError = open;
        return kStatusSourceFailed;
      }
      rc = dos::CopyFile(source, target, cb);
      dos::SetAttributes(source, attr);
      if (rc == dos::kOk) dos::SetAttributes(target, attr);
      if (rc == dos::kErrAccessDenied) {
        gLastError = rc;
        return kStatusSourceFailed;
      }
    }
  }
  gLastError = rc;
  switch (rc) {
    case dos::kOk: return kStatusDone;
    case dos::kErrCancelled: return kStatusCancelled;
    case dos::kErrSameFile: return kStatusSameFile;
    case dos::kErrFileNotFound:
    case dos::kErrReadFault: return kStatusSourceFailed;
    case dos::kErrPathNotFound: {
      // Either side's directory may be gone (removed under an open window): the source's
      // is blamed when the source cannot be opened.
      int handle = -1;
      int open = dos::OpenFile(source, dos::OpenMode::Read, handle);
      if (handle >= 0) dos::CloseFile(handle);
      if (open == dos::kOk) return kStatusTargetFailed;
      gLastError = open;
      return kStatusSourceFailed;
    }
    default: return kStatusTargetFailed;
  }
}

}  // namespace zk::filer
