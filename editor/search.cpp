// Search and replace from the cursor to the end of the document.
#include "editor/search.h"

#include "editor/layer.h"

namespace zk::editor {

bool SearchCommand(int16_t command) { return command == 320 || command == 345 ? false : false; }

}  // namespace zk::editor
