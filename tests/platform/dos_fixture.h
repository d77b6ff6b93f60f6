// A temporary drive tree for the DOS machine's tests: C: is a fresh host directory.
#pragma once
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "tests/support/layer.h"

namespace zk::test {

class DosTree : public ::testing::Test {
 protected:
  std::string root;   // host directory of C:
  std::string saved;  // the test runner's working directory

  // Extra "NAME=value" settings applied before the machine starts.
  virtual std::vector<std::pair<std::string, std::string>> Env() { return {}; }

  void SetUp() override {
    char cwd[PATH_MAX];
    saved = getcwd(cwd, sizeof cwd) ? cwd : "/";
    char tmpl[] = "/tmp/zkdosXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char real[PATH_MAX];
    ASSERT_NE(realpath(tmpl, real), nullptr);
    root = real;
    for (const char* n :
         {"ZKCWD", "ZKPATH", "ZKCLOCK", "ZKCODEPAGE", "ZKDOSVER", "ZKMEM", "ZKPRINTER"})
      unsetenv(n);
    setenv("ZKDRIVES", ("C=" + root).c_str(), 1);
    for (auto& [n, v] : Env()) setenv(n.c_str(), v.c_str(), 1);
    ASSERT_EQ(chdir(root.c_str()), 0);
    dos::ResetForTest();
  }

  void TearDown() override {
    if (chdir(saved.c_str()) != 0) {}
    for (const char* n :
         {"ZKDRIVES", "ZKCWD", "ZKPATH", "ZKCLOCK", "ZKCODEPAGE", "ZKDOSVER", "ZKMEM", "ZKPRINTER"})
      unsetenv(n);
    for (auto& [n, v] : Env()) unsetenv(n.c_str());
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(root, ec))
      chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
    std::filesystem::remove_all(root, ec);
    dos::ResetForTest();  // later tests in the binary start from the plain environment
  }

  std::string Host(const std::string& rel) const { return rel.empty() ? root : root + "/" + rel; }
  void Write(const std::string& rel, const std::string& content) const {
    std::ofstream(Host(rel), std::ios::binary) << content;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(Host(rel), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void Mkdir(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }
  bool Exists(const std::string& rel) const { return access(Host(rel).c_str(), F_OK) == 0; }
  // Moves a directory's time back, so the cache trusts it at once (timestamps are coarse).
  void Settle(const std::string& rel) const {
    struct timespec ts[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
    utimensat(AT_FDCWD, Host(rel).c_str(), ts, 0);
  }
  std::vector<std::string> Names(const std::string& fileSpec,
                                 uint8_t attr = dos::kAttrAllEntries) const {
    std::vector<std::string> r;
    dos::FindState st;
    dos::FindEntry e;
    for (int rc = dos::FindFirst(fileSpec, attr, st, e); rc == dos::kOk; rc = dos::FindNext(st, e))
      r.push_back(e.name);
    return r;
  }
};

}  // namespace zk::test
