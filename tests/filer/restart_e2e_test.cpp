// A start on a saved layout (as the run cycle starts the file manager again after a program):
// the saved screen is the first frame, before any directory is listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace zk::test {
namespace {

class Restart : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Mkdir("WORK");
    for (int i = 1; i <= 40; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "BIG/F%02d.TXT", i);
      tree.Write(name, std::string(static_cast<size_t>(i), 'x'));
    }
    tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\BIG\\", "F07.TXT", 8));
  }

  // An image no run of the program draws: letters and colours that differ cell by cell.
  static std::string SavedImage() {
    std::string image(8000, '\0');
    for (int row = 0; row < 25; ++row) {
      for (int col = 0; col < 80; ++col) {
        image[static_cast<size_t>(row * 160 + col * 2)] = static_cast<char>('A' + (row + col) % 26);
        image[static_cast<size_t>(row * 160 + col * 2 + 1)] = static_cast<char>(0x10 + row % 7);
      }
    }
    return image;
  }

  // The run's first frame and its last screen.
  std::pair<ScreenDump, RunResult> Run() {
    std::string first = tree.Path("first.txt");
    std::remove(first.c_str());
    RunResult r = RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", {"C:\\WORK"},
                             FilerEnv(tree, {{"ZKFIRSTFRAME", first}}), tree.Root(),
                             "# no keys: the screen as the windows are ready\n");
    return {ParseDump(tree.Read("first.txt")), r};
  }

  TempTree tree;
};

TEST_F(Restart, TheSavedScreenIsTheFirstFrameAndTheWindowsAreDrawnAsWithout) {
  RunResult without = Run().second;
  ASSERT_EQ(without.exitCode, 124) << without.output;
  ASSERT_TRUE(without.screen.Contains("F07      TXT")) << without.screen.Text();

  const std::string image = SavedImage();
  tree.Write("WORK/ZKF.SCR", image);
  auto [first, with] = Run();
  ASSERT_EQ(first.rows.size(), 25u) << "no first frame";
  // The desktop rows as saved, in their colours; the menu bar above, the busy message and
  // the key bar below.
  for (int row = 2; row <= 23; ++row) {
    std::string text;
    for (int col = 0; col < 80; ++col)
      text += image[static_cast<size_t>((row - 1) * 160 + col * 2)];
    EXPECT_EQ(first.Row(row), text) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(first.Attr(col, row), image[static_cast<size_t>((row - 1) * 160 + col * 2 - 1)])
          << "row " << row << " column " << col;
    }
  }
  EXPECT_NE(first.Row(1).find("File"), std::string::npos) << first.Text();
  EXPECT_NE(first.Row(24).find("Restoring"), std::string::npos) << first.Text();
  EXPECT_NE(first.Row(25).find("F10"), std::string::npos) << first.Text();
  // Then the windows, drawn over every saved cell as on a start without the image.
  ASSERT_EQ(with.exitCode, 124) << with.output;
  EXPECT_EQ(with.screen.Text(), without.screen.Text());
  EXPECT_EQ(with.screen.attrs, without.screen.attrs);
  // The top row is whole from the first frame on: menu bar and clock.
  EXPECT_EQ(first.Row(1), with.screen.Row(1));
}

}  // namespace
}  // namespace zk::test
