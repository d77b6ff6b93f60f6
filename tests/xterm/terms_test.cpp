// The suite in real terminal emulators: xterm and kitty on a virtual X server, real key
// press and release events from xdotool, and the program's own screen dumped at exit.
#include "xterm/xterm_fixture.h"

#include <map>

#include "tests/filer/filer_run.h"
#include "tests/menu/menu_run.h"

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
    X("mousemove " + Cell(68, 5) + " click 1");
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

// --- The mouse, a resize and SIGTERM, each in xterm and in kitty ------------------------

// A text row of a dump (1-based).
std::string DumpRow(const std::string& dump, int row) {
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line);  // "# screen ..."
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return "";
}
// Where a text starts on a dump row, in columns (the box characters are UTF-8 there).
int ColumnOf(const std::string& row, const std::string& text) {
  std::size_t at = row.find(text);
  if (at == std::string::npos) return 0;
  int column = 1;
  for (std::size_t i = 0; i < at; ++i)
    column += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
  return column;
}

// The pixel just inside a cell's top left corner (its background) in a shot of the window.
std::string CellPixel(const std::string& shot, const CellGrid& g, int column, int row) {
  if (g.columns <= 0 || g.rows <= 0) return "";
  const int x = g.left + (column - 1) * (g.width / g.columns) + 1;
  const int y = g.top + (row - 1) * (g.height / g.rows) + 1;
  const std::size_t at = (static_cast<std::size_t>(y) * g.width + x) * 3;
  return at + 3 <= shot.size() ? shot.substr(at, 3) : "";
}

bool HasPixel(const std::string& shot, const std::string& pixel) {
  for (std::size_t i = 0; pixel.size() == 3 && i + 3 <= shot.size(); i += 3) {
    if (shot.compare(i, 3, pixel) == 0) return true;
  }
  return false;
}

// The colour of most pixels in a shot (the terminal's background), and how many differ.
std::string Commonest(const std::string& shot) {
  std::map<std::string, std::size_t> count;
  for (std::size_t i = 0; i + 3 <= shot.size(); i += 3) ++count[shot.substr(i, 3)];
  std::string best;
  std::size_t most = 0;
  for (const auto& [pixel, n] : count) {
    if (n > most) {
      most = n;
      best = pixel;
    }
  }
  return best;
}
std::size_t Unlike(const std::string& shot, const std::string& pixel) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 <= shot.size(); i += 3) n += shot.compare(i, 3, pixel) != 0;
  return n;
}

class TerminalsBoth : public Terminals {
 protected:
  // kitty's cases run where kitty starts; the reason is given where it does not.
  bool Skip(Term term, const Seen& s) {
    if (term == Term::Kitty && !s.started) {
      std::printf("kitty cannot start on this machine: its cases are skipped\n");
      return true;
    }
    return false;
  }

