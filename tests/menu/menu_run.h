// The built menu shell run on a fixture tree as drive C: (work directory C:\WORK), the
// distribution set as drive E: (the home directory), at a fixed moment.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

namespace zk::test {

// Fixture records, byte by byte: a length byte and the text, the rest of the field zero.
inline std::string Field(const std::string& text, size_t max) {
  std::string f(max + 1, '\0');
  f[0] = static_cast<char>(text.size());
  f.replace(1, text.size(), text);
  return f;
}

inline std::string MenuHeader(const std::string& title, int column, int row) {
  std::string r = Field(title, 40);
  const uint16_t colours[10] = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
  for (uint16_t c : colours) r += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  r += {static_cast<char>(column & 0xFF), static_cast<char>((column >> 8) & 0xFF),
        static_cast<char>(row & 0xFF), static_cast<char>((row >> 8) & 0xFF)};
  r.resize(182, '\0');
  return r;
}

struct EntryDef {
  std::string title, command, parameters, directory, password, logName;
};

// The stored form of a password under the shipped key table.
inline std::string Scrambled(const std::string& plain) {
  const uint8_t keys[8] = {0x5A, 0x4B, 0xA7, 0x31, 0xC3, 0x6E, 0x92, 0x1D};
  std::string s;
  for (size_t i = 0; i < plain.size(); ++i)
    s += static_cast<char>((static_cast<uint8_t>(plain[i]) + keys[i]) & 0xFF);
  return s;
}

// The password is given as the stored (scrambled) bytes.
inline std::string MenuEntry(const EntryDef& e) {
  std::string pw(9, '\0');
  pw[0] = static_cast<char>(e.password.size());
  pw.replace(1, e.password.size(), e.password);
  return Field(e.title, 40) + Field(e.command, 40) + Field(e.parameters, 40) +
         Field(e.directory, 40) + pw + Field(e.logName, 8);
}

inline std::map<std::string, std::string> MenuEnv(const TempTree& tree,
                                                  std::map<std::string, std::string> extra = {}) {
  std::map<std::string, std::string> env = {
      {"ZKDRIVES", "C=" + tree.Root() + ";E=" + ZK_DIST_DIR},
      {"ZKCWD", "C:\\"},
      {"ZKCLOCK", "1992-12-21T12:00:00"},
      {"ZKCODEPAGE", "437"},
      {"ZKPATH", "E:\\"},
      {"ZKFLAGS", ""},
      {"ZKM", ""},
      {"ZKMKEYS", ""},
      {"ZKDOSVER", ""},
      {"TZ", "UTC"},
  };
  for (auto& [k, v] : extra) env[k] = v;
  return env;
}

// fileLimitKb > 0: the shell runs under that file size limit, so a write past it fails as
// on a full disk.
inline RunResult RunMenu(const TempTree& tree, const std::string& keys,
                         std::map<std::string, std::string> extra = {}, int fileLimitKb = 0) {
  std::string exe = std::string(ZK_DIST_DIR) + "/ZKMRUN.EXE";
  std::vector<std::string> args = {"C:\\WORK"};
  if (fileLimitKb > 0) {
    args = {"-c", "ulimit -f " + std::to_string(fileLimitKb) + "; trap '' XFSZ; exec \"$0\" \"$@\"",
            exe, "C:\\WORK"};
    exe = "/bin/bash";
  }
  return RunProgram(exe, args, MenuEnv(tree, extra), tree.Root(), keys);
}

}  // namespace zk::test
