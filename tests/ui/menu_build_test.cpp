// Menus built from messages: offsets, widths, commands, enabling, hot keys and drawing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/dos.h"
#include "support/headless.h"
#include "ui/common.h"
#include "ui/menu.h"
#include "ui/menu_internal.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Bar "File" and "Edit" with pull-downs; run-time slots stand in for message files.
class Menus : public ::testing::Test {
 protected:
  // The menu bar and the key list are global, so they are reset before each test as well as after
  // it. The last argument of SetRuntimeMessage is the hot letter's position counted from 1; 0
  // means that the text has none.
  void SetUp() override {
    zk::test::StartScreen();
    MenuResetForTest();
    SetRuntimeMessage(2010, "File", 1);
    SetRuntimeMessage(2011, "Edit", 1);
    SetRuntimeMessage(2012, "Open", 1);
    SetRuntimeMessage(2013, "Save as", 6);  // hot "a"
    SetRuntimeMessage(2014, "No hot letter", 0);
    SetRuntimeMessage(2015, "1st", 1);
    SetRuntimeMessage(2016, "-dash", 1);
    MenuAddSubmenu(gMenuBar, 1, 2010, &file_);
    MenuAddSubmenu(gMenuBar, 2, 2011, &edit_);
    // The bar items must exist by now: with 999 for both coordinates a pull-down takes its place
    // from its bar item, which puts file_ at (1, 2) and edit_ at (8, 2).
    MenuInit(file_, 999, 999, kPullDown, &gMenuBar, 1, "*F");
    MenuInit(edit_, 999, 999, kPullDown, &gMenuBar, 2, "");
  }
  void TearDown() override {
    // The Help menu is a global too, and HelpMenuBuild fills it in one of the tests.
    MenuFreeItems(gHelpMenu);
    MenuResetForTest();
  }

  Menu file_, edit_;
};

TEST_F(Menus, BarItemsSitSideBySideAndOpenByAltLetter) {
  EXPECT_EQ(gMenuBar.Item(1)->columnOffset, -1);
  // The second item starts after the first one's offset, the four letters of "File" and a gap of
  // three, which makes 6.
  EXPECT_EQ(gMenuBar.Item(2)->columnOffset, -1 + 4 + 3);
  EXPECT_EQ(gMenuBar.Item(1)->command, kAltF);
  EXPECT_EQ(gMenuBar.Item(2)->command, kAltE);
  EXPECT_EQ(gKeyboard.menuBarKeyCount, 2);
  EXPECT_TRUE(IsMenuKey(kAltE));
  // Pull-downs hang under their bar items.
  EXPECT_EQ(file_.x, 1);
  EXPECT_EQ(file_.y, 2);
  EXPECT_EQ(edit_.x, 8);

  gKeyboard.lastKey = kAltE;
  gKeyboard.pendingCommand = 0;
  TranslateMenuCommand();
  // Commands for pull-downs count from 0 while bar items count from 1, so the second item gives +
  // 1.
  EXPECT_EQ(gKeyboard.pendingCommand, cmdOpenPullDown + 1);
}

TEST_F(Menus, PullDownWidthsOffsetsAndCommands) {
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, true, kF3);
  MenuAddItem(file_, 2, 2013, kEnableWhenClear, nullptr, false, 0);
  MenuAddSeparator(file_);
  MenuAddItem(file_, 3, 2015, kEnableWhenClear, nullptr, false, 0);
  MenuAddItem(file_, 4, 2016, kEnableWhenClear, nullptr, false, 0);
  EXPECT_EQ(file_.Item(1)->label, "Open...");
  // The longest label has seven characters, and three more columns separate it from the key names.
  // The total width is then 10 + 5 = 15.
  EXPECT_EQ(file_.labelWidth, 10);
  EXPECT_EQ(file_.keyNameWidth, 5) << "Alt+A";
  EXPECT_EQ(file_.width, 15);
  // An item added with command 0 gets the Alt key of its hot letter, here the sixth character of
  // "Save as".
  EXPECT_EQ(file_.Item(2)->command, kAltA);
  EXPECT_EQ(file_.Item(2)->hotChar, 'A');
  EXPECT_EQ(file_.Item(4)->command, kAlt1);
  EXPECT_EQ(file_.Item(5)->command, '-') << "no Alt code: the character itself";
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(file_.Item(i)->columnOffset, 1);
    EXPECT_EQ(file_.Item(i)->rowOffset, i);
  }
  const MenuItem& sep = *file_.Item(3);
  // A separator takes a place in the numbering, which is why the item added with id 3 is Item(4).
  EXPECT_EQ(sep.id, -1);
  EXPECT_EQ(sep.hotPosition, 0);
  EXPECT_EQ(sep.command, 0);

  gKeyboard.lastKey = kF3;
  gKeyboard.pendingCommand = 0;
  TranslateMenuCommand();
  EXPECT_EQ(gKeyboard.pendingCommand, kF3) << "a pull-down key stays itself";
}

