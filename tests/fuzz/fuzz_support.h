// Shared pieces of the fuzz targets: a temporary drive C: and host file helpers.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "tests/support/layer.h"

namespace zk::test {

// A sandbox folder holding the drive root; the sandbox must never hold anything but the
// root, so a write that escapes the drive by one level shows at once.
struct TempDrive {
  std::filesystem::path sandbox;
  std::filesystem::path root;
  std::string rootText;  // real path, no trailing '/'
};

inline TempDrive& Drive() {
  static TempDrive d;
  return d;
}

inline void RemoveSandbox() {
  std::error_code ec;
  std::filesystem::remove_all(Drive().sandbox, ec);
}

// Creates the drive once per process and maps it as C: in the headless console.
inline void SetUpDrive(const char* name) {
  TempDrive& d = Drive();
  // Memory-backed when the host has it: the file targets spend most of their time there.
  std::error_code ec;
  const std::filesystem::path shm = "/dev/shm";
  const std::filesystem::path tmp =
      std::filesystem::is_directory(shm, ec) && ::access("/dev/shm", W_OK) == 0
          ? shm
          : std::filesystem::temp_directory_path();
  // A target that crashed or was killed could not remove its sandbox: the next one does.
  for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("zkfuzz-", 0) != 0) continue;
    const pid_t pid = static_cast<pid_t>(std::atoi(n.substr(n.rfind('-') + 1).c_str()));
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(e.path(), ec);
  }
  d.sandbox = tmp / ("zkfuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d.sandbox);
  d.root = d.sandbox / "drive";
  std::filesystem::create_directories(d.root);
  d.root = std::filesystem::canonical(d.root);
  d.rootText = d.root.string();
  ::setenv("ZKCONSOLE", "headless", 1);
  ::setenv("ZKDRIVES", ("C=" + d.rootText).c_str(), 1);
  ::setenv("ZKCWD", "C:\\", 1);
  ::setenv("ZKCODEPAGE", "437", 1);
  ::unsetenv("ZKKEYS");
  ::unsetenv("ZKSCREEN");
  ::unsetenv("ZKMEM");
  std::atexit(RemoveSandbox);
  dos::ResetForTest();
}

// Empties the drive root between inputs (the root itself stays).
inline void ClearDrive() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Drive().root, ec)) {
    std::filesystem::remove_all(e.path(), ec);
  }
}

inline void WriteHost(const std::string& rel, std::string_view bytes) {
  std::ofstream(Drive().root / rel, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// True when host is the drive root or lies below it.
inline bool BelowRoot(const std::string& host) {
  const std::string& r = Drive().rootText;
  if (host.compare(0, r.size(), r) != 0) return false;
  return host.size() == r.size() || host[r.size()] == '/' || r == "/";
}

// Anything in the sandbox besides the drive root came from outside the drive.
inline bool SandboxClean() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Drive().sandbox, ec)) {
    if (e.path().filename() != "drive") return false;
  }
  return true;
}

// The programs' console lines would flood the fuzzer's own output.
inline void SilenceStdout() {
  int fd = ::open("/dev/null", O_WRONLY);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::close(fd);
  }
}

// The targets move the host working directory into their drive, so corpus folders and
// artifact paths given relative to where the fuzzer started are made absolute first.
inline void AbsoluteArgs(int* argc, char*** argv) {
  static std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(*argc));
  const std::string options[] = {
      "-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-seed_inputs="};
  for (int i = 1; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    std::string head, value = arg;
    if (arg.empty()) continue;
    if (arg[0] == '-') {
      bool found = false;
      for (const std::string& o : options) {
        if (arg.compare(0, o.size(), o) == 0) {
          head = o;
          value = arg.substr(o.size());
          found = true;
        }
      }
      if (!found || value.empty() || head == "-seed_inputs=") continue;
    }
    if (value[0] == '/') continue;
    // A prefix may end in '/' or be a bare name prefix; keep its spelling.
    kept.push_back(head + (std::filesystem::current_path() / value).string());
    (*argv)[i] = kept.back().data();
  }
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace zk::test
