// The one place zk::base brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::platform {}

namespace zk::base {
using namespace zk::platform;
}  // namespace zk::base
