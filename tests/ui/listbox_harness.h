// Shared test set-up for the list-based widgets: headless screen, scripted keys, a C: drive.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages_internal.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "support/headless.h"
#include "support/messages.h"
#include "support/run.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"
#include "tests/support/state.h"

namespace zk::test {

// The texts of a list's lines, first to last.
inline std::vector<std::string> ListTexts(const ListBox& list) {
  std::vector<std::string> v;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next)
    v.push_back(n->text);
  return v;
}

class HeadlessUi : public zk::test::HeadlessDrive {
 protected:
  void SetUp() override {
    StartHeadless("zkui3-");
    ::setenv("ZKCWD", "C:\\", 1);
    if (!memory_.empty()) ::setenv("ZKMEM", memory_.c_str(), 1);
    else ::unsetenv("ZKMEM");
    ResetProgramState();
    gProgram.workDir = "C:\\";
  }
  void TearDown() override {
    std::error_code ec;
    // The machine keeps the host working directory on the current DOS directory.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    RemoveDrive();
  }

  // Installs common messages (index n - 1 holds common message -n) and derives the locale.
  static void CommonMessages(const std::vector<std::pair<int, std::string>>& msgs) {
    internal::SetMessageBlockForTest(0, zk::test::MessageFile(msgs));
    internal::DeriveLocale();
  }

  // The character rows of a screen dump written by a "dump" script line (ASCII cells only).
  std::vector<std::string> DumpRows(const std::string& rel) const {
    return zk::test::ParseDump(ReadHost(rel)).rows;
  }
  // Attribute of a cell in a dump, 1-based.
  int DumpAttr(const std::string& rel, int column, int row) const {
    return zk::test::ParseDump(ReadHost(rel)).Attr(column, row);
  }
  std::string DumpPath(const std::string& rel) const { return "dump " + Host(rel).string(); }

  std::string memory_;  // ZKMEM for the test, set before SetUp runs
};

}  // namespace zk::test
