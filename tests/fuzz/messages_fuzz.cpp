// Fuzz target: a message file loaded as both catalogue tables, every number looked up.
#include <cstddef>
#include <cstdint>

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/messages_internal.h"
#include "base/state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("messages");
  SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  internal::MessagesResetForTest();
  ResetFileSlotsForTest();
  gCommon.language = "UK";
  gProgram.commonMessageFile = "C:\\ZK_%.NLS";
  gProgram.messageFile = "C:\\ZKF%.NLS";
  gProgram.displayName = "ZKFILER";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteHost("ZK_UK.NLS", bytes);
  WriteHost("ZKFUK.NLS", bytes);
  const uint64_t before = dos::MemoryInUse();
  if (internal::LoadMessageTables()) {
    for (int n = -99; n <= 2100; ++n) {
      const std::string text = MessageText(static_cast<int16_t>(n));
      const int16_t hot = MessageHotKey(static_cast<int16_t>(n));
      if (text.size() > 79) Fail("text over 79 characters", std::to_string(n));
      // The stored byte as it stands: a position past the text is the callers' to judge.
      if (hot < 0 || hot > 255) Fail("hot key not a byte", std::to_string(n));
    }
    if (gLocale.dateOrder != 12 && gLocale.dateOrder != 210 && gLocale.dateOrder != 102) {
      Fail("date order", std::to_string(gLocale.dateOrder));
    }
  }
  FreeMessageFiles();
  if (dos::MemoryInUse() != before) Fail("message blocks not given back", "");
  return 0;
}
