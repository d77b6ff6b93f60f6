// The rules of play on the well: piece table, moves, turns, full rows, chequer, score.
#include "game/well.h"
#include "game/layer.h"

#include <algorithm>
#include <cstdlib>

namespace zk::game {

namespace {

// A piece as it enters the well: the first count pairs are column and row, and pivot is an index
// into those pairs.
struct PieceDef {
  int count;
  int squares[4][2];
  uint16_t colour;
  int16_t pivot;
};

constexpr PieceDef kPieces[kPieceCount] = {
    {1, {{4, 0}}, 4, -1},
    {2, {{4, 0}, {5, 0}}, 10, 0},
    {3, {{4, 0}, {5, 0}, {4, 1}}, 2, 0},
    {4, {{4, 0}, {5, 0}, {4, 1}, {5, 1}}, 3, -1},
    {4, {{3, 0}, {4, 0}, {5, 0}, {6, 0}}, 7, 1},
    {4, {{2, 0}, {3, 0}, {4, 0}, {4, 1}}, 4, 1},
    {4, {{2, 0}, {3, 0}, {4, 0}, {2, 1}}, 4, 1},
    {4, {{3, 0}, {4, 0}, {5, 0}, {4, 1}}, 10, 1},
    {4, {{5, 0}, {6, 0}, {4, 1}, {5, 1}}, 14, 0},
    {4, {{4, 0}, {5, 0}, {5, 1}, {6, 1}}, 14, 1},
};

bool Inside(int column, int row) {
  return column >= 0 && column < kWellColumns && row >= 0 && row < kWellRows;
}

void Empty(Cell& cell, uint16_t colour) {
  cell.look = kLookEmpty;
  cell.colour = colour;
  cell.occupied = false;
}

bool OwnSquare(const Piece& piece, int column, int row) {
  for (const Square& s : piece.squares) {
    if (s.Present() && s.column == column && s.row == row) return true;
  }
  return false;
}

}  // namespace

Piece PieceOf(int number) {
  const PieceDef& d = kPieces[std::clamp(number, 0, kPieceCount - 1)];
  Piece p;
  // Squares past count keep (-1, -1) and so are absent. The table's unused pairs are (0, 0), which
  // would pass for a real square if they were copied too.
  for (int i = 0; i < d.count; ++i) {
    p.squares[static_cast<size_t>(i)] = {static_cast<int16_t>(d.squares[i][0]),
                                         static_cast<int16_t>(d.squares[i][1])};
  }
  p.colour = d.colour;
  p.pivot = d.pivot;
  return p;
}

void ClearWell(Well& well, uint16_t emptyColour) {
  for (auto& row : well.cells) {
    for (Cell& c : row) Empty(c, emptyColour);
  }
}

void TakeOut(Well& well, const Piece& piece, uint16_t emptyColour) {
  for (const Square& s : piece.squares) {
    if (s.Present() && Inside(s.column, s.row)) Empty(well.At(s.column, s.row), emptyColour);
  }
}

void PutIn(Well& well, const Piece& piece) {
  for (const Square& s : piece.squares) {
    if (!s.Present() || !Inside(s.column, s.row)) continue;
    Cell& c = well.At(s.column, s.row);
    c.look = kLookFull;
    c.colour = piece.colour;
    c.occupied = true;
  }
}

// Every square is checked before anything changes, so a refused move leaves both well and piece as
// they were.
bool MovePiece(Well& well, Piece& piece, int dx, int dy, uint16_t emptyColour) {
  for (const Square& s : piece.squares) {
    if (!s.Present()) continue;
    int column = s.column + dx, row = s.row + dy;
    if (!Inside(column, row)) return false;
    // The piece's own cells are occupied too. A piece on columns 4 and 5 going right has its first
    // square land on its own column 5; only column 6 is really tested.
    if (well.At(column, row).occupied && !OwnSquare(piece, column, row)) return false;
  }
  // All old squares are emptied before a new one is written; done square by square, the emptying
  // would wipe new squares that overlap old ones.
  TakeOut(well, piece, emptyColour);
  for (Square& s : piece.squares) {
    if (!s.Present()) continue;
    s.column = static_cast<int16_t>(s.column + dx);
    s.row = static_cast<int16_t>(s.row + dy);
  }
  PutIn(well, piece);
  return true;
}

bool TurnPiece(Well& well, Piece& piece, uint16_t emptyColour) {
  if (piece.pivot < 0 || piece.pivot > 3) return false;
  const Square pivot = piece.squares[static_cast<size_t>(piece.pivot)];
  // Out of the well first, so that the look test below meets only other blocks. PutIn at the end
  // brings it back, turned or not.
  TakeOut(well, piece, emptyColour);
  Piece turned = piece;
  bool fits = true;
  for (size_t i = 0; i < turned.squares.size(); ++i) {
    Square& s = turned.squares[i];
    if (!s.Present() || static_cast<int>(i) == piece.pivot) continue;
    int dx = pivot.column - s.column, dy = pivot.row - s.row;
    // With the pivot at (4, 0), square (5, 0) has dx -1, dy 0 and goes to (4, 1); from there dx 0,
    // dy -1 give e = 1 and (3, 0). Table pieces keep their squares in line with the pivot or on
    // its diagonal; an offset of (1, 2) would become (2, 1), a mirror image and not a turn.
    int e = (dx == 0 || std::abs(dx) == std::abs(dy)) ? -dy : dy;
    s.column = static_cast<int16_t>(pivot.column - e);
    s.row = static_cast<int16_t>(pivot.row - dx);
    // Inside comes first because At indexes unchecked. The row of four cannot turn in row 0: its
    // square (3, 0) would go to row -1.
    if (!Inside(s.column, s.row) || well.At(s.column, s.row).look != kLookEmpty) fits = false;
  }
  if (fits) piece = turned;
  PutIn(well, piece);
  return fits;
}

// The piece's own cells are not excepted, so ask before PutIn; afterwards it would block itself.
// Squares outside the well are ignored.
bool Blocked(const Well& well, const Piece& piece) {
  for (const Square& s : piece.squares) {
    if (s.Present() && Inside(s.column, s.row) && well.At(s.column, s.row).look != kLookEmpty)
      return true;
  }
  return false;
}

int ClearFullRows(Well& well, uint16_t emptyColour, const std::function<void()>& cellCleared) {
  int removed = 0;
  int row = kWellRows - 1;
  while (row >= 0) {
    bool full = std::none_of(well.cells[static_cast<size_t>(row)].begin(),
                             well.cells[static_cast<size_t>(row)].end(),
                             [](const Cell& c) { return c.look == kLookEmpty; });
    // Only a row with a gap moves the search up. With rows 18 and 19 full, removing 19 brings the
    // other down into 19, where the next pass finds it.
    if (!full) {
      --row;
      continue;
    }
    for (Cell& c : well.cells[static_cast<size_t>(row)]) {
      // occupied stays set while cellCleared runs; the copy from above, or Empty for row 0,
      // replaces it.
      c.look = kLookEmpty;
      c.colour = emptyColour;
      if (cellCleared) cellCleared();
    }
    // Bottom up, so each row is read before it is overwritten.
    for (int r = row; r > 0; --r) {
      well.cells[static_cast<size_t>(r)] = well.cells[static_cast<size_t>(r - 1)];
    }
    // Left as it was, the top row's blocks would show twice after the move down.
    for (Cell& c : well.cells[0]) Empty(c, emptyColour);
    ++removed;
  }
  return removed;
}

void Settle(Well& well, uint16_t settledColour) {
  for (int r = 0; r < kWellRows; ++r) {
    for (int c = 0; c < kWellColumns; ++c) {
      Cell& cell = well.At(c, r);
      if (!cell.occupied) continue;
      // The pattern follows the position: (0, 0) is shaded, (1, 0) full. Rows that dropped by one
      // are out of step with those below until this runs again.
      cell.look = (c + r) % 2 == 1 ? kLookFull : kLookShaded;
      cell.colour = settledColour;
    }
  }
}

void Recolour(Well& well, uint16_t from, uint16_t to) {
  for (auto& row : well.cells) {
    for (Cell& c : row) {
      // Goes by colour alone, blocks and empty cells alike; if to is already in use, the two
      // groups cannot be told apart afterwards.
      if (c.colour == from) c.colour = to;
    }
  }
}

int16_t AddScore(int16_t score, int points) {
  return static_cast<int16_t>(std::clamp(score + points, -32768, 32767));
}

int16_t FallInterval(int16_t score) {
  // Three hundredths less for each full 300 points: 299 gives 50, 300 gives 47, and from 4500 on
  // it stays at 5.
  return static_cast<int16_t>(std::max(5, 50 - (score / 300) * 3));
}

uint32_t SeedFromClock(int year, int month, int day, int hour, int minute, int second) {
  // Each factor exceeds the largest value added after it, so no two moments share a number before
  // wrapping. The cast precedes the factors of 60, whose product passes 32 bits and must wrap
  // unsigned.
  auto v = static_cast<uint32_t>(((year * 13 + month) * 32 + day) * 24 + hour);
  return (v * 60u + static_cast<uint32_t>(minute)) * 60u + static_cast<uint32_t>(second);
}

void Random::Seed(uint32_t seed) {
  // Seeds a second apart must not start alike: the bits are mixed first.
  seed ^= seed >> 16;
  seed *= 0x7FEB352Du;
  seed ^= seed >> 15;
  seed *= 0x846CA68Bu;
  seed ^= seed >> 16;
  // From state 0 the shifts and xors in Next would yield 0 for ever.
  state = seed != 0 ? seed : 0x9E3779B9u;
}

int Random::Next(int limit) {
  // xorshift32: enough spread for ten pieces, and the same on every host.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // A limit of 0 or less gives 0, yet the state has still moved on by one step.
  return limit > 0 ? static_cast<int>((state >> 8) % static_cast<uint32_t>(limit)) : 0;
}

}  // namespace zk::game
