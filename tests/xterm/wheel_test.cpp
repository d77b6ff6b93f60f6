// The mouse wheel in real terminal emulators: xterm and kitty on a virtual X server, the
// wheel turned by xdotool (button 4 up, 5 down) over a cell of the suite's screen.
#include <string>

#include "tests/filer/filer_run.h"
#include "xterm/xterm_fixture.h"

namespace {

using namespace zk::test;
using namespace std::chrono_literals;

// A text row of a dump (1-based).
std::string Row(const std::string& dump, int row) {
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line);  // "# screen ..."
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return "";
}

class TerminalsWheel : public Terminals {
 protected:
  void NeedTools(Term term) {
    if (term == Term::Kitty && !Have("kitty"))
      GTEST_SKIP() << "kitty is not installed (./zk test installs it)";
    if (!Have("import"))
      GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
  }
  // One notch at a cell: the pointer is moved there first.
  void Notch(bool down, int column, int row) {
    X("mousemove " + Cell(column, row));
    X(std::string("click ") + (down ? "5" : "4"));
  }
  // The window once it shows something other than before and has settled (bounded).
  std::string ChangedFrom(const std::string& before) {
    std::string last;
    for (int i = 0; i < 60; ++i) {
      std::string now = WindowShot();
      if (!now.empty() && now != before && now == last) return now;
      last = now;
      std::this_thread::sleep_for(50ms);
    }
    return last;
  }

