// The display options run in the demonstration program: language, rows, tab width,
// refusals, and what reaches the common settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/form_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Byte offsets in the 12-byte common settings file.
constexpr size_t kLanguage = 1, kManyLines = 4, kTabWidth = 10;

class DisplayOptionsRun : public DemoProgram {
 protected:
  // Opens the dialog from the demo's menu, plays keys, ends on the report box.
  int Options(std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"Alt+D", "text y"});
    return Play(keys);
  }
  std::string Settings() const { return Read("WORK/ZK_30.CNF"); }
};

TEST_F(DisplayOptionsRun, NewLanguageAndManyRowsApplyAtOnce) {
  EXPECT_EQ(Options({"text no", "Alt+R", "Enter"}), 124);
  EXPECT_NE(Screen()[0].find("80x50"), std::string::npos) << Screen()[0];
  EXPECT_TRUE(OnScreen("Language changed, screen changed, rows 50, tab 8, NO"));
  EXPECT_TRUE(OnScreen("Skjermvalg"));  // the report's title comes from the new messages
  const std::string s = Settings();
  ASSERT_EQ(s.size(), 12u);
  EXPECT_EQ(s.substr(kLanguage, 2), "NO");
  EXPECT_EQ(s[kManyLines], 1);
}

TEST_F(DisplayOptionsRun, CancelKeepsSettingsScreenAndFile) {
  const std::string before("\x02UK\x01\x00\x01\x00\x01\x00\x00\x05\x00", 12);
  std::ofstream(root_ / "WORK" / "ZK_30.CNF", std::ios::binary) << before;
  EXPECT_EQ(Options({"text no", "Alt+R", "Esc"}), 124);
  EXPECT_TRUE(OnScreen("Language kept, screen kept, rows 25, tab 5, UK"));
  EXPECT_EQ(Settings(), before);
}

TEST_F(DisplayOptionsRun, TabWidthIsClampedAndConfirmingWritesTheFile) {
  struct Case {
    std::vector<std::string> keys;
    int tab;
  } cases[] = {
      {{"Tab", "Del", "Del", "text 0", "Enter"}, 1},
      {{"Tab", "text 99", "Enter"}, 80},
      {{"Enter"}, 8},  // nothing changed: written all the same
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / "WORK" / "ZK_30.CNF");
    EXPECT_EQ(Options(c.keys), 124);
    EXPECT_TRUE(OnScreen("Language kept, screen kept, rows 25, tab " + std::to_string(c.tab)))
        << c.tab;
    const std::string s = Settings();
    ASSERT_EQ(s.size(), 12u) << c.tab;
    EXPECT_EQ(static_cast<uint8_t>(s[kTabWidth]), c.tab);
  }
}

TEST_F(DisplayOptionsRun, LanguageWithoutMessageFileIsRefusedWithItsList) {
  // The list opens as soon as the full field lets the focus go; the script ends in it.
  EXPECT_EQ(Options({"text de"}), 124);
  EXPECT_TRUE(OnScreen("Not in the list: choose one of the values"));
  const std::vector<std::string> rows = Screen();
  int uk = 0, no = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].find(" UK ") != std::string::npos) uk = static_cast<int>(r);
    if (rows[r].find(" NO ") != std::string::npos) no = static_cast<int>(r);
  }
  EXPECT_GT(uk, 0);
  EXPECT_GT(no, 0);
  EXPECT_EQ(std::abs(no - uk), 1);
  EXPECT_FALSE(std::filesystem::exists(root_ / "WORK" / "ZK_30.CNF"));
}

TEST_F(DisplayOptionsRun, EmptyLanguageIsRefusedAsRequired) {
  EXPECT_EQ(Options({"Del", "Del", "Enter"}), 124);
  EXPECT_TRUE(OnScreen("This field must be filled in"));
  EXPECT_FALSE(OnScreen(" UK "));  // no list for a missing value
  EXPECT_FALSE(std::filesystem::exists(root_ / "WORK" / "ZK_30.CNF"));
}

}  // namespace
}  // namespace zk::test
