// The launcher's first run on a fresh home: build, install into C:\ZKU, the menu shell
// through M.BAT; the second run goes straight to the menu shell.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/run.h"

namespace {

using namespace zk::test;

RunResult Launch(const TempTree& home, const std::string& keys) {
  const std::map<std::string, std::string> env = {
      {"HOME", home.Root()}, {"ZKBUILD", ZK_BINARY_DIR},
      {"ZKDRIVES", ""},      {"ZKPATH", ""},
      {"ZKWORK", ""},        {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"}, {"ZKKEYSHANDOVER", ""},
  };
  return RunProgram(std::string(ZK_SOURCE_DIR) + "/zk", {}, env, home.Root(), keys);
}

TEST(Launcher, FirstRunInstallsThenEveryRunStartsTheMenuShell) {
  TempTree home;
  // The installer's dialog with its defaults, Enter for the read-me, Alt+X leaves the editor.
  RunResult first = Launch(home, "Enter\nEnter\nAlt+X\n");
  EXPECT_NE(first.output.find("Starting ZKINST"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Installation done"), std::string::npos) << first.output;
  EXPECT_TRUE(home.Exists("ZKU/ZKMRUN.EXE"));
  EXPECT_EQ(home.Read("ZKU/M.BAT"), "@ECHO OFF\r\nC:\\ZKU\\ZKM\r\n");
  EXPECT_TRUE(first.screen.Contains("Main menu")) << first.screen.Text();
  EXPECT_TRUE(first.screen.Contains("WordPerfect")) << first.screen.Text();

  RunResult again = Launch(home, "# no keys: the menu shell's screen\n");
  EXPECT_EQ(again.output.find("Starting ZKINST"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("Starting ZKmenu"), std::string::npos) << again.output;
  EXPECT_TRUE(again.screen.Contains("Main menu")) << again.screen.Text();
}

// An entry whose directory is missing leaves the current directory on C:\; the DOS prompt
// (F6) must still find COMMAND.COM and show its prompt.
TEST(Launcher, DosPromptAfterAnEntryThatLeftTheCurrentDirectory) {
  TempTree home;
  Launch(home, "Enter\nEnter\nAlt+X\n");
  RunResult r = Launch(home, "Home\nEnter\nF6\nAlt+X\n");
  const size_t typeExit = r.output.find("Type EXIT to return to ZKmenu.");
  ASSERT_NE(typeExit, std::string::npos) << r.output;
  EXPECT_NE(r.output.find(":\\>", typeExit), std::string::npos) << r.output;
  EXPECT_NE(home.Read("ZKU/WORK/ZKMDO.BAT").find("ZKmenu has ended"), std::string::npos);
}

}  // namespace
