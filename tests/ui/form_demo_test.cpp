// The every-field-kind dialog of the demo, filled in by keys: what the caller reads back.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/form_harness.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

class FormDemoRun : public DemoProgram {};

TEST_F(FormDemoRun, CallerReadsTextsGroupValuesAndChangedFlag) {
  EXPECT_EQ(Play({"Alt+D", "text e", "text ann", "Tab", "text pw", "Tab", "Tab", "text no",
                  "text 010203", "Tab", "Tab", "Space", "Tab", "Up", "Tab", "Space", "Enter"}),
            124);
  // result | name | password | number | language | date | time | checks | radio | group 10 |
  // changed
  EXPECT_TRUE(OnScreen("0|ANN|pw|  8|NO|030201|123000|0|1|X |1"));
}

TEST_F(FormDemoRun, CancelIsReportedWithTheTextsUntouched) {
  EXPECT_EQ(Play({"Alt+D", "text e", "text ann", "Esc"}), 124);
  EXPECT_TRUE(OnScreen("1|ANN||  8|UK|921221|123000|1|2|  |1"));
}

}  // namespace
}  // namespace zk::test