struct EnableCase {
  int16_t enableWhen;
  bool hasFlag, flag;
  bool enabled;
};

TEST_F(Menus, EnablingFollowsTheFlagEachTimeTheMenuIsRefreshed) {
  const EnableCase cases[] = {
      {kEnableWhenClear, false, false, true}, {kEnableWhenSet, false, false, false},
      {kEnableWhenClear, true, false, true},  {kEnableWhenClear, true, true, false},
      {kEnableWhenSet, true, true, true},     {kEnableWhenSet, true, false, false},
  };
  for (const auto& c : cases) {
    // The flag starts out opposite to the value under test, so a state worked out when the item is
    // added and never renewed would fail. Without a flag, kEnableWhenClear is always enabled and
    // kEnableWhenSet never is.
    bool flag = !c.flag;
    Menu m;
    MenuInit(m, 5, 5, kPullDown, nullptr, 0, "");
    MenuAddItem(m, 1, 2012, c.enableWhen, c.hasFlag ? &flag : nullptr, false, kF3);
    flag = c.flag;
    MenuRefresh(m);
    const MenuItem& item = *m.Item(1);
    EXPECT_EQ(item.hotPosition > 0, c.enabled)
        << "enableWhen " << c.enableWhen << " flag " << c.hasFlag << "/" << c.flag;
    EXPECT_EQ(item.hotChar, c.enabled ? 'O' : 0);
    MenuFreeItems(m);
  }
}

TEST_F(Menus, ItemsBeyondTheLimitOrTheMemoryAreLeftOut) {
  // One item more than fits is offered; it is left out and the count stays at the limit.
  for (int i = 1; i <= kMaxMenuItems + 1; ++i)
    MenuAddItem(edit_, static_cast<int16_t>(i), 2014, 1, nullptr, false, 600);
  EXPECT_EQ(edit_.itemCount, kMaxMenuItems);

  // Taking this much leaves 6000 bytes of the largest free block, too little for another item to
  // be accepted.
  const int64_t spare = dos::LargestFreeBlock() - 6000;
  ASSERT_TRUE(dos::MemoryTake(static_cast<size_t>(spare)));
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  dos::MemoryGive(static_cast<size_t>(spare));
  EXPECT_EQ(file_.itemCount, 0);
  // The same call succeeds once the memory is back, so the shortage alone caused the refusal.
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  EXPECT_EQ(file_.itemCount, 1);
}

TEST_F(Menus, HotKeysMatchOnlyEnabledItems) {
  bool locked = true;
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, &locked, false, kF3);  // "Open", disabled
  MenuAddItem(file_, 2, 2013, kEnableWhenClear, nullptr, false, 0);    // "Save as"
  MenuRefresh(file_);
  gKeyboard.lastKey = 'O';
  // MenuFindKey returns the item's number from 1, or 0 for no match. A disabled item answers
  // neither to its hot letter nor to its command key.
  EXPECT_EQ(MenuFindKey(file_, false), 0);
  gKeyboard.lastKey = kF3;
  EXPECT_EQ(MenuFindKey(file_, false), 0);
  gKeyboard.lastKey = 'A';
  // With true, hot letters are not considered: item 2 has the command kAltA, which a plain 'A'
  // does not equal.
  EXPECT_EQ(MenuFindKey(file_, true), 0) << "commands only";
  EXPECT_EQ(MenuFindKey(file_, false), 2);
  EXPECT_EQ(file_.highlighted, 2);
  locked = false;
  MenuRefresh(file_);
  gKeyboard.lastKey = 'O';
  EXPECT_EQ(MenuFindKey(file_, false), 1);
}

TEST_F(Menus, TwoClickModeHighlightsFirst) {
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  MenuAddItem(file_, 2, 2013, kEnableWhenClear, nullptr, false, kF4);
  MenuSetTwoClick(file_, true);
  MenuDraw(file_, 0);
  // gMouse is global, so the value is kept here and put back at the end for later tests.
  const bool present = gMouse.present;
  gMouse.present = true;
  gMouse.clickColumn = static_cast<int16_t>(file_.x + 3);
  // Item 1 lies one row below the frame's top, so y + 2 is item 2, whose key kF4 is handed over as
  // the click's code.
  gMouse.clickRow = static_cast<int16_t>(file_.y + 2);
  gKeyboard.lastKey = kF4;
  // The first click only moves the highlight and reports no choice; the same click on the item now
  // highlighted chooses it.
  EXPECT_EQ(MenuFindKey(file_, false), 0);
  EXPECT_EQ(file_.highlighted, 2);
  EXPECT_EQ(MenuFindKey(file_, false), 2);
  gMouse.present = present;
}

