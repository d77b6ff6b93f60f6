// Headless screen and toolkit state for the fuzz targets of the toolkit's readers.
#pragma once
#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages_internal.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

namespace zk::test {

inline void SetUpUi(const char* name) {
  SetUpDrive(name);
  SilenceStdout();
  con::internal::ConsoleResetForTest();
  ScreenInit();
  gScreenRows = 25;
  MouseReset();
}

inline void ResetUi() {
  ResetFileSlotsForTest();
  ClearDrive();
  gColours = kColourDefault;
  gLastKey = 0;
  gPendingCommand = 0;
  gWorkDir = "C:\\";
  gProgramSettingsChanged = false;
  gCommon.language = "UK";
}

}  // namespace zk::test
