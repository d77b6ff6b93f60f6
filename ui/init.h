// The toolkit's start: fills the base library's hooks into the toolkit.
#pragma once

namespace zk {

// Call once before StartUp: menu bar init and free, the screen redraw, the message box.
void UiInit();

}  // namespace zk
