// A DOS program for the hand-back test: moves the machine's directories and ends; the DOS
// layer hands them back to the interpreter at exit.
#include <cstdlib>

#include "platform/dos.h"

int main() {
  const char* target = std::getenv("ZKTEST_CHDIR_TO");
  if (!target || !*target) return 1;
  zk::platform::dos::SetCurrentDir("C:\\UTIL");
  zk::platform::dos::SetCurrentDir(target);
  zk::platform::dos::SelectDrive(target[0]);
  return 0;
}
