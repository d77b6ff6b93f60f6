// The distribution set as staged by the build: DOS names, every text file beside the programs.
#include <sys/stat.h>

#include <regex>

#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

bool Staged(const std::string& name) {
  struct stat st;
  return stat(Dist(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(DistributionSet, ProgramsAndTheirFilesUnderDosNames) {
  const char* programs[] = {"ZKFRUN.EXE", "ZKNLSGEN.EXE", "ZKMLOG.EXE", "COMMAND.COM"};
  for (const char* p : programs) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(Staged(p));
    EXPECT_EQ(access(Dist(p).c_str(), X_OK), 0);
  }
  const char* texts[] = {"ZKFUK.NLS", "ZKFNO.NLS", "ZKFUK.HLP", "ZKFNO.HLP", "ZK_UK.NLS",
                         "ZK_NO.NLS", "ZK_UK.HLP", "ZK_NO.HLP", "ZK.TXT",    "README.ZK"};
  for (const char* name : texts) EXPECT_TRUE(Staged(name)) << name;
  // Every staged name is one a DOS directory listing shows unchanged.
  std::regex dosName(R"([A-Z0-9_$~!#%&'(){}^@-]{1,8}(\.[A-Z0-9_$~!#%&'(){}^@-]{1,3})?)");
  for (const auto& e : std::filesystem::directory_iterator(ZK_DIST_DIR)) {
    std::string name = e.path().filename();
    EXPECT_TRUE(std::regex_match(name, dosName)) << name;
  }
}

// Every interactive program finds its texts in the directory it was started from: a copy
// of the set anywhere on a drive starts and shows its menu bar.
TEST(DistributionSet, RunsFromACopyOnAnotherDrive) {
  TempTree t;
  t.Mkdir("ZKU/WORK");
  for (const char* name : {"ZKFRUN.EXE", "ZKFUK.NLS", "ZK_UK.NLS", "ZKFUK.HLP", "ZK_UK.HLP"}) {
    std::filesystem::copy_file(Dist(name), t.Path(std::string("ZKU/") + name));
  }
  std::map<std::string, std::string> env = {{"ZKDRIVES", "C=" + t.Root()}};
  RunResult r =
      RunProgram(t.Path("ZKU/ZKFRUN.EXE"), {"C:\\ZKU\\WORK"}, env, t.Path("ZKU"), "wait 10\n");
  EXPECT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(r.screen.Row(1).find("File"), std::string::npos) << r.screen.Text();
  EXPECT_NE(r.screen.Row(2).find("C:\\ZKU\\"), std::string::npos) << r.screen.Text();
}

// The interpreter starts the file manager as a batch file does: in the DOS current
// directory, with the key script handed down, and its exit code as ERRORLEVEL.
TEST(DistributionSet, FileManagerStartedFromABatchFile) {
  TempTree t;
  t.Mkdir("WORK");
  t.Mkdir("DATA/SUB");
  std::string dist = "D:" + std::string(ZK_DIST_DIR);
  for (auto& ch : dist) ch = ch == '/' ? '\\' : ch;
  t.Write("RUN.BAT", "@ECHO OFF\r\nCD \\DATA\\SUB\r\n" + dist +
                         "\\ZKFRUN C:\\WORK\r\nIF ERRORLEVEL 124 ECHO exhausted\r\n"
                         "IF NOT ERRORLEVEL 1 ECHO clean\r\n");
  struct Case {
    const char* keys;
    const char* said;
  };
  for (const Case& c : {Case{"wait 1\n", "exhausted\r\n"}, Case{"Alt+X\n", "clean\r\n"}}) {
    SCOPED_TRACE(c.keys);
    RunResult r =
        RunProgram(Dist("COMMAND.COM"), {"/C", "C:\\RUN.BAT"}, Drives(t), t.Root(), c.keys);
    EXPECT_NE(r.output.find(c.said), std::string::npos) << Visible(r.output);
    EXPECT_NE(r.screen.Row(2).find("C:\\DATA\\SUB\\"), std::string::npos) << r.screen.Text();
  }
}

}  // namespace
}  // namespace zk::test
