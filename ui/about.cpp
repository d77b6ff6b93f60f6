// The about box: program, version, DOS version and free memory.
#include "ui/about.h"

#include <algorithm>
#include <string>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "ui/help.h"
#include "ui/window.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

// Shows a small window with the program's name, version, DOS version and free memory, and waits
// for a closing key. AboutBox reads the free memory before it sets up the window, draws the two
// text lines and then loops on WaitKey. AboutDosLine only formats the numbers it is given, so it
// needs no screen.
std::string AboutDosLine(uint16_t dosVersion, int32_t freeBytes) {
  return "DOS " + std::to_string(dosVersion / 100) + "." + std::to_string(dosVersion % 100) + "  " +
         std::to_string(std::max<int32_t>(freeBytes, 0)) + " bytes free";
}

void AboutBox() {
  // FreeMemory already keeps the 6000-byte reserve back.
  const int32_t freeBytes = FreeMemory();
  Window w;
  WindowInit(w, kCentred, kCentred, 45, 7, nullptr, 0, "*ABO");
  WindowAddButton(w, msg::common::kOk, kEnter, 0);
  WindowDraw(w);
  const uint8_t attr = static_cast<uint8_t>(w.colours[kRoleWindow] & 0xFF);
  WriteAt(static_cast<int16_t>(w.x + 2), static_cast<int16_t>(w.y + 2),
          gProgram.displayName + gProgram.version + "  " + gProgram.versionDate, attr);
  WriteAt(static_cast<int16_t>(w.x + 2), static_cast<int16_t>(w.y + 6),
          AboutDosLine(gProgram.dosVersion, freeBytes), attr);

  // The zone list below is a local, so the caller's list is remembered here and made current again
  // before the function returns.
  ZoneList* previous = CurrentZones();
  ZoneList zones;
  ZoneListClear(zones);
  WindowZones(w, zones);
  do {
    WaitKey();
    if (gKeyboard.lastKey == kF1) Help("*ABO");
  } while (gKeyboard.lastKey != kEnter && gKeyboard.lastKey != kEsc);
  // 0 is the result the OK button was added with; it is passed on Esc as well as on Enter.
  WindowDrawButtons(w, 0);
  SetCurrentZones(previous);
}

}  // namespace zk::ui
