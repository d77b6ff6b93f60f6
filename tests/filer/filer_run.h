// The built file manager run on a fixture tree as drive C:, the distribution set as E:, at a
// fixed moment, code page and time zone, so that listings and dates compare exactly.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {

inline RunResult RunFiler(const TempTree& tree, const std::string& keys,
                          const std::vector<std::string>& args, const std::string& cwd) {
  const std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
      {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"},
      {"ZKPATH", ""},
      {"TZ", "UTC"},
  };
  return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", args, env, cwd, keys);
}

}  // namespace zk::test
