// The one place zk::menufile brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::base {}
namespace zk::platform {}

namespace zk::menufile {
using namespace zk::base;
using namespace zk::platform;
}  // namespace zk::menufile
