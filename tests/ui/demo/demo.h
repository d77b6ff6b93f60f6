// The toolkit demonstration program: a registration table for its demonstrations.
#pragma once

#include "tests/support/layer.h"

namespace zk::test {

// name: the item label, "~" before the hot letter ("~Message boxes"); run: the
// demonstration, which saves and restores the screen it draws over.
struct DemoEntry {
  const char* name;
  void (*run)();
};

// Called from a static initialiser in each demonstration file:
//   static const bool registered = DemoRegister({"~Lists", RunLists});
// At most 24 entries; the rest are refused (false).
bool DemoRegister(DemoEntry entry);

}  // namespace zk::test
