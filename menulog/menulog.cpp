// The menu log stamp's line.
#include "menulog/menulog.h"
#include "menulog/layer.h"

namespace zk::menulog {

namespace {

// Builds the stamp from two parts: LogWord cuts the first word out of the arguments, and LogStamp
// puts five two-digit numbers before it.
std::string TwoDigits(int value) {
  std::string s = std::to_string(value % 100);
  return s.size() < 2 ? "0" + s : s;
}

// Without the cast, characters above 127 would be negative where char is signed, and would end a
// word.
bool EndsWord(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string LogWord(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  size_t start = 0;
  while (start < tail.size() && EndsWord(tail[start])) ++start;
  size_t end = start;
  while (end < tail.size() && !EndsWord(tail[end])) ++end;
  return tail.substr(start, end - start);
}

std::string LogStamp(const dos::DateTime& now, const std::string& word) {
  return TwoDigits(now.year % 100) + TwoDigits(now.month) + TwoDigits(now.day) +
         TwoDigits(now.hour) + TwoDigits(now.minute) + word;
}

}  // namespace zk::menulog
