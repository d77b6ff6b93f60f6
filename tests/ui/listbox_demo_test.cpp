// The list demonstrations run end to end in the demo program: keys, clicks and screens.
#include <filesystem>

#include "support/child.h"
#include "tests/ui/listbox_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Plays key and mouse scripts against the demo program as a child process and judges it by the
// screens it dumps. SetUp copies the program and its message files into the test's C: drive, Run
// writes the script and starts the demo, and Dump builds the script line that saves a screen under
// a name. DumpRows and DumpAttr then read that file back, so Run has to come before them. DumpRows
// counts screen rows from 0, while DumpAttr counts columns and rows from 1.
class ListDemo : public test::HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    namespace fs = std::filesystem;
    fs::create_directory(Host("WORK"));
    for (const char* name : {"ZKDEMO.EXE", "ZK_UK.NLS", "ZKTUK.NLS", "ZK_UK.HLP", "ZKTUK.HLP"}) {
      const fs::path from = fs::path(ZK_DEMO_DIR) / name;
      // A file absent from the demo directory is skipped here; the assertion below then stops the
      // test if ZK_UK.NLS is among them.
      if (fs::exists(from)) fs::copy_file(from, Host(name));
    }
    ASSERT_TRUE(fs::exists(Host("ZK_UK.NLS"))) << "the demo needs the common message file";
  }
  // Runs the demo on the script; the script's dump lines name files in the drive root.
  int Run(const std::string& script) {
    WriteHost("keys.txt", script);
    const std::string exe = Host("ZKDEMO.EXE").string();
    // The 30 second limit ends a demo that hangs. With KILL as the signal, GNU timeout does not
    // report its usual 124, so the 124 the tests expect does not stand for a demo cut short.
    auto r = zk::test::RunChild(
        "/usr/bin/timeout", {"-s", "KILL", "30", exe, "C:\\WORK"},
        {"ZKDRIVES=C=" + root_.string(), "ZKCONSOLE=headless",
         "ZKFLAGS=", "ZKKEYS=" + Host("keys.txt").string(), "ZKSCREEN=" + Host("end.txt").string()},
        root_.string());
    return r.exitCode;
  }
  std::string Dump(const std::string& name) const { return DumpPath(name) + "\n"; }
  static constexpr int kSelect = 0x30;  // role 4 of the colour default
};

TEST_F(ListDemo, KeysClicksAndTypeAhead) {
  // The box: window at (20, 3), title on row 4, entries on rows 6 to 17 from column 22.
  const std::string script = "Alt+D\ntext l\nPgDn\n" + Dump("pgdn") + "Ctrl+PgUp\nUp\n" +
                             Dump("top") + "text a\ntext p\ntext z\n" + Dump("search") +
                             "click 25 9\n" + Dump("click") + "click 25 9\n" + Dump("enter");
  EXPECT_EQ(Run(script), 124);
  const auto pgdn = DumpRows("pgdn");
  ASSERT_GT(pgdn.size(), 20u);
  EXPECT_NE(pgdn[16].find("kiwi"), std::string::npos) << "PgDn moves 11 entries: the 12th row";
  EXPECT_EQ(DumpAttr("pgdn", 23, 17), kSelect);
  EXPECT_NE(DumpRows("top")[23].find("Above the top (319)"), std::string::npos)
      << "Up on the first entry";
  const auto search = DumpRows("search");
  EXPECT_NE(search[3].find("AP "), std::string::npos) << "the dropped Z leaves AP: " << search[3];
  EXPECT_EQ(DumpAttr("search", 23, 6), kSelect)
      << "Apple begins with AP too, and the search starts on it";
  EXPECT_EQ(DumpAttr("click", 23, 9), kSelect) << "the click moved the highlight";
  EXPECT_EQ(DumpAttr("click", 23, 6), ColourAttr(kRoleWindow));
  // Index 7 is screen row 8, where the open box showed its third entry.
  EXPECT_EQ(DumpRows("enter")[7].find("Banana"), std::string::npos)
      << "a second click chose and closed";
}

TEST_F(ListDemo, AWheelNotchOverTheBoxScrollsItsEntriesThreeRows) {
  // The box of 40 fruits: entries on rows 6 to 17, column 23 inside; the frame from column
  // 20 to 49.
  const std::string down = "wheel down 30 10\n";
  struct Case {
    const char* what;
    std::string keys;
    const char* top;     // the entry on row 6
    const char* chosen;  // the highlighted entry
    int row;             // its row
  };
  // The rows follow from a scroll of three: five Downs put the highlight on the sixth entry, row
  // 11, and after the notch it stands on row 11 - 3 = 8. With 40 entries in 12 rows the lowest
  // possible top is entry 29, so at the end of the list a notch down changes nothing.
  const Case cases[] = {
      {"the highlight on the top row is carried along", down, "blackberry", "blackberry", 6},
      {"the highlight keeps its entry", "Down\nDown\nDown\nDown\nDown\n" + down, "blackberry",
       "coconut", 8},
      {"nothing above the first entry", "wheel up 30 10\n", "Apple", "Apple", 6},
      {"nothing below the last", "Ctrl+PgDn\n" + down, "Fig (2)", "Quince (2)", 17},
      {"a notch beside the box scrolls nothing", "wheel down 60 10\n", "Apple", "Apple", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run("Alt+D\ntext l\n" + c.keys + Dump("wheel")), 124);
    const auto rows = DumpRows("wheel");
    ASSERT_GT(rows.size(), 20u);
    EXPECT_NE(rows[5].find(c.top), std::string::npos) << rows[5];
    EXPECT_EQ(DumpAttr("wheel", 23, c.row), kSelect) << rows[c.row - 1];
    EXPECT_NE(rows[c.row - 1].find(c.chosen), std::string::npos) << rows[c.row - 1];
  }
}

// The second row of cells starts on screen row 2 + 11 = 13, index 12 in the dump. The seventh
// window is the third in that row, from column 41, and takes the free eighth cell as well.
TEST_F(ListDemo, SevenTextWindowsTileInTwoRowsOfFour) {
  EXPECT_EQ(Run("Alt+D\ntext t\n" + Dump("tiled") + "Alt+F10\n" + Dump("zoomed")), 124);
  const auto tiled = DumpRows("tiled");
  ASSERT_GT(tiled.size(), 20u);
  // 80 x 23 from row 2: cells 20 wide and 11 high; the seventh reaches column 80.
  EXPECT_NE(tiled[12].find("\u2554"), std::string::npos)
      << "the active seventh window, double frame";
  for (const char* title : {"C:\\...1", "C:\\...2", "C:\\...3", "C:\\...4"}) {
    EXPECT_NE(tiled[1].find(title), std::string::npos) << "first row of four: " << tiled[1];
  }
  EXPECT_NE(tiled[12].find("C:\\DEMO\\WINDOW7"), std::string::npos)
      << "the last window spans two cells: " << tiled[12];
  EXPECT_NE(DumpRows("zoomed")[1].find("WINDOW7"), std::string::npos);
  EXPECT_EQ(DumpRows("zoomed")[1].find("WINDOW1"), std::string::npos) << "zoomed over the others";
}

}  // namespace
}  // namespace zk::test
