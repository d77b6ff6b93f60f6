// The built game run headless on a temporary drive C: with the distribution set as E:,
// and readers for its screen: well cells, large counters, the best-score rows.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/scores.h"
#include "game/well.h"
#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {

inline RunResult RunGame(const TempTree& tree, const std::string& keys,
                         const std::string& clock = "1992-12-21T12:00:00") {
  const std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
      {"ZKCLOCK", clock},
      {"ZKCODEPAGE", "437"},
      {"ZKPATH", ""},
      {"TZ", "UTC"},
  };
  return RunProgram(std::string(ZK_DIST_DIR) + "/ZKTRUN.EXE", {"C:\\WORK"}, env, tree.Root(), keys);
}

// A dump row as code points, one per screen column.
inline std::vector<char32_t> Cells(const std::string& utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(n);
  }
  return out;
}

inline char32_t CellAt(const ScreenDump& d, int column, int row) {
  auto cells = Cells(d.Row(row));
  return column >= 1 && column <= static_cast<int>(cells.size()) ? cells[column - 1] : 0;
}

// The well as the unit tests draw it: '.' empty, '#' full block, '%' shaded block.
inline std::string WellPicture(const ScreenDump& d) {
  std::string s;
  for (int r = 0; r < game::kWellRows; ++r) {
    for (int c = 0; c < game::kWellColumns; ++c) {
      char32_t ch = CellAt(d, 2 + 3 * c, 3 + r);
      s += ch == U' ' ? '.' : ch == U'\u2588' ? '#' : ch == U'\u2593' ? '%' : '?';
    }
    s += '\n';
  }
  return s;
}

// The four large digits at (column, row) read back; -1 when a digit is not one of the font.
inline int Counter(const ScreenDump& d, int column, int row) {
  static const unsigned char kFont[10][5] = {
      {0x7E, 0x66, 0x66, 0x66, 0x7E}, {0x18, 0x78, 0x18, 0x18, 0x7E},
      {0x7E, 0x06, 0x7E, 0x60, 0x7E}, {0x7E, 0x06, 0x1E, 0x06, 0x7E},
      {0x66, 0x66, 0x7E, 0x06, 0x06}, {0x7E, 0x60, 0x7E, 0x06, 0x7E},
      {0x7E, 0x60, 0x7E, 0x66, 0x7E}, {0x7E, 0x06, 0x18, 0x60, 0x60},
      {0x7E, 0x66, 0x7E, 0x66, 0x7E}, {0x7E, 0x66, 0x7E, 0x06, 0x7E}};
  int value = 0;
  for (int digit = 0; digit < 4; ++digit) {
    unsigned char rows[5] = {};
    for (int r = 0; r < 5; ++r) {
      for (int b = 0; b < 8; ++b) {
        if (CellAt(d, column + 8 * digit + b, row + r) == U'\u2588') rows[r] |= 0x80 >> b;
      }
    }
    int found = -1;
    for (int n = 0; n < 10; ++n) {
      bool same = true;
      for (int r = 0; r < 5; ++r) same = same && rows[r] == kFont[n][r];
      if (same) found = n;
    }
    if (found < 0) return -1;
    value = value * 10 + found;
  }
  return value;
}

inline int Score(const ScreenDump& d) { return Counter(d, 48, 3); }
inline int Bonus(const ScreenDump& d) { return Counter(d, 48, 9); }

// A whole ZKT30.CNF: the default colour set, the record's bytes 20..128, zeros to 1024.
inline std::string SettingsFile(const game::GameSettings& s) {
  game::Record r{};
  const uint16_t colours[10] = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
  for (int i = 0; i < 10; ++i) {
    r[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(colours[i] & 0xFF);
    r[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(colours[i] >> 8);
  }
  game::EncodeSettings(s, r);
  std::string file(r.begin(), r.end());
  file.resize(1024, '\0');
  return file;
}

// "1992-MM-DDTHH:MM:00" for the n-th minute of 1992 (28-day months), for seed searches.
inline std::string MinuteStamp(int n, int& month, int& day, int& hour, int& minute) {
  minute = n % 60;
  hour = n / 60 % 24;
  day = n / 1440 % 28 + 1;
  month = n / 40320 % 12 + 1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "1992-%02d-%02dT%02d:%02d:00", month, day, hour, minute);
  return buf;
}

// The clock whose game starts with the given pieces.
inline std::string ClockForPieces(const std::vector<int>& wanted) {
  for (int n = 0; n < 12 * 40320; ++n) {
    int month, day, hour, minute;
    std::string stamp = MinuteStamp(n, month, day, hour, minute);
    game::Random r;
    r.Seed(game::SeedFromClock(1992, month, day, hour, minute, 0));
    bool match = true;
    for (int w : wanted) match = match && r.Next(game::kPieceCount) == w;
    if (match) return stamp;
  }
  return "";
}

}  // namespace zk::test
