// The mouse wheel in a real terminal (tmux): the terminal's wheel reports scroll the file
// window under the pointer, made current first.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run.h"
#include "support/tmux.h"
#include "tests/filer/filer_run.h"

namespace zk::test {
namespace {

class WheelTmux : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    Serve("zkwheel", "w");
    tree.Mkdir("WORK");
    tree.Mkdir("MANY");
    tree.Mkdir("UTIL");
    for (int i = 10; i < 40; ++i) tree.Write("MANY/F" + std::to_string(i) + ".TXT", "x");
    tree.Write("UTIL/A.TXT", "a");
    // MANY on the left from F10, its cursor on F15; UTIL on the right, current.
    tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\MANY\\", "F15.TXT", 6) +
                                   LayoutRecordBytes(1, 2, 0, "C:\\UTIL\\", "A.TXT", 1));
    std::string env =
        "env -u ZKCONSOLE -u ZKKEYS -u ZKSCREEN -u ZKFLAGS -u ZKPATH -u ZKWORK "
        "ZKDRIVES='C=" +
        tree.Root() + ";E=" + ZK_DIST_DIR + "' ZKCLOCK=1992-12-21T12:00:00 ZKCODEPAGE=437 TZ=UTC";
    Tm("-f /dev/null new-session -d -x 80 -y 25 -c '" + tree.Root() + "' -s w \"" + env + " " +
       ZK_DIST_DIR + "/ZKFRUN.EXE 'C:\\WORK' 1; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  // One notch as the terminal reports it (SGR: button 64 up, 65 down) at a cell.
  void Notch(bool down, int column, int row) {
    std::string report = std::string("\x1b[<") + (down ? "65" : "64") + ";" +
                         std::to_string(column) + ";" + std::to_string(row) + "M";
    std::string hex;
    for (unsigned char c : report) {
      char b[4];
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    Tm("send-keys -t w -H " + hex);
  }
  TempTree tree;
};

TEST_F(WheelTmux, ANotchOverTheOtherWindowScrollsItInARealTerminal) {
  ASSERT_TRUE(WaitFor("F10=Menu")) << Screen();
  ASSERT_TRUE(WaitFor("│ F10      TXT")) << Screen();
  Notch(true, 10, 10);
  // MANY is current (double frame) and shows F13 first, its cursor still on F15.
  ASSERT_TRUE(WaitFor("║ F13      TXT")) << Screen();
  EXPECT_NE(Screen().find("╔[■]═C:\\MANY\\"), std::string::npos) << Screen();
  Notch(false, 10, 10);
  ASSERT_TRUE(WaitFor("║ F10      TXT")) << Screen();
  Tm("send-keys -t w M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  // The layout written at the end keeps F15 as MANY's entry, on its sixth row.
  EXPECT_EQ(tree.Read("WORK/ZKF.WIN").substr(0, 170),
            LayoutRecordBytes(0, 2, 0, "C:\\MANY\\", "F15.TXT", 6));
}

}  // namespace
}  // namespace zk::test
