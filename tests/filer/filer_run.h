// The built file manager run on a fixture tree as drive C:, the distribution set as E:, at a
// fixed moment, code page and time zone, so that listings and dates compare exactly.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/run.h"
#include "tests/support/layer.h"

namespace zk::test {

// One 170-byte record of ZKF.WIN, written here by hand rather than by the code under test.
inline std::string LayoutRecordBytes(int sequence, int kind, int mode, const std::string& path,
                                     const std::string& current, int row) {
  std::string r(170, '\0');
  auto word = [&](size_t at, int v) {
    r[at] = static_cast<char>(v & 0xFF);
    r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  word(0, sequence);
  word(2, kind);
  word(4, mode);
  r[6] = static_cast<char>(path.size());
  r.replace(7, path.size(), path);
  r[87] = static_cast<char>(current.size());
  r.replace(88, current.size(), current);
  word(168, row);
  return r;
}

// The file manager's environment on tree, with extra's variables added or put in their place.
inline std::map<std::string, std::string> FilerEnv(
    const TempTree& tree, const std::map<std::string, std::string>& extra = {}) {
  std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
      {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"},
      {"ZKPATH", ""},
      {"TZ", "UTC"},
  };
  for (const auto& [k, v] : extra) env[k] = v;
  return env;
}

inline RunResult RunFiler(const TempTree& tree, const std::string& keys,
                          const std::vector<std::string>& args, const std::string& cwd) {
  const std::map<std::string, std::string> env = FilerEnv(tree);
  return RunProgram(std::string(ZK_DIST_DIR) + "/ZKFRUN.EXE", args, env, cwd, keys);
}

}  // namespace zk::test
