// The game's settings record (129 bytes): colours, the next-piece switch, six best scores.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/layer.h"

namespace zk::game {

inline constexpr int kRecordBytes = 129;
inline constexpr int kBestEntries = 6;
inline constexpr int kNameMax = 15;

struct BestEntry {
  std::string name;  // at most 15 characters
  int16_t score = 0;
};
using BestTable = std::array<BestEntry, kBestEntries>;

struct GameSettings {
  bool showNext = true;
  BestTable best{};
};

using Record = std::array<uint8_t, kRecordBytes>;

// Bytes 20..128 of the record; bytes 0..19 (the colour set) belong to the settings loader.
void EncodeSettings(const GameSettings& s, Record& record);
GameSettings DecodeSettings(const Record& record);

// A finished game under a name: an absent name enters at the top (the last entry leaves)
// with score 0, the entry keeps the higher score, then a stable sort by descending score.
void RecordScore(BestTable& table, const std::string& name, int16_t score);

}  // namespace zk::game
