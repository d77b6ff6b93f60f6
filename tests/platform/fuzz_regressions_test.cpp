// Inputs the fuzzers found, kept as cases: device names as resolution sees them.
#include "tests/platform/dos_fixture.h"

namespace zk::testing {
namespace {

using FuzzRegressions = DosTree;

// The device test and the file layer must agree on every spelling: a redirection that
// checks DeviceOf first and then opens the path must not take a device for a file.
TEST_F(FuzzRegressions, DeviceOfAgreesWithResolve) {
  mkdir(Host("SUB").c_str(), 0755);
  const char* paths[] = {"CON\\", "C:\\NUL\\", "NUL\\.", "C:\\SUB\\..\\PRN", "C:\\NUL\\SUB\\..",
                         "CON.TXT\\", "C:\\SUB\\", "C:\\", "AUX.\\", "C:\\SUB\\LPT1.X\\"};
  for (const char* p : paths) {
    dos::Resolved r;
    const int rc = dos::Resolve(p, r);
    const dos::Device expected = rc == dos::kOk ? r.device : dos::Device::None;
    EXPECT_EQ(dos::DeviceOf(p), expected) << p;
  }
  // A path that does not split (unmapped drive) still names its device by its last name.
  EXPECT_EQ(dos::DeviceOf("Q:\\NUL"), dos::Device::Nul);
}

}  // namespace
}  // namespace zk::testing
