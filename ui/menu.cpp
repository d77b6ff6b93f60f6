// Menus: building items from messages, drawing, enabling, hot keys and the bar's loop.
#include "ui/menu.h"

#include <algorithm>
#include <vector>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "platform/dos.h"
#include "ui/menu_internal.h"
#include "ui/layer.h"

namespace zk::ui {

// Builds the menu bar and its pull-downs from message texts, draws them, and matches keys and
// clicks to their items. MenuInit comes first and clears the layout, then items are added in
// display order, each placed by what was added before it. An item counts as enabled while its
// hotPosition is above 0; drawing, click zones and key search all go by that, and MenuRefresh
// switches it from the flags. A pull-down has to be drawn before its zones are made, because
// drawing sets the right edge of its items. Positions count from 1 throughout.
Menu gMenuBar;

namespace {

// Counted against the heap as the 32-byte item record it stands for.
constexpr size_t kMenuItemBytes = 32;
// An item is added only while the largest free block is above this, so menus can't use up the last
// of the heap.
constexpr int32_t kHeapReserve = 6000;
constexpr int16_t kSeparatorMessage = 1;

// A key already listed is not listed again: a pull-down rebuilt while the program runs (the
// editor's pick list) must not fill the list until new keys are dropped. Translation takes
// the first match, so a second entry of a key never mattered.
void AddKeyToMenuList(int16_t key) {
  // Key 0 stands for no command and is never listed.
  if (key == 0 || IsMenuKey(key)) return;
  AddMenuKey(key);
}

int16_t HotCharOf(const MenuItem& item) {
  // The position counts from 1, so in "Open" position 1 gives O. Position 0, or one beyond the
  // label, perhaps because the label was cut, gives 0 for no letter.
  if (item.hotPosition <= 0 || item.hotPosition > static_cast<int16_t>(item.label.size())) return 0;
  return UpperChar(static_cast<uint8_t>(item.label[item.hotPosition - 1]));
}

// Position and letter are changed together here, so the letter drawn is also the one MenuFindKey
// compares.
void SetHotPosition(MenuItem& item, int16_t position) {
  item.hotPosition = position;
  item.hotChar = HotCharOf(item);
}

// Refunds only slots that hold an item, so a second call does no harm. Pointers to the items are
// invalid afterwards.
void FreeItems(Menu& menu) {
  for (auto& item : menu.items) {
    if (item) dos::MemoryGive(kMenuItemBytes);
    item.reset();
  }
  menu.itemCount = 0;
}

MenuItem* AppendItem(Menu& menu, int16_t id, int16_t labelMessage, bool ellipsis) {
  // The refusals come before any change, and the memory is taken last, so a refused item leaves
  // neither a slot nor bytes in use.
  if (menu.itemCount >= kMaxMenuItems) return nullptr;
  if (dos::LargestFreeBlock() <= kHeapReserve) return nullptr;
  if (!dos::MemoryTake(kMenuItemBytes)) return nullptr;
  auto& slot = menu.items[menu.itemCount];
  slot = std::make_unique<MenuItem>();
  ++menu.itemCount;
  MenuItem& item = *slot;
  item.id = id;
  item.labelMessage = labelMessage;
  item.ellipsis = ellipsis;
  item.label = MessageText(labelMessage);
  if (ellipsis) item.label += "...";
  if (item.label.size() > kMenuLabelMax) item.label.resize(kMenuLabelMax);
  item.labelLength = static_cast<int16_t>(item.label.size());
  // The widest label sets the column for the key names, three columns beyond it: a label of 7
  // makes it 10. It only grows until the next MenuInit.
  menu.labelWidth = std::max<int16_t>(menu.labelWidth, static_cast<int16_t>(item.labelLength + 3));
  return &item;
}

// Column and row offsets, key-name width and the menu's width, once the command is known.
void PlaceItem(Menu& menu, MenuItem& item) {
  int16_t column = static_cast<int16_t>(2 * menu.kind - 1);
  if (menu.kind == kMenuBar) {
    // On the bar an item starts after all earlier labels, each with 3 columns added. After labels
    // of 4 and 6 the third item stands 7 + 9 = 16 columns right of the first.
    for (int i = 1; i < menu.itemCount; ++i)
      column = static_cast<int16_t>(column + menu.Item(i)->labelLength + 3);
  }
  item.columnOffset = column;
  // A bar item's extent is known now; its zone may be wanted before the bar is drawn.
  if (menu.kind == kMenuBar)
    item.endColumnOffset = static_cast<int16_t>(column + item.labelLength + 1);
  // itemCount already includes this item, so the first one of a pull-down gets row 1, just below
  // the top frame line.
  item.rowOffset = menu.kind == kMenuBar ? int16_t{0} : menu.itemCount;
  const auto keyName = static_cast<int16_t>(std::min<size_t>(KeyName(item.command).size(), 10));
  menu.keyNameWidth = std::max(menu.keyNameWidth, keyName);
  // The title counts towards the width only as items are placed, so it has to be set after
  // MenuInit, which clears it, and before the last item is added.
  menu.width = std::max({static_cast<int16_t>(menu.title.size()), menu.width,
                         static_cast<int16_t>(menu.labelWidth + menu.keyNameWidth)});
}

bool Enabled(const MenuItem* item) { return item != nullptr && item->hotPosition > 0; }

uint8_t Attr(int role) { return ColourAttr(role); }

}  // namespace

// A coordinate of 999 asks for a place below the parent's item. With the parent at column 2, row 1
// and an item offset of 8, the pull-down goes to column 10, row 2. The parent's item must
// therefore be added first; if it isn't found, the parent's own column is used.
void MenuInit(Menu& menu, int16_t x, int16_t y, int16_t kind, Menu* parent, int16_t parentItemId,
              const std::string& helpKey) {
  const MenuItem* item = nullptr;
  if (parent != nullptr) {
    for (int i = 1; i <= parent->itemCount && item == nullptr; ++i) {
      if (parent->Item(i)->id == parentItemId) item = parent->Item(i);
    }
  }
  if (x == 999)
    x = parent != nullptr ? static_cast<int16_t>(parent->x + (item ? item->columnOffset : 0))
                          : int16_t{1};
  if (y == 999)
    y = parent != nullptr ? static_cast<int16_t>(parent->y + (item ? item->rowOffset : 0) + 1)
                          : int16_t{2};
  // Items still held are released here rather than leaked.
  FreeItems(menu);
  menu.kind = kind;
  menu.x = x;
  menu.y = y;
  menu.width = menu.labelWidth = menu.keyNameWidth = 0;
  menu.highlighted = 1;
  menu.result = -1;
  menu.state = kMenuEnd;
  menu.pullDownOpen = false;
  menu.mouseTracking = true;
  menu.twoClick = false;
  menu.parent = parent;
  menu.parentItemId = parentItemId;
  menu.helpKey = helpKey.substr(0, 4);
  menu.title.clear();
}

void MenuAddItem(Menu& menu, int16_t id, int16_t labelMessage, int16_t enableWhen,
                 const bool* enablingFlag, bool ellipsis, int16_t command) {
  MenuItem* item = AppendItem(menu, id, labelMessage, ellipsis);
  // A refused item is simply missing from the menu; the caller is not told.
  if (item == nullptr) return;
  item->enablingFlag = enablingFlag;
  const int16_t hot = MessageHotKey(labelMessage);
  // The hot letter goes to the one flag state in which the item is enabled. MenuRefresh later
  // picks between the two.
  if (enableWhen == kEnableWhenSet) item->hotWhenSet = hot;
  else item->hotWhenClear = hot;
  // Starts as if the flag were clear, without reading it. An item enabled by a set flag stays
  // disabled until MenuRefresh runs.
  SetHotPosition(*item, item->hotWhenClear);
  // The Alt key comes from the message's hot letter even while the item starts disabled:
  // an item enabled only while its flag is set would otherwise carry no command at all.
  // An item that can never be enabled gets none, so it claims no key.
  int16_t hotChar = item->hotChar;
  if (hotChar == 0 && enablingFlag != nullptr && hot > 0 &&
      hot <= static_cast<int16_t>(item->label.size())) {
    hotChar = UpperChar(static_cast<uint8_t>(item->label[hot - 1]));
  }
  // A command given by the caller wins over the Alt key of the hot letter. It must be known before
  // PlaceItem, which measures its key name.
  item->command = command != 0 ? command : AltKeyOf(static_cast<uint8_t>(hotChar));
  AddKeyToMenuList(item->command);
  PlaceItem(menu, *item);
}

void MenuAddSubmenu(Menu& menu, int16_t id, int16_t labelMessage, Menu* submenu) {
  // MenuAddItem returns nothing, so the count shows whether the item was added. Without this test
  // a refused item would hang its submenu on the item before it.
  const int16_t before = menu.itemCount;
  MenuAddItem(menu, id, labelMessage, kEnableWhenClear, nullptr, false, 0);
  if (menu.itemCount > before) {
    MenuItem* item = menu.Item(menu.itemCount);
    item->submenu = submenu;
    item->hasSubmenu = submenu != nullptr;
  }
  gKeyboard.menuBarKeyCount = menu.itemCount;
}

// The id -1 makes MenuDrawItem draw a divider. A separator still takes up a slot and a row, so it
// counts in the positions of the items after it.
void MenuAddSeparator(Menu& menu) {
  // Never enabled, whatever hot letter message 1 carries, and no key for it.
  MenuItem* item = AppendItem(menu, -1, kSeparatorMessage, false);
  if (item == nullptr) return;
  PlaceItem(menu, *item);
}

void MenuSetTwoClick(Menu& menu, bool on) { menu.twoClick = on; }

// Changes only the enabled state: the command stays, and nothing is drawn. Items without a flag
// keep the state they were added with. The flags are read through stored pointers, so they must
// live as long as the items.
void MenuRefresh(Menu& menu) {
  for (int i = 1; i <= menu.itemCount; ++i) {
    MenuItem& item = *menu.Item(i);
    if (item.enablingFlag == nullptr) continue;
    SetHotPosition(item, *item.enablingFlag ? item.hotWhenSet : item.hotWhenClear);
  }
}

void MenuDraw(Menu& menu, int16_t highlightId) {
  if (menu.kind == kPullDown) {
    // The frame adds a row above and below the items, so 6 items make a box 8 rows high.
    DrawShadowBox(menu.x, menu.y, static_cast<int16_t>(menu.x + menu.width + 3),
                  static_cast<int16_t>(menu.y + menu.itemCount + 1), Attr(kRoleWindow), false,
                  false);
    if (!menu.title.empty()) {
      WriteAt(static_cast<int16_t>(menu.x + 1), menu.y, " " + menu.title + " ", Attr(kRoleHot));
    }
  } else {
    FillBox(static_cast<int16_t>(menu.x - 1), menu.y, 80, menu.y, Attr(kRoleWindow));
  }
  for (int i = 1; i <= menu.itemCount; ++i) {
    // highlightId 0 draws the menu with no item highlighted. menu.highlighted is neither read nor
    // changed here.
    MenuDrawItem(menu, i, highlightId != 0 && menu.Item(i)->id == highlightId, false);
  }
}

void MenuDrawItem(Menu& menu, int position, bool highlighted, bool marker) {
  if (position < 1 || position > menu.itemCount) return;
  MenuItem& item = *menu.Item(position);
  const auto column = static_cast<int16_t>(menu.x + item.columnOffset);
  const auto row = static_cast<int16_t>(menu.y + item.rowOffset);
  int16_t padTo;
  if (menu.kind == kPullDown) {
    // Uses the final width of the menu, which isn't known while items are still being added.
    // MenuZones and MenuFindKey rely on it.
    item.endColumnOffset = static_cast<int16_t>(item.columnOffset + menu.width + 1);
    if (item.id == -1) {
      DrawDivider(menu.x, row, static_cast<int16_t>(menu.x + menu.width + 3), Attr(kRoleWindow),
                  false);
      return;
    }
    padTo = menu.width;
  } else {
    item.endColumnOffset = static_cast<int16_t>(item.columnOffset + item.labelLength + 1);
    padTo = item.labelLength;
  }
  // Padding lines the key names up in one column. On the bar the cut to padTo takes both off
  // again: "File" is padded to at least 7 characters and cut back to 4.
  std::string text = PadRight(item.label, menu.labelWidth) + KeyName(item.command);
  if (text.size() > kMenuLabelMax) text.resize(kMenuLabelMax);
  if (text.size() > static_cast<size_t>(padTo)) text.resize(padTo);
  uint8_t textAttr = Attr(kRoleWindow), hotAttr = Attr(kRoleHot);
  // The highlight comes before the disabled colour, so a highlighted item looks the same whether
  // or not it can be chosen.
  if (highlighted) {
    textAttr = hotAttr = Attr(kRoleSelect);
  } else if (!Enabled(&item)) {
    textAttr = hotAttr = Attr(kRoleDisabled);
  }
  WriteBracketed(column, row, text, textAttr, padTo,
                 marker ? gScreen.selectionMarkerStyle : int16_t{0});
  // Written over the finished text, whose first character stands one column right of the item's
  // start.
  if (item.hotPosition > 0 && item.hotPosition <= static_cast<int16_t>(item.label.size())) {
    const std::string hot(1, item.label[item.hotPosition - 1]);
    WriteAt(static_cast<int16_t>(column + item.hotPosition), row, hot, hotAttr);
  }
}

// A click yields the same code as the item's key, so MenuFindKey handles both alike. Disabled
// items and separators get no zone.
void MenuZones(ZoneList& zones, const Menu& menu) {
  for (int i = 1; i <= menu.itemCount; ++i) {
    const MenuItem& item = *menu.Item(i);
    if (!Enabled(&item)) continue;
    const auto row = static_cast<int16_t>(menu.y + item.rowOffset);
    ZoneAdd(zones, static_cast<int16_t>(menu.x + item.columnOffset), row,
            static_cast<int16_t>(menu.x + item.endColumnOffset), row,
            item.command != 0 ? item.command : item.hotChar);
  }
}

// Records the choice without running anything: the command waits in pendingCommand, and lastKey
// becomes Enter whichever key or click led here.
void MenuChoose(Menu& menu, int position, int16_t command) {
  menu.highlighted = static_cast<int16_t>(position);
  menu.result = static_cast<int16_t>(position);
  gKeyboard.pendingCommand = command;
  menu.state = kMenuEnd;
  gKeyboard.lastKey = kEnter;
}

// Returns the position of the first enabled item that fits lastKey, or 0. Hot letters are stored
// in upper case and compared as they are, so lastKey must be upper case to match one.
int MenuFindKey(Menu& menu, bool commandsOnly) {
  for (int i = 1; i <= menu.itemCount; ++i) {
    const MenuItem& item = *menu.Item(i);
    if (!Enabled(&item)) continue;
    const bool onCommand = item.command == gKeyboard.lastKey;
    const bool onHot = !commandsOnly && item.hotChar == gKeyboard.lastKey;
    if (!onCommand && !onHot) continue;
    const auto row = static_cast<int16_t>(menu.y + item.rowOffset);
    // Has to be worked out before the highlight moves. With twoClick and item 1 highlighted, a
    // click on item 3 highlights it and returns 0; a second click there returns 3. Keys are not
    // held back like this.
    const bool firstClick = menu.twoClick && i != menu.highlighted &&
                            ClickInside(static_cast<int16_t>(menu.x + item.columnOffset), row,
                                        static_cast<int16_t>(menu.x + item.endColumnOffset), row);
    menu.highlighted = static_cast<int16_t>(i);
    if (firstClick) return 0;
    return i;
  }
  return 0;
}

void MenuBarCloseOnOk(Menu& bar, int16_t dialogResult) {
  // Sets the bar back to the -1 that MenuInit gives it; any other dialog result leaves its choice
  // standing.
  if (dialogResult == 0) bar.result = -1;
}

void MenuResetHighlights() {
  gMenuBar.highlighted = 1;
  for (int i = 1; i <= gMenuBar.itemCount; ++i) {
    Menu* sub = gMenuBar.Item(i)->submenu;
    if (sub != nullptr) sub->highlighted = 1;
  }
}

void MenuFreeAll() {
  // The pull-downs go first, because they are reached only through the bar's items. This goes one
  // level deep and frees their items, not the Menu objects.
  for (int i = 1; i <= gMenuBar.itemCount; ++i) {
    Menu* sub = gMenuBar.Item(i)->submenu;
    if (sub != nullptr && sub != &gMenuBar) FreeItems(*sub);
  }
  FreeItems(gMenuBar);
  ClearMenuKeys();
  gKeyboard.menuBarKeyCount = 0;
}

void TranslateMenuCommand() { TranslateKey(gKeyboard.lastKey); }

void MenuFreeItems(Menu& menu) { FreeItems(menu); }

void MenuResetForTest() {
  // Must come before MenuInit, which releases only the bar's own items and with them the way to
  // the pull-downs.
  MenuFreeAll();
  MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
}

}  // namespace zk::ui
