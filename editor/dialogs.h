// The editor settings dialog and the user key dialog.
#pragma once
#include <cstdint>

#include "editor/layer.h"
#include "ui/colourdlg.h"

namespace zk::editor {

// The colour dialog's role list: work text, marked, cursor bar, key bar, messages,
// windows, hot letters, selection, disabled items.
inline constexpr RoleList kEditorRoles = {2, 3, 4, 9, 6, 7, 1, 5, 8, 0};

// Shift+F8 and the user keys (552); false when command is none of them.
bool SettingsCommand(int16_t command);
// The message naming user-key entry i.
int16_t UserKeyNameMessage(int i);

}  // namespace zk::editor
