// Menus: the menu bar on row 1, its pull-downs, and their keyboard and mouse loops.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/mouse.h"
#include "ui/layer.h"

namespace zk::ui {

inline constexpr int kMaxMenuItems = 25;
inline constexpr int kMenuLabelMax = 40;

// Menu kinds.
inline constexpr int16_t kMenuBar = 0;
inline constexpr int16_t kPullDown = 1;

// enableWhen values of MenuAddItem.
inline constexpr int16_t kEnableWhenClear = 1;
inline constexpr int16_t kEnableWhenSet = 2;

// Menu states.
inline constexpr int16_t kMenuRunning = -1;
inline constexpr int16_t kMenuEnd = 0;
inline constexpr int16_t kMenuClose = 99;

// Command codes with no key. 500 + (i - 1) opens the pull-down of bar position i.
inline constexpr int16_t cmdOpenPullDown = 500;
inline constexpr int16_t cmdHelpContents = 600;
inline constexpr int16_t cmdHelpKeyboard = 601;
inline constexpr int16_t cmdHelpOnHelp = 604;
inline constexpr int16_t cmdAbout = 605;
// Zone code of a click outside every menu; never a command.
inline constexpr int16_t kClickOutside = 999;

struct Menu;

struct MenuItem {
  int16_t hotPosition = 0;  // current; 0 = disabled
  int16_t hotWhenClear = 0;
  int16_t hotWhenSet = 0;
  const bool* enablingFlag = nullptr;
  bool hasSubmenu = false;
  bool ellipsis = false;
  int16_t hotChar = 0;  // upper-case hot letter, 0 when disabled
  int16_t command = 0;
  int16_t id = 0;  // -1 marks a separator
  int16_t labelMessage = 0;
  int16_t labelLength = 0;  // including the ellipsis
  int16_t columnOffset = 0;
  int16_t rowOffset = 0;
  int16_t endColumnOffset = 0;  // set when drawn
  Menu* submenu = nullptr;
  std::string label;  // message text (+ "..."), at most 40 characters
};

struct Menu {
  int16_t kind = kMenuBar;
  int16_t x = 0, y = 0;  // a pull-down's top-left frame corner
  int16_t itemCount = 0;
  int16_t width = 0;
  int16_t highlighted = 1;  // 1-based position
  int16_t labelWidth = 0;   // widest label + 3
  int16_t keyNameWidth = 0;
  // On the bar also the program's menu state: -1 closed, 0 open with no pull-down,
  // i >= 1 open the pull-down of bar position i.
  int16_t result = -1;
  int16_t state = kMenuEnd;  // -1 running, 0 end with result, 99 close
  bool pullDownOpen = false;
  bool mouseTracking = true;
  bool twoClick = false;
  std::array<std::unique_ptr<MenuItem>, kMaxMenuItems> items{};  // positions 1..25 at 0..24
  Menu* parent = nullptr;
  int16_t parentItemId = 0;
  std::string helpKey;  // at most 4 characters
  std::string title;    // at most 40 characters

  // The item at a 1-based position; null for a free or impossible position.
  MenuItem* Item(int position) const {
    return position >= 1 && position <= kMaxMenuItems ? items[position - 1].get() : nullptr;
  }
};

// The program's menu bar (column 2, row 1), initialised by StartUp.
extern Menu gMenuBar;

// Position 999 takes x or y from the parent's item parentItemId, so a pull-down hangs
// under its bar item. Does not free items: MenuFreeAll does.
void MenuInit(Menu& menu, int16_t x, int16_t y, int16_t kind, Menu* parent, int16_t parentItemId,
              const std::string& helpKey);

// Appends an item; ignored at 25 items or when memory is short. enableWhen 1 enables the
// item while *enablingFlag is clear, 2 while it is set; without a flag the first field
// is used, so enableWhen 2 with no flag is never enabled. command 0 takes Alt+hot letter.
void MenuAddItem(Menu& menu, int16_t id, int16_t labelMessage, int16_t enableWhen,
                 const bool* enablingFlag, bool ellipsis, int16_t command);

// An item that opens submenu; also sets the menu bar count to the menu's item count.
void MenuAddSubmenu(Menu& menu, int16_t id, int16_t labelMessage, Menu* submenu);

// A divider (id -1, never enabled) labelled with program message 1.
void MenuAddSeparator(Menu& menu);

// A first click on an item only highlights it; a second chooses it.
void MenuSetTwoClick(Menu& menu, bool on);

// Recomputes each flagged item's hot position and hot character from its flag.
void MenuRefresh(Menu& menu);

// Draws the frame (pull-down) or clears the row (bar), then every item; the item whose
// id is highlightId is highlighted (0 or an unknown id: none).
void MenuDraw(Menu& menu, int16_t highlightId);

// Draws the item at a 1-based position; marker frames it with the selection marker.
void MenuDrawItem(Menu& menu, int position, bool highlighted, bool marker);

// Appends a zone for every enabled item of the menu, producing its command (or its
// hot character when the command is 0). Items get their extent when drawn.
void MenuZones(ZoneList& zones, const Menu& menu);

// Highlight = result = position, pending command = command, state 0, last key Enter.
void MenuChoose(Menu& menu, int position, int16_t command);

// First enabled item whose hot character or command equals the last key (commands
// only: the command must match); moves the highlight there. 0 when none.
int MenuFindKey(Menu& menu, bool commandsOnly);

// Runs the loop of one menu; extraMenu's items (may be null) also become mouse zones.
void MenuRun(Menu& menu, Menu* extraMenu);

// Serves the bar until a command is chosen, the bar closes (result -1) or the program
// is to end.
void MenuBarRun(Menu& bar);

// A confirmed dialog (result 0) closes the bar that was opened for it.
void MenuBarCloseOnOk(Menu& bar, int16_t dialogResult);

// Highlight position 1 in the bar and every pull-down hanging from it.
void MenuResetHighlights();

// Frees every item of the bar and its pull-downs and empties the menu key list.
void MenuFreeAll();

// Frees the items of one menu, so that it can be built again while the program runs (the
// editor's pick list), or one not hanging from the bar, which MenuFreeAll misses. Their
// keys stay listed; adding the same keys again lists nothing twice.
void MenuFreeItems(Menu& menu);

}  // namespace zk::ui
