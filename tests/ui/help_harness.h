// Shared set-up of the help viewer tests: its list box open on the headless screen.
#pragma once
#include <string>
#include <vector>

#include "base/messages_internal.h"
#include "tests/ui/listbox_harness.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/window.h"
#include "tests/support/layer.h"

namespace zk::test {

class HelpList : public HeadlessUi {
 protected:
  // The viewer's own list: 5 bytes of topic key per line, centred, 75 by 13.
  void OpenList() {
    list.dataSize = 5;
    ListBoxInit(list, kCentred, kCentred, 75, 13);
    ListBoxOpen(list);
  }
  void TearDown() override {
    ListBoxClose(list);
    internal::MessagesResetForTest();
    HeadlessUi::TearDown();
  }
  std::vector<std::string> Texts() const { return ListTexts(list); }
  ListBox list;
  HelpState state;
};

}  // namespace zk::test
