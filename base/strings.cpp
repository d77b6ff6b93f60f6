// String and path utilities: upper case with the Nordic letters, padding, numbers, paths.
#include "base/strings.h"

#include <cstdio>

#include "platform/dos.h"
#include "base/layer.h"

namespace zk::base {
namespace {
std::string Cut(std::string s, size_t limit) {
  if (s.size() > limit) s.resize(limit);
  return s;
}
}  // namespace

uint8_t UpperChar(uint8_t c) { return dos::UpperDosChar(c); }

std::string UpperString(const std::string& s) {
  std::string r = Cut(s, kMaxString);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string PadRight(const std::string& s, int width, bool brackets) {
  size_t w = width < 0 ? 0 : size_t(width);
  std::string r = s.substr(0, w);
  r.resize(w, ' ');
  if (brackets) r = "[" + r + "]";
  return Cut(r, kMaxString);
}

std::string TrimRight(const std::string& s) {
  size_t end = s.find_last_not_of(' ');
  return Cut(end == std::string::npos ? std::string() : s.substr(0, end + 1), kMaxString);
}

std::string AddBackslash(const std::string& path) {
  if (path.empty() || path.back() != '\\') return Cut(path + '\\', 80);
  return Cut(path, 80);
}

std::string IntToText(int32_t value, int width, char fill) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < size_t(width))
    digits.insert(0, size_t(width) - digits.size(), ' ');
  for (char& c : digits)
    if (c == ' ') c = fill;
  return Cut(digits, 11);
}

// The number at the start of the text (after blanks); what follows it is ignored, so a
// field padded with blanks still reads as its number. Out of range stops at the limit.
int16_t TextToInt(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') neg = s[i++] == '-';
  int32_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > 32768) v = 32768;
  }
  if (neg) v = -v;
  if (v > 32767) v = 32767;
  return static_cast<int16_t>(v);
}

bool InList(const std::string& item, const std::string& list) {
  if (item.empty()) return false;
  size_t pos = list.find(item);
  if (pos == std::string::npos || pos == 0) return false;
  size_t after = pos + item.size();
  return list[pos - 1] == ';' && after < list.size() && list[after] == ';';
}

int ScanChars(const std::string& s, const std::string& set, int start, int step, int mode) {
  int len = int(s.size());
  bool forward = step >= 0;
  int pos = start >= 0 ? start : (forward ? 1 : len);
  for (; forward ? pos <= len : pos >= 1; pos += forward ? 1 : -1) {
    if (pos < 1 || pos > len) continue;
    char c = s[size_t(pos - 1)];
    for (char m : set) {
      if ((mode == 0 && c == m) || (mode != 0 && c != m)) return pos;
    }
  }
  return 0;
}

std::string ShortenPath(const std::string& path, int width) {
  if (int(path.size()) <= width) return Cut(path, 80);
  int len = int(path.size());
  int keep = -1;  // 0-based index of the backslash whose tail still fits
  size_t from = path.size();
  while (from > 0) {
    size_t q = path.rfind('\\', from - 1);
    if (q == std::string::npos || len - int(q) + 6 > width) break;
    keep = int(q);
    from = q;
  }
  std::string tail = keep >= 0 ? path.substr(size_t(keep)) : path.substr(path.size() - 1);
  return Cut(path.substr(0, 2) + "\\..." + tail, 80);
}

std::string HexByte(uint8_t b) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string{kHex[b >> 4], kHex[b & 15]};
}

// Eight characters: up to 999 K plain, then thousands with a comma. Today's disks pass
// ten million K, where that form would drop a digit; those show in M, then G.
std::string FormatKilobytes(uint64_t kb) {
  auto grouped = [](uint64_t v, const char* unit) {
    std::string n = IntToText(int32_t(v), 7, ' ');
    std::string r = n.substr(1, 3) + "," + n.substr(4, 3) + unit;
    return r;
  };
  if (kb < 1000) return IntToText(int32_t(kb), 8, ' ');
  if (kb < 10'000'000) {
    std::string n = IntToText(int32_t(kb), 8, ' ');
    return n.substr(1, 4) + "," + n.substr(5, 3);
  }
  uint64_t mb = kb / 1024;
  if (mb < 1'000'000) return grouped(mb, "M");
  uint64_t gb = mb / 1024;
  if (gb > 999'999) gb = 999'999;
  return grouped(gb, "G");
}

std::string FreeSpaceText(int drive) {
  char letter = drive == 0 ? dos::CurrentDriveLetter() : char('A' + drive - 1);
  uint64_t freeBytes = 0, total = 0;
  if (drive < 0 || drive > 26 || dos::DiskFree(letter, freeBytes, total) != dos::kOk)
    return std::string(8, ' ');
  return FormatKilobytes(freeBytes / 1024);
}

// The extension belongs to the last path component only: C:\ZK.3\WORK\MENU has none, and
// changing it must never cut the directory part. In that component the first '.' starts
// it; "." and ".." have none.
static size_t ExtensionDot(const std::string& name) {
  size_t cut = name.find_last_of("\\:");
  size_t start = cut == std::string::npos ? 0 : cut + 1;
  std::string_view last = std::string_view(name).substr(start);
  if (last == "." || last == "..") return std::string::npos;
  return name.find('.', start);
}

std::string Extension(const std::string& name) {
  size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
}

std::string ChangeExtension(const std::string& name, const std::string& ext) {
  size_t dot = ExtensionDot(name);
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  return Cut(UpperString(base + "." + ext), 79);
}

std::string JoinNameExt(const std::string& name, const std::string& ext) {
  return Cut(ext.empty() ? name : name + "." + ext, 79);
}

void SplitName(const std::string& nameIn, std::string& base, std::string& ext) {
  std::string name = Cut(nameIn, 12);
  if (name == ".." || name == ".") {
    base = name;
    ext.clear();
    return;
  }
  size_t dot = name.find('.');
  base = Cut(name.substr(0, dot), 8);
  ext = dot == std::string::npos ? std::string() : name.substr(dot + 1, 3);
}

std::string CutWithArrow(const std::string& s, int width) {
  if (width < 1) return {};
  if (int(s.size()) <= width) return Cut(s, 80);
  std::string r = s.substr(0, size_t(width));
  r.back() = kArrowChar;
  return Cut(r, 80);
}

}  // namespace zk::base
