// Menus: the key that opened a pull-down, the Help pull-down's commands, menus rebuilt after
// a language change, and the Alt key of an item enabled only while its flag is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "support/run.h"
#include "tests/ui/form_harness.h"
#include "ui/common.h"
#include "ui/menu.h"
#include "ui/menu_internal.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

constexpr int kHighlight = 0x30;  // colour role 4 of the default set

// A screen dump written by a "dump" line: text rows and attribute rows.
struct Dump : zk::test::ScreenDump {
  int RowsContaining(const std::string& text) const {
    int n = 0;
    for (const auto& r : rows) n += r.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

class DemoMenus : public DemoProgram {
 protected:
  void SetUp() override {
    DemoProgram::SetUp();
    namespace fs = std::filesystem;
    for (const char* name : {"ZK_UK.HLP", "ZKTUK.HLP"}) {
      const fs::path from = fs::path(ZK_DEMO_DIR) / name;
      if (fs::exists(from)) fs::copy_file(from, root_ / name);
    }
  }
  std::string DumpLine(const std::string& name) const { return "dump " + (root_ / name).string(); }
  Dump Dumped(const std::string& name) const {
    Dump d{zk::test::ParseDump(Read(name))};
    std::erase(d.attrs, std::string());  // blank lines are no attribute rows
    return d;
  }
};

TEST_F(DemoMenus, TheOpeningKeyDecidesThePullDownsFirstHighlight) {
  // An arrow that opened the pull-down is acted on again inside it; other keys are not.
  const struct {
    std::vector<std::string> keys;
    int row;  // the highlighted item's row (item 1 on row 3)
  } cases[] = {
      {{"F10", "Down"}, 4},
      {{"F10", "Enter"}, 3},
      {{"Alt+D"}, 3},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys = c.keys;
    keys.push_back(DumpLine("open.txt"));
    EXPECT_EQ(Play(keys), 124) << c.keys.back();
    const Dump d = Dumped("open.txt");
    for (int row = 3; row <= 5; ++row) {
      EXPECT_EQ(d.Attr(3, row) == kHighlight, row == c.row)
          << c.keys.back() << ": row " << row << " " << d.Row(row);
    }
  }
}

TEST_F(DemoMenus, HelpPullDownItemsOpenTheirTopicsAndTheAboutBox) {
  const struct {
    const char* letter;
    const char* shown;
  } cases[] = {
      {"c", " The Demos menu"},  // the contents list the program's topics
      {"k", "Keyboard and mouse"},
      {"u", "Help is at hand"},
      {"a", "ZKdemo 3.0  01 NOV 92"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Play({"Alt+H", c.letter}), 124) << c.letter;
    EXPECT_TRUE(OnScreen(c.shown)) << c.letter << " should show " << c.shown;
  }
}

TEST_F(DemoMenus, NewLanguageRebuildsTheMenusAndManyRowsRedrawTheWholeScreen) {
  // Display options: language NO and many rows, OK, then the report box closed.
  EXPECT_EQ(Play({"Alt+D", "text y", "text no", "Alt+R", "Enter", "Enter", DumpLine("after.txt"),
                  "click 3 50", DumpLine("clicked.txt"), "Alt+H"}),
            124);
  const Dump after = Dumped("after.txt");
  ASSERT_NE(after.header.find("80x50"), std::string::npos) << after.header;
  EXPECT_EQ(after.Row(50).substr(0, 9), " F10=Menu") << "the key bar on the new bottom row";
  EXPECT_EQ(after.RowsContaining("F10=Menu"), 1) << "no old key bar left at row 25";
  EXPECT_EQ(after.Row(1).substr(0, 6), " Demos");
  EXPECT_EQ(after.RowsContaining("Last command"), 1);
  EXPECT_EQ(Dumped("clicked.txt").Attr(2, 1), kHighlight)
      << "the key bar's zone moved with it: a click opens the bar";
  // The shared Help pull-down was built again from the new language's texts.
  EXPECT_TRUE(OnScreen("Innhold...")) << Screen()[3];
  EXPECT_TRUE(OnScreen("Tastatur..."));
  EXPECT_FALSE(OnScreen("Contents..."));
}

// Run-time slots stand in for message files.
class MenuItems : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZKCONSOLE", "headless", 1);
    ScreenInit();
    MenuResetForTest();
    gScreen.rows = 25;
    gColours = kColourDefault;
    SetRuntimeMessage(2010, "Open", 1);
    SetRuntimeMessage(2011, std::string(45, 'L'), 2);
  }
  void TearDown() override { MenuResetForTest(); }
};

