// The one place zk::install brings the lower layers' names in, so its code calls them unqualified.
#pragma once

namespace zk::ui {}
namespace zk::base {}
namespace zk::platform {}
namespace zk::menufile {}

namespace zk::install {
using namespace zk::ui;
using namespace zk::base;
using namespace zk::platform;
}  // namespace zk::install
