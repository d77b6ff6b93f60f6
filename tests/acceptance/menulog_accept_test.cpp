// ZKMLOG: the stamp line under a set clock, byte for byte.
#include "acceptance/accept.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

TEST(MenulogStamp, LineUnderSetClock) {
  struct Case {
    const char* clock;
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"1993-03-05T14:07:59", {"WP"}, "9303051407WP\r\n"},
      {"2000-01-01T00:00:00", {"I"}, "0001010000I\r\n"},
      {"2005-12-31T23:59:00", {"O"}, "0512312359O\r\n"},
      {"2026-07-09T08:05:00", {}, "2607090805\r\n"},
      {"1999-11-30T09:00:00", {"FIRST", "SECOND"}, "9911300900FIRST\r\n"},
  };
  TempTree t;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    RunResult r = RunConsole("ZKMLOG.EXE", c.args, {{"ZKCLOCK", c.clock}}, t.Root());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(Visible(r.output), Visible(c.line));
  }
}

TEST(MenulogStamp, AppendsThroughTheInterpreter) {
  TempTree t;
  // The DOS path of the stamp program on drive D is the host path with backslashes.
  std::string dosDist = std::string(ZK_DIST_DIR);
  for (auto& ch : dosDist) ch = ch == '/' ? '\\' : ch;
  t.Write("RUN.BAT", "@ECHO OFF\r\nD:" + dosDist + "\\ZKMLOG I >> C:\\WP.TML\r\nD:" + dosDist +
                         "\\ZKMLOG O >> C:\\WP.TML\r\n");
  RunResult r = RunProgram(Dist("COMMAND.COM"), {"/C", "C:\\RUN.BAT"},
                           Drives(t, {{"ZKCLOCK", "2001-02-03T04:05:06"}}), t.Root(), "", false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Visible(t.Read("WP.TML")), Visible("0102030405I\r\n0102030405O\r\n"));
}

}  // namespace
}  // namespace zk::test