TEST_F(MenuItems, AnItemEnabledOnlyWhileItsFlagIsSetStillCarriesItsAltKey) {
  bool flag = false;
  Menu m;
  MenuInit(m, 5, 5, kPullDown, nullptr, 0, "");
  MenuAddItem(m, 1, 2010, kEnableWhenSet, &flag, false, 0);
  MenuAddItem(m, 2, 2010, kEnableWhenSet, nullptr, false, 0);  // can never be enabled
  EXPECT_EQ(m.Item(1)->command, kAltO);
  EXPECT_EQ(m.Item(1)->hotPosition, 0) << "disabled until the menu is refreshed";
  EXPECT_EQ(m.Item(2)->command, 0) << "claims no key";
  EXPECT_EQ(MenuKeyCount(), 1);

  flag = true;
  MenuRefresh(m);
  gKeyboard.lastKey = 'O';
  gKeyboard.pendingCommand = 0;
  ASSERT_EQ(MenuFindKey(m, false), 1);
  MenuChoose(m, 1, m.Item(1)->command);
  EXPECT_EQ(gKeyboard.pendingCommand, kAltO) << "choosing it gives a command";
  MenuFreeItems(m);
}

TEST_F(MenuItems, LongLabelsAreCutWithTheirEllipsis) {
  Menu m;
  MenuInit(m, 5, 5, kPullDown, nullptr, 0, "");
  MenuAddItem(m, 1, 2011, kEnableWhenClear, nullptr, true, kF3);
  MenuAddItem(m, 2, 2010, kEnableWhenClear, nullptr, true, kF4);
  EXPECT_EQ(m.Item(1)->label, std::string(40, 'L')) << "the dots are cut off too";
  EXPECT_EQ(m.Item(1)->labelLength, 40);
  EXPECT_EQ(m.Item(2)->label, "Open...");
  EXPECT_EQ(m.labelWidth, 43);
  EXPECT_EQ(m.width, 43 + 2) << "label width and the widest key name";
  MenuFreeItems(m);
}

TEST_F(MenuItems, OnlyTheRunningHighlightCarriesTheSelectionMarkers) {
  const int16_t style = gScreen.selectionMarkerStyle;
  Menu m;
  MenuInit(m, 5, 5, kPullDown, nullptr, 0, "");
  MenuAddItem(m, 1, 2010, kEnableWhenClear, nullptr, false, kF3);
  MenuAddItem(m, 2, 2010, kEnableWhenClear, nullptr, false, kF4);
  // Item 1 on row 6: marker at column 6, text of the menu's width, closing marker after it.
  const int16_t close = static_cast<int16_t>(6 + m.width + 1);
  const struct {
    int16_t style;
    bool marker;
    uint8_t open, closing;
  } cases[] = {
      {2, true, 16, 17},
      {4, true, '[', ']'},
      {0, true, ' ', ' '},
      {2, false, ' ', ' '},
  };
  for (const auto& c : cases) {
    gScreen.selectionMarkerStyle = c.style;
    MenuDrawItem(m, 1, true, c.marker);
    EXPECT_EQ(CharAt(6, 6), c.open) << "style " << c.style << " marker " << c.marker;
    EXPECT_EQ(CharAt(close, 6), c.closing) << "style " << c.style << " marker " << c.marker;
    EXPECT_EQ(CharAt(7, 6), 'O');
    EXPECT_EQ(AttrAt(7, 6), ColourAttr(kRoleSelect));
  }
  gScreen.selectionMarkerStyle = style;
  MenuFreeItems(m);
}

}  // namespace
}  // namespace zk::test
