// The built editor run on a fixture tree as drive C: (work directory C:\WORK), the
// distribution set as E:, at a fixed moment and code page.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

namespace zk::test {

// fileLimitKb > 0 runs the editor under that file-size limit: every write past it fails,
// as it would on a full disk.
inline RunResult RunEditor(const TempTree& tree, const std::string& keys,
                           const std::vector<std::string>& files,
                           const std::map<std::string, std::string>& extra = {},
                           int fileLimitKb = 0) {
  std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
      {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"},
      {"ZKPATH", ""},
      {"ZKFREE", ""},
      {"ZKMEM", ""},
      {"TZ", "UTC"},
  };
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> args = {"C:\\WORK"};
  args.insert(args.end(), files.begin(), files.end());
  std::string exe = std::string(ZK_DIST_DIR) + "/ZKERUN.EXE";
  if (fileLimitKb > 0) {
    args.insert(args.begin(), exe);
    args.insert(args.begin(),
                "ulimit -f " + std::to_string(fileLimitKb) + "; trap '' XFSZ; exec \"$0\" \"$@\"");
    args.insert(args.begin(), "-c");
    exe = "/bin/bash";
  }
  return RunProgram(exe, args, env, tree.Root(), keys);
}

// The number after "beeps" in a dump's header.
inline int Beeps(const RunResult& r) {
  size_t at = r.screen.header.find("beeps ");
  return at == std::string::npos ? -1 : std::stoi(r.screen.header.substr(at + 6));
}

}  // namespace zk::test
