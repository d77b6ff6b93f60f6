// The launcher's path translator: host paths to DOS paths, new files by name, refusals.
#include "dos_fixture.h"
#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

class DosPathTool : public DosTree {};

TEST_F(DosPathTool, TranslatesHostPathsToTheDrives) {
  Mkdir("Work/sub");
  Write("Work/readme.txt", "x");
  Write("Work/a long name.txt", "y");
  struct Row {
    std::string host;
    int exit;
    std::string out;
  };
  const std::vector<Row> rows = {
      {Host("Work/readme.txt"), 0, "C:\\WORK\\README.TXT\n"},
      {Host("Work/a long name.txt"), 0,
       "C:\\WORK\\ALONGN~1.TXT\n"},                      // an existing long name by its alias
      {Host("Work/new.doc"), 0, "C:\\WORK\\NEW.DOC\n"},  // still to be made
      {Host("Work/sub"), 0, "C:\\WORK\\SUB\n"},
      {"/nowhere/at/all.txt", 1, ""},
      {Host("Work/not a dos name.txt"), 1, ""},
  };
  for (const Row& r : rows) {
    RunResult res = RunProgram(ZK_DOSPATH, {r.host}, {{"ZKDRIVES", "C=" + root}}, root, "", false);
    EXPECT_EQ(res.exitCode, r.exit) << r.host;
    EXPECT_EQ(r.exit == 0 ? res.output : std::string(), r.out) << r.host;
  }
}

}  // namespace
}  // namespace zk::test
