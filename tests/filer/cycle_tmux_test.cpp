// ./zk filer in a real terminal (tmux): a batch file run through ZKFDO.BAT and COMMAND.COM,
// the pause lines, the file manager back on the same window and entry, the terminal
// restored at the end.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

#include "support/run.h"

namespace zk::test {
namespace {

std::string Host(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

class FilerTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Host("command -v tmux").empty()) << "tmux is needed (./zk test installs it)";
    static int serial = 0;
    sock_ = "zkfiler" + std::to_string(getpid()) + "_" + std::to_string(++serial);
    home.Write("MARK.BAT", "ECHO listed\r\nECHO ran>>C:\\MARK.TXT\r\n");
    std::string env =
        "env -u ZKCONSOLE -u ZKKEYS -u ZKSCREEN -u ZKFLAGS -u ZKDRIVES -u ZKPATH -u ZKWORK "
        "-u ZKBATCH -u ZKKEYSHANDOVER HOME='" + home.Root() + "' ZKBUILD='" ZK_BINARY_DIR
        "' ZKCLOCK=1992-12-21T12:00:00 ZKCODEPAGE=437";
    Tm("-f /dev/null new-session -d -x 80 -y 25 -c '" + home.Root() + "' -s f \"" + env + " " +
       ZK_SOURCE_DIR + "/zk filer; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
  void TearDown() override { Tm("kill-server"); }
  std::string Tm(const std::string& args) { return Host("tmux -L " + sock_ + " " + args + " 2>&1"); }
  std::string Screen() { return Tm("capture-pane -p -t f"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }
  std::string sock_;
  TempTree home;
};

TEST_F(FilerTmux, ABatchFileRunsAndTheFileManagerComesBack) {
  ASSERT_TRUE(WaitFor("MARK     BAT")) << Screen();
  Tm("send-keys -t f Down Enter");
  ASSERT_TRUE(WaitFor("Run MARK.BAT")) << Screen();
  Tm("send-keys -t f Enter");
  ASSERT_TRUE(WaitFor("Press any key to return to ZKfiler")) << Screen();
  EXPECT_NE(Screen().find("listed"), std::string::npos) << Screen();
  Tm("send-keys -t f x");
  ASSERT_TRUE(WaitFor("F10=Menu")) << Screen();
  EXPECT_EQ(home.Read("MARK.TXT"), "ran\r\n");
  // The same entry is current again: Enter runs MARK.BAT once more.
  Tm("send-keys -t f Enter");
  ASSERT_TRUE(WaitFor("Run MARK.BAT")) << Screen();
  Tm("send-keys -t f Enter");
  ASSERT_TRUE(WaitFor("Press any key to return to ZKfiler")) << Screen();
  Tm("send-keys -t f x");
  ASSERT_TRUE(WaitFor("F10=Menu")) << Screen();
  Tm("send-keys -t f M-x");
  ASSERT_TRUE(WaitFor("EXIT=0")) << Screen();
  EXPECT_EQ(home.Read("MARK.TXT"), "ran\r\nran\r\n");
  EXPECT_EQ(Screen().find("F10=Menu"), std::string::npos) << "the normal screen is back";
}

}  // namespace
}  // namespace zk::test
