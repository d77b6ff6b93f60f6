// Writing a whole file so that a failure leaves the old one as it was.
#pragma once
#include <string>

#include "editor/layer.h"

namespace zk::editor {

// Writes data as the file dosName: into a new file beside it, then renamed over the old
// one. False (old file untouched, nothing left behind) on a full disk or any failure.
bool SafeWriteFile(const std::string& dosName, const std::string& data);

}  // namespace zk::editor
