// The editor settings dialog and the user key dialog.
#include "editor/dialogs.h"

#include "editor/layer.h"

namespace zk::editor {

bool SettingsCommand(int16_t) { return false; }

}  // namespace zk::editor
