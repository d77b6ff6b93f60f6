// Fuzz target: the terminal input decoder over arbitrary byte streams, read in pieces.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/input.h"
#include "tests/fuzz/fuzz_support.h"

using namespace zk::platform::con;

namespace {

[[noreturn]] void Fail(const char* what, size_t at) {
  std::fprintf(stderr, "fuzz: %s at byte %zu\n", what, at);
  std::abort();
}

// Decodes what is buffered the way the console does: stops at NeedMore until more bytes
// come or the Esc timeout has passed.
void Drain(std::string& buf, bool timedOut, const DecoderOptions& opt, size_t& decoded) {
  size_t i = 0;
  while (i < buf.size()) {
    InputItem item;
    size_t used = 0;
    DecodeStatus st = DecodeInput(std::string_view(buf).substr(i), timedOut, opt, item, used);
    if (st == DecodeStatus::NeedMore) {
      // After the timeout nothing may stay buffered, or the bytes would wait for ever.
      if (timedOut) Fail("NeedMore after the timeout", decoded + i);
      break;
    }
    if (used > buf.size() - i) Fail("used more than the buffer", decoded + i);
    if (st == DecodeStatus::Accepted && used == 0) Fail("accepted nothing", decoded + i);
    if (used == 0) used = 1;
    i += used;
  }
  buf.erase(0, i);
  decoded += i;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zk::test::AbsoluteArgs(argc, argv);
  zk::test::SetUpDrive("input");
  return 0;
}

// Input: one byte of options (code page, kitty, read size), then the terminal's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DecoderOptions opt;
  opt.codePage = (data[0] & 1) ? 865 : 437;
  opt.kitty = (data[0] & 2) != 0;
  const size_t piece = 1 + (data[0] >> 2);  // 1..64 bytes a read
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  std::string buf;
  size_t decoded = 0;
  for (size_t at = 0; at < stream.size(); at += piece) {
    buf.append(stream.substr(at, piece));
    Drain(buf, false, opt, decoded);
  }
  Drain(buf, true, opt, decoded);
  if (!buf.empty()) Fail("bytes left after the timeout", decoded);

  // The same bytes as a bracketed paste, in the same pieces.
  std::string carry;
  std::vector<uint16_t> words;
  for (size_t at = 0; at < stream.size(); at += piece) {
    PasteToWords(stream.substr(at, piece), opt.codePage, carry, words);
    if (carry.size() > 3) Fail("paste carry longer than a character", at);
  }
  for (uint16_t w : words) {
    const unsigned ch = w & 0xFF;
    if (ch < 0x20 && w != 0x1C0D && w != 0x0F09) Fail("control character typed by a paste", ch);
  }

  // The whole console: its own buffer across reads, bracketed pastes, the key and mouse
  // queues the programs read.
  internal::ConsoleResetForTest();
  for (size_t at = 0; at < stream.size(); at += piece) {
    internal::FeedTerminalBytes(std::string(stream.substr(at, piece)), false);
  }
  internal::FeedTerminalBytes("", true);
  KeyEvent ev;
  while (PeekKeyEvent(ev)) PopKeyEvent();
  // Whatever the terminal claims, the pointer stays on the 80 x 50 screen.
  while (MouseEventQueued()) {
    const MouseReport m = MouseRead();
    if (m.x < 0 || m.x > 639 || m.y < 0 || m.y > 399) Fail("pointer outside the screen", 0);
  }
  return 0;
}
