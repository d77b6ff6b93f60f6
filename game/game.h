// ZKtumble: the game's state, its start-up, main loop and commands.
#pragma once
#include <cstdint>

#include "game/scores.h"
#include "game/well.h"
#include "game/layer.h"

namespace zk::game {

// Run states of the game's own.
inline constexpr int16_t kGameOver = 98;
// The key code the fall timer produces.
inline constexpr int16_t kFallStep = 1000;

struct GameState {
  Well well;
  Piece falling;
  int16_t score = 0;
  int16_t bonus = 20;
  int16_t interval = 50;  // hundredths of a second between fall steps
  int16_t lastFall = 0;   // seconds * 100 + hundredths within the minute
  int16_t nextNumber = 0;
  GameSettings settings;
  Random random;
};

extern GameState gGame;

// The whole program; returns the exit code.
int GameMain(int argc, char** argv);

}  // namespace zk::game
