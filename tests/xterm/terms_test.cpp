// The suite in real terminal emulators: xterm and kitty on a virtual X server, real key
// press and release events from xdotool, and the program's own screen dumped at exit.
#include "xterm/xterm_fixture.h"

namespace {

using namespace zk::test;
using namespace std::chrono_literals;

TEST_F(Terminals, XtermFunctionKeysWithEveryModifierAltLettersAndAClick) {
  const std::string kv = ZK_KEYVIEW;
  // KEYVIEW shows its nine last keys: one run for each modifier.
  struct Group {
    const char* mod;
    int base;  // key code of F1 with it
  };
  for (Group g : {Group{"", 315}, Group{"shift+", 340}, Group{"ctrl+", 350}, Group{"alt+", 360}}) {
    Seen s = Run(Term::Xterm, kv, [&] {
      std::string keys;
      for (int f = 3; f <= 10; ++f) keys += std::string(g.mod) + "F" + std::to_string(f) + " ";
      Keys(keys);
      Keys(std::string(g.mod) + "F11 " + g.mod + "F12");  // no PC code: dropped
      AltX();
    });
    ASSERT_TRUE(s.started) << "xterm did not start";
    EXPECT_EQ(s.rc, "0\n") << g.mod;
    for (int f = 3; f <= 10; ++f) {
      const std::string line = std::to_string(g.base + f - 1) + "  ";
      EXPECT_NE(s.screen.find(line), std::string::npos) << g.mod << "F" << f << "\n" << s.screen;
    }
    EXPECT_NE(s.screen.find("301  Alt+X"), std::string::npos) << s.screen;
    EXPECT_TRUE(Restored(s)) << s.stty;
  }
  // F1 and F2 with each modifier, and a click on the Quit button (row 5, columns 66-72).
  Seen s = Run(Term::Xterm, kv, [&] {
    Keys("F1 shift+F1 ctrl+F1 alt+F1 F2 shift+F2 ctrl+F2 alt+F2");
    // xterm's cells are 6x13 pixels with its default font here; the pointer goes back in.
    X("mousemove --window " + window_ + " " + std::to_string(68 * 6) + " " +
      std::to_string(4 * 13 + 6) + " click 1");
  });
  ASSERT_TRUE(s.started);
  for (const char* line : {"315  F1", "340  Shift+F1", "350  Ctrl+F1", "360  Alt+F1", "316  F2",
                           "341  Shift+F2", "351  Ctrl+F2", "361  Alt+F2"}) {
    EXPECT_NE(s.screen.find(line), std::string::npos) << line << "\n" << s.screen;
  }
  EXPECT_EQ(s.rc, "0\n") << "the click on Quit did not end KEYVIEW\n" << s.screen;
  EXPECT_TRUE(Restored(s));
}

TEST_F(Terminals, XtermAltLetterOpensTheFileManagersPullDown) {
  if (!Have("import"))
    GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
  std::string before, open, closed;
  Seen s = Run(
      Term::Xterm, Filer(),
      [&] {
        std::this_thread::sleep_for(700ms);
        before = Shot();
        X("keydown alt");
        X("key f");
        X("keyup alt");
        std::this_thread::sleep_for(500ms);
        open = Shot();
        Keys("Escape");
        std::this_thread::sleep_for(200ms);
        Keys("Escape");
        std::this_thread::sleep_for(500ms);
        closed = Shot();
        AltX();
      },
      FilerEnv(), tree_.Path("c/WORK"));
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  ASSERT_FALSE(before.empty());
  EXPECT_NE(open, before) << "Alt+F drew no pull-down";
  EXPECT_EQ(closed, before) << "Esc Esc did not close the menu again";
  EXPECT_NE(s.screen.find("File   Directory"), std::string::npos) << s.screen;
  EXPECT_TRUE(Restored(s)) << s.stty;
}

TEST_F(Terminals, KittyAltTapLeftAndRightShiftCtrlInsAndCtrlSpace) {
  if (!KittyStarts()) GTEST_SKIP() << "kitty cannot start on this machine";
  Seen s = Run(Term::Kitty, ZK_KEYVIEW, [&] {
    Tap("alt");
    // By key code: xdotool sends the keysym Shift_R on the left Shift's key.
    Tap("50");
    Tap("62");
    Keys("ctrl+Insert ctrl+space");
    Keys("alt+Up alt+Delete ctrl+Up");  // no PC codes: no key and no tap
    Tap("ctrl");
    AltX();
  });
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  // Newest first: Alt+X, Ctrl tap, Ctrl+Space, Ctrl+Ins, right Shift, left Shift, Alt.
  const std::vector<std::string> order = {"301  Alt+X", "    -4", "   -32", "   -16  Ctrl+Ins",
                                          "    -1",     "    -2", "    -8"};
  std::size_t at = 0;
  for (const std::string& line : order) {
    std::size_t found = s.screen.find(line, at);
    EXPECT_NE(found, std::string::npos) << "'" << line << "' missing or out of order\n" << s.screen;
    if (found != std::string::npos) at = found;
  }
  // Alt+Up, Alt+Del and Ctrl+Up made no tap of their own.
  for (const char* tap : {"    -8  ", "    -4  "}) {
    std::size_t n = 0;
    for (std::size_t i = s.screen.find(tap); i != std::string::npos; i = s.screen.find(tap, i + 1))
      ++n;
    EXPECT_EQ(n, 1u) << "'" << tap << "'\n" << s.screen;
  }
  EXPECT_TRUE(Restored(s)) << s.stty;
}

TEST_F(Terminals, KittyAltTapOpensTheFileManagersMenuBar) {
  if (!KittyStarts()) GTEST_SKIP() << "kitty cannot start on this machine";
  if (!Have("import"))
    GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
  std::string before, bar, closed;
  Seen s = Run(
      Term::Kitty, Filer(),
      [&] {
        std::this_thread::sleep_for(800ms);
        before = Shot();
        Tap("alt");
        std::this_thread::sleep_for(500ms);
        bar = Shot();
        Tap("alt");  // a second tap closes the bar
        std::this_thread::sleep_for(500ms);
        closed = Shot();
        AltX();
      },
      FilerEnv(), tree_.Path("c/WORK"));
  ASSERT_TRUE(s.started);
  EXPECT_EQ(s.rc, "0\n") << s.screen;
  ASSERT_FALSE(before.empty());
  EXPECT_NE(bar, before) << "the Alt tap did not open the menu bar";
  EXPECT_EQ(closed, before) << "the second tap did not close it";
  EXPECT_TRUE(Restored(s)) << s.stty;
}

}  // namespace
