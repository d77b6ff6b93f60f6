// The one place zk::ui brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::base {}
namespace zk::platform {}

namespace zk::ui {
using namespace zk::base;
using namespace zk::platform;
}  // namespace zk::ui
