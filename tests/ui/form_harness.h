// Shared test set-up for the dialogs: headless screen with a mouse, scripted keys and
// message tables with the common texts the dialogs use.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/messages_internal.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/form.h"

namespace zk::test {

// A message file: the offset table, then hot position, length and text per message.
inline std::vector<uint8_t> MessageFile(const std::vector<std::pair<int, std::string>>& msgs) {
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
  return table;
}

inline std::vector<std::pair<int, std::string>> CommonTexts() {
  std::vector<std::pair<int, std::string>> m(60, {0, ""});
  auto set = [&](int n, int hot, const char* text) { m[n - 1] = {hot, text}; };
  set(1, 1, "No");
  set(2, 1, "Yes");
  set(3, 0, "YYMMDDHHMM046058012");
  set(20, 0, "Cancel");
  set(21, 1, "Help");
  set(22, 0, "OK");
  set(26, 0, "Exit %?");
  set(33, 0, "Save the changes?");
  set(34, 0, "Not enough memory");
  set(42, 1, "Language");
  set(43, 1, "Sound");
  set(44, 6, "Many rows (43 or 50)");
  set(45, 1, "Mouse");
  set(46, 0, "This field must be filled in");
  set(47, 0, "Not in the list: choose one of the values");
  set(53, 1, "Tab width");
  set(56, 12, "Swap mouse buttons");
  set(57, 1, "Ctrl+Ins detection");
  return m;
}

class HeadlessForm : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("zkform-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("ZKCONSOLE", "headless", 1);
    ::setenv("ZKDRIVES", ("C=" + root_.string()).c_str(), 1);
    ::unsetenv("ZKKEYS");
    ::unsetenv("ZKSCREEN");
    dos::ResetForTest();
    con::internal::ConsoleResetForTest();
    internal::MessagesResetForTest();
    internal::KeyboardResetForTest();
    ResetFileSlotsForTest();
    ScreenInit();
    gScreenRows = 25;
    gColours = kColourDefault;
    gWorkDir = "C:\\";
    gCommon = CommonSettings{};
    SetUpMouse();
    internal::SetMessageBlockForTest(0, MessageFile(CommonTexts()));
    internal::SetMessageBlockForTest(1, MessageFile({{1, "Name"}, {1, "City"}, {1, "Zip"},
                                                      {1, "Date"}, {1, "Time"}}));
    internal::DeriveLocale();
    gDisplayName = "ZKtest";
    SetCurrentZones(nullptr);
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Queues key script lines. A dialog that waits for more keys than the test gave ends
  // the test binary (exit 124), so a fault fails fast instead of hanging.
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
  std::string ReadHost(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Queues one key and runs one step of the form.
  int16_t Step(Form& form, const std::string& key) {
    Keys({key});
    int16_t result = -1;
    FormStep(form, result);
    return result;
  }

  int MessageRow() const { return gScreenRows - 1; }
  std::filesystem::path root_;
  static inline int counter_ = 0;

  // A script line that dumps the screen to name, and that dump's text rows (1-based; UTF-8).
  std::string DumpLine(const std::string& name) const { return "dump " + Host(name).string(); }
  std::vector<std::string> DumpRows(const std::string& name) const {
    std::vector<std::string> rows;
    std::string all = ReadHost(name), line;
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      line = all.substr(at, end - at);
      if (line == "# attributes") break;
      rows.push_back(line);  // rows[0] is the header
      at = end + 1;
    }
    return rows;
  }
};

// The demonstration program run whole in a drive of its own: home C:\, work C:\WORK\,
// both languages. Each run plays a key script; the screen at its end is the last dump.
class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() / ("zkdemo-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "WORK");
    const fs::path demo = ZK_DEMO_DIR, dist = ZK_DIST_DIR;
    for (const char* f : {"ZKDEMO.EXE", "ZKTUK.NLS", "ZK_UK.NLS"}) fs::copy_file(demo / f, root_ / f);
    fs::copy_file(dist / "ZK_NO.NLS", root_ / "ZK_NO.NLS");
    fs::copy_file(demo / "ZKTUK.NLS", root_ / "ZKTNO.NLS");  // the demo's texts in both
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Runs the program until the script is used up (exit code 124 is the normal end).
  int Play(const std::vector<std::string>& script) {
    std::ofstream(root_ / "KEYS") << [&] {
      std::string all;
      for (const std::string& line : script) all += line + "\n";
      return all;
    }();
    const std::string cmd = "cd '" + root_.string() + "' && ZKDRIVES='C=" + root_.string() +
                            "' ZKCONSOLE=headless ZKKEYS=KEYS ZKSCREEN=END.TXT ./ZKDEMO.EXE "
                            "'C:\\WORK\\' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Text rows of the screen at the end of the script; [0] is the header line.
  std::vector<std::string> Screen() const {
    std::vector<std::string> rows;
    std::string all = Read("END.TXT");
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(at, end - at);
      if (line == "# attributes") break;
      rows.push_back(line);
      at = end + 1;
    }
    return rows;
  }
  bool OnScreen(const std::string& text) const {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path root_;
  static inline int counter_ = 0;
};

}  // namespace zk::test
