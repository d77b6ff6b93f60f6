// Fuzz target: table-file headers through the editor's reader and writer, and the editor's
// settings record through its decoder.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "editor/records.h"
#include "editor/settings.h"
#include "tests/fuzz/fuzz_support.h"

using namespace zk::editor;
using zk::test::Fail;

// Tries the same bytes in two independent ways: as a table header, and, if there are enough of
// them, as a settings record. In both, whatever is decoded must be in range and must encode to the
// same output after a second decode. A header the parser refuses is no failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  FieldTable t;
  int64_t bytes = 0;
  if (ParseTableHeader(input, t, bytes)) {
    // last is the index of the last field, so -1 stands for a table without fields.
    if (t.last < -1 || t.last >= kMaxFields) Fail("field count", std::to_string(t.last));
    if (bytes <= 0 || static_cast<size_t>(bytes) > input.size()) Fail("header length", "");
    // Without fields the upper limit is max(0, -1) = 0, so the sort field must then be 0.
    if (t.sortField < 0 || t.sortField > std::max<int>(0, t.last))
      Fail("sort field", std::to_string(t.sortField));
    for (int i = 0; i <= t.last; ++i) {
      const Field& f = t.fields[static_cast<size_t>(i)];
      if (f.width < 1 || f.width > kMaxFieldWidth || f.type < 0 || f.type > 3 || f.name.empty()) {
        Fail("field out of range", f.name);
      }
    }
    // What is written back reads as the same table.
    const std::string out = FormatTableHeader(t, "\r\n");
    FieldTable again;
    int64_t againBytes = 0;
    if (!ParseTableHeader(out, again, againBytes)) Fail("written header unreadable", out);
    if (FormatTableHeader(again, "\r\n") != out) Fail("header changed on rewrite", out);
  }
  // DecodeSettings gets a bare pointer and no length, so the size has to be checked before the
  // call.
  if (size >= static_cast<size_t>(kSettingsBytes)) {
    Settings s = DecodeSettings(data);
    auto raw = EncodeSettings(s);
    Settings back = DecodeSettings(raw.data());
    if (EncodeSettings(back) != raw) Fail("settings changed on rewrite", "");
    if (s.rightMargin < 1 || s.rightMargin > 255) Fail("margin", std::to_string(s.rightMargin));
  }
  return 0;
}
