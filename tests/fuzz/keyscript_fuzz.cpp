// Fuzz target: the headless console's key script, parsed and played through the console.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/layer.h"

using namespace zk::test;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  AbsoluteArgs(argc, argv);
  SetUpDrive("keyscript");
  return 0;
}

namespace {

void CheckEvent(const con::ScriptEvent& ev, const std::string& line) {
  using K = con::ScriptEvent::Kind;
  if ((ev.kind == K::Press || ev.kind == K::Move) &&
      (ev.column < 1 || ev.column > con::kColumns || ev.row < 1 || ev.row > con::kMaxRows)) {
    Fail("pointer outside the screen", line);
  }
  if (ev.kind == K::Dump && ev.path.empty()) Fail("dump without a file", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  // The console takes its page from the machine: both must read the script alike.
  const int codePage = size > 0 && (data[0] & 1) ? 865 : 437;
  dos::SetCodePage(codePage);
  con::internal::ConsoleResetForTest();
  // Lines as the script file is read (std::getline); a dump line would write wherever the
  // script says, so those are parsed but not played.
  size_t from = 0;
  while (from < script.size()) {
    size_t nl = script.find('\n', from);
    if (nl == std::string_view::npos) nl = script.size();
    const std::string line(script.substr(from, nl - from));
    from = nl + 1;
    std::vector<con::ScriptEvent> events;
    std::string error;
    if (!con::ParseScriptLine(line, codePage, events, error)) {
      if (error.empty()) Fail("refused without a message", line);
      continue;
    }
    bool dump = false;
    for (const con::ScriptEvent& ev : events) {
      CheckEvent(ev, line);
      dump = dump || ev.kind == con::ScriptEvent::Kind::Dump;
    }
    if (!dump && !con::internal::AppendScriptLine(line)) Fail("parsed once, refused again", line);
  }
  // Play the script as a program would: wait, take every key and mouse change.
  for (int rounds = 0; rounds < 100000; ++rounds) {
    const bool more = con::internal::ScriptLinesLeft() > 0;
    con::WaitInput(INT_MAX);
    con::KeyEvent ev;
    while (con::PeekKeyEvent(ev)) con::PopKeyEvent();
    while (con::MouseEventQueued()) {
      const con::MouseReport m = con::MouseRead();
      if (m.x < 0 || m.x > 639 || m.y < 0 || m.y > 399) Fail("pointer outside the screen", "");
    }
    if (!more && con::internal::ScriptLinesLeft() == 0) return 0;
  }
  Fail("script never ends", "");
}
