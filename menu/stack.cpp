// ZKM.STK: ten levels of 82 bytes, the depth and the start directory, little-endian.
#include "menu/stack.h"

#include "base/bytes.h"

namespace zk::menu {

namespace {

// Turns the menu stack into a fixed image of 902 bytes and back. EncodeStack fills a zeroed buffer
// at fixed offsets; DecodeStack reads the same offsets into a local stack, corrects the depth and
// hands the result over only when level 0 is usable.
constexpr size_t kLevelBytes = 82;
constexpr size_t kDepthOffset = 820;
// Ten levels of 82 bytes end at 820 and the depth word at 822; a length byte and 79 characters
// complete the 902.
constexpr size_t kStartOffset = 822;
constexpr size_t kPathMax = 79;

const uint8_t* Raw(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

}  // namespace

std::string EncodeStack(const MenuStack& s) {
  std::string out(kStackBytes, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  for (size_t k = 0; k < kLevels; ++k) {
    PutPascal(p, k * kLevelBytes, kPathMax, s.levels[k].path);
    PutWord(p, k * kLevelBytes + 80, static_cast<uint16_t>(s.levels[k].selected));
  }
  PutWord(p, kDepthOffset, static_cast<uint16_t>(s.depth));
  PutPascal(p, kStartOffset, kPathMax, s.startDir);
  return out;
}

StackState DecodeStack(const std::string& bytes, MenuStack& out) {
  if (bytes.size() != kStackBytes) return StackState::Unusable;
  const uint8_t* p = Raw(bytes);
  MenuStack s;
  std::array<bool, kLevels> good{};
  for (size_t k = 0; k < kLevels; ++k) {
    const uint8_t len = p[k * kLevelBytes];
    good[k] = len >= 1 && len <= kPathMax;
    if (len <= kPathMax) s.levels[k].path = GetPascal(p, k * kLevelBytes, kPathMax);
    s.levels[k].selected = static_cast<int16_t>(GetWord(p, k * kLevelBytes + 80));
  }
  if (!good[0]) return StackState::Unusable;
  const int16_t stored = static_cast<int16_t>(GetWord(p, kDepthOffset));
  int depth = stored < 0 ? 0 : (stored > kLevels - 1 ? kLevels - 1 : stored);
  // With a stored depth of 4 and an empty level 3, reach stops at 2 and that menu is shown.
  int reach = 0;
  while (reach < depth && good[static_cast<size_t>(reach + 1)]) ++reach;
  s.depth = static_cast<int16_t>(reach);
  // Levels above the one shown are of no use, and a damaged one must not come back later.
  for (size_t k = static_cast<size_t>(reach) + 1; k < kLevels; ++k) s.levels[k] = MenuLevel{};
  const uint8_t startLen = p[kStartOffset];
  bool startGood = startLen >= 1 && startLen <= kPathMax;
  if (startGood) s.startDir = GetPascal(p, kStartOffset, kPathMax);
  out = s;
  // The comparison uses the stored depth, not the limited one, so a stored 12 counts as repaired
  // even when all ten levels are good.
  return reach == stored && startGood ? StackState::Good : StackState::Repaired;
}

MenuStack NewStack(const std::string& rootName, const std::string& currentDir) {
  MenuStack s;
  s.levels[0].path = rootName.substr(0, kPathMax);
  s.startDir = currentDir.substr(0, kPathMax);
  return s;
}

}  // namespace zk::menu
