// Fuzz target: the tree log decoder over any bytes; what it keeps is a well-formed tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "filer/tree.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

// Decodes arbitrary bytes into tree records, checks each against the one before it, then encodes
// and decodes them again and expects the same levels and names. An input that yields no records
// passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto records = zk::filer::DecodeTreeLog(bytes);
  if (records.size() > size / zk::filer::kTreeRecordBytes) Fail("more records than bytes", "");
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    if (r.name.size() > 12) Fail("name over 12", r.name);
    if (i == 0 && (r.level != 0 || !r.name.empty())) Fail("first record not the root", r.name);
    // A level may rise by one at most but fall any distance down to 1: after level 2, levels 1 to
    // 3 pass and 4 fails. Level 0 stays with the root alone.
    if (i > 0 && (r.level < 1 || r.level > records[i - 1].level + 1)) Fail("level jump", r.name);
    if (i > 0 && r.name.find_first_of("\\/:*?") != std::string::npos) Fail("bad name", r.name);
  }
  // Written again and read back, the same tree.
  auto again = zk::filer::DecodeTreeLog(zk::filer::EncodeTreeLog(records));
  // Equal counts must be settled first, because the loop below indexes records by the length of
  // again.
  if (again.size() != records.size()) Fail("not the same after a write", "");
  for (size_t i = 0; i < again.size(); ++i) {
    if (again[i].level != records[i].level || again[i].name != records[i].name) {
      Fail("record changed by a write", records[i].name);
    }
  }
  return 0;
}
