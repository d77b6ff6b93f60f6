// The settings record of the game, byte by byte, and the best-score table's rules.
#include "game/scores.h"

#include <algorithm>
#include <utility>

#include "base/bytes.h"
#include "game/layer.h"

namespace zk::game {

namespace {
constexpr size_t kShowNextAt = 20;
constexpr size_t kTableAt = 21;
// An entry is 18 bytes: a length byte and up to kNameMax characters fill the first 16, and the
// score word follows at +16. Six entries from byte 21 end at 21 + 6 * 18 = 129, exactly
// kRecordBytes.
constexpr size_t kEntryBytes = 18;
}  // namespace

void EncodeSettings(const GameSettings& s, Record& record) {
  record[kShowNextAt] = s.showNext ? 1 : 0;
  for (size_t i = 0; i < kBestEntries; ++i) {
    size_t at = kTableAt + i * kEntryBytes;
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(at),
              record.begin() + static_cast<std::ptrdiff_t>(at + kEntryBytes), uint8_t{0});
    PutPascal(record.data(), at, kNameMax, s.best[i].name);
    PutWord(record.data(), at + 16, static_cast<uint16_t>(s.best[i].score));
  }
}

GameSettings DecodeSettings(const Record& record) {
  GameSettings s;
  s.showNext = record[kShowNextAt] != 0;
  for (size_t i = 0; i < kBestEntries; ++i) {
    size_t at = kTableAt + i * kEntryBytes;
    s.best[i].name = GetPascal(record.data(), at, kNameMax);
    // The cast back from the unsigned word restores negative scores: 65535 is read as -1.
    s.best[i].score = static_cast<int16_t>(GetWord(record.data(), at + 16));
  }
  return s;
}

void RecordScore(BestTable& table, const std::string& name, int16_t score) {
  // Names are compared at their stored length; uncut, a longer name would not match its own saved
  // entry and would enter again.
  const std::string cut = name.substr(0, kNameMax);
  size_t at = kBestEntries;
  for (size_t i = 0; i < kBestEntries; ++i) {
    if (table[i].name == cut) {
      at = i;
      break;
    }
  }
  if (at == kBestEntries) {
    // Goes from the bottom up, so each entry is copied before it is overwritten. The sixth is lost
    // even if it scored more than the newcomer.
    for (size_t i = kBestEntries - 1; i > 0; --i) table[i] = table[i - 1];
    table[0] = {cut, 0};
    at = 0;
  }
  // A new entry starts at 0, so a negative score leaves it there.
  if (score > table[at].score) table[at].score = score;
  // Neighbours swap only when the lower one scored more, so equal scores keep their order.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 0; i + 1 < kBestEntries; ++i) {
      if (table[i + 1].score > table[i].score) {
        std::swap(table[i], table[i + 1]);
        swapped = true;
      }
    }
  }
}

}  // namespace zk::game
