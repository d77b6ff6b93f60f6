// The game's screen: frame, labels, the well, the large counters, best scores, next piece.
#pragma once
#include <cstdint>

#include "game/layer.h"

namespace zk::game {

// Clears and draws everything, the menu bar and key bar included.
void DrawScreen();
void DrawWell();
void DrawScore();
void DrawBonus();
void DrawBestScores();
// Clears the next-piece area and, when the switch is on, draws the next piece there.
void DrawNext();
// Four digits (the lowest of value, leading zeros) eight columns by five rows each.
void DrawCounter(int16_t column, int16_t row, int value);

}  // namespace zk::game
