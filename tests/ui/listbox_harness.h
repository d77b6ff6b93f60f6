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

namespace zk::test {

class HeadlessUi : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("zkui3-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("ZKCONSOLE", "headless", 1);
    ::setenv("ZKDRIVES", ("C=" + root_.string()).c_str(), 1);
    ::setenv("ZKCWD", "C:\\", 1);
    ::unsetenv("ZKKEYS");
    ::unsetenv("ZKSCREEN");
    if (!memory_.empty()) ::setenv("ZKMEM", memory_.c_str(), 1); else ::unsetenv("ZKMEM");
    dos::ResetForTest();
    con::internal::ConsoleResetForTest();
    internal::MessagesResetForTest();
    ResetFileSlotsForTest();
    ScreenInit();
    gScreenRows = 25;
    MouseReset();
    gColours = kColourDefault;
    gLastKey = 0;
    gPendingCommand = 0;
    gWorkDir = "C:\\";
    gProgramSettingsChanged = false;
  }
  void TearDown() override {
    std::error_code ec;
    // The machine keeps the host working directory on the current DOS directory.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(root_, ec);
  }

  // Queues key script lines; the script ends the test binary (exit 124) when a dialog
  // waits for more keys than the test gave, so a fault fails fast instead of hanging.
  void Keys(std::initializer_list<const char*> lines) {
    con::internal::EndScriptWithExit(true);
    for (const char* line : lines) ASSERT_TRUE(con::internal::AppendScriptLine(line)) << line;
  }
  void Keys(std::initializer_list<std::string> lines) {
    con::internal::EndScriptWithExit(true);
    for (const std::string& line : lines) ASSERT_TRUE(con::internal::AppendScriptLine(line)) << line;
  }

  std::string Row(int row, int from = 1, int to = 80) const {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(CharAt(static_cast<int16_t>(c), static_cast<int16_t>(row))));
    return s;
  }
  uint8_t Char(int column, int row) const { return CharAt(static_cast<int16_t>(column), static_cast<int16_t>(row)); }
  uint8_t Attr(int column, int row) const { return AttrAt(static_cast<int16_t>(column), static_cast<int16_t>(row)); }

  std::filesystem::path Host(const std::string& rel) const { return root_ / rel; }
  void WriteHost(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(Host(rel).parent_path());
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Installs common messages (index n - 1 holds common message -n) and derives the locale.
  static void CommonMessages(const std::vector<std::pair<int, std::string>>& msgs) {
    std::vector<uint8_t> table, records;
    size_t at = 2 * msgs.size();
    for (const auto& [hot, text] : msgs) {
      table.push_back(static_cast<uint8_t>(at & 0xFF));
      table.push_back(static_cast<uint8_t>(at >> 8));
      records.push_back(static_cast<uint8_t>(hot));
      records.push_back(static_cast<uint8_t>(text.size()));
      records.insert(records.end(), text.begin(), text.end());
      at += 2 + text.size();
    }
    table.insert(table.end(), records.begin(), records.end());
    internal::SetMessageBlockForTest(0, table);
    internal::DeriveLocale();
  }

  // The character rows of a screen dump written by a "dump" script line (ASCII cells only).
  std::vector<std::string> DumpRows(const std::string& rel) const {
    std::ifstream in(Host(rel));
    std::vector<std::string> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line) && line != "# attributes") rows.push_back(line);
    return rows;
  }
  // Attribute of a cell in a dump, 1-based.
  int DumpAttr(const std::string& rel, int column, int row) const {
    std::ifstream in(Host(rel));
    std::string line;
    while (std::getline(in, line) && line != "# attributes") {}
    for (int r = 1; r <= row && std::getline(in, line); ++r) {}
    return std::stoi(line.substr(static_cast<size_t>(2 * (column - 1)), 2), nullptr, 16);
  }
  std::string DumpPath(const std::string& rel) const { return "dump " + Host(rel).string(); }

  std::string memory_;  // ZKMEM for the test, set before SetUp runs
  std::filesystem::path root_;
  static inline int counter_ = 0;
};

}  // namespace zk::test
