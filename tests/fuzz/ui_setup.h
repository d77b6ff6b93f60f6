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
#include "tests/support/state.h"

namespace zk::test {

inline void SetUpUi(const char* name) {
  SetUpDrive(name);
  SilenceStdout();
  ResetProgramState();
}

// Every run starts from a program that has not run yet, on an empty drive.
inline void ResetUi() {
  ClearDrive();
  ResetProgramState();
  gProgram.workDir = "C:\\";
}

}  // namespace zk::test
