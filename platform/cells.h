// The text screen's cells as video memory holds them: 80 columns by up to 50 rows, each a
// character byte then an attribute byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace zk::platform::con {

inline constexpr int kColumns = 80;
inline constexpr int kMaxRows = 50;
inline constexpr std::size_t kVideoBytes = 8000;  // 80 x 50 cells, char then attribute
inline constexpr int kRowBytes = 160;

using VideoImage = std::array<uint8_t, kVideoBytes>;

}  // namespace zk::platform::con
