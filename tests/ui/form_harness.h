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
#include "support/headless.h"
#include "support/messages.h"
#include "support/run.h"
#include "ui/form.h"
#include "tests/support/layer.h"
#include "tests/support/state.h"

namespace zk::test {

using zk::test::MessageFile;

// A dump's header line, then its text rows; nothing for an empty or missing dump.
inline std::vector<std::string> WithHeader(const std::string& dump) {
  if (dump.empty()) return {};
  zk::test::ScreenDump d = zk::test::ParseDump(dump);
  std::vector<std::string> rows = {d.header};
  rows.insert(rows.end(), d.rows.begin(), d.rows.end());
  return rows;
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

class HeadlessForm : public zk::test::HeadlessDrive {
 protected:
  void SetUp() override {
    StartHeadless("zkform-");
    ResetProgramState();
    gProgram.workDir = "C:\\";
    SetUpMouse();
    internal::SetMessageBlockForTest(0, MessageFile(CommonTexts()));
    internal::SetMessageBlockForTest(
        1, MessageFile({{1, "Name"}, {1, "City"}, {1, "Zip"}, {1, "Date"}, {1, "Time"}}));
    internal::DeriveLocale();
    gProgram.displayName = "ZKtest";
  }

  void TearDown() override { RemoveDrive(); }

  // Queues one key and runs one step of the form.
  int16_t Step(Form& form, const std::string& key) {
    Keys({key});
    int16_t result = -1;
    FormStep(form, result);
    return result;
  }

  int MessageRow() const { return gScreen.rows - 1; }

  // A script line that dumps the screen to name, and that dump's text rows (1-based; UTF-8).
  std::string DumpLine(const std::string& name) const { return "dump " + Host(name).string(); }
  std::vector<std::string> DumpRows(const std::string& name) const {
    return WithHeader(ReadHost(name));
  }
};

// The demonstration program run whole in a drive of its own: home C:\, work C:\WORK\,
// both languages. Each run plays a key script; the screen at its end is the last dump.
class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() /
            ("zkdemo-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "WORK");
    const fs::path demo = ZK_DEMO_DIR, dist = ZK_DIST_DIR;
    for (const char* f : {"ZKDEMO.EXE", "ZKTUK.NLS", "ZK_UK.NLS"})
      fs::copy_file(demo / f, root_ / f);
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
    // The script and the final screen stay on drive C:, where the program sees them.
    return zk::test::RunProgram(
               (root_ / "ZKDEMO.EXE").string(), {"C:\\WORK\\"},
               {{"ZKDRIVES", "C=" + root_.string()}, {"ZKKEYS", "KEYS"}, {"ZKSCREEN", "END.TXT"}},
               root_.string())
        .exitCode;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Text rows of the screen at the end of the script; [0] is the header line.
  std::vector<std::string> Screen() const { return WithHeader(Read("END.TXT")); }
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
