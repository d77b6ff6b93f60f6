// The menu loops end to end: the demo program driven by key scripts on the headless console.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/run.h"

namespace {

using zk::test::ReadBytes;
using zk::test::WriteBytes;

// A screen dump: the characters (code points) and attributes of every cell.
struct Screen {
  std::vector<std::u32string> text;
  std::vector<std::string> attrs;

  // Characters col..col+n-1 of a row (1-based); anything outside ASCII shows as '#'.
  std::string Text(int row, int col, int n) const {
    std::string s;
    if (row < 1 || row > static_cast<int>(text.size())) return s;
    for (int c = col; c < col + n && c <= static_cast<int>(text[row - 1].size()); ++c) {
      const char32_t ch = text[row - 1][c - 1];
      s += ch < 128 ? static_cast<char>(ch) : '#';
    }
    return s;
  }
  std::string Row(int row) const { return Text(row, 1, 80); }
  int Attr(int col, int row) const {
    if (row < 1 || row > static_cast<int>(attrs.size())) return -1;
    return std::stoi(attrs[row - 1].substr(static_cast<size_t>(col - 1) * 2, 2), nullptr, 16);
  }
};

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

Screen ParseDump(const std::string& dump) {
  Screen screen;
  const zk::test::ScreenDump d = zk::test::ParseDump(dump);
  for (const std::string& row : d.rows) screen.text.push_back(DecodeUtf8(row));
  for (const std::string& attr : d.attrs) {
    if (!attr.empty()) screen.attrs.push_back(attr);
  }
  return screen;
}

// The demo on a drive C: of its own: program and message files in the root (its home), a
// WORK folder as work directory.
class Demo : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directory(dir_ / "WORK");
    for (const char* name : {"ZKDEMO.EXE", "ZK_UK.NLS", "ZKTUK.NLS", "ZK_UK.HLP", "ZKTUK.HLP"}) {
      const fs::path from = fs::path(ZK_DEMO_DIR) / name;
      if (fs::exists(from)) fs::copy_file(from, dir_ / name);
    }
    ASSERT_TRUE(fs::exists(dir_ / "ZK_UK.NLS")) << "the demo needs the common message file";
  }

  // Runs the demo on the script; the final screen and the `dump NAME` screens are kept.
  int Run(const std::string& script) {
    WriteBytes(dir_ / "keys.txt", script);
    std::filesystem::remove(dir_ / "screen.txt");
    const std::string exe = (dir_ / "ZKDEMO.EXE").string();
    // Killed (137) rather than left hanging when a loop never ends.
    auto r = zk::test::RunChild(
        "/usr/bin/timeout", {"-s", "KILL", "30", exe, "C:\\WORK"},
        {"ZKDRIVES=C=" + dir_.str(), "ZKCONSOLE=headless",
         "ZKFLAGS=", "ZKKEYS=" + (dir_ / "keys.txt").string(),
         "ZKSCREEN=" + (dir_ / "screen.txt").string(), "ZKCLOCK=1992-11-01T10:00:00"},
        dir_.str());
    final_ = ParseDump(ReadBytes(dir_ / "screen.txt"));
    return r.exitCode;
  }
  std::string DumpLine(const std::string& name) const {
    return "dump " + (dir_ / name).string() + "\n";
  }
  Screen Dumped(const std::string& name) const { return ParseDump(ReadBytes(dir_ / name)); }

  zk::test::TempDir dir_;
  Screen final_;
};

constexpr int kScriptUsedUp = 124;

TEST_F(Demo, StartsWithBarKeyBarAndWorkArea) {
  EXPECT_EQ(Run(""), kScriptUsedUp);
  EXPECT_EQ(final_.Text(1, 1, 40), " Demos   Menus   Locked   Go   Help     ");
  EXPECT_EQ(final_.Text(25, 1, 20), " F10=Menu  Alt+X=Exi");
  EXPECT_NE(final_.Row(3).find("Last command: -"), std::string::npos) << final_.Row(3);
  EXPECT_NE(final_.Row(4).find("Flag: off"), std::string::npos);
}

