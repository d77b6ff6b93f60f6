// The one UTF-8 decoder of the suite: host names, terminal input, command-line arguments,
// host program output.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zk::platform {

enum class Utf8Status : uint8_t {
  Ok,     // a whole character
  Short,  // a well-formed start cut off by the end of the bytes: more may complete it
  Bad,    // not UTF-8: a stray byte, a broken sequence, an overlong form, a surrogate, > U+10FFFF
};

struct Utf8Char {
  Utf8Status status = Utf8Status::Bad;
  char32_t cp = 0;  // Ok only
  std::size_t len =
      0;  // Ok: the character's bytes; Short: the bytes there; Bad: the bytes to skip (at least 1)
};

// The character at the front of s (s not empty), decoded strictly.
Utf8Char DecodeUtf8(std::string_view s);

// The length a sequence with this lead byte has (1 to 4), or 0 when the byte cannot start one.
std::size_t Utf8SequenceLength(uint8_t lead);

}  // namespace zk::platform
