// Shared fixture of the screen, keyboard, mouse and date tests: a fresh headless console
// with virtual time at a known moment and a key script fed line by line.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "tests/support/layer.h"
#include "tests/support/state.h"

namespace zk::test {

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZKKEYS");
    setenv("ZKCLOCK", "1992-12-21T09:05:07", 1);
    ResetProgramState();
  }
  void TearDown() override { unsetenv("ZKCLOCK"); }

  static void Keys(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) ASSERT_TRUE(con::internal::AppendScriptLine(l)) << l;
  }
  // The keys of successive WaitKey calls until the script is used up.
  static std::vector<int16_t> WaitKeys(int count) {
    std::vector<int16_t> got;
    for (int i = 0; i < count; ++i) {
      WaitKey();
      got.push_back(gKeyboard.lastKey);
    }
    return got;
  }
  static std::string Text(int16_t column, int16_t row, int length) {
    std::string s;
    for (int i = 0; i < length; ++i)
      s += static_cast<char>(CharAt(static_cast<int16_t>(column + i), row));
    return s;
  }
};

}  // namespace zk::test
