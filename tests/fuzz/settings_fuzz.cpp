// Fuzz target: the common and the program settings files through their real loaders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/settings.h"
#include "base/settings_internal.h"
#include "base/state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

// Writes the same bytes as the common and the program settings file, loads both, and checks that
// what was accepted survives a save and a reload. The common file is tried once and the program
// file once for each of several record sizes. Both checks work on the global settings, so these
// are reset before and after each input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("settings");
  SilenceStdout();
  return 0;
}

namespace {

void CheckCommon() {
  if (gCommon.language.size() > 2) Fail("language over 2 characters", gCommon.language);
  if (gCommon.tabWidth < 1 || gCommon.tabWidth > 80) {
    Fail("tab width", std::to_string(gCommon.tabWidth));
  }
  // What was loaded must survive a save and a load unchanged.
  const CommonSettings loaded = gCommon;
  SaveCommonSettings();
  LoadCommonSettings();
  // Encoded forms are compared, so only what the encoder writes out counts as a change.
  if (EncodeCommonSettings(gCommon) != EncodeCommonSettings(loaded)) {
    Fail("common settings changed by a save", "");
  }
}

// The record is exactly size bytes, so a write past it is an ASan report.
void CheckProgram(uint16_t size) {
  std::vector<uint8_t> record(size, 0xEE);
  const bool ok = LoadProgramSettings(record.data(), size);
  // A refused file must leave the default colours in place, not a half-loaded set.
  if (!ok && gColours != kColourDefault) Fail("colours after a failed load", "");
  if (!ok) return;
  const ColourSet colours = gColours;
  gProgram.settingsChanged = true;
  SaveProgramSettings(record.data());
  // Filled with 0 where the first record had 0xEE, so a byte the loader leaves unwritten shows up
  // as a difference below.
  std::vector<uint8_t> again(size, 0);
  if (!LoadProgramSettings(again.data(), size)) Fail("saved settings do not load", "");
  if (gColours != colours) Fail("colours changed by a save", "");
  // The first 20 bytes are not compared here; the colours were checked on their own above. Size 20
  // therefore compares nothing and size 21 just byte 20.
  for (size_t i = 20; i < size; ++i) {
    if (again[i] != record[i]) Fail("record changed by a save", std::to_string(i));
  }
  gProgram.settingsChanged = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  internal::SettingsResetForTest();
  ResetFileSlotsForTest();
  ClearDrive();
  gProgram.commonSettingsFile = "C:\\ZK.CNF";
  gProgram.settingsFile = "C:\\ZKF30.CNF";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteHost("ZK.CNF", bytes);
  WriteHost("ZKF30.CNF", bytes);
  LoadCommonSettings();
  CheckCommon();
  const uint16_t sizes[] = {0, 1, 19, 20, 21, 600, kProgramRecordSize};
  for (uint16_t s : sizes) {
    // The check saves over this file when the load succeeds, so the input is put back before each
    // size.
    WriteHost("ZKF30.CNF", bytes);
    CheckProgram(s);
  }
  internal::SettingsResetForTest();
  return 0;
}
