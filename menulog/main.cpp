// ZKMLOG: writes one time-stamped line to standard output; always exit code 0.
#include <unistd.h>

#include "menulog/menulog.h"

int main(int argc, char** argv) {
  std::string line =
      zk::menulog::LogStamp(zk::platform::dos::Now(), zk::menulog::LogWord(argc, argv)) + "\r\n";
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(1, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return 0;
}
