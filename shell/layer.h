// The one place zk::shell brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::platform {}

namespace zk::shell {
using namespace zk::platform;
}  // namespace zk::shell
