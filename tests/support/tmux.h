// Test support: a program in a real terminal, a tmux server of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace zk::test {

// What a host shell command prints (empty when it cannot be started).
inline std::string HostOutput(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// A test with one tmux session on a server of its own: a server being killed must not
// take the next test's session. A fixture calls Serve in SetUp (after TmuxTest::SetUp) and
// then opens the session with Tm.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(HostOutput("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
  }
  void TearDown() override {
    if (!sock_.empty()) Tm("kill-server");
  }
  // Names the server after the test and the pane that Screen and WaitFor look at.
  void Serve(const std::string& name, const std::string& target) {
    static int serial = 0;
    sock_ = name + std::to_string(getpid()) + "_" + std::to_string(++serial);
    target_ = target;
  }
  std::string Tm(const std::string& args) {
    return HostOutput("tmux -L " + sock_ + " " + args + " 2>&1");
  }
  std::string Screen() { return Tm("capture-pane -p -t " + target_); }
  // A bounded wait for text on the screen, never a hang.
  bool WaitFor(const std::string& text, int tries = 300) {
    for (int i = 0; i < tries; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(poll_);
    }
    return false;
  }
  std::string sock_, target_;
  std::chrono::milliseconds poll_{30};
};

}  // namespace zk::test
