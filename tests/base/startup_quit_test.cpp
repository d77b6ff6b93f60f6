// The quit question asked through the toolkit's message box hook.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/messages.h"
#include "base/messages_internal.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/uihooks.h"

namespace {

// Checks the question before quitting and the starting message inside the test process, without
// running a whole program. FakeBox takes the place of the toolkit's message box through
// gMessageBoxHook: it records its arguments in gBox and returns the key in gAnswer, from which
// ConfirmQuit settles runState. ShowStarting gets its pattern from a message block built by hand.
struct BoxCall {
  std::string text;
  int16_t number = 0, buttons = 0;
  int calls = 0;
};
BoxCall gBox;
int16_t gAnswer = 13;

int16_t FakeBox(const std::string& text, int16_t number, int16_t buttonSet) {
  // The right side is evaluated before the assignment, so the call count goes on while the other
  // fields are replaced.
  gBox = {text, number, buttonSet, gBox.calls + 1};
  return gAnswer;
}

TEST(ConfirmQuit, AsksOnlyWhenLeaveWasAskedAndEscCancels) {
  struct Case {
    int16_t before;
    int16_t answer;
    int16_t after;
    int calls;
  } cases[] = {
      {100, 27, -1, 1},   // Esc: keep running
      {100, 13, 100, 1},  // Enter: leave
      {-1, 27, -1, 0},   {99, 27, 99, 0}, {12, 27, 12, 0},
  };
  zk::base::gMessageBoxHook = FakeBox;
  for (const Case& c : cases) {
    gBox = {};
    gAnswer = c.answer;
    zk::base::gProgram.runState = c.before;
    zk::base::ConfirmQuit();
    EXPECT_EQ(zk::base::gProgram.runState, c.after) << c.before << " " << c.answer;
    EXPECT_EQ(gBox.calls, c.calls) << c.before;
    if (c.calls) {
      EXPECT_EQ(gBox.text, "");
      EXPECT_EQ(gBox.number, 99);
      EXPECT_EQ(gBox.buttons, 3);
    }
  }
  // Without a toolkit there is nobody to ask: the request to leave stands.
  zk::base::gMessageBoxHook = nullptr;
  zk::base::gProgram.runState = 100;
  zk::base::ConfirmQuit();
  EXPECT_EQ(zk::base::gProgram.runState, 100);
  // gProgram outlives the test, so it must not be left asking to quit.
  zk::base::gProgram.runState = zk::base::kRunning;
}

TEST(ShowStarting, PutsEightCharactersOfTheNameIntoSlot2000) {
  setenv("ZKCONSOLE", "headless", 1);
  zk::base::ScreenInit();
  zk::base::internal::MessagesResetForTest();
  // Common messages 1..57 empty, 58 the starting text.
  const std::string text = "Starting %...";
  std::vector<uint8_t> common;
  for (int i = 0; i < 58; ++i) {
    // The block opens with 58 offsets of two bytes, so the first entry is at 116. Each empty entry
    // takes two bytes, which puts the text of message 58 at 116 + 114 = 230.
    size_t at = 2 * 58 + 2 * static_cast<size_t>(i);
    common.push_back(static_cast<uint8_t>(at & 0xFF));
    common.push_back(static_cast<uint8_t>(at >> 8));
  }
  for (int i = 0; i < 57; ++i) common.insert(common.end(), {0, 0});
  common.insert(common.end(), {0, static_cast<uint8_t>(text.size())});
  common.insert(common.end(), text.begin(), text.end());
  zk::base::internal::SetMessageBlockForTest(0, common);
  // Negative numbers select the common messages, so this confirms the block was built correctly
  // before ShowStarting uses it.
  ASSERT_EQ(zk::base::MessageText(-58), text);
  zk::base::ShowStarting("ZKfilerXYZ");
  EXPECT_EQ(zk::base::MessageText(2000), "Starting ZKfilerX...");
  zk::base::internal::MessagesResetForTest();
}

}  // namespace
