// ./zk filer in a real terminal (tmux): a batch file run through ZKFDO.BAT and COMMAND.COM,
// the pause lines, the file manager back on the same window and entry, the terminal
// restored at the end.
#include <gtest/gtest.h>

#include "support/run.h"
#include "support/tmux.h"

namespace zk::test {
namespace {

class FilerTmux : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (HasFatalFailure()) return;
    Serve("zkfiler", "f");
    home.Write("MARK.BAT", "ECHO listed\r\nECHO ran>>C:\\MARK.TXT\r\n");
    std::string env =
        "env -u ZKCONSOLE -u ZKKEYS -u ZKSCREEN -u ZKFLAGS -u ZKDRIVES -u ZKPATH -u ZKWORK "
        "-u ZKBATCH -u ZKKEYSHANDOVER HOME='" +
        home.Root() + "' ZKBUILD='" ZK_BINARY_DIR "' ZKCLOCK=1992-12-21T12:00:00 ZKCODEPAGE=437";
    Tm("-f /dev/null new-session -d -x 80 -y 25 -c '" + home.Root() + "' -s f \"" + env + " " +
       ZK_SOURCE_DIR + "/zk filer; echo EXIT=\\$?; sleep 60\"");
    Tm("set -s escape-time 0");
  }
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
