// Safe replace of a file: the new text goes to a temporary file that is renamed over the old.
#include "editor/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"

namespace zk::editor {

namespace {

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Devices (a printer, NUL) are written straight through.
bool WriteDevice(const std::string& dosName, const std::string& data) {
  int handle = -1;
  if (dos::CreateFile(dosName, handle) != dos::kOk) return false;
  size_t written = 0;
  bool ok = dos::WriteFile(handle, data.data(), data.size(), written) == dos::kOk &&
            written == data.size();
  return dos::CloseFile(handle) == dos::kOk && ok;
}

}  // namespace

bool SafeWriteFile(const std::string& dosName, const std::string& data) {
  dos::Resolved r;
  if (dos::Resolve(dosName, r) != dos::kOk) return false;
  if (r.device != dos::Device::None) return WriteDevice(dosName, data);
  // The machine's free-space figure counts: a disk it calls full takes nothing.
  uint64_t freeBytes = 0, total = 0;
  if (!dosName.empty() && dos::DiskFree(dosName[0], freeBytes, total) == dos::kOk &&
      dosName.size() > 1 && dosName[1] == ':' && freeBytes < data.size()) {
    return false;
  }
  std::string dir = r.host.substr(0, r.host.find_last_of('/') + 1);
  std::string temp = dir + ".zke-save-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st {};
  mode_t mode = 0644;
  if (r.exists && ::stat(r.host.c_str(), &st) == 0) mode = st.st_mode & 07777;
  bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), r.host.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace zk::editor
