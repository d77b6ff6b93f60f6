// The one place zk::menulog brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::platform {}

namespace zk::menulog {
using namespace zk::platform;
}  // namespace zk::menulog
