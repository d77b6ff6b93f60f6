// Every library's names, seen unqualified inside zk::test, where the tests and their helpers live.
#pragma once

namespace zk::platform {}
namespace zk::base {}
namespace zk::ui {}
namespace zk::shell {}
namespace zk::filer {}
namespace zk::nlsgen {}
namespace zk::menulog {}

namespace zk::test {
using namespace zk::platform;
using namespace zk::base;
using namespace zk::ui;
using namespace zk::shell;
using namespace zk::filer;
using namespace zk::nlsgen;
using namespace zk::menulog;
}  // namespace zk::test
