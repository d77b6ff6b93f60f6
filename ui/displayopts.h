// The display-options dialog: language, tab width and the five common switches.
#pragma once
#include <cstdint>

#include "ui/layer.h"

namespace zk::ui {

struct Menu;

// Edits the common settings and saves them on OK; applies a new row count, mouse
// settings and language at once. languageChanged: the message tables were reloaded;
// screenChanged: the screen mode changed. Both stay false when cancelled.
// optionsMenu is the program's options pull-down, under whose item 2 the dialog
// hangs (centred when null).
void DisplayOptions(bool& languageChanged, bool& screenChanged, Menu* optionsMenu = nullptr);

}  // namespace zk::ui
