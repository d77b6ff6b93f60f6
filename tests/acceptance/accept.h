// Helpers shared by the black-box tests: where the distribution set is and how to run it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {

using zk::test::RunProgram;
using zk::test::RunResult;
using zk::test::ScreenDump;
using zk::test::TempTree;

inline std::string Dist(const std::string& name) { return std::string(ZK_DIST_DIR) + "/" + name; }

// Console run: no key script, the program's own standard output and error.
inline RunResult RunConsole(const std::string& exe, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env, const std::string& cwd) {
  return RunProgram(Dist(exe), args, env, cwd, "", false);
}

// A drive C on a fresh tree, D on the host root so the distribution set stays reachable.
inline std::map<std::string, std::string> Drives(const TempTree& tree,
                                                 std::map<std::string, std::string> more = {}) {
  more["ZKDRIVES"] = "C=" + tree.Root() + ";D=/";
  return more;
}

// Byte strings with their control characters visible, for failure messages.
inline std::string Visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace zk::test
