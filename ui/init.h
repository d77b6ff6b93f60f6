// The toolkit's start: fills the base library's hooks into the toolkit.
#pragma once

#include "ui/layer.h"

namespace zk::ui {

// Call once before StartUp: menu bar init and free, the screen redraw, the message box.
void UiInit();

}  // namespace zk::ui