TEST_F(Demo, BarOpensMovesAcrossPullDownsAndClosesWithTwoEsc) {
  const int bar = 0x30;  // highlighted item (colour role 4, default set)
  EXPECT_EQ(Run("F10\n" + DumpLine("open.txt") + "Down\n" + DumpLine("demos.txt") + "Right\n" +
                DumpLine("menus.txt") + "Esc\n" + DumpLine("esc1.txt") + "Esc\n"),
            kScriptUsedUp);
  const Screen open = Dumped("open.txt");
  EXPECT_EQ(open.Attr(2, 1), bar) << "Demos highlighted";
  EXPECT_NE(open.Attr(9, 1), bar);
  const Screen menus = Dumped("menus.txt");
  EXPECT_EQ(menus.Attr(9, 1), bar) << "Menus highlighted";
  EXPECT_EQ(menus.Text(3, 11, 15), "Toggle the flag");
  EXPECT_EQ(menus.Text(2, 9, 1), "#") << "the pull-down's frame under its bar item";
  const Screen esc1 = Dumped("esc1.txt");
  EXPECT_EQ(esc1.Text(5, 11, 6), "      ") << "first Esc closes only the pull-down";
  EXPECT_EQ(esc1.Attr(9, 1), bar) << "the bar is still open";
  EXPECT_NE(final_.Attr(9, 1), bar) << "the second Esc closes the bar";
  EXPECT_NE(final_.Attr(2, 1), bar);
}

TEST_F(Demo, AWheelNotchOverAnOpenPullDownMovesItsHighlightOneItem) {
  const int bar = 0x30;
  EXPECT_EQ(Run("F10\nDown\n" + DumpLine("open.txt") + "wheel down 12 4\n" + DumpLine("notch.txt") +
                "Down\n" + DumpLine("down.txt")),
            kScriptUsedUp);
  auto highlighted = [&](const Screen& s) {
    for (int row = 3; row < 20; ++row) {
      if (s.Attr(12, row) == bar) return row;
    }
    return 0;
  };
  const int open = highlighted(Dumped("open.txt"));
  ASSERT_GT(open, 0) << "no highlighted item in the pull-down";
  EXPECT_EQ(highlighted(Dumped("notch.txt")), open + 1);
  EXPECT_EQ(highlighted(Dumped("down.txt")), open + 2) << "the notch owes no more keys";
  // On the bar a notch is one Down: the pull-down opens on its first item, and no more.
  EXPECT_EQ(Run("F10\nDown\n"), kScriptUsedUp);
  const Screen byKey = final_;
  EXPECT_EQ(Run("F10\nwheel down 3 1\n"), kScriptUsedUp);
  EXPECT_TRUE(final_.text == byKey.text && final_.attrs == byKey.attrs) << final_.Row(3) << "\n"
                                                                        << final_.Row(4);
  EXPECT_EQ(highlighted(final_), open);
}

TEST_F(Demo, LeftWrapsToTheSharedHelpPullDown) {
  // Left on the first title wraps to Help; with a pull-down open, Left moves the bar to
  // the neighbouring title, which opens its pull-down when it has one.
  EXPECT_EQ(
      Run("F10\nLeft\nDown\n" + DumpLine("help.txt") + "Left\n" + DumpLine("go.txt") + "Left\n"),
      kScriptUsedUp);
  const Screen help = Dumped("help.txt");
  EXPECT_EQ(help.Text(3, 33, 11), "Contents...");
  EXPECT_EQ(help.Text(7, 33, 15), "About ZKdemo...");
  const Screen go = Dumped("go.txt");
  EXPECT_EQ(go.Attr(27, 1), 0x30) << "on Go, which opens nothing";
  EXPECT_EQ(go.Text(3, 33, 11), "           ");
  EXPECT_EQ(final_.Text(3, 19, 10), "Locked one");
}

