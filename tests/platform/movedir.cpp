// A DOS program for the hand-back test: moves the machine's directories (and, when asked,
// sets the date) and ends; the DOS layer hands both back to the interpreter at exit.
#include <cstdlib>

#include "platform/dos.h"

int main() {
  const char* target = std::getenv("ZKTEST_CHDIR_TO");
  if (!target || !*target) return 1;
  zk::platform::dos::SetCurrentDir("C:\\UTIL");
  zk::platform::dos::SetCurrentDir(target);
  zk::platform::dos::SelectDrive(target[0]);
  if (const char* date = std::getenv("ZKTEST_SET_DATE"); date && *date)
    zk::platform::dos::SetDate(1995, 6, 7);
  return 0;
}
