// The shared Help pull-down and the commands every program's main loop passes through first.
#include "ui/common.h"

#include "base/keyboard.h"
#include "base/screen.h"
#include "ui/help.h"
#include "msg/common.h"
#include "ui/layer.h"

namespace zk::ui {

// Builds the Help pull-down and carries out the commands behind it. HelpMenuBuild ties each item
// to a command number; CommonCommand finds the chosen one in gKeyboard.pendingCommand and either
// shows a help topic or picks a pull-down through gMenuBar.result. The menu bar must be filled by
// then, as its item count limits the choice.
Menu gHelpMenu;

namespace {

constexpr int16_t kContentsMessage = msg::common::kHelpContents;
constexpr int16_t kKeyboardMessage = msg::common::kKeyboardHelp;
constexpr int16_t kHelpOnHelpMessage = msg::common::kHelpOnHelp;
constexpr int16_t kAboutMessage = 2001;  // the common about-text with the display name

const char* TopicFor(int16_t command) {
  switch (command) {
    case cmdHelpKeyboard: return "*KBD";
    case cmdHelpOnHelp: return "*HLP";
    case cmdAbout: return "*SYS";
    default: return "";
  }
}

}  // namespace

void HelpMenuBuild() {
  MenuInit(gHelpMenu, 999, 999, kPullDown, &gMenuBar, kHelpBarItemId, "*HLP");
  MenuAddItem(gHelpMenu, 1, kContentsMessage, kEnableWhenClear, nullptr, true, cmdHelpContents);
  MenuAddItem(gHelpMenu, 2, kKeyboardMessage, kEnableWhenClear, nullptr, true, cmdHelpKeyboard);
  MenuAddItem(gHelpMenu, 3, kHelpOnHelpMessage, kEnableWhenClear, nullptr, true, cmdHelpOnHelp);
  MenuAddSeparator(gHelpMenu);
  MenuAddItem(gHelpMenu, 4, kAboutMessage, kEnableWhenClear, nullptr, true, cmdAbout);
}

void CommonCommand() {
  const int16_t command = gKeyboard.pendingCommand;
  // The range test needs the help commands to be numbered without foreign ones between
  // cmdHelpContents and cmdAbout.
  if (command >= cmdHelpContents && command <= cmdAbout) {
    ScreenImage image;
    SaveScreen(image);
    Help(TopicFor(command));
    RestoreScreen(image);
    return;
  }
  MenuResetHighlights();
  // cmdOpenPullDown itself means position 1, and cmdOpenPullDown + 2 position 3. Commands outside
  // the bar leave its result alone.
  const int position = command - cmdOpenPullDown + 1;
  if (position >= 1 && position <= gMenuBar.itemCount)
    gMenuBar.result = static_cast<int16_t>(position);
}

}  // namespace zk::ui