TEST_F(Demo, F1InAMenuAndTheHelpPullDownOpenTheirTopics) {
  EXPECT_EQ(Run("Alt+M\nF1\n" + DumpLine("help.txt") + "Esc\n"), kScriptUsedUp);
  EXPECT_NE(Dumped("help.txt").Row(5).find("The Menus menu"), std::string::npos)
      << Dumped("help.txt").Row(5);
  EXPECT_EQ(final_.Text(3, 11, 15), "Toggle the flag") << "back in the same pull-down";
  EXPECT_EQ(final_.Row(5).find("The Menus menu"), std::string::npos);

  EXPECT_EQ(Run("Alt+H\nk\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(5).find("Keyboard and mouse"), std::string::npos) << final_.Row(5);
}

TEST_F(Demo, ABarItemWithoutAPullDownIsACommand) {
  // Its command is a bar key, which translates to reopening its own position: it must
  // give the command instead of coming round for ever.
  EXPECT_EQ(Run("F10\ng\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(3).find("Last command: 540"), std::string::npos) << final_.Row(3);
  EXPECT_EQ(Run("F10\nEnd\nLeft\nDown\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(3).find("Last command: 540"), std::string::npos) << final_.Row(3);
}

TEST_F(Demo, AltTapOpensTheBarAndHotLettersChoose) {
  EXPECT_EQ(Run("tap Alt\nm\nt\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(3).find("Last command: 520"), std::string::npos) << final_.Row(3);
  EXPECT_NE(final_.Row(4).find("Flag: on"), std::string::npos);
}

TEST_F(Demo, ShortcutKeysAndAltLettersWorkFromAnywhere) {
  // F5 is the shortcut of an item in Menus; pressed with the bar closed and again from the
  // Demos pull-down.
  EXPECT_EQ(Run("F5\n" + DumpLine("work.txt") + "F10\nDown\nF5\n"), kScriptUsedUp);
  EXPECT_NE(Dumped("work.txt").Row(3).find("Last command: 319"), std::string::npos);
  EXPECT_NE(final_.Row(3).find("Last command: 319"), std::string::npos);
  EXPECT_NE(final_.Attr(2, 1), 0x30) << "the bar closed after the command";

  EXPECT_EQ(Run("Alt+M\n"), kScriptUsedUp);
  EXPECT_EQ(final_.Text(3, 11, 15), "Toggle the flag") << "Alt+M opened the Menus pull-down";
}

TEST_F(Demo, AltLetterOfATitleSwitchesPullDownsThePlainLetterDoesNot) {
  EXPECT_EQ(Run("Alt+M\nl\n" + DumpLine("plain.txt") + "Alt+L\n"), kScriptUsedUp);
  EXPECT_EQ(Dumped("plain.txt").Text(3, 11, 15), "Toggle the flag");
  EXPECT_EQ(final_.Text(3, 19, 10), "Locked one");
}

TEST_F(Demo, DisabledItemsAreSkippedAndCannotBeChosen) {
  // "Enabled while set" (hot letter s) is off while the flag is clear.
  EXPECT_EQ(Run("Alt+M\ns\nEnter\n" + DumpLine("before.txt") + "Alt+M\ns\n"), kScriptUsedUp);
  const Screen before = Dumped("before.txt");
  EXPECT_NE(before.Row(3).find("Last command: 520"), std::string::npos)
      << "s did nothing; Enter chose the first enabled item: " << before.Row(3);
  EXPECT_NE(final_.Row(3).find("Last command: 522"), std::string::npos) << final_.Row(3);
}

TEST_F(Demo, AMenuWithEveryItemDisabledDoesNotHang) {
  EXPECT_EQ(
      Run("Alt+L\nDown\nUp\nHome\nEnd\nPgDn\nEnter\no\n" + DumpLine("locked.txt") + "Esc\nEsc\n"),
      kScriptUsedUp);
  const Screen locked = Dumped("locked.txt");
  EXPECT_EQ(locked.Text(3, 19, 10), "Locked one");
  EXPECT_EQ(locked.Attr(19, 3), 0x78) << "drawn disabled, not highlighted";
  EXPECT_NE(final_.Row(3).find("Last command: -"), std::string::npos);
}

TEST_F(Demo, AltXEndsTheProgramFromAnyMenu) {
  EXPECT_EQ(Run("Alt+M\nAlt+X\nF10\n"), 0);
  EXPECT_EQ(Run("F10\nAlt+X\nF10\n"), 0) << "and from the bar";
}

TEST_F(Demo, ClicksOutsideEveryZone) {
  // Outside the pull-down the bar closes; a click on the empty end of the bar does nothing;
  // the right button is Esc.
  EXPECT_EQ(Run("Alt+M\nclick 60 15\n" + DumpLine("outside.txt") + "F10\nclick 70 1\n" +
                DumpLine("barend.txt") + "click 5 5 right\n"),
            kScriptUsedUp);
  const Screen outside = Dumped("outside.txt");
  EXPECT_EQ(outside.Text(5, 11, 6), "      ") << "pull-down gone";
  EXPECT_NE(outside.Attr(9, 1), 0x30) << "bar closed";
  EXPECT_EQ(Dumped("barend.txt").Attr(9, 1), 0x30) << "still open on Menus";
  EXPECT_NE(final_.Attr(9, 1), 0x30);
}

TEST_F(Demo, ClickingBarTitlesAndItems) {
  EXPECT_EQ(Run("click 10 1\nclick 12 3\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(3).find("Last command: 520"), std::string::npos) << final_.Row(3);
}

TEST_F(Demo, WindowUnderItsItemWithButtonsAndCloseBox) {
  EXPECT_EQ(Run("Alt+M\nw\n" + DumpLine("window.txt") + "F2\n"), kScriptUsedUp);
  const Screen w = Dumped("window.txt");
  // The item is on row 9 (the separator counts); the window hangs below it at column 10.
  EXPECT_EQ(w.Text(10, 11, 3), "[#]") << "close box";
  EXPECT_EQ(w.Text(10, 15, 19), "Window with buttons") << "title from the item";
  const std::string labels = w.Row(15);
  EXPECT_NE(labels.find("  OK  "), std::string::npos) << labels;
  EXPECT_NE(labels.find("F2=Save"), std::string::npos) << labels;
  EXPECT_NE(labels.find(" Help "), std::string::npos) << "the automatic F1 button: " << labels;
  EXPECT_EQ(labels.find("F1="), std::string::npos) << "no key name for F1";
  EXPECT_NE(final_.Row(24).find("Button result: 2"), std::string::npos) << final_.Row(24);
}

TEST_F(Demo, CloseBoxGivesEscDespiteTheTitleRowZone) {
  EXPECT_EQ(Run("Alt+M\nw\nclick 11 10\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(24).find("Button result: 1"), std::string::npos) << final_.Row(24);
}

TEST_F(Demo, PullDownFollowsTheHeldButton) {
  // Press on the Menus title, drag down to the second item and let go: it is chosen.
  EXPECT_EQ(Run("press 10 1\nmove 12 4\nrelease\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(3).find("Last command: 521"), std::string::npos) << final_.Row(3);
  // Dragged across to the Locked title its pull-down opens; letting go over a disabled
  // item chooses nothing.
  EXPECT_EQ(Run("press 10 1\nmove 19 1\nmove 20 3\nrelease\n"), kScriptUsedUp);
  EXPECT_EQ(final_.Text(3, 19, 10), "Locked one") << "still open: nothing was chosen";
}

TEST_F(Demo, MoveBoxByKeysAndByDragging) {
  // The box starts at 30,8; its corner stays within columns 1..66 and rows 2..18.
  EXPECT_EQ(Run("Alt+M\nb\nRight\nRight\nDown\nEnter\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(24).find("Position 32,9"), std::string::npos) << final_.Row(24);
  EXPECT_EQ(Run("Alt+M\nb\nCtrl+PgDn\nEnter\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(24).find("Position 66,18"), std::string::npos) << final_.Row(24);
  // Pressed on the menu item, the box is dragged at once, keeping the pointer's distance
  // from its left edge.
  EXPECT_EQ(Run("Alt+M\npress 12 11\nmove 20 15\nrelease\n"), kScriptUsedUp);
  EXPECT_NE(final_.Row(24).find("Position 38,15"), std::string::npos) << final_.Row(24);
}

}  // namespace

TEST_F(Demo, TheHighlightWrapsAtBothEndsOfAPullDownOverDisabledItems) {
  // Menus: Toggle, When clear, When set and Never (both off while the flag is clear), a
  // separator, Shortcut, Window, Point, Box (rows 3 to 11).
  EXPECT_EQ(Run("Alt+M\nUp\n" + DumpLine("last.txt") + "Down\n" + DumpLine("first.txt") +
                "Down\nDown\n" + DumpLine("skipped.txt") + "Esc\nEsc\n"),
            kScriptUsedUp);
  const int bar = 0x30;
  auto highlighted = [&](const Screen& s) {
    int row = 0;
    for (int r = 3; r <= 11; ++r) {
      if (s.Attr(12, r) == bar) row = r;
    }
    return row;
  };
  const Screen last = Dumped("last.txt");
  EXPECT_EQ(highlighted(last), 11) << "Up on the first item wraps to the last: " << last.Row(11);
  EXPECT_EQ(highlighted(Dumped("first.txt")), 3) << "Down on the last wraps to the first";
  EXPECT_EQ(highlighted(Dumped("skipped.txt")), 8)
      << "Down passes the disabled items and the separator";
}
