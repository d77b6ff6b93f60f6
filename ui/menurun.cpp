// The keyboard and mouse loops of a menu and of the menu bar.
#include <cstdint>

#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "ui/buttonbar.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/menu_internal.h"
#include "ui/window.h"
#include "ui/layer.h"

namespace zk::ui {

namespace {

bool Enabled(const MenuItem* item) { return item != nullptr && item->hotPosition > 0; }

MenuItem* Highlighted(const Menu& menu) {
  if (menu.highlighted < 1 || menu.highlighted > menu.itemCount) return nullptr;
  return menu.Item(menu.highlighted);
}

// Bounded by the item count, so a menu with nothing enabled keeps its highlight.
void StepToEnabled(Menu& menu, int step) {
  const int n = menu.itemCount;
  if (n == 0) return;
  int p = menu.highlighted;
  for (int tries = 0; tries < n; ++tries) {
    p += step;
    if (p > n) p = 1;
    if (p < 1) p = n;
    if (Enabled(menu.Item(p))) {
      menu.highlighted = static_cast<int16_t>(p);
      return;
    }
  }
}

void FirstItem(Menu& menu) {
  if (menu.itemCount == 0) return;
  int p = 1;
  while (p < menu.itemCount && menu.Item(p)->hotPosition == 0) ++p;
  menu.highlighted = static_cast<int16_t>(p);
}

void LastItem(Menu& menu) {
  if (menu.itemCount == 0) return;
  int p = menu.itemCount;
  while (p > 1 && menu.Item(p)->hotPosition == 0) --p;
  menu.highlighted = static_cast<int16_t>(p);
}

bool IsArrow(int16_t key) { return key == kLeft || key == kRight || key == kUp || key == kDown; }

bool SelectHeld() { return (gMouse.buttons & gMouse.selectButton) != 0; }

// Over an enabled bar item other than the one this pull-down hangs from: its key.
int16_t BarKeyUnderPointer(const Menu& menu) {
  const Menu* bar = menu.parent;
  if (bar == nullptr) return 0;
  for (int i = 1; i <= bar->itemCount; ++i) {
    const MenuItem& item = *bar->Item(i);
    if (!Enabled(&item) || item.submenu == &menu) continue;
    const auto row = static_cast<int16_t>(bar->y + item.rowOffset);
    if (MouseInside(static_cast<int16_t>(bar->x + item.columnOffset), row,
                    static_cast<int16_t>(bar->x + item.endColumnOffset), row)) {
      return item.command != 0 ? item.command : item.hotChar;
    }
  }
  return 0;
}

// Follows the pointer while the select button is held. Returns the position drawn
// highlighted, 0 when none was.
int TrackMouse(Menu& menu) {
  int drawn = 0;
  if (!gMouse.present) return drawn;
  MousePoll();
  if (!SelectHeld()) return drawn;
  gKeyboard.lastKey = 0;
  bool releaseChooses = false;
  // The row under the pointer highlighted; a bar title under it ends the tracking.
  auto follow = [&] {
    const bool inRows =
        MouseInside(static_cast<int16_t>(menu.x + 1), static_cast<int16_t>(menu.y + 1),
                    static_cast<int16_t>(menu.x + menu.width + 2),
                    static_cast<int16_t>(menu.y + menu.itemCount));
    if (inRows) {
      const int p = gMouse.row - menu.y;
      releaseChooses = Enabled(menu.Item(p));
      if (releaseChooses && p != drawn) {
        if (drawn != 0) MenuDrawItem(menu, drawn, false, false);
        menu.highlighted = static_cast<int16_t>(p);
        MenuDrawItem(menu, p, true, true);
        drawn = p;
      }
      return true;
    }
    releaseChooses = false;
    const int16_t key = BarKeyUnderPointer(menu);
    if (key == 0) return true;
    gKeyboard.lastKey = key;
    return false;
  };
  if (!con::KeyEventQueued() && follow() &&
      MouseDrag(follow, DragButtons::Select) == DragEnd::Released && releaseChooses) {
    gKeyboard.lastKey = kEnter;
  }
  menu.mouseTracking = true;
  return drawn;
}

void BuildZones(ZoneList& zones, const Menu& menu, const Menu* extraMenu) {
  ZoneListClear(zones);
  MenuZones(zones, menu);
  if (menu.parent != nullptr) MenuZones(zones, *menu.parent);
  if (extraMenu != nullptr) MenuZones(zones, *extraMenu);
  KeyBarZones(zones);
  if (menu.kind == kPullDown) {
    ZoneAdd(zones, menu.x, menu.y, static_cast<int16_t>(menu.x + menu.width + 3), menu.y,
            kTitleRowZone);
    ZoneAdd(zones, 1, 2, 79, static_cast<int16_t>(gScreen.rows - 2), kClickOutside);
  }
}

void OtherKey(Menu& menu) {
  menu.state = kMenuEnd;
  const int match = MenuFindKey(menu, false);
  if (match != 0) {
    MenuChoose(menu, match, menu.Item(match)->command);
    return;
  }
  if (menu.parent == nullptr) return;
  const int barMatch = MenuFindKey(*menu.parent, true);
  if (barMatch >= 1) {
    menu.highlighted = 1;
    menu.result = -1;
    menu.parent->result = static_cast<int16_t>(barMatch);
  }
}

void ActOnKey(Menu& menu, int16_t key) {
  const bool bar = menu.kind == kMenuBar;
  switch (key) {
    case 0: break;
    case kF1: {
      ScreenImage image;
      SaveScreen(image);
      Help(menu.helpKey);
      RestoreScreen(image);
      break;
    }
    // A list-form menu hangs from no bar, so there is no neighbour to move to.
    case kLeft:
      if (bar) StepToEnabled(menu, -1);
      else if (menu.parent != nullptr) menu.state = kMenuClose;
      break;
    case kUp: StepToEnabled(menu, -1); break;
    case kRight:
      if (bar) StepToEnabled(menu, 1);
      else if (menu.parent != nullptr) menu.state = kMenuClose;
      break;
    case kDown:
      if (bar) {
        menu.result = menu.highlighted;
        menu.state = kMenuEnd;
      } else {
        StepToEnabled(menu, 1);
      }
      break;
    case kHome:
    case kCtrlHome:
    case kPgUp:
    case kCtrlPgUp: FirstItem(menu); break;
    case kEnd:
    case kCtrlEnd:
    case kPgDn:
    case kCtrlPgDn: LastItem(menu); break;
    case kEnter:
      // Only reachable on a disabled item when nothing is enabled; choosing it would run
      // a command the user was told is unavailable.
      if (Enabled(Highlighted(menu)))
        MenuChoose(menu, menu.highlighted, Highlighted(menu)->command);
      break;
    case kEsc:
    case kTapAlt: menu.state = kMenuClose; break;
    case kAltX:
      menu.state = kMenuClose;
      gProgram.runState = kLeave;
      break;
    case kClickOutside:
      if (!bar) {
        menu.state = kMenuEnd;
        if (menu.parent != nullptr) menu.parent->result = -1;
      }
      break;
    default: OtherKey(menu); break;
  }
}

}  // namespace

void MenuRun(Menu& menu, Menu* extraMenu) {
  MenuRefresh(menu);
  if (menu.parent != nullptr) {
    menu.parent->pullDownOpen = true;
    MenuDraw(*menu.parent, menu.parentItemId);
  }
  if (!IsArrow(gKeyboard.lastKey)) {
    gKeyboard.lastKey = 0;
    gKeyboard.pendingCommand = 0;
  }
  MenuDraw(menu, 0);
  ZoneList zones{};
  BuildZones(zones, menu, extraMenu);
  ZoneList* previous = CurrentZones();
  SetCurrentZones(&zones);
  gKeyboard.pendingCommand = 0;
  menu.result = 0;
  menu.state = kMenuRunning;
  int drawn = 0;
  if (menu.kind == kPullDown && menu.mouseTracking) drawn = TrackMouse(menu);
  if (!Enabled(Highlighted(menu))) StepToEnabled(menu, 1);
  while (menu.state == kMenuRunning) {
    const int16_t key = gKeyboard.lastKey;
    ActOnKey(menu, key);
    const bool closing = menu.state == kMenuClose;
    if (closing) {
      // A list-form menu is the program's work area: its cursor stays where the user left it.
      if (menu.kind == kMenuBar || menu.parent != nullptr) menu.highlighted = 1;
      if (key == kEsc || key == kTapAlt) {
        menu.result = -1;
        if (menu.parent != nullptr) menu.parent->pullDownOpen = false;
      }
      if (menu.parent != nullptr) menu.parent->result = 0;
      menu.state = kMenuEnd;
    }
    // A menu with nothing enabled shows no highlight at all.
    const int want = Enabled(Highlighted(menu)) ? menu.highlighted : 0;
    if (want != drawn) {
      if (drawn != 0) MenuDrawItem(menu, drawn, false, false);
      if (want != 0) MenuDrawItem(menu, want, true, true);
      drawn = want;
    }
    // Moving along the bar while a pull-down is open opens the neighbouring one.
    const MenuItem* item = Highlighted(menu);
    if (!closing && key != kEsc && key != kTapAlt && menu.pullDownOpen && Enabled(item) &&
        item->hasSubmenu) {
      MenuChoose(menu, menu.highlighted, 0);
    }
    if (menu.state == kMenuRunning) {
      // A wheel notch over a pull-down moves its highlight one item; on the bar it is one
      // Down, which opens the highlighted pull-down.
      const int16_t step = gMouse.wheelStep;
      if (menu.kind == kPullDown || menu.kind == kMenuBar) gMouse.wheelStep = 1;
      WaitKeyUpper();
      gMouse.wheelStep = step;
    }
    DrawStatusRow();
  }
  SetCurrentZones(previous);
}

void MenuBarRun(Menu& bar) {
  DrawStatusRow();
  MenuDraw(bar, 0);
  ScreenImage saved;
  SaveScreen(saved);
  do {
    if (bar.result > 0) {
      bar.highlighted = bar.result;
      MenuDraw(bar, bar.result);
    } else {
      MenuRun(bar, nullptr);
    }
    bool served = false;
    if (bar.result >= 1 && bar.result <= bar.itemCount) {
      const int16_t position = bar.result;
      MenuItem& item = *bar.Item(position);
      if (item.hasSubmenu && item.submenu != nullptr) {
        MenuRun(*item.submenu, nullptr);
        served = true;
      } else {
        gKeyboard.lastKey = item.command;
        TranslateMenuCommand();
        // Translated to its own reopen code it would come round for ever; the item's
        // command is what the user chose.
        if (gKeyboard.pendingCommand == cmdOpenPullDown + position - 1)
          gKeyboard.pendingCommand = item.command;
        served = gKeyboard.pendingCommand != 0;
      }
    }
    // A position that opens nothing must not be served again without reading a key: nor
    // may the key that chose it (an empty bar, short of memory, ends on it at once).
    if (bar.result > 0 && !served) {
      bar.result = 0;
      gKeyboard.lastKey = 0;
    }
    RestoreScreen(saved);
  } while (bar.result != -1 && gProgram.runState != kLeave && gKeyboard.pendingCommand == 0);
}

}  // namespace zk::ui
