// String and path utilities over code-page byte strings (positions 1-based, 0 = not found).
#pragma once
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

inline constexpr size_t kMaxString = 255;
inline constexpr char kArrowChar = 26;

// a-z and the code-page letters å æ ø to upper case; nothing else changes.
uint8_t UpperChar(uint8_t c);
inline char UpperChar(char c) { return static_cast<char>(UpperChar(static_cast<uint8_t>(c))); }
std::string UpperString(const std::string& s);                                 // 255
std::string PadRight(const std::string& s, int width, bool brackets = false);  // 255
std::string TrimRight(const std::string& s);                                   // 255
std::string AddBackslash(const std::string& path);                             // 80
std::string IntToText(int32_t value, int width, char fill = ' ');              // 11
int16_t TextToInt(const std::string& s);
bool InList(const std::string& item, const std::string& list);
// step +1 or -1; start < 0: from the first position of the direction; mode 0: a character
// of the set, mode 1: a character differing from one of the set.
int ScanChars(const std::string& s, const std::string& set, int start, int step, int mode);
std::string ShortenPath(const std::string& path, int width);  // 80
std::string HexByte(uint8_t b);
std::string FreeSpaceText(int drive);            // 0 current, 1 A, ...; 8 characters
std::string Extension(const std::string& name);  // 3
std::string ChangeExtension(const std::string& name, const std::string& ext);  // 79
std::string JoinNameExt(const std::string& name, const std::string& ext);      // 79
void SplitName(const std::string& name, std::string& base, std::string& ext);  // 8, 3
std::string CutWithArrow(const std::string& s, int width);                     // 80
// Formats kilobytes the FreeSpaceText way (exposed so it can be tested without a disk).
std::string FormatKilobytes(uint64_t kb);

}  // namespace zk::base
