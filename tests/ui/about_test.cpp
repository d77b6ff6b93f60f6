// The about box: the DOS line and what the box shows.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/form_harness.h"
#include "ui/about.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Checks the text AboutDosLine makes from a version and a free byte count, then the box itself,
// driven by scripted keys and read back from a screen dump.
TEST(AboutLine, VersionAsMajorPointMinorAndFreeBytes) {
  // The version is major times 100 plus minor: 620 gives 6.20, while 500 gives 5.0 with one zero.
  // A negative free count shows as 0.
  struct Case {
    uint16_t version;
    int32_t free;
    const char* line;
  } cases[] = {
      {620, 123456, "DOS 6.20  123456 bytes free"},
      {500, 0, "DOS 5.0  0 bytes free"},
      {330, -200, "DOS 3.30  0 bytes free"},
  };
  for (const Case& c : cases) EXPECT_EQ(AboutDosLine(c.version, c.free), c.line);
}

class About : public HeadlessForm {};

TEST_F(About, ShowsProgramVersionAndDosUntilEnterOrEsc) {
  gProgram.version = " 3.0";
  gProgram.versionDate = "01 NOV 92";
  gProgram.dosVersion = 500;
  // Keys are queued before AboutBox, which waits for them.
  Keys({"text a", "F7", DumpLine("about.txt"), "Esc"});
  AboutBox();
  bool title = false, dos = false;
  for (const std::string& row : DumpRows("about.txt")) {
    title |= row.find("ZKtest 3.0  01 NOV 92") != std::string::npos;
    dos |=
        row.find("DOS 5.0  ") != std::string::npos && row.find(" bytes free") != std::string::npos;
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(dos);
  Keys({"Enter"});
  AboutBox();
}

}  // namespace
}  // namespace zk::test
