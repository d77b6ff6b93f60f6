// The launcher's batch writer: a calling batch file (ZKF.BAT, ZKM.BAT, M.BAT, ED.BAT) written
// into the batch directory with the very text the installer gives it, when it is missing.
#include <cstdio>
#include <string>

#include "install/install.h"
#include "platform/dos.h"
#include "platform/replace.h"

int main(int argc, char** argv) {
  using namespace zk::platform;
  if (argc != 5) {
    std::fprintf(stderr, "usage: zkbatch NAME PROGRAMDIR WORKDIR BATCHDIR (DOS paths)\n");
    return 2;
  }
  const std::string name = argv[1];
  zk::install::Directories d;
  d.program = zk::install::FullForm(argv[2]);
  d.work = zk::install::FullForm(argv[3]);
  d.batch = zk::install::FullForm(argv[4]);
  const std::string path = d.batch + "\\" + name;
  dos::Resolved r;
  if (dos::Resolve(path, r) != dos::kOk) {
    std::fprintf(stderr, "zk: the batch directory %s is not on a drive\n", d.batch.c_str());
    return 1;
  }
  if (r.exists) return 0;  // the user's own or the installer's: left as it is
  int e = dos::ReplaceFile(path, zk::install::BatchText(name, d, dos::DosVersion()));
  if (e != dos::kOk) {
    std::fprintf(stderr, "zk: cannot write %s (DOS error %d)\n", path.c_str(), e);
    return 1;
  }
  return 0;
}