TEST_F(Menus, DrawingColoursAndKeyNames) {
  bool locked = true;
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  MenuAddItem(file_, 2, 2013, kEnableWhenClear, &locked, false, kF4);
  MenuRefresh(file_);
  MenuDraw(file_, 1);
  // Frame (1,2)-(1 + width + 3, 2 + 2 + 1); item 1 on row 3 from column 2.
  EXPECT_EQ(CharAt(1, 2), 0xDA);
  const auto row = [](int16_t r, int16_t from, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(CharAt(static_cast<int16_t>(from + i), r));
    return s;
  };
  // The width is 10 label columns and 2 for the key name, and a space at either end makes 14
  // cells.
  EXPECT_EQ(row(3, 2, file_.width + 2), " Open      F3 ");
  EXPECT_EQ(AttrAt(3, 3), ColourAttr(kRoleSelect)) << "highlighted hot letter";
  EXPECT_EQ(AttrAt(4, 4), ColourAttr(kRoleDisabled));
  // The hot letter is the sixth character of a label that starts in column 3, so it stands in
  // column 8.
  EXPECT_EQ(AttrAt(8, 4), ColourAttr(kRoleDisabled)) << "no hot colour on a disabled item";
  MenuDrawItem(file_, 1, false, false);
  EXPECT_EQ(AttrAt(3, 3), ColourAttr(kRoleHot));
  EXPECT_EQ(AttrAt(4, 3), ColourAttr(kRoleWindow));
  // This is 1 + 12 + 1 = 14, which from x = 1 gives column 15, the last one inside the frame.
  EXPECT_EQ(file_.Item(1)->endColumnOffset, file_.Item(1)->columnOffset + file_.width + 1);
}

TEST_F(Menus, HelpPullDownAndCommonCommands) {
  HelpMenuBuild();
  ASSERT_EQ(gHelpMenu.itemCount, 5);
  EXPECT_EQ(gHelpMenu.helpKey, "*HLP");
  EXPECT_EQ(gHelpMenu.Item(2)->command, cmdHelpKeyboard);
  EXPECT_EQ(gHelpMenu.Item(4)->id, -1);
  EXPECT_EQ(gHelpMenu.Item(5)->command, cmdAbout);
  EXPECT_EQ(gHelpMenu.Item(5)->labelMessage, 2001);
  // The old highlight on file_ must go back to 1 even though the command opens the second
  // pull-down.
  file_.highlighted = 3;
  gKeyboard.pendingCommand = cmdOpenPullDown + 1;
  CommonCommand();
  EXPECT_EQ(gMenuBar.result, 2);
  EXPECT_EQ(file_.highlighted, 1);
  gMenuBar.result = -1;
  // A command that CommonCommand does not handle must leave the bar's result alone, so it is set
  // to -1 beforehand.
  gKeyboard.pendingCommand = 999;
  CommonCommand();
  EXPECT_EQ(gMenuBar.result, -1);
}

TEST_F(Menus, FreeAllEmptiesMenusAndKeys) {
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  // Checked first, so that the key's absence after MenuFreeAll shows that it was removed.
  ASSERT_TRUE(IsMenuKey(kF3));
  MenuFreeAll();
  EXPECT_EQ(file_.itemCount, 0);
  EXPECT_EQ(gMenuBar.itemCount, 0);
  EXPECT_FALSE(IsMenuKey(kF3));
  EXPECT_FALSE(IsMenuKey(kAltF));
  EXPECT_EQ(gKeyboard.menuBarKeyCount, 0);
}

// A pull-down rebuilt again and again (the editor's pick list) keeps the key list as it was,
// and the bar keys still open their pull-downs.
TEST_F(Menus, RebuildingAPullDownNeverGrowsTheKeyList) {
  MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
  MenuAddItem(file_, 2, 2013, kEnableWhenClear, nullptr, false, kAlt1);
  // This is the count with both items in place; each round frees and adds the same two, so a
  // single key left behind per round would raise it by 200.
  const int keys = MenuKeyCount();
  for (int round = 0; round < 200; ++round) {
    MenuFreeItems(file_);
    MenuAddItem(file_, 1, 2012, kEnableWhenClear, nullptr, false, kF3);
    MenuAddItem(file_, 2, 2013, kEnableWhenClear, nullptr, false, kAlt1);
  }
  EXPECT_EQ(MenuKeyCount(), keys);
  MenuAddItem(edit_, 1, 2015, kEnableWhenClear, nullptr, false, kF9);  // a new key still comes in
  EXPECT_TRUE(IsMenuKey(kF9));
  struct Row {
    int16_t key, pending;
  };
  // The bar keys turn into the commands 500 and 501, by position on the bar, while the pull-down
  // keys stay as they are.
  for (const Row& r :
       {Row{kAltF, 500}, Row{kAltE, 501}, Row{kF3, kF3}, Row{kAlt1, kAlt1}, Row{kF9, kF9}}) {
    // Cleared for each key, so a value left by the one before cannot pass as this key's result.
    gKeyboard.pendingCommand = 0;
    TranslateKey(r.key);
    EXPECT_EQ(gKeyboard.pendingCommand, r.pending) << r.key;
  }
}

}  // namespace
}  // namespace zk::test
