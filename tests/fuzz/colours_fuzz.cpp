// Fuzz target: ZK.COL through the colour-set loader, then saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/ui_setup.h"
#include "ui/colourdlg.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

using namespace zk::test;

// Loads a fuzzed ZK.COL into a list box, saves the list and loads it again, expecting identical
// records. It also checks record sizes, name lengths and that the memory in use returns to its
// starting level.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpUi("colours");
  return 0;
}

namespace {

// Walks the circular list from the sentinel round to itself and copies each record, so the result
// outlives a reload of the list.
std::vector<std::vector<uint8_t>> Records(const ListBox& list) {
  std::vector<std::vector<uint8_t>> v;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next) {
    if (n->data.size() != kColourRecordSize) Fail("record size", std::to_string(n->data.size()));
    if (n->text.size() > 20) Fail("set name over 20 characters", n->text);
    v.push_back(n->data);
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetUi();
  WriteHost("ZK.COL", std::string_view(reinterpret_cast<const char*>(data), size));
  // The wanted set is the first record's, when there is one, so the search finds something.
  ColourSet wanted = kColourDefault;
  if (size >= kColourRecordSize) wanted = DecodeColourRecord(data).set;
  const uint64_t before = dos::MemoryInUse();
  {
    ListBox list;
    list.dataSize = kColourRecordSize;
    ListBoxInit(list, kCentred, kCentred, 24, 10);
    ListBoxOpen(list);
    ColourSetsLoad(list, wanted);
    // The baseline is the first load, not the raw input, so only what the loader accepted has to
    // survive the save.
    const auto first = Records(list);
    if (first.size() < 2) Fail("built-in sets missing", "");
    ColourSetsSave(list);
    ColourSetsLoad(list, wanted);
    if (Records(list) != first) Fail("sets changed by a save", "");
    ListBoxClear(list);
    ListBoxClose(list);
  }
  // Compared only after the list is cleared, closed and out of scope, so entries from both loads
  // count.
  if (dos::MemoryInUse() != before) Fail("list entries not given back", "");
  return 0;
}
