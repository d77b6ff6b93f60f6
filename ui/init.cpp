// The toolkit's start: connects the base library's hooks to the menus, screen and boxes.
#include "ui/init.h"

#include "base/keyboard.h"
#include "base/screen.h"
#include "base/uihooks.h"
#include "ui/buttonbar.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/layer.h"

namespace zk::ui {

namespace {

void InitMenuBar() { MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, ""); }

int16_t RunMessageBox(const std::string& text, int16_t number, int16_t buttonSet) {
  MessageBox(text, number, buttonSet);
  return gKeyboard.lastKey;
}

}  // namespace

void UiInit() {
  gMenuInitHook = InitMenuBar;
  gMenuFreeAllHook = MenuFreeAll;
  gRedrawChromeHook = TopLineRedraw;
  gMessageBoxHook = RunMessageBox;
}

}  // namespace zk::ui
