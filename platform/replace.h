// Safe replace of a file: the new contents go to a temporary file beside the target, are
// flushed to the disk and renamed over it, so that a save never leaves neither version.
//
// The replacement keeps what the old file had of its own: the host mode (and owner where
// allowed) and the DOS attribute bits stored with it. A symbolic link keeps pointing where it
// did: the file it names is replaced, not the link. A read-only target or a directory is
// refused with kErrAccessDenied, as DOS refuses to create over them; a full disk (or a file
// size limit) gives kErrDiskFull and leaves the old file as it was. A device (NUL, PRN...) is
// simply written.
#pragma once
#include <cstddef>
#include <string>

namespace zk::platform::dos {

// The whole new contents at once. kOk or a DOS error code; on error nothing changed.
int ReplaceFile(const std::string& dosPath, const void* data, std::size_t size);
int ReplaceFile(const std::string& dosPath, const std::string& bytes);

// The same for the suite's own files written at every start or end (settings, layouts,
// batch files): a file that already holds exactly these bytes is left as it is, its time
// and identity too, which spares the disk a flush. Anything else goes to ReplaceFile.
int ReplaceFileIfChanged(const std::string& dosPath, const void* data, std::size_t size);
int ReplaceFileIfChanged(const std::string& dosPath, const std::string& bytes);

// The new contents in pieces (big documents). Begin, Write as often as needed, Commit.
// The first failure sticks: later calls return it and Commit removes the temporary file.
// Destroyed before Commit, the target stays untouched.
class FileReplacement {
 public:
  FileReplacement() = default;
  explicit FileReplacement(const std::string& dosPath) { Begin(dosPath); }
  ~FileReplacement() { Abort(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int Begin(const std::string& dosPath);
  int Write(const void* data, std::size_t size);
  int Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
  int Commit();
  // Drops what was written; the target stays as it was.
  void Abort();
  // kOk, or the first failure.
  int Error() const { return error_; }

 private:
  int FlushBuffer();
  int Fail(int code);

  int error_ = 6;    // nothing begun yet: invalid handle
  int fd_ = -1;      // the temporary file
  int device_ = -1;  // a DOS handle when the target is a device
  bool open_ = false;
  std::string target_;   // host path of the file replaced (the end of any link chain)
  std::string temp_;     // host path of the temporary file
  std::string dir_;      // their directory
  std::string linkDir_;  // the directory that lists the name as the caller gave it
  std::string buffer_;
};

}  // namespace zk::platform::dos
