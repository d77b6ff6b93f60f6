// Search and replace from the cursor to the end of the document.
#pragma once
#include <cstdint>

#include "editor/layer.h"

namespace zk::editor {

// F6 and Shift+F6; false when command is none of them.
bool SearchCommand(int16_t command);

}  // namespace zk::editor
