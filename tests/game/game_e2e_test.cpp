// ZKtumble run as a user runs it: headless, a fixed clock for a fixed piece sequence,
// key scripts, screen dumps and the best-score file compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_run.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::game::GameSettings;

// Number of pieces placed by dropping each at once, until one has no room; as the game
// plays it with no time passing (every drop adds a bonus of 20).
int DropsUntilOver(const std::string& clock) {
  int y, mo, d, h, mi, s;
  std::sscanf(clock.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  zk::game::Random r;
  r.Seed(zk::game::SeedFromClock(y, mo, d, h, mi, s));
  zk::game::Well w;
  zk::game::ClearWell(w, 23);
  int next = r.Next(zk::game::kPieceCount);
  for (int drops = 0;; ++drops) {
    zk::game::Piece p = zk::game::PieceOf(next);
    next = r.Next(zk::game::kPieceCount);
    if (zk::game::Blocked(w, p)) return drops;
    zk::game::PutIn(w, p);
    while (zk::game::MovePiece(w, p, 0, 1, 23)) {}
    zk::game::ClearFullRows(w, 23, nullptr);
    zk::game::Settle(w, 31);
  }
}

std::string Repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

class Game : public ::testing::Test {
 protected:
  void SetUp() override { tree.Mkdir("WORK"); }
  TempTree tree;
};

TEST_F(Game, ScreenAtItsCoordinates) {
  GameSettings s;
  s.best[0] = {"ANN", 12345};
  s.best[1] = {"BOB", 7};
  tree.Write("WORK/ZKT30.CNF", SettingsFile(s));
  RunResult r = RunGame(tree, "");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  const ScreenDump& d = r.screen;
  EXPECT_EQ(d.Row(1).substr(0, 22), " Game   Options   Help");
  EXPECT_EQ(CellAt(d, 1, 2), U'┌');
  EXPECT_EQ(CellAt(d, 80, 23), U'┘');
  EXPECT_EQ(CellAt(d, 32, 2), U'┬');
  EXPECT_EQ(CellAt(d, 32, 8), U'├');
  EXPECT_EQ(CellAt(d, 80, 14), U'┤');
  EXPECT_EQ(CellAt(d, 52, 14), U'┬');
  EXPECT_EQ(CellAt(d, 52, 23), U'┴');
  EXPECT_EQ(CellAt(d, 32, 23), U'┴');
  auto at = [&](int column, int row, size_t n) {
    auto cells = Cells(d.Row(row));
    std::string text;
    for (size_t i = 0; i < n; ++i)
      text += static_cast<char>(cells[static_cast<size_t>(column - 1) + i]);
    return text;
  };
  EXPECT_EQ(at(34, 3, 5), "Score");
  EXPECT_EQ(at(34, 9, 5), "Bonus");
  EXPECT_EQ(at(34, 15, 10), "Next piece");
  EXPECT_EQ(at(54, 15, 11), "Best scores");
  EXPECT_EQ(at(54, 17, 15), "ANN            ");
  EXPECT_EQ(at(74, 17, 5), "12345");  // five digits in the table
  EXPECT_EQ(at(54, 18, 3), "BOB");
  EXPECT_EQ(at(74, 18, 5), "    7");
  EXPECT_EQ(at(74, 22, 5), "    0");
  EXPECT_EQ(Score(d), 0);
  EXPECT_EQ(Bonus(d), 20);
  EXPECT_EQ(d.Row(25).substr(0, 21), " Alt+X=Exit  F10=Menu");
  // The well's empty cells in colour entry 1, the digits in entry 2.
  EXPECT_EQ(d.Attr(2, 22), 23);
  EXPECT_EQ(d.Attr(49, 3), 31);
  // The first piece at the top of the well, the next one in its box.
  EXPECT_NE(WellPicture(d).substr(0, 22).find('#'), std::string::npos) << WellPicture(d);
  bool nextShown = false;
  for (int row = 17; row <= 18; ++row)
    for (int c = 34; c <= 51; ++c) nextShown = nextShown || CellAt(d, c, row) == U'█';
  EXPECT_TRUE(nextShown);
}

TEST_F(Game, AFixedClockGivesAFixedGameAndWaitsGiveFixedSteps) {
  // From :00 the first step is due after 0.51 s, then every 0.51 s.
  RunResult a = RunGame(tree, "wait 1000\n");
  RunResult b = RunGame(tree, "wait 1000\n");
  ASSERT_EQ(a.exitCode, 124) << a.output;
  EXPECT_EQ(a.screen.Text(), b.screen.Text());
  EXPECT_EQ(Bonus(a.screen), 19);
  RunResult c = RunGame(tree, "wait 2000\n");
  EXPECT_EQ(Bonus(c.screen), 17);
  // The piece came down by the same three rows.
  std::string top = WellPicture(a.screen), later = WellPicture(c.screen);
  EXPECT_EQ(later.substr(11 * 2), top.substr(0, top.size() - 11 * 2)) << top << later;
  // Another start gives another sequence somewhere in its first pieces.
  RunResult other = RunGame(tree, Repeat("Down", 6), "1992-12-21T12:01:00");
  RunResult same = RunGame(tree, Repeat("Down", 6));
  EXPECT_NE(WellPicture(other.screen), WellPicture(same.screen));
}

TEST_F(Game, AWheelNotchNeitherTurnsNorDropsThePiece) {
  // Taken as Up or Down keys, each notch would turn the piece three times or drop three.
  const RunResult still = RunGame(tree, "");
  ASSERT_EQ(still.exitCode, 124) << still.output;
  for (const char* keys : {"wheel down 40 10\n", "wheel up 40 10\n", "wheel down 70 24\n"}) {
    SCOPED_TRACE(keys);
    EXPECT_EQ(RunGame(tree, keys).screen.Text(), still.screen.Text());
  }
  EXPECT_NE(RunGame(tree, "Down\n").screen.Text(), still.screen.Text());
}

TEST_F(Game, PiecesMoveToBothWallsAndStop) {
  std::string clock = ClockForPieces({4});
  ASSERT_FALSE(clock.empty());
  const std::string dumpLeft = tree.Path("left"), dumpRight = tree.Path("right");
  RunResult r = RunGame(tree,
                        Repeat("Left", 2) + Repeat("text 7", 5) + "dump " + dumpLeft + "\n" +
                            Repeat("Right", 4) + Repeat("text 9", 5),
                        clock);
  ASSERT_EQ(r.exitCode, 124) << r.output;
  ScreenDump left = ParseDump(tree.Read("left"));
  EXPECT_EQ(WellPicture(left).substr(0, 11), "####......\n") << WellPicture(left);
  EXPECT_EQ(WellPicture(r.screen).substr(0, 11), "......####\n") << WellPicture(r.screen);
}

TEST_F(Game, TurnsNextToAWallAreRefused) {
  std::string clock = ClockForPieces({4});
  // One step down gives the bar room to stand up; at the right wall it cannot lie down.
  RunResult r = RunGame(tree, "wait 600\nUp\n" + Repeat("Right", 6) + "Up\ntext 8\n", clock);
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string pic = WellPicture(r.screen);
  EXPECT_EQ(pic.substr(0, 5 * 11), std::string(".........#\n") + ".........#\n" + ".........#\n" +
                                       ".........#\n" + "..........\n")
      << pic;
}

TEST_F(Game, TurnsAgainstSettledBlocksAreRefused) {
  // The square dropped in the middle; the bar falls onto it by the timer (17 steps of
  // 0.51 s) and cannot stand up through it.
  std::string clock = ClockForPieces({3, 4});
  ASSERT_FALSE(clock.empty());
  RunResult r = RunGame(tree, "Down\nwait 8700\nUp\ntext 8\n", clock);
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string pic = WellPicture(r.screen);
  EXPECT_EQ(pic.substr(17 * 11), "...####...\n....%#....\n....#%....\n") << pic;
  // Two rows higher (15 steps) the same bar has room and stands up on the square.
  RunResult free = RunGame(tree, "Down\nwait 7700\nUp\n", clock);
  std::string up = WellPicture(free.screen);
  EXPECT_EQ(up.substr(14 * 11),
            "....#.....\n....#.....\n....#.....\n....#.....\n"
            "....%#....\n....#%....\n")
      << up;
}

TEST_F(Game, AFullRowVanishesAndTheRowAboveComesDown) {
  // Two bars to the walls, then the square in the gap: the bottom row fills.
  std::string clock = ClockForPieces({4, 4, 3});
  ASSERT_FALSE(clock.empty());
  RunResult r = RunGame(
      tree, Repeat("Left", 3) + "Down\n" + Repeat("Right", 3) + "Space\n" + "Enter\n", clock);
  ASSERT_EQ(r.exitCode, 124) << r.output;
  std::string pic = WellPicture(r.screen);
  // The square's upper half, settled at row 19 as the chequer: (4,19) odd, (5,19) even.
  EXPECT_EQ(pic.substr(19 * 11), "....#%....\n") << pic;
  EXPECT_EQ(pic.substr(18 * 11, 11), "..........\n") << pic;
  EXPECT_EQ(Score(r.screen), 60);
  EXPECT_EQ(r.screen.Attr(2 + 3 * 4, 22), 31);  // settled blocks in colour entry 2
}

TEST_F(Game, GameOverEntersTheNameAndWritesTheBestScores) {
  const std::string clock = "1992-12-21T12:00:00";
  const int drops = DropsUntilOver(clock);
  ASSERT_GT(drops, 3);
  const auto score = static_cast<int16_t>(20 * drops);
  const GameSettings full = [] {
    GameSettings s;
    const char* names[] = {"ANN", "BOB", "CY", "DAN", "EVE", "FAY"};
    for (int i = 0; i < 6; ++i)
      s.best[static_cast<size_t>(i)] = {names[i], static_cast<int16_t>(5000 - 100 * i)};
    return s;
  }();
  struct Row {
    const char* what;
    bool before;
    GameSettings start;
    std::string name;
    GameSettings after;
  };
  GameSettings first;
  first.best[0] = {"ZOE", score};
  GameSettings sixthLeaves = full;
  for (int i = 5; i > 0; --i)
    sixthLeaves.best[static_cast<size_t>(i)] = sixthLeaves.best[static_cast<size_t>(i - 1)];
  sixthLeaves.best[0] = {"ZOE", score};
  // The new entry sinks below the higher ones; FAY's entry left the table.
  RecordScore(sixthLeaves.best, "ZOE", score);
  GameSettings known = full;
  const Row rows[] = {
      {"first game", false, {}, "ZOE", first},
      {"the sixth entry leaves", true, full, "ZOE", sixthLeaves},
      {"a known name with a lower score keeps its place", true, full, "CY", known},
  };
  for (const Row& row : rows) {
    TempTree t;
    t.Mkdir("WORK");
    if (row.before) t.Write("WORK/ZKT30.CNF", SettingsFile(row.start));
    const std::string dialog = t.Path("dialog");
    RunResult r = RunGame(
        t, Repeat("Down", drops) + "dump " + dialog + "\ntext " + row.name + "\nEnter\nAlt+X\n",
        clock);
    EXPECT_EQ(r.exitCode, 0) << row.what << r.output;
    ScreenDump d = ParseDump(t.Read("dialog"));
    EXPECT_TRUE(d.Contains("Game over")) << row.what << d.Text();
    EXPECT_TRUE(d.Contains("Your name for the best scores")) << row.what;
    // Under the dialog the last piece lies settled where it landed: only the chequer
    // shows in the rows above the dialog, no falling piece.
    std::string pic = WellPicture(d);
    for (int wr = 0; wr < 6; ++wr) {
      for (int c = 0; c < 10; ++c) {
        char cell = pic[static_cast<size_t>(wr * 11 + c)];
        if (cell != '.') {
          EXPECT_EQ(cell, (c + wr) % 2 ? '#' : '%') << row.what << "\n" << pic;
        }
      }
    }
    EXPECT_EQ(t.Read("WORK/ZKT30.CNF"), SettingsFile(row.after)) << row.what;
    // A new game started after the dialog.
    EXPECT_EQ(Score(r.screen), 0) << row.what;
  }
  for (const auto& e : sixthLeaves.best) EXPECT_NE(e.name, "FAY");
}

TEST_F(Game, EscInTheNameDialogRecordsNothing) {
  const int drops = DropsUntilOver("1992-12-21T12:00:00");
  RunResult r = RunGame(tree, Repeat("Down", drops) + "text ZOE\nEsc\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(tree.Exists("WORK/ZKT30.CNF"));
}

TEST_F(Game, DamagedBestScoreFilesGiveTheDefaults) {
  std::string garbage(1024, '\xFF');
  const std::string files[] = {"", std::string(100, 'x'), garbage};
  for (const std::string& f : files) {
    TempTree t;
    t.Mkdir("WORK");
    t.Write("WORK/ZKT30.CNF", f);
    RunResult r = RunGame(t, "wait 600\nLeft\n");
    ASSERT_EQ(r.exitCode, 124) << f.size() << r.output;
    EXPECT_EQ(Bonus(r.screen), 19) << f.size();
    // Nothing changed, so nothing is written over the file.
    EXPECT_EQ(t.Read("WORK/ZKT30.CNF"), f);
  }
}

TEST_F(Game, AnOpenMenuPausesTheFallAndEscLeaves) {
  RunResult r = RunGame(tree, "tap Alt\nwait 3000\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(Bonus(r.screen), 20);
  RunResult pulled = RunGame(tree, "Alt+G\n");
  EXPECT_TRUE(pulled.screen.Contains("New")) << pulled.screen.Text();
  EXPECT_TRUE(pulled.screen.Contains("Exit")) << pulled.screen.Text();
  RunResult esc = RunGame(tree, "Esc\n");
  EXPECT_EQ(esc.exitCode, 0) << esc.output;
  // F2 starts again with an empty well; the new game's timer starts from 0, so its
  // first step comes at once.
  RunResult again = RunGame(tree, "wait 2000\nF2\n");
  EXPECT_EQ(Bonus(again.screen), 19);
  EXPECT_EQ(WellPicture(again.screen).substr(3 * 11).find('#'), std::string::npos)
      << WellPicture(again.screen);
}

TEST_F(Game, NewColoursRecolourTheWellAndAreSaved) {
  // A piece dropped and settled, then the work-text colour one step to the right.
  const std::string dump = tree.Path("after");
  RunResult r = RunGame(tree, "Down\nShift+F7\nRight\nEnter\ndump " + dump + "\nAlt+X\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ScreenDump d = ParseDump(tree.Read("after"));
  EXPECT_EQ(d.Attr(2, 3), 24);  // an empty cell: 23 became 24
  bool settledKept = false;
  for (int c = 0; c < 10; ++c) settledKept = settledKept || d.Attr(2 + 3 * c, 22) == 31;
  EXPECT_TRUE(settledKept) << d.Text();
  const std::string file = tree.Read("WORK/ZKT30.CNF");
  ASSERT_EQ(file.size(), 1024u);
  EXPECT_EQ(file[2], 24);
}

TEST_F(Game, F1ShowsThePlayingTopicAndThePieceWaits) {
  RunResult r = RunGame(tree, "F1\nwait 3000\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_TRUE(r.screen.Contains("Playing ZKtumble")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Left or 7")) << r.screen.Text();
  EXPECT_EQ(Bonus(r.screen), -1);  // the help window covers the counter
  // Back from help, the one step that fell due comes at once, not the five it missed.
  RunResult after = RunGame(tree, "F1\nwait 3000\nEsc\n");
  EXPECT_EQ(Bonus(after.screen), 19) << after.screen.Text();
}

TEST_F(Game, DisplayOptionsInNorwegianRebuildTheMenusAndTexts) {
  RunResult r = RunGame(tree, "Alt+O\nD\nHome\ntext NO\nEnter\n");
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(r.screen.Row(1).substr(0, 24), " Spill   Oppsett   Hjelp") << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Beste resultater")) << r.screen.Text();
  EXPECT_TRUE(r.screen.Contains("Alt+X=Avslutt  F10=Meny")) << r.screen.Text();
  // The pull-downs speak Norwegian too; the game's own hot letter opens its menu.
  RunResult menu = RunGame(tree, "Alt+S\n");
  EXPECT_TRUE(menu.screen.Contains("Avslutt")) << menu.screen.Text();
}

TEST_F(Game, KeysHeldDownDoNotHoldUpTheFall) {
  // Fifty turns with no time between them, then time: the steps still come.
  RunResult r = RunGame(tree, Repeat("Up", 50) + "wait 1100\n" + Repeat("Left", 30));
  ASSERT_EQ(r.exitCode, 124) << r.output;
  EXPECT_EQ(Bonus(r.screen), 18);
}

}  // namespace
