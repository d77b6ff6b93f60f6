// Saving a whole document through the machine's safe replace.
#include "editor/safefile.h"

#include "editor/layer.h"
#include "platform/dos.h"
#include "platform/replace.h"

namespace zk::editor {

bool SafeWriteFile(const std::string& dosName, const std::string& data) {
  // A disk the machine reports full takes nothing, whatever the host would still allow.
  uint64_t freeBytes = 0, total = 0;
  if (dos::DeviceOf(dosName) == dos::Device::None &&
      dos::DiskFreeAt(dosName, freeBytes, total) == dos::kOk && freeBytes < data.size()) {
    return false;
  }
  return dos::ReplaceFile(dosName, data) == dos::kOk;
}

}  // namespace zk::editor