  // Two file windows, C:\ (current) and C:\DOS\: a click on the third line of the second
  // makes it current with its cursor on that line. Then the menu shell's window, dragged
  // by the held button from its Move item: its frame follows the pointer, and the menu
  // file keeps the new place.
  void ClickAndDrag(Term term) {
    if (term == Term::Kitty && !Have("kitty"))
      GTEST_SKIP() << "kitty is not installed (./zk test installs it)";
    if (!Have("import"))
      GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
    tree_.Mkdir("c/WORK");
    for (const char* name : {"A.EXE", "B.EXE", "C.EXE"})
      tree_.Write(std::string("c/DOS/") + name, "x");
    tree_.Write("c/README.TXT", "x");
    tree_.Write("c/WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\", "README.TXT", 1) +
                                      LayoutRecordBytes(1, 2, 0, "C:\\DOS\\", "A.EXE", 1));
    Seen filer = Run(
        term, Filer(),
        [&] {
          X("mousemove " + Cell(50, 5) + " click 1");
          std::this_thread::sleep_for(300ms);
          AltX();
        },
        FilerEnv(), tree_.Path("c/WORK"));
    if (Skip(term, filer)) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(filer.started);
    EXPECT_EQ(filer.rc, "0\n") << filer.screen;
    const std::string top = DumpRow(filer.screen, 2);
    EXPECT_EQ(ColumnOf(top, "┌────C:\\"), 1) << "window 1 is still current\n" << filer.screen;
    EXPECT_EQ(ColumnOf(top, "╔[■]═C:\\DOS\\"), 41) << "window 2 is current\n" << filer.screen;
    // Its position display: C.EXE is the third entry, none below it.
    EXPECT_NE(DumpRow(filer.screen, 23).find("╚═  3:0  ═"), std::string::npos) << filer.screen;
    EXPECT_TRUE(Restored(filer)) << filer.stty;

    TempTree menu;
    menu.Mkdir("WORK");
    const std::string entries =
        MenuEntry({"One", "*REM 1", "", "", "", ""}) + MenuEntry({"Two", "*REM 2", "", "", "", ""});
    menu.Write("WORK/ZKM.MEN", MenuHeader("Main menu", 25, 10) + entries);
    const std::string env = "ZKDRIVES='C=" + menu.Root() + ";E=" + ZK_DIST_DIR +
                            "' ZKCWD='C:\\' ZKPATH='E:\\' ZKFLAGS= ZKCLOCK=1992-12-21T12:00:00 "
                            "ZKCODEPAGE=437 TZ=UTC";
    bool followed = false;
    Seen shell = Run(
        term, std::string("'") + ZK_DIST_DIR + "/ZKMRUN.EXE' 'C:\\WORK'",
        [&] {
          X("keydown alt");
          X("key e");
          X("keyup alt");
          std::this_thread::sleep_for(400ms);
          // Pressed on Move (row 11), 20 columns left of the window: the frame keeps that
          // distance from the pointer and its top row follows the pointer's.
          X("mousemove " + Cell(5, 11));
          X("mousedown 1");
          std::this_thread::sleep_for(200ms);
          const std::string pressed = WindowShot();
          X("mousemove " + Cell(20, 15));
          std::this_thread::sleep_for(100ms);
          X("mousemove " + Cell(30, 16));
          // The release alone would put the window in its place too: the frame must have
          // moved while the button was still held.
          for (int i = 0; i < 30 && !followed; ++i) {
            std::this_thread::sleep_for(50ms);
            followed = WindowShot() != pressed;
          }
          X("mouseup 1");
          std::this_thread::sleep_for(300ms);
          AltX();
        },
        env, menu.Path("WORK"));
    ASSERT_TRUE(shell.started);
    EXPECT_EQ(shell.rc, "0\n") << shell.screen;
    EXPECT_TRUE(followed) << "the frame did not follow the held button";
    EXPECT_EQ(ColumnOf(DumpRow(shell.screen, 16), "┌ Main menu ┐"), 50) << shell.screen;
    EXPECT_EQ(DumpRow(shell.screen, 10).find("Main menu"), std::string::npos) << shell.screen;
    const std::string saved = menu.Read("WORK/ZKM.MEN");
    EXPECT_TRUE(saved == MenuHeader("Main menu", 50, 16) + entries)
        << "the menu file does not hold column 50, row 16: column " << int(saved[61]) << ", row "
        << int(saved[63]);
    EXPECT_TRUE(Restored(shell)) << shell.stty;
  }

