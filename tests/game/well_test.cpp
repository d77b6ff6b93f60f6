// The rules of play on a bare well: moves, turns, full rows, chequer, score and speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/well.h"

namespace {

using namespace zk::game;

constexpr uint16_t kEmpty = 23, kSettled = 31;

// The well as rows of '.' (empty), '#' (full) and '%' (shaded), top row first.
std::string Picture(const Well& w) {
  std::string s;
  for (int r = 0; r < kWellRows; ++r) {
    for (int c = 0; c < kWellColumns; ++c) {
      int16_t look = w.At(c, r).look;
      s += look == kLookEmpty ? '.' : look == kLookFull ? '#' : '%';
    }
    s += '\n';
  }
  return s;
}

// Settled blocks from the bottom up: one string per row, 'x' a block.
Well WithBottom(const std::vector<std::string>& rows) {
  Well w;
  ClearWell(w, kEmpty);
  int r = kWellRows - 1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it, --r) {
    for (int c = 0; c < kWellColumns; ++c) {
      if ((*it)[static_cast<size_t>(c)] != 'x') continue;
      w.At(c, r) = {kLookShaded, kSettled, true};
    }
  }
  return w;
}

std::vector<std::pair<int, int>> Squares(const Piece& p) {
  std::vector<std::pair<int, int>> v;
  for (const Square& s : p.squares) {
    if (s.Present()) v.emplace_back(s.column, s.row);
  }
  return v;
}

TEST(Pieces, TableAsTheyAppear) {
  struct Row {
    int number;
    std::vector<std::pair<int, int>> squares;
    uint16_t colour;
    int16_t pivot;
  };
  const Row rows[] = {
      {0, {{4, 0}}, 4, -1},
      {1, {{4, 0}, {5, 0}}, 10, 0},
      {2, {{4, 0}, {5, 0}, {4, 1}}, 2, 0},
      {3, {{4, 0}, {5, 0}, {4, 1}, {5, 1}}, 3, -1},
      {4, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}, 7, 1},
      {5, {{2, 0}, {3, 0}, {4, 0}, {4, 1}}, 4, 1},
      {6, {{2, 0}, {3, 0}, {4, 0}, {2, 1}}, 4, 1},
      {7, {{3, 0}, {4, 0}, {5, 0}, {4, 1}}, 10, 1},
      {8, {{5, 0}, {6, 0}, {4, 1}, {5, 1}}, 14, 0},
      {9, {{4, 0}, {5, 0}, {5, 1}, {6, 1}}, 14, 1},
  };
  for (const Row& row : rows) {
    Piece p = PieceOf(row.number);
    EXPECT_EQ(Squares(p), row.squares) << "piece " << row.number;
    EXPECT_EQ(p.colour, row.colour) << "piece " << row.number;
    EXPECT_EQ(p.pivot, row.pivot) << "piece " << row.number;
  }
}

TEST(Moving, StopsAtBothWallsAndTheFloor) {
  Well w;
  ClearWell(w, kEmpty);
  Piece p = PieceOf(4);  // columns 3..6
  PutIn(w, p);
  int left = 0;
  while (MovePiece(w, p, -1, 0, kEmpty)) ++left;
  EXPECT_EQ(left, 3);
  EXPECT_EQ(Squares(p).front().first, 0);
  int right = 0;
  while (MovePiece(w, p, 1, 0, kEmpty)) ++right;
  EXPECT_EQ(right, 6);
  EXPECT_EQ(Squares(p).back().first, 9);
  int down = 0;
  while (MovePiece(w, p, 0, 1, kEmpty)) ++down;
  EXPECT_EQ(down, 19);
  // The piece's old cells are empty again in the background colour; its new ones full.
  EXPECT_EQ(Picture(w).substr(0, 11), "..........\n");
  EXPECT_EQ(w.At(3, 0).colour, kEmpty);
  EXPECT_EQ(Picture(w).substr(19 * 11), "......####\n");
  EXPECT_TRUE(w.At(9, 19).occupied);
  EXPECT_EQ(w.At(9, 19).colour, 7);
}

