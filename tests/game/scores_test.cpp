// The best-score table's rules and the 129-byte settings record, byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scores.h"

namespace {

using namespace zk::game;

// Slots beyond the given entries stay value-initialised, an empty name with score 0, which Show
// prints as "=0 ". At most as many entries as the table has slots may be passed.
BestTable Table(const std::vector<std::pair<std::string, int16_t>>& entries) {
  BestTable t{};
  for (size_t i = 0; i < entries.size(); ++i) t[i] = {entries[i].first, entries[i].second};
  return t;
}

// Flattens order, names and scores into one string, so a single comparison checks all three; the
// blank after each entry is part of the expected texts.
std::string Show(const BestTable& t) {
  std::string s;
  for (const BestEntry& e : t) s += e.name + "=" + std::to_string(e.score) + " ";
  return s;
}

TEST(BestScores, RecordingRules) {
  struct Row {
    const char* what;
    BestTable before;
    std::string name;
    int16_t score;
    std::string after;
  };
  const BestTable full =
      Table({{"ANN", 900}, {"BOB", 700}, {"CY", 500}, {"DAN", 300}, {"EVE", 200}, {"FAY", 100}});
  // For example, FAY with 600 passes EVE 200, DAN 300 and CY 500 and stops below BOB 700.
  const Row rows[] = {
      {"first game", Table({}), "ANN", 120, "ANN=120 =0 =0 =0 =0 =0 "},
      {"a new name enters, the last leaves, even when lower than all", full, "GUS", 50,
       "ANN=900 BOB=700 CY=500 DAN=300 EVE=200 GUS=50 "},
      {"a new best goes to the top", full, "GUS", 1000,
       "GUS=1000 ANN=900 BOB=700 CY=500 DAN=300 EVE=200 "},
      {"a known name keeps its place when it scored less", full, "CY", 10,
       "ANN=900 BOB=700 CY=500 DAN=300 EVE=200 FAY=100 "},
      {"a known name rises with a better score", full, "FAY", 600,
       "ANN=900 BOB=700 FAY=600 CY=500 DAN=300 EVE=200 "},
      // It entered at the top, and equal neighbours never swap.
      {"a new name level with an entry stays above it", full, "GUS", 500,
       "ANN=900 BOB=700 GUS=500 CY=500 DAN=300 EVE=200 "},
      {"names compare exactly", full, "ann", 950,
       "ann=950 ANN=900 BOB=700 CY=500 DAN=300 EVE=200 "},
      {"a name is cut to 15 characters", Table({}), "ABCDEFGHIJKLMNOPQ", 5,
       "ABCDEFGHIJKLMNO=5 =0 =0 =0 =0 =0 "},
  };
  for (const Row& row : rows) {
    // RecordScore changes the table in place, so each row works on its own copy.
    BestTable t = row.before;
    RecordScore(t, row.name, row.score);
    EXPECT_EQ(Show(t), row.after) << row.what;
  }
}

TEST(SettingsRecord, BytesOfEveryField) {
  GameSettings s;
  s.showNext = true;
  s.best = Table({{"ANN", 1234}, {"ABCDEFGHIJKLMNO", -2}});
  Record r{};
  // A non-zero filler tells bytes the encoder leaves alone from those it sets to zero.
  r.fill(0xEE);
  EncodeSettings(s, r);
  EXPECT_EQ(r[19], 0xEE);  // the colour set is the loader's
  EXPECT_EQ(r[20], 1);
  // Length, 15 name bytes padded with zeros, then the score low byte first: 1234 is 0x04D2.
  const uint8_t entry0[18] = {3, 'A', 'N', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD2, 0x04};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(r[21 + i], entry0[i]) << i;
  // The second entry starts at 21 + 18 = 39; its score -2 is 0xFFFE, stored as FE FF.
  EXPECT_EQ(r[39], 15);
  EXPECT_EQ(r[40], 'A');
  EXPECT_EQ(r[54], 'O');
  EXPECT_EQ(r[55], 0xFE);
  EXPECT_EQ(r[56], 0xFF);
  // The four unused entries must overwrite the filler with zeros.
  for (int i = 57; i < kRecordBytes; ++i) EXPECT_EQ(r[i], 0) << i;
  GameSettings back = DecodeSettings(r);
  EXPECT_EQ(Show(back.best), Show(s.best));
  EXPECT_TRUE(back.showNext);
}

TEST(SettingsRecord, DamagedLengthsReadAsFifteenCharacters) {
  Record r{};
  // The length byte claims more than the 15 bytes the name field holds.
  r[21] = 200;
  for (int i = 22; i < 37; ++i) r[i] = 'Z';
  GameSettings s = DecodeSettings(r);
  EXPECT_EQ(s.best[0].name, std::string(15, 'Z'));
  EXPECT_FALSE(s.showNext);
}

}  // namespace