  // KEYVIEW made smaller than 80 x 25 while it runs: a key typed then is dropped; made as
  // big as before, the same screen is back and keys count again.
  void Resize(Term term) {
    if (term == Term::Kitty && !Have("kitty"))
      GTEST_SKIP() << "kitty is not installed (./zk test installs it)";
    if (!Have("import"))
      GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
    std::string before, back;
    int width = 0, height = 0;
    bool shrank = false, grew = false, notice = false;
    Seen s = Run(
        term, ZK_KEYVIEW,
        [&] {
          Keys("F2");
          std::this_thread::sleep_for(200ms);
          before = WindowShot();
          CellGrid g = Grid();
          width = g.width;
          height = g.height;
          X("windowsize " + window_ + " " + std::to_string(width / 2) + " " +
            std::to_string(height / 2));
          shrank = WaitTtySize([](int c, int r) { return c < 80 && r < 25; });
          // At once: the program learns of the new size from the signal, not from its next
          // look at the clock 200 ms later, so none of these may act unseen.
          Keys("F3 F3 F3 F3 F3");
          // The notice in the terminal's own colours: no cell of the blue box is left.
          const std::string blue = CellPixel(before, g, 30, 12);
          for (int i = 0; i < 20 && !notice; ++i) {
            const std::string small = WindowShot();
            notice =
                blue.size() == 3 && Unlike(small, Commonest(small)) > 0 && !HasPixel(small, blue);
            if (!notice) std::this_thread::sleep_for(50ms);
          }
          X("windowsize " + window_ + " " + std::to_string(width) + " " + std::to_string(height));
          grew = WaitTtySize([](int c, int r) { return c >= 80 && r >= 25; });
          // The screen is drawn again as it was (F3 made no line).
          for (int i = 0; i < 40 && back != before; ++i) {
            std::this_thread::sleep_for(50ms);
            back = WindowShot();
          }
          Keys("F4");
          AltX();
        },
        "ZKCLOCK=2026-12-22T10:00:00");  // a clock that cannot tick between the two shots
    if (Skip(term, s)) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(shrank) << "the terminal did not shrink to " << width / 2 << "x" << height / 2;
    ASSERT_TRUE(grew);
    EXPECT_TRUE(notice) << "the small terminal did not show the notice alone";
    EXPECT_EQ(s.rc, "0\n") << s.screen;
    EXPECT_FALSE(before.empty());
    EXPECT_TRUE(back == before) << "the screen was not drawn again at the old size";
    EXPECT_NE(s.screen.find("316  F2"), std::string::npos) << s.screen;
    EXPECT_EQ(s.screen.find("317  F3"), std::string::npos) << "typed while too small\n" << s.screen;
    EXPECT_NE(s.screen.find("318  F4"), std::string::npos) << s.screen;
    EXPECT_EQ(s.screen.rfind("# screen 80x25 ", 0), 0u) << s.screen;
    EXPECT_TRUE(Restored(s)) << s.stty;
  }

  // The file manager ended by Alt+X or by SIGTERM: the terminal is back in line mode, the
  // program's screen is gone with the cursor shown and nothing else left on the normal
  // screen, a click sends nothing and typed keys are plain.
  void Restore(Term term, bool signalled) {
    if (term == Term::Kitty && !Have("kitty"))
      GTEST_SKIP() << "kitty is not installed (./zk test installs it)";
    if (!Have("import"))
      GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
    std::string shot;
    int cell = 0;
    Seen s = Run(
        term, Filer(),
        [&] {
          if (!signalled) return AltX();
          pid_t pid = ProgramPid();
          if (pid > 0) kill(pid, SIGTERM);
        },
        FilerEnv(), tree_.Path("c/WORK"),
        [&] {
          std::this_thread::sleep_for(300ms);
          // Below the shell's "Terminated" line.
          shot = WindowShot(signalled ? 2 : 1);
          CellGrid g = Grid();
          if (g.columns > 0 && g.rows > 0) cell = (g.width / g.columns) * (g.height / g.rows);
          X("mousemove " + Cell(10, 5) + " click 1");
          Keys("o k Return");
        });
    if (Skip(term, s)) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.rc, signalled ? "143\n" : "0\n") << s.screen;
    EXPECT_TRUE(Restored(s)) << s.stty;
    EXPECT_EQ(s.after, "ok") << "mouse reports or key codes still on after the program";
    // The normal screen: its background and no more than the cursor's cell on it.
    const std::size_t marks = Unlike(shot, Commonest(shot));
    EXPECT_GT(marks, 0u) << "no cursor";
    EXPECT_LE(marks, static_cast<std::size_t>(cell)) << "the program's screen or text stayed";
  }
};

TEST_F(TerminalsBoth, XtermClickMakesAnotherWindowCurrentAndADragMovesTheMenuWindow) {
  ClickAndDrag(Term::Xterm);
}
TEST_F(TerminalsBoth, KittyClickMakesAnotherWindowCurrentAndADragMovesTheMenuWindow) {
  ClickAndDrag(Term::Kitty);
}
TEST_F(TerminalsBoth, XtermResizeWhileRunning) { Resize(Term::Xterm); }
TEST_F(TerminalsBoth, KittyResizeWhileRunning) { Resize(Term::Kitty); }
TEST_F(TerminalsBoth, XtermRestoredAfterExit) { Restore(Term::Xterm, false); }
TEST_F(TerminalsBoth, KittyRestoredAfterExit) { Restore(Term::Kitty, false); }
TEST_F(TerminalsBoth, XtermRestoredAfterSigterm) { Restore(Term::Xterm, true); }
TEST_F(TerminalsBoth, KittyRestoredAfterSigterm) { Restore(Term::Kitty, true); }

}  // namespace