TEST(Moving, SettledBlocksStopThePieceButItsOwnSquaresDoNot) {
  Well w = WithBottom({"x.........", "x........."});
  Piece p = PieceOf(3);  // the square, columns 4..5
  PutIn(w, p);
  int left = 0;
  while (MovePiece(w, p, -1, 0, kEmpty)) ++left;
  EXPECT_EQ(left, 4);  // the wall stops it
  while (MovePiece(w, p, 0, 1, kEmpty)) {}
  // Column 0 holds blocks in rows 18 and 19.
  EXPECT_EQ(Squares(p), (std::vector<std::pair<int, int>>{{0, 16}, {1, 16}, {0, 17}, {1, 17}}));
  EXPECT_FALSE(MovePiece(w, p, -1, 0, kEmpty));
}

TEST(Turning, QuarterTurnsAboutThePivot) {
  struct Row {
    int number;
    int down;  // steps down first, so the turn has room above
    std::vector<std::pair<int, int>> after;
  };
  const Row rows[] = {
      // The bar turns upright about its second square.
      {4, 2, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}}, {1, 0, {{4, 0}, {4, 1}}},
      {2, 0, {{4, 0}, {4, 1}, {3, 0}}},         {5, 1, {{3, 0}, {3, 1}, {3, 2}, {2, 2}}},
      {7, 1, {{4, 0}, {4, 1}, {4, 2}, {3, 1}}}, {8, 1, {{5, 1}, {5, 2}, {4, 0}, {4, 1}}},
  };
  for (const Row& row : rows) {
    Well w;
    ClearWell(w, kEmpty);
    Piece p = PieceOf(row.number);
    PutIn(w, p);
    for (int i = 0; i < row.down; ++i) ASSERT_TRUE(MovePiece(w, p, 0, 1, kEmpty));
    EXPECT_TRUE(TurnPiece(w, p, kEmpty)) << "piece " << row.number;
    EXPECT_EQ(Squares(p), row.after) << "piece " << row.number;
    int full = 0;
    for (int r = 0; r < kWellRows; ++r)
      for (int c = 0; c < kWellColumns; ++c) full += w.At(c, r).occupied;
    EXPECT_EQ(full, static_cast<int>(row.after.size())) << "piece " << row.number;
  }
}

TEST(Turning, RefusedAtTheTopAtAWallAndAgainstBlocks) {
  Well w;
  ClearWell(w, kEmpty);
  Piece bar = PieceOf(4);
  PutIn(w, bar);
  // Upright, the bar would reach row -1.
  EXPECT_FALSE(TurnPiece(w, bar, kEmpty));
  EXPECT_EQ(Squares(bar), Squares(PieceOf(4)));
  // Upright at the right wall, turning back would reach column 10.
  for (int i = 0; i < 3; ++i) MovePiece(w, bar, 0, 1, kEmpty);
  ASSERT_TRUE(TurnPiece(w, bar, kEmpty));
  while (MovePiece(w, bar, 1, 0, kEmpty)) {}
  EXPECT_EQ(Squares(bar).front().first, 9);
  auto before = Squares(bar);
  EXPECT_FALSE(TurnPiece(w, bar, kEmpty));
  EXPECT_EQ(Squares(bar), before);
  EXPECT_TRUE(w.At(9, before.front().second).occupied);  // put back in the well

  // Next to settled blocks the turn is refused and the piece stays whole.
  Well b = WithBottom({"....x.....", "....x.....", "....x....."});
  Piece t = PieceOf(4);
  PutIn(b, t);
  while (MovePiece(b, t, 0, 1, kEmpty)) {}
  before = Squares(t);
  ASSERT_EQ(before.front().second, 16);  // resting on the blocks of column 4
  EXPECT_FALSE(TurnPiece(b, t, kEmpty));
  EXPECT_EQ(Squares(t), before);
  // The square does not turn at all.
  Piece o = PieceOf(3);
  PutIn(w, o);
  EXPECT_FALSE(TurnPiece(w, o, kEmpty));
}

