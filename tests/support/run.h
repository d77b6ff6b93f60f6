// Test support: a built program run as a user runs it, headless, with a key script and a
// screen dump, usually on a temporary drive tree.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/spawn.h"
#include "support/tree.h"
#include "tests/support/layer.h"

namespace zk::test {

struct ScreenDump {
  std::string header;              // "# screen 80x25 cursor C,R shape N beeps N"
  std::vector<std::string> rows;   // UTF-8 text of each row
  std::vector<std::string> attrs;  // 160 hex digits per row
  bool Contains(const std::string& text) const {
    for (const auto& r : rows) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Row (1-based) as text, empty when out of range.
  std::string Row(int row) const {
    return row >= 1 && row <= static_cast<int>(rows.size()) ? rows[row - 1] : std::string();
  }
  // Attribute byte of the cell (1-based column and row).
  int Attr(int column, int row) const {
    if (row < 1 || row > static_cast<int>(attrs.size())) return -1;
    return std::stoi(attrs[row - 1].substr((column - 1) * 2, 2), nullptr, 16);
  }
  std::string Text() const {
    std::string s;
    for (const auto& r : rows) s += r + "\n";
    return s;
  }
};

inline ScreenDump ParseDump(const std::string& text) {
  ScreenDump d;
  std::istringstream in(text);
  std::string line;
  bool attrs = false;
  if (std::getline(in, line)) d.header = line;
  while (std::getline(in, line)) {
    if (line == "# attributes") {
      attrs = true;
      continue;
    }
    (attrs ? d.attrs : d.rows).push_back(line);
  }
  return d;
}

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
  ScreenDump screen;
};

// Runs exe with args in cwd; env entries are added to (or, with an empty value, removed
// from) the test's own environment. keys, when not empty, becomes the key script and the
// console is headless; the screen dump is parsed into the result.
inline RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env, const std::string& cwd,
                            const std::string& keys = "", bool headless = true) {
  RunResult result;
  char dir[] = "/tmp/zkrunXXXXXX";
  std::string tmp = mkdtemp(dir);
  std::string keyFile = tmp + "/keys", dumpFile = tmp + "/screen", outFile = tmp + "/out";
  std::ofstream(keyFile) << keys;
  pid_t pid = Spawn(exe, args, cwd, [&] {
    if (headless) {
      setenv("ZKCONSOLE", "headless", 1);
      setenv("ZKKEYS", keyFile.c_str(), 1);
      setenv("ZKSCREEN", dumpFile.c_str(), 1);
    }
    for (const auto& [k, v] : env) {
      if (v.empty()) {
        unsetenv(k.c_str());
      } else {
        setenv(k.c_str(), v.c_str(), 1);
      }
    }
    int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(fd, 1);
    dup2(fd, 2);
  });
  result.exitCode = WaitExit(pid);
  std::ifstream out(outFile, std::ios::binary);
  std::stringstream os;
  os << out.rdbuf();
  result.output = os.str();
  std::ifstream dump(dumpFile, std::ios::binary);
  std::stringstream ds;
  ds << dump.rdbuf();
  result.screen = ParseDump(ds.str());
  std::error_code ec;
  std::filesystem::remove_all(tmp, ec);
  return result;
}

}  // namespace zk::test
