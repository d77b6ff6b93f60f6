// Little-endian words and length-prefixed strings inside stored records.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

inline void PutWord(uint8_t* p, size_t off, uint16_t v) {
  p[off] = static_cast<uint8_t>(v & 0xFF);
  p[off + 1] = static_cast<uint8_t>(v >> 8);
}

inline uint16_t GetWord(const uint8_t* p, size_t off) {
  return static_cast<uint16_t>(p[off] | (p[off + 1] << 8));
}

// A string[max] field: a length byte and max characters; longer texts are cut.
inline void PutPascal(uint8_t* p, size_t off, size_t max, const std::string& s) {
  size_t n = std::min(s.size(), max);
  p[off] = static_cast<uint8_t>(n);
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), p + off + 1);
}

// A stored length above max (a damaged record) reads as max characters.
inline std::string GetPascal(const uint8_t* p, size_t off, size_t max) {
  size_t n = std::min<size_t>(p[off], max);
  return std::string(reinterpret_cast<const char*>(p + off + 1), n);
}

}  // namespace zk::base
