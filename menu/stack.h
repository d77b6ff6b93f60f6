// The menu stack: the open menu levels and the start directory, kept in ZKM.STK between runs.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "menu/layer.h"

namespace zk::menu {

inline constexpr int kLevels = 10;
inline constexpr size_t kStackBytes = 902;

struct MenuLevel {
  std::string path;       // full path of the menu file, at most 79 characters; empty: unused
  int16_t selected = -1;  // entry index current when the level was left, or -1
};

struct MenuStack {
  std::array<MenuLevel, kLevels> levels{};
  int16_t depth = 0;     // the level shown now, 0..9
  std::string startDir;  // with a final "\"
};

std::string EncodeStack(const MenuStack& s);

// How a stored stack was taken.
enum class StackState { Good, Repaired, Unusable };

// Decodes 902 bytes; a depth outside 0..9, an over-long length byte or an empty path
// brings the depth back to the deepest level whose levels below are all good. Unusable:
// not 902 bytes, or level 0 itself is bad; the caller starts afresh.
StackState DecodeStack(const std::string& bytes, MenuStack& out);

// A fresh stack: depth 0, the root menu's name as level 0 and the current directory.
MenuStack NewStack(const std::string& rootName, const std::string& currentDir);

}  // namespace zk::menu
