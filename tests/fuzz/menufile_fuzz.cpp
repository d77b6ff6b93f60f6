// Fuzz target: a .MEN file through the menu reader, the writer, and the field helpers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/dosfile.h"
#include "base/strings.h"
#include "menu/file/menufile.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;
using namespace zk::menufile;

// Puts arbitrary bytes through the menu file's read, encode, replace and read cycle, then runs the
// field helpers over the records from the first read. The drive is prepared once per process; each
// input clears it and resets the file slots, so files from one run do not reach the next.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("menufile");
  SilenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetFileSlotsForTest();
  ClearDrive();
  const std::string input(reinterpret_cast<const char*>(data), size);
  WriteHost("M.MEN", input);
  MenuData m = ReadMenu("C:\\M.MEN");
  if (m.entries < 0 || m.entries > kMaxEntries) Fail("entry count", std::to_string(m.entries));
  // Entries count from 1, so record 0 is left out. One entry whose first byte is 0 is enough to
  // excuse the file from the byte-for-byte comparison below.
  bool titled = true;
  for (int i = 1; i <= m.entries; ++i) titled = titled && m.records[static_cast<size_t>(i)][0] != 0;
  const std::string out = EncodeMenu(m, -1, -1, nullptr);
  // Nothing is lost: a file of titled entries comes back byte for byte.
  if (titled && size >= kRecordSize && out != input) Fail("bytes lost", std::to_string(size));
  if (ReplaceFile("C:\\M.MEN", out) != 0) Fail("rewrite failed", "");
  MenuData again = ReadMenu("C:\\M.MEN");
  // Compared with out, not input, so this also holds for short files and untitled entries: one
  // rewrite must settle the format.
  if (EncodeMenu(again, -1, -1, nullptr) != out) Fail("second rewrite differs", "");
  if (!SandboxClean()) Fail("file outside the drive", "");
  for (int i = 0; i <= m.entries; ++i) {
    // A copy, so storing the password leaves m as it was read for the calls after the loop.
    Record r = m.records[static_cast<size_t>(i)];
    const std::string pw = ReadPassword(r);
    StorePassword(r, pw);
    if (ReadPassword(r) != pw) Fail("password round trip", pw);
    const std::string command = GetText(r, kCommand);
    if (KindOf(command) == CommandKind::DosCommands && DosCommandLines(command).empty()) {
      Fail("no batch line", command);
    }
    const std::string params = GetText(r, kParameters);
    if (ApplyPrompt(params, "ANSWER").size() > kMaxString) Fail("parameter text", params);
    if (MenuPath(GetText(r, kTitle), "C:\\").size() > static_cast<size_t>(kMaxPath)) {
      Fail("menu path", command);
    }
  }
  (void)WindowColumn(m.records[0], 9);
  (void)WindowRow(m.records[0], 9, 50);
  return 0;
}
