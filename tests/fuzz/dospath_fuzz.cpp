// Fuzz target: DOS path resolution and 8.3 names over fuzzed host names in drive C:.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("dospath");
  ::setenv("ZKPRINTER", (Drive().rootText + "/PRN.OUT").c_str(), 1);
  dos::ResetForTest();
  return 0;
}

namespace {

bool RealBelowRoot(const std::string& host) {
  char buf[PATH_MAX];
  if (::realpath(host.c_str(), buf) == nullptr) return true;  // gone: nothing to check
  return BelowRoot(buf);
}

void CheckResolved(const std::string& dosPath, const dos::Resolved& r) {
  if (r.device != dos::Device::None) return;
  if (!BelowRoot(r.host)) Fail("resolved outside the drive", dosPath + " -> " + r.host);
  if (r.exists && !RealBelowRoot(r.host))
    Fail("entry outside the drive", dosPath + " -> " + r.host);
  if (r.dos.compare(0, 3, "C:\\") != 0)
    Fail("canonical path off drive C:", dosPath + " -> " + r.dos);
}

void CheckHostCwd(const std::string& what) {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf) != nullptr && !BelowRoot(buf)) {
    Fail("host working directory left the drive", what + " -> " + buf);
  }
}

// Every listed name is a valid 8.3 name that resolves to an entry of its own: no two
// entries share a DOS name and no two names lead to one host entry. (A process keeps the
// aliases it has handed out while the directory changes, so a fresh listing elsewhere may
// number them differently; that is not checked here.)
void CheckListing(const std::string& dir) {
  std::vector<std::string> names;
  dos::FindState st;
  dos::FindEntry e;
  for (int rc = dos::FindFirst(dir + "*.*", dos::kAttrAllEntries, st, e); rc == dos::kOk;
       rc = dos::FindNext(st, e)) {
    names.push_back(e.name);
  }
  std::set<std::string> hosts;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    const std::string path = dir + name;
    if (!dos::internal::IsValid83(name)) Fail("listed name is not 8.3", path);
    if (!seen.insert(name).second) Fail("two entries share a DOS name", path);
    dos::Resolved r;
    if (dos::Resolve(path, r) != dos::kOk || !r.exists) {
      if (dos::DeviceOf(path) != dos::Device::None) continue;
      Fail("listed name does not resolve", path);
    }
    CheckResolved(path, r);
    // A host entry named like a device lists, but its name opens the device.
    if (r.device == dos::Device::None && !hosts.insert(r.host).second) {
      Fail("two names lead to one entry", path);
    }
  }
}

void TryPath(const std::string& p, uint8_t ops) {
  dos::Resolved r;
  const bool resolved = dos::Resolve(p, r) == dos::kOk;
  if (resolved) CheckResolved(p, r);
  std::string full;
  // A device's true name is the device itself.
  const bool device =
      dos::DeviceOf(p) != dos::Device::None || (resolved && r.device != dos::Device::None);
  if (dos::FullPath(p, full) == dos::kOk && full.compare(0, 3, "C:\\") != 0 && !device) {
    Fail("full path off drive C:", p + " -> " + full);
  }
  dos::DeviceOf(p);
  uint8_t attr = 0;
  dos::GetAttributes(p, attr);
  if (ops & 1) {
    if (dos::SetCurrentDir(p) == dos::kOk) CheckHostCwd(p);
  }
  if (ops & 2) {
    int h = -1;
    if (dos::CreateFile(p, h) == dos::kOk) {
      size_t n = 0;
      dos::WriteFile(h, "x", 1, n);
      dos::CloseFile(h);
    }
  }
  if (ops & 4) dos::MakeDirectory(p);
  if (ops & 8) dos::RenameFile(p, p + "X");
  if (ops & 16) dos::DeleteFile(p);
  if (ops & 32) dos::RemoveDirectory(p);
  if (ops & 64) {
    dos::FindState st;
    dos::FindEntry e;
    for (int rc = dos::FindFirst(p, dos::kAttrAllEntries, st, e); rc == dos::kOk;
         rc = dos::FindNext(st, e)) {}
  }
  if (!SandboxClean()) Fail("a file appeared outside the drive", p);
}

}  // namespace

// Input: lines. A line starting with 0x01 names a host file in the root, 0x02 a host
// directory in the root, 0x03 a host file in the last directory; any other line is a DOS
// path, tried with the operations its first byte selects (the low seven bits).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  ClearDrive();
  std::vector<std::string> paths;
  std::string lastDir;
  size_t from = 0;
  while (from < in.size()) {
    size_t nl = in.find('\n', from);
    if (nl == std::string_view::npos) nl = in.size();
    std::string line(in.substr(from, nl - from));
    from = nl + 1;
    if (line.empty()) continue;
    const char kind = line[0];
    if (kind >= 1 && kind <= 3) {
      std::string name = line.substr(1);
      if (name.empty() || name == "." || name == ".." || name.size() > 255 ||
          name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        continue;
      }
      const std::string base = Drive().rootText + "/";
      if (kind == 2) {
        if (::mkdir((base + name).c_str(), 0755) == 0) lastDir = name;
      } else {
        const std::string host =
            kind == 3 && !lastDir.empty() ? base + lastDir + "/" + name : base + name;
        int fd = ::open(host.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
      }
    } else if (paths.size() < 64) {
      paths.push_back(line);
    }
  }
  dos::ResetForTest();
  CheckListing("C:\\");
  for (const std::string& p : paths) {
    TryPath(p.substr(1), static_cast<uint8_t>(p[0]) & 0x7F);
    CheckHostCwd("after " + p);
  }
  CheckListing("C:\\");
  dos::FindState st;
  dos::FindEntry e;
  for (int rc = dos::FindFirst("C:\\*.*", dos::kAttrDirectory, st, e); rc == dos::kOk;
       rc = dos::FindNext(st, e)) {
    if ((e.attr & dos::kAttrDirectory) != 0) CheckListing("C:\\" + e.name + "\\");
  }
  return 0;
}
