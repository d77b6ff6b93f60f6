// Test support: one reset of the whole program state, so a test starts from a program that
// has not run yet (headless console, no messages, default records) without booting the suite.
#pragma once
#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/messages_internal.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "tests/support/layer.h"

namespace zk::test {

// The DOS machine from the environment (ZKDRIVES, ZKCLOCK...: set them first), the console
// headless with an empty script, and every base record back at its start value.
inline void ResetProgramState() {
  dos::ResetForTest();
  con::internal::ConsoleResetForTest();
  ScreenInit();
  internal::ScreenResetForTest();
  internal::KeyboardResetForTest();
  internal::MessagesResetForTest();
  ResetFileSlotsForTest();
  MouseReset();
  SetCurrentZones(nullptr);
  gColours = kColourDefault;
  gCommon.Reset();
  gProgram.Reset();
}

}  // namespace zk::test
