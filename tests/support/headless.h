// Test support: the headless console in-process on a fresh drive C: of its own, with key
// scripts and cell reads.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "base/colours.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "tests/support/layer.h"

namespace zk::test {

// The headless screen alone, 25 rows in the default colours, for tests of drawing only.
inline void StartScreen() {
  ::setenv("ZKCONSOLE", "headless", 1);
  ScreenInit();
  gScreen.rows = 25;
  gColours = kColourDefault;
}

class HeadlessDrive : public ::testing::Test {
 protected:
  // A fresh host directory as drive C: and the headless console without a script or dump;
  // the caller resets the modules it needs after this.
  void StartHeadless(const std::string& prefix) {
    root_ = std::filesystem::temp_directory_path() /
            (prefix + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("ZKCONSOLE", "headless", 1);
    ::setenv("ZKDRIVES", ("C=" + root_.string()).c_str(), 1);
    ::unsetenv("ZKKEYS");
    ::unsetenv("ZKSCREEN");
  }
  void RemoveDrive() {
    std::error_code ec;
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
    for (const std::string& line : lines)
      ASSERT_TRUE(con::internal::AppendScriptLine(line)) << line;
  }

  std::string Row(int row, int from = 1, int to = 80) const {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(Char(c, row)));
    return s;
  }
  uint8_t Char(int column, int row) const {
    return CharAt(static_cast<int16_t>(column), static_cast<int16_t>(row));
  }
  uint8_t Attr(int column, int row) const {
    return AttrAt(static_cast<int16_t>(column), static_cast<int16_t>(row));
  }

  std::filesystem::path Host(const std::string& rel) const { return root_ / rel; }
  void WriteHost(const std::string& rel, const std::string& bytes) const {
    std::filesystem::create_directories(Host(rel).parent_path());
    std::ofstream(Host(rel), std::ios::binary) << bytes;
  }
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root_;
  static inline int counter_ = 0;
};

}  // namespace zk::test
