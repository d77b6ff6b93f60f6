// Fuzz target: the message-file compiler over a fuzzed source in drive C:.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/messages_internal.h"
#include "nlsgen/nlsgen.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

// Compiles each input as a message source on an emptied drive, then searches the whole drive for
// .NLS files and checks each one twice: first its raw layout, then its text lengths as the
// catalogue reports them. A source that yields no such file passes, as long as nothing was written
// outside the drive.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("nlsgen");
  SilenceStdout();
  return 0;
}

namespace {

// Every file the compiler wrote must be a message file the catalogue reads whole.
void CheckOutput(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> block((std::istreambuf_iterator<char>(in)), {});
  if (block.empty()) return;
  if (block.size() < 2) Fail("message file of one byte", file.string());
  // The first offset word is also the byte length of the offset table, low byte first: 06 00 means
  // 6 bytes, so 3 records.
  const size_t count = (block[0] | (block[1] << 8)) / 2;
  for (size_t k = 0; k < count; ++k) {
    const size_t at = block[2 * k] | (block[2 * k + 1] << 8);
    // The first half guards the read of the length byte at + 1. With at = 6 and length 5, the text
    // ends at 6 + 2 + 5 = 13, so the file needs at least 13 bytes.
    if (at + 2 > block.size() || at + 2 + block[at + 1] > block.size()) {
      Fail("record outside the file", file.string());
    }
    if (block[at + 1] > 79) Fail("record over 79 characters", file.string());
  }
  internal::SetMessageBlockForTest(1, block);
  // Message numbers start at 1 but table entries at 0: message 1 takes its offset from bytes 0 and
  // 1.
  for (size_t k = 1; k <= count; ++k) {
    if (MessageText(static_cast<int16_t>(k)).size() !=
        block[(block[2 * (k - 1)] | (block[2 * k - 1] << 8)) + 1]) {
      Fail("catalogue reads another text", file.string());
    }
  }
  internal::MessagesResetForTest();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ClearDrive();
  ResetFileSlotsForTest();
  dos::ResetForTest();
  WriteHost("ZK.TXT", std::string_view(reinterpret_cast<const char*>(data), size));
  char prog[] = "ZKNLSGEN.EXE";
  char* argv[] = {prog, nullptr};
  // The result is ignored, since a refused source is a valid outcome; only the files left behind
  // are judged.
  NlsGenMain(1, argv);
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Drive().root, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".NLS") CheckOutput(e.path());
  }
  if (!SandboxClean()) Fail("a message file was written outside the drive", "");
  return 0;
}
