// The well, the pieces and the rules of play: moving, turning, full rows, score and speed.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "game/layer.h"

namespace zk::game {

inline constexpr int kWellColumns = 10;
inline constexpr int kWellRows = 20;
inline constexpr int kPieceCount = 10;

// Looks of a cell: three blanks, three full blocks (219) or three shaded blocks (178).
inline constexpr int16_t kLookEmpty = 0, kLookFull = 1, kLookShaded = 2;

struct Cell {
  int16_t look = kLookEmpty;
  uint16_t colour = 0;
  bool occupied = false;
};

// A square at (-1, -1) is absent.
struct Square {
  int16_t column = -1;
  int16_t row = -1;
  bool Present() const { return !(column == -1 && row == -1); }
};

struct Piece {
  std::array<Square, 4> squares{};
  uint16_t colour = 0;
  int16_t pivot = -1;  // index of the square it turns about; -1 never turns
};

// Cells by row (0 top) and column (0 left).
struct Well {
  std::array<std::array<Cell, kWellColumns>, kWellRows> cells{};
  Cell& At(int column, int row) {
    return cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  const Cell& At(int column, int row) const {
    return cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
};

// Piece number 0..9 as it appears at the top of the well.
Piece PieceOf(int number);

// Every cell empty in the given colour.
void ClearWell(Well& well, uint16_t emptyColour);

// Takes the piece out of the well (cells emptied in emptyColour) and puts it back.
void TakeOut(Well& well, const Piece& piece, uint16_t emptyColour);
void PutIn(Well& well, const Piece& piece);

// One step left (dx -1), right (+1) or down (dy +1); false when refused (wall, floor or
// an occupied cell that is not the piece's own).
bool MovePiece(Well& well, Piece& piece, int dx, int dy, uint16_t emptyColour);

// A quarter turn about the pivot; false when the piece does not turn or a new square
// would leave the well or land on a cell that is not empty.
bool TurnPiece(Well& well, Piece& piece, uint16_t emptyColour);

// True when a square of the piece lies on a cell whose look is not empty.
bool Blocked(const Well& well, const Piece& piece);

// Removes full rows from the bottom up: each cell of a full row is emptied in turn and
// cellCleared runs after each (the redraw); then the rows above move down one and the
// same row is examined again. Returns the number of rows removed.
int ClearFullRows(Well& well, uint16_t emptyColour, const std::function<void()>& cellCleared);

// Settled blocks: every occupied cell becomes the chequer of full and shaded blocks.
void Settle(Well& well, uint16_t settledColour);

// Replaces the colour from by to in every cell (the recolour pass).
void Recolour(Well& well, uint16_t from, uint16_t to);

// The score never wraps: it stops at the 16-bit limit it is stored in.
int16_t AddScore(int16_t score, int points);
// Hundredths of a second between fall steps for a score.
int16_t FallInterval(int16_t score);

// The piece sequence: a small generator of our own, seeded from the clock, so that a
// fixed clock (ZKCLOCK) gives a fixed sequence.
struct Random {
  uint32_t state = 1;
  void Seed(uint32_t seed);
  int Next(int limit);  // 0 .. limit - 1
};
// The seed of a game started at that moment (to the second).
uint32_t SeedFromClock(int year, int month, int day, int hour, int minute, int second);

}  // namespace zk::game
