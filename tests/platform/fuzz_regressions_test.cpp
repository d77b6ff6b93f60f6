// Inputs the fuzzers found, kept as cases: device names and over-long names in resolution.
#include "tests/platform/dos_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

using FuzzRegressions = DosTree;

// The device test and the file layer must agree on every spelling: a redirection that
// checks DeviceOf first and then opens the path must not take a device for a file.
TEST_F(FuzzRegressions, DeviceOfAgreesWithResolve) {
  mkdir(Host("SUB").c_str(), 0755);
  const char* paths[] = {
      "CON\\",     "C:\\NUL\\", "NUL\\.", "C:\\SUB\\..\\PRN", "C:\\NUL\\SUB\\..",
      "CON.TXT\\", "C:\\SUB\\", "C:\\",   "AUX.\\",           "C:\\SUB\\LPT1.X\\"};
  for (const char* p : paths) {
    dos::Resolved r;
    const int rc = dos::Resolve(p, r);
    const dos::Device expected = rc == dos::kOk ? r.device : dos::Device::None;
    EXPECT_EQ(dos::DeviceOf(p), expected) << p;
  }
  // A path that does not split (unmapped drive) still names its device by its last name.
  EXPECT_EQ(dos::DeviceOf("Q:\\NUL"), dos::Device::Nul);
}

// A name longer than 8.3 is cut before it is looked up, as DOS does: it names the
// existing entry, so writing to it neither adds a second host file nor moves an alias.
TEST_F(FuzzRegressions, OverlongNameFindsTheEntryItIsCutTo) {
  Write("readme.txt", "old");
  Write("longname2.txt", "long");
  struct Case {
    std::string dosPath;
    const char* host;
  };
  const Case cases[] = {{"C:\\README.TXTX", "readme.txt"},
                        {"C:\\LONGNA~1.TXTXYZ", "longname2.txt"},
                        {std::string("C:\\LONGNA~1.TXT\0\0", 18), "longname2.txt"}};
  for (const Case& c : cases) {
    dos::Resolved r;
    ASSERT_EQ(dos::Resolve(c.dosPath, r), dos::kOk) << c.dosPath;
    EXPECT_TRUE(r.exists) << c.dosPath;
    EXPECT_EQ(r.host, Host(c.host)) << c.dosPath;
  }
  int h = -1;
  ASSERT_EQ(dos::CreateFile("C:\\LONGNA~1.TXTX", h), dos::kOk);
  size_t n = 0;
  EXPECT_EQ(dos::WriteFile(h, "new", 3, n), dos::kOk);
  dos::CloseFile(h);
  EXPECT_EQ(Read("longname2.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(Host("LONGNA~1.TXT")));
  dos::FindState st;
  dos::FindEntry e;
  ASSERT_EQ(dos::FindFirst("C:\\LONGNA~1.TXT", dos::kAttrAllEntries, st, e), dos::kOk);
  EXPECT_EQ(e.size, 3u) << "the alias still names the long file";
}

}  // namespace
}  // namespace zk::test