  // Two file windows: C:\UTIL\ current on the left and C:\MANY\ (30 files, its cursor on
  // F15 on the sixth row) on the right. A notch down over MANY makes it current and scrolls
  // it three lines, its cursor still on F15.
  void FileWindows(Term term) {
    NeedTools(term);
    tree_.Mkdir("c/WORK");
    for (int i = 10; i < 40; ++i) tree_.Write("c/MANY/F" + std::to_string(i) + ".TXT", "x");
    tree_.Write("c/UTIL/A.TXT", "a");
    tree_.Write("c/WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\UTIL\\", "A.TXT", 1) +
                                      LayoutRecordBytes(1, 2, 0, "C:\\MANY\\", "F15.TXT", 6));
    Seen s = Run(
        term, Filer(),
        [&] {
          Notch(true, 50, 10);
          std::this_thread::sleep_for(300ms);
          AltX();
        },
        FilerEnv(), tree_.Path("c/WORK"));
    if (term == Term::Kitty && !s.started) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.rc, "0\n") << s.screen;
    EXPECT_NE(Row(s.screen, 2).find("╔[■]═C:\\MANY\\"), std::string::npos)
        << "MANY is not current\n"
        << s.screen;
    EXPECT_NE(Row(s.screen, 3).find("║ F13      TXT       1"), std::string::npos)
        << "MANY does not start at F13\n"
        << s.screen;
    // The cursor kept its entry: F15 of 30, 24 below it.
    EXPECT_NE(Row(s.screen, 23).find("6:24"), std::string::npos) << s.screen;
    EXPECT_EQ(tree_.Read("c/WORK/ZKF.WIN").substr(170, 170),
              LayoutRecordBytes(1, 2, 0, "C:\\MANY\\", "F15.TXT", 3))
        << "the saved layout does not keep F15 on MANY's third row";
    EXPECT_TRUE(Restored(s)) << s.stty;
  }

  // ZKFRUN viewing a 60-line file (Shift+F5) in a second window, then Alt+1 back to the
  // file window: a notch down over the viewer makes it current and scrolls it three lines.
  void Viewer(Term term) {
    NeedTools(term);
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "row " + std::to_string(i) + "\r\n";
    tree_.Write("c/LONG.TXT", text);
    Seen s = Run(
        term, Filer(),
        [&] {
          Keys("Down shift+F5");
          X("keydown alt");
          X("key 1");
          X("keyup alt");
          Notch(true, 60, 10);
          std::this_thread::sleep_for(300ms);
          AltX();
        },
        FilerEnv(), tree_.Path("c"));
    if (term == Term::Kitty && !s.started) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.rc, "0\n") << s.screen;
    EXPECT_NE(Row(s.screen, 2).find("╔[■]═C:\\LONG.TXT"), std::string::npos)
        << "the viewer is not current\n"
        << s.screen;
    EXPECT_NE(Row(s.screen, 3).find("║row 4 "), std::string::npos) << s.screen;
    // Its cursor, on the top row, was carried to line 4: 56 lines below it.
    EXPECT_NE(Row(s.screen, 23).find("3:56"), std::string::npos) << s.screen;
    EXPECT_EQ(tree_.Read("c/LONG.TXT"), text);
    EXPECT_TRUE(Restored(s)) << s.stty;
  }

  // ZKFRUN's File pull-down opened by Alt+F: a notch down over it moves the highlight one
  // item, to the same screen as the Down key gives.
  void PullDown(Term term) {
    NeedTools(term);
    for (int i = 10; i < 40; ++i) tree_.Write("c/WORK/F" + std::to_string(i) + ".TXT", "x");
    std::string before, open, notched, again, byKey;
    auto altF = [&] {
      X("keydown alt");
      X("key f");
      X("keyup alt");
    };
    Seen s = Run(
        term, Filer(),
        [&] {
          before = ChangedFrom("");
          altF();
          open = ChangedFrom(before);
          Notch(true, 10, 8);
          notched = ChangedFrom(open);
          Keys("Escape Escape");
          ChangedFrom(notched);
          altF();
          again = ChangedFrom(before);
          Keys("Down");
          byKey = ChangedFrom(again);
          Keys("Escape Escape");
          AltX();
        },
        FilerEnv(), tree_.Path("c/WORK"));
    if (term == Term::Kitty && !s.started) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.rc, "0\n") << s.screen;
    ASSERT_FALSE(before.empty());
    EXPECT_NE(open, before) << "Alt+F drew no pull-down";
    EXPECT_EQ(again, open) << "Alt+F did not open the same pull-down again";
    EXPECT_NE(notched, open) << "the notch did not move the highlight";
    EXPECT_TRUE(notched == byKey) << "the notch did not move the highlight exactly one item";
    EXPECT_TRUE(Restored(s)) << s.stty;
  }

  // ZKERUN with A.TXT (left) and B.TXT (right, current: the last one opened), 60 lines
  // each: a notch down over A makes it current and scrolls it three lines; a Q typed then
  // lands on A's line 4, the top row, where its cursor was carried.
  void Documents(Term term) {
    NeedTools(term);
    auto lines = [](const std::string& word) {
      std::string text;
      for (int i = 1; i <= 60; ++i) text += word + " " + std::to_string(i) + "\r\n";
      return text;
    };
    tree_.Mkdir("c/WORK");
    tree_.Write("c/A.TXT", lines("alpha"));
    tree_.Write("c/B.TXT", lines("beta"));
    Seen s = Run(
        term, std::string("'") + ZK_DIST_DIR + "/ZKERUN.EXE' 'C:\\WORK' A.TXT B.TXT",
        [&] {
          Notch(true, 20, 10);
          std::this_thread::sleep_for(300ms);
          Keys("Insert Q F2");
          AltX();
        },
        FilerEnv(), tree_.Path("c"));
    if (term == Term::Kitty && !s.started) GTEST_SKIP() << "kitty cannot start on this machine";
    ASSERT_TRUE(s.started);
    EXPECT_EQ(s.rc, "0\n") << s.screen;
    EXPECT_NE(Row(s.screen, 2).find("[■]═C:\\A.TXT"), std::string::npos) << "A is not current\n"
                                                                         << s.screen;
    EXPECT_NE(Row(s.screen, 3).find("│beta 1 "), std::string::npos) << s.screen;
    EXPECT_NE(Row(s.screen, 3).find("║Qalpha 4 "), std::string::npos) << s.screen;
    std::string want = lines("alpha");
    want.replace(want.find("alpha 4\r"), 5, "Qalpha");
    EXPECT_EQ(tree_.Read("c/A.TXT"), want);
    EXPECT_EQ(tree_.Read("c/B.TXT"), lines("beta"));
    EXPECT_TRUE(Restored(s)) << s.stty;
  }
};

TEST_F(TerminalsWheel, XtermANotchOverTheOtherFileWindowMakesItCurrentAndScrollsIt) {
  FileWindows(Term::Xterm);
}
TEST_F(TerminalsWheel, KittyANotchOverTheOtherFileWindowMakesItCurrentAndScrollsIt) {
  FileWindows(Term::Kitty);
}

TEST_F(TerminalsWheel, XtermANotchOverAnOpenPullDownMovesItsHighlightOneItem) {
  PullDown(Term::Xterm);
}
TEST_F(TerminalsWheel, KittyANotchOverAnOpenPullDownMovesItsHighlightOneItem) {
  PullDown(Term::Kitty);
}

TEST_F(TerminalsWheel, XtermANotchOverAnotherDocumentMakesItCurrentAndScrollsIt) {
  Documents(Term::Xterm);
}
TEST_F(TerminalsWheel, KittyANotchOverAnotherDocumentMakesItCurrentAndScrollsIt) {
  Documents(Term::Kitty);
}

TEST_F(TerminalsWheel, XtermANotchOverAViewerWindowMakesItCurrentAndScrollsIt) {
  Viewer(Term::Xterm);
}
TEST_F(TerminalsWheel, KittyANotchOverAViewerWindowMakesItCurrentAndScrollsIt) {
  Viewer(Term::Kitty);
}

}  // namespace
