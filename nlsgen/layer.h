// The one place zk::nlsgen brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::base {}
namespace zk::platform {}

namespace zk::nlsgen {
using namespace zk::base;
using namespace zk::platform;
}  // namespace zk::nlsgen
