// A DOS program for the child-program tests: writes its arguments to C:\ARGS.TXT and, by
// its words, reads a key, moves the current directory, sets the date, ends with a code.
#include <string>

#include "base/keyboard.h"
#include "platform/console.h"
#include "platform/dos.h"

int main(int argc, char** argv) {
  std::string args, extra;
  int code = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    args += (i > 1 ? "|" : "") + a;
    if (a == "key") {
      zk::base::WaitKey();
      extra += " key=" + std::to_string(zk::base::gKeyboard.lastKey);
    } else if (a == "cd") {
      zk::platform::dos::SetCurrentDir("C:\\DATA");
    } else if (a == "date") {
      zk::platform::dos::SetDate(1995, 6, 7);
    } else if (a.rfind("exit", 0) == 0) {
      code = std::stoi(a.substr(4));
    }
  }
  extra += " mem=" + std::to_string(zk::platform::dos::MemoryBudget());
  std::string out = args + extra;
  int h = -1;
  size_t written = 0;
  if (zk::platform::dos::CreateFile("C:\\ARGS.TXT", h) == zk::platform::dos::kOk) {
    zk::platform::dos::WriteFile(h, out.data(), out.size(), written);
    zk::platform::dos::CloseFile(h);
  }
  zk::platform::con::ConsoleShutdown();
  return code;
}
