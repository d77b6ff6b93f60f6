// Every library's names, seen unqualified inside zk::test, where the tests and their helpers live.
#pragma once

namespace zk::platform {}
namespace zk::base {}
namespace zk::ui {}
namespace zk::shell {}
namespace zk::filer {}
namespace zk::nlsgen {}
namespace zk::menulog {}
namespace zk::menufile {}
namespace zk::menu {}
namespace zk::editor {}
namespace zk::game {}
namespace zk::install {}

namespace zk::test {
using namespace zk::platform;
using namespace zk::base;
using namespace zk::ui;
using namespace zk::shell;
using namespace zk::filer;
using namespace zk::nlsgen;
using namespace zk::menulog;
using namespace zk::menufile;
using namespace zk::menu;
using namespace zk::editor;
using namespace zk::game;
using namespace zk::install;
}  // namespace zk::test
