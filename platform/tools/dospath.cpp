// The launcher's path translator: each host path given becomes the DOS path of this machine
// (ZKDRIVES, or the default drives), one a line; a file still to be made keeps its name.
#include <cstdio>
#include <string>

#include "platform/dos.h"

namespace {

using namespace zk::platform;

bool Translate(const std::string& host, std::string& out) {
  if (dos::HostToDos(host, out)) return true;
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  std::string dosDir;
  if (name.empty() || !dos::HostToDos(dir, dosDir)) return false;
  std::string upper;
  for (char c : name) upper += static_cast<char>(dos::UpperDosChar(static_cast<uint8_t>(c)));
  out = dosDir + (dosDir.back() == '\\' ? "" : "\\") + upper;
  dos::Resolved r;
  return dos::Resolve(out, r) == dos::kOk;  // a name DOS can spell
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 0;
  for (int i = 1; i < argc; ++i) {
    std::string dosPath;
    if (Translate(argv[i], dosPath)) {
      std::printf("%s\n", dosPath.c_str());
    } else {
      std::fprintf(stderr, "zk: %s is not on a DOS drive (see ZKDRIVES) or is no DOS name\n",
                   argv[i]);
      rc = 1;
    }
  }
  return rc;
}
