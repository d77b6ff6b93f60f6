// Fuzz target: help files and topic keys through the help loader (index, topic, "%" chain).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/ui_setup.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

using namespace zk::test;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpUi("help");
  return 0;
}

namespace {

void CheckList(const ListBox& list) {
  if (list.title.size() > 255) Fail("title longer than a line", list.title);
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next) {
    if (n->data.size() != 5) Fail("key block size", std::to_string(n->data.size()));
    if (n->data[0] > 4) Fail("key over 4 characters", std::to_string(n->data[0]));
  }
}

}  // namespace

// Input: one byte tells the key's length (low 3 bits) and which files exist, then the key,
// then the program help file up to the first 0x00 byte, then the common help file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ResetUi();
  gProgram.helpFile = "C:\\ZKF%.HLP";
  gProgram.commonHelpFile = "C:\\ZK_%.HLP";
  const uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t keyLen = std::min<size_t>(control & 7, rest.size());
  const std::string key(rest.substr(0, keyLen));
  rest.remove_prefix(keyLen);
  const size_t split = rest.find('\0');
  const std::string_view program = rest.substr(0, split);
  const std::string_view common = split == std::string_view::npos ? rest : rest.substr(split + 1);
  if ((control & 0x10) == 0) WriteHost("ZKFUK.HLP", program);
  if ((control & 0x20) == 0) WriteHost("ZK_UK.HLP", common);

  const uint64_t before = dos::MemoryInUse();
  {
    ListBox list;
    list.dataSize = 5;
    ListBoxInit(list, kCentred, kCentred, 75, 13);
    ListBoxOpen(list);
    HelpState state;
    state.topicKey = key.substr(0, 4);
    state.indexNext = (control & 0x08) != 0;
    // Four loads: topic and index alternate, each later load keyed by the entry it left.
    for (int i = 0; i < 4; ++i) {
      HelpLoad(list, state);
      CheckList(list);
      if (i == 1 && !ListBoxIsEmpty(list)) ListBoxGoTo(list, ListBoxCount(list) - 1);
    }
    ListBoxClose(list);
  }
  if (dos::MemoryInUse() != before) Fail("list entries not given back", "");
  return 0;
}
