// Drawing the game's screen at its fixed coordinates.
#include "game/draw.h"

#include <array>
#include <string>

#include "base/colours.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "game/game.h"
#include "msg/game.h"
#include "ui/buttonbar.h"
#include "game/layer.h"

namespace zk::game {

namespace {

// Indexed by digit, then by row from the top. In each byte, bit 0x80 is the leftmost of the eight
// columns.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigitFont = {{
    {0x7E, 0x66, 0x66, 0x66, 0x7E},
    {0x18, 0x78, 0x18, 0x18, 0x7E},
    {0x7E, 0x06, 0x7E, 0x60, 0x7E},
    {0x7E, 0x06, 0x1E, 0x06, 0x7E},
    {0x66, 0x66, 0x7E, 0x06, 0x06},
    {0x7E, 0x60, 0x7E, 0x06, 0x7E},
    {0x7E, 0x60, 0x7E, 0x66, 0x7E},
    {0x7E, 0x06, 0x18, 0x60, 0x60},
    {0x7E, 0x66, 0x7E, 0x66, 0x7E},
    {0x7E, 0x66, 0x7E, 0x06, 0x7E},
}};

// Each string is three characters wide because DrawWell gives a cell three screen columns. Any
// other look is drawn as blanks, which also wipe a block that stood there.
const char* LookText(int16_t look) {
  switch (look) {
    case kLookFull: return "\xDB\xDB\xDB";
    case kLookShaded: return "\xB2\xB2\xB2";
    default: return "   ";
  }
}

uint8_t Attr(uint16_t colour) { return static_cast<uint8_t>(colour & 0xFF); }

}  // namespace

// Negative values show as 0000: the bonus can fall below zero, and a negative remainder would
// index outside the font. 12345 shows as 2345.
void DrawCounter(int16_t column, int16_t row, int value) {
  int v = value < 0 ? 0 : value % 10000;
  const int digits[4] = {v / 1000, v / 100 % 10, v / 10 % 10, v % 10};
  const uint8_t attr = ColourAttr(kRoleMarked);
  for (int d = 0; d < 4; ++d) {
    for (int r = 0; r < 5; ++r) {
      uint8_t bits = kDigitFont[static_cast<size_t>(digits[d])][static_cast<size_t>(r)];
      // Starting from blanks and writing all eight columns overwrites the previous digit, so the
      // counter needs no clearing first.
      std::string line(8, ' ');
      for (int b = 0; b < 8; ++b) {
        if (bits & (0x80 >> b)) line[static_cast<size_t>(b)] = '\xDB';
      }
      WriteAt(static_cast<int16_t>(column + 8 * d), static_cast<int16_t>(row + r), line, attr);
    }
  }
}

void DrawScore() { DrawCounter(48, 3, gGame.score); }
void DrawBonus() { DrawCounter(48, 9, gGame.bonus); }

// The falling piece is put into the well's cells, so this loop shows it too. Cell column 4, row 2
// goes to screen column 14, row 5.
void DrawWell() {
  for (int r = 0; r < kWellRows; ++r) {
    for (int c = 0; c < kWellColumns; ++c) {
      const Cell& cell = gGame.well.At(c, r);
      WriteAt(static_cast<int16_t>(2 + 3 * c), static_cast<int16_t>(3 + r), LookText(cell.look),
              Attr(cell.colour));
    }
  }
}

void DrawBestScores() {
  const uint8_t attr = ColourAttr(kRoleWork);
  for (int i = 0; i < kBestEntries; ++i) {
    const BestEntry& e = gGame.settings.best[static_cast<size_t>(i)];
    auto row = static_cast<int16_t>(17 + i);
    std::string name = e.name;
    // Padding or cutting to kNameMax makes a shorter name cover a longer one left from the last
    // drawing.
    name.resize(kNameMax, ' ');
    WriteAt(54, row, name, attr);
    std::string score = std::to_string(e.score);
    // Right-aligns the score: 420 gets two leading spaces.
    if (score.size() < 5) score.insert(0, 5 - score.size(), ' ');
    WriteAt(74, row, score, attr);
  }
}

void DrawNext() {
  // Cleared before the switch is tested, so turning the preview off also removes a piece already
  // shown.
  FillBox(34, 17, 51, 19, ColourAttr(kRoleWork));
  if (!gGame.settings.showNext) return;
  Piece next = PieceOf(gGame.nextNumber);
  for (const Square& s : next.squares) {
    if (!s.Present()) continue;
    // Square columns keep the three-character width: column 3 starts at screen column 38.
    WriteAt(static_cast<int16_t>(29 + 3 * s.column), static_cast<int16_t>(17 + s.row),
            "\xDB\xDB\xDB", Attr(next.colour));
  }
}

void DrawScreen() {
  const uint8_t attr = ColourAttr(kRoleWork);
  // With 25 screen rows the frame ends at row 23.
  const auto bottom = static_cast<int16_t>(gScreen.rows - 2);
  TopLineRedraw();
  DrawBox(1, 2, 80, bottom, attr, false, true);
  DrawVerticalDivider(32, 2, bottom, attr, false);
  DrawDivider(32, 8, 80, attr, false);
  DrawDivider(32, 14, 80, attr, false);
  DrawVerticalDivider(52, 14, bottom, attr, false);
  WriteAt(34, 3, MessageText(msg::game::kScoreLabel), attr);
  WriteAt(34, 9, MessageText(msg::game::kBonusLabel), attr);
  WriteAt(34, 15, MessageText(msg::game::kNextLabel), attr);
  WriteAt(54, 15, MessageText(msg::game::kBestTitle), attr);
  // The contents come after the frame and dividers, so that drawing those cannot cover them.
  DrawBestScores();
  DrawWell();
  DrawScore();
  DrawBonus();
  DrawNext();
  DrawStatusRow();
}

}  // namespace zk::game