TEST(FullRows, VanishLowerFirstAndRowsAboveMoveDown) {
  // Rows 19 and 17 full, 18 not: both vanish in one landing; the block above comes down.
  Well w = WithBottom({"..x.......", "xxxxxxxxxx", "x.........", "xxxxxxxxxx"});
  int redraws = 0;
  EXPECT_EQ(ClearFullRows(w, kEmpty, [&] { ++redraws; }), 2);
  EXPECT_EQ(redraws, 20);  // a redraw after each cell
  std::string pic = Picture(w);
  EXPECT_EQ(pic.substr(18 * 11), "..%.......\n%.........\n");
  for (int r = 0; r < 18; ++r) EXPECT_EQ(pic.substr(r * 11, 11), "..........\n") << r;
  EXPECT_EQ(w.At(0, 17).colour, kEmpty);
}

TEST(FullRows, ARowFullAfterTheMoveIsExaminedAgain) {
  Well w = WithBottom({"xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx"});
  EXPECT_EQ(ClearFullRows(w, kEmpty, nullptr), 3);
  EXPECT_EQ(Picture(w).find('%'), std::string::npos);
}

TEST(FullRows, TheTopRowIsEmptiedNotCopied) {
  Well w = WithBottom({"xxxxxxxxxx"});
  w.At(0, 0) = {kLookShaded, kSettled, true};
  ClearFullRows(w, kEmpty, nullptr);
  EXPECT_EQ(w.At(0, 1).look, kLookShaded);
  EXPECT_EQ(w.At(0, 0).look, kLookEmpty);
  EXPECT_FALSE(w.At(0, 0).occupied);
}

TEST(Settling, ChequerOfFullAndShadedInTheBlockColour) {
  Well w;
  ClearWell(w, kEmpty);
  Piece p = PieceOf(3);
  PutIn(w, p);
  Settle(w, kSettled);
  // (4,0) even, (5,0) odd, (4,1) odd, (5,1) even.
  EXPECT_EQ(w.At(4, 0).look, kLookShaded);
  EXPECT_EQ(w.At(5, 0).look, kLookFull);
  EXPECT_EQ(w.At(4, 1).look, kLookFull);
  EXPECT_EQ(w.At(5, 1).look, kLookShaded);
  EXPECT_EQ(w.At(5, 1).colour, kSettled);
  EXPECT_EQ(w.At(0, 0).colour, kEmpty);
  Recolour(w, kSettled, 99);
  Recolour(w, kEmpty, 98);
  EXPECT_EQ(w.At(5, 1).colour, 99);
  EXPECT_EQ(w.At(0, 0).colour, 98);
}

TEST(Spawning, BlockedByAnySettledSquare) {
  Well w = WithBottom({});
  EXPECT_FALSE(Blocked(w, PieceOf(8)));
  w.At(6, 0) = {kLookShaded, kSettled, true};
  EXPECT_TRUE(Blocked(w, PieceOf(8)));
  EXPECT_FALSE(Blocked(w, PieceOf(2)));
}

TEST(Score, IntervalRuleAndNoWrap) {
  const std::pair<int16_t, int16_t> rows[] = {
      {0, 50},   {299, 50}, {300, 47}, {599, 47}, {600, 44},  {4199, 11},
      {4200, 8}, {4499, 8}, {4500, 5}, {9000, 5}, {32767, 5},
  };
  for (auto [score, interval] : rows) EXPECT_EQ(FallInterval(score), interval) << score;
  EXPECT_EQ(AddScore(32760, 20), 32767);
  EXPECT_EQ(AddScore(32767, 1), 32767);
  EXPECT_EQ(AddScore(100, 20), 120);
}

TEST(Sequence, TheSameMomentGivesTheSamePieces) {
  auto pieces = [](uint32_t seed) {
    Random r;
    r.Seed(seed);
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(r.Next(kPieceCount));
    return v;
  };
  uint32_t a = SeedFromClock(1992, 12, 21, 12, 0, 0);
  uint32_t b = SeedFromClock(1992, 12, 21, 12, 0, 1);
  EXPECT_EQ(pieces(a), pieces(a));
  EXPECT_NE(pieces(a), pieces(b));
  std::vector<int> counts(kPieceCount);
  Random r;
  r.Seed(a);
  for (int i = 0; i < 10000; ++i) ++counts[static_cast<size_t>(r.Next(kPieceCount))];
  for (int c : counts) EXPECT_GT(c, 800);
}

}  // namespace
