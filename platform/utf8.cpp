// The strict UTF-8 decoder.
#include "platform/utf8.h"

namespace zk::platform {

std::size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte, an overlong lead (C0, C1) or past U+10FFFF (F5..FF)
}

Utf8Char DecodeUtf8(std::string_view s) {
  Utf8Char r;
  r.len = 1;
  if (s.empty()) return r;
  const auto lead = static_cast<uint8_t>(s[0]);
  const std::size_t len = Utf8SequenceLength(lead);
  if (len == 0) return r;
  // The second byte's range rules out overlong forms, surrogates and code points past
  // U+10FFFF before the sequence is complete, so a cut-off start is never one of those.
  uint8_t low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= s.size()) {
      r.status = Utf8Status::Short;
      r.len = k;
      return r;
    }
    const auto c = static_cast<uint8_t>(s[k]);
    if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
      r.len = k;  // the byte that broke the sequence may start the next one
      return r;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  r.status = Utf8Status::Ok;
  r.cp = cp;
  r.len = len;
  return r;
}

}  // namespace zk::platform
