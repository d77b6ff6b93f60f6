// ./zk filer: the file manager's whole cycle through a ZKF.BAT written as the installer
// writes it, started where the user is.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run.h"

namespace {

using namespace zk::test;

TEST(FilerLauncher, RunsAProgramAndComesBackThroughZkfBat) {
  TempTree home;
  home.Write("MARK.BAT", "ECHO ran>>C:\\MARK.TXT\r\n");
  const std::map<std::string, std::string> env = {
      {"HOME", home.Root()},
      {"ZKBUILD", ZK_BINARY_DIR},
      {"ZKDRIVES", ""},
      {"ZKPATH", ""},
      {"ZKWORK", ""},
      {"ZKBATCH", ""},
      {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"},
      {"ZKKEYSHANDOVER", ""},
  };
  // C:\ is the home: MARK.BAT below the ZKU directory; run it twice, then quit.
  RunResult r = RunProgram(std::string(ZK_SOURCE_DIR) + "/zk", {"filer"}, env, home.Root(),
                           "Down\nEnter\nEnter\nEnter\nEnter\nAlt+X\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(home.Read("MARK.TXT"), "ran\r\nran\r\n");
  EXPECT_EQ(home.Read("ZKU/BAT/ZKF.BAT"),
            "@ECHO OFF\r\nZ:\\ZKFRUN C:\\ZKU\\WORK %1\r\nC:\\ZKU\\WORK\\ZKFDO\r\n");
  EXPECT_EQ(home.Read("ZKU/WORK/ZKFDO.BAT"),
            "ECHO OFF\r\nIF EXIST C:\\ZKU\\WORK\\ZKFEND.BAT C:\\ZKU\\WORK\\ZKFEND.BAT\r\n");
  EXPECT_FALSE(home.Exists("ZKU/WORK/ZKF.LCK"));
}

}  // namespace
