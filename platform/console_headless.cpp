// The console's headless back end: the key script (ZKKEYS) fed into the queues as the program
// waits, virtual time moved on by each wait, and the script handed to child programs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/console_internal.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace zk::platform::con::detail {
namespace {

struct Script {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  uint32_t waitLeft = 0;
  bool exhausted = false;
  bool exitAtEnd = true;
  std::string handover;  // the file a child program reads the rest of the script from
};

Script gScript;

void Load() {
  gScript.lines.clear();
  gScript.pos = 0;
  const char* path = std::getenv("ZKKEYS");
  if (path == nullptr || *path == 0) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ZKKEYS: cannot read %s\n", path);
    return;
  }
  std::string line;
  while (std::getline(in, line)) gScript.lines.push_back(line);
}

// A child program started headless gets the unread part of the script in a file of its
// own (ZKKEYSHANDOVER names it); it writes back what it did not read, so the keys go on
// where the child stopped when the parent takes over again.
void WriteRest(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (gScript.waitLeft > 0) out << "wait " << gScript.waitLeft << "\n";
  for (std::size_t i = gScript.pos; i < gScript.lines.size(); ++i) out << gScript.lines[i] << "\n";
}

void HandBack() {
  const char* keys = std::getenv("ZKKEYS");
  const char* handover = std::getenv("ZKKEYSHANDOVER");
  if (keys == nullptr || handover == nullptr) return;
  if (std::strcmp(keys, handover) == 0) WriteRest(keys);
}

[[noreturn]] void Exhausted() {
  gScript.exhausted = true;
  HandBack();
  DumpAtEnd();
  std::exit(124);
}

void Play(const ScriptEvent& ev) {
  MouseReport r = MouseNow();
  switch (ev.kind) {
    case ScriptEvent::Kind::Key: QueueKey(ev.word, ev.mods); break;
    case ScriptEvent::Kind::Tap: QueueTap(ev.mods); break;
    case ScriptEvent::Kind::Press:
    case ScriptEvent::Kind::Move:
      r.x = static_cast<int16_t>((ev.column - 1) * 8);
      r.y = static_cast<int16_t>((ev.row - 1) * 8);
      if (ev.kind == ScriptEvent::Kind::Press) r.buttons = ev.buttons;
      PushMouseChange(r);
      break;
    case ScriptEvent::Kind::Release:
      if (ev.column > 0) {
        r.x = static_cast<int16_t>((ev.column - 1) * 8);
        r.y = static_cast<int16_t>((ev.row - 1) * 8);
      }
      r.buttons = 0;
      PushMouseChange(r);
      break;
    case ScriptEvent::Kind::Wait: gScript.waitLeft += ev.ms; break;
    case ScriptEvent::Kind::Dump: WriteDumpFile(ev.path); break;
    case ScriptEvent::Kind::Poll: break;  // no poll took it in time: the moment has passed
    case ScriptEvent::Kind::Wheel: QueueWheel(ev.column, ev.row, ev.notches); break;
  }
}

// Feeds script lines until something is queued or a wait begins. The script counts as
// used up only when the program waits again (mayEnd): the moment a wait line ends is
// still the program's to act on, as the clock that turns over then.
void Feed(bool mayEnd) {
  while (!Queued() && gScript.waitLeft == 0) {
    if (gScript.pos >= gScript.lines.size()) {
      if (gScript.exitAtEnd && mayEnd) Exhausted();
      return;
    }
    std::size_t lineNo = gScript.pos + 1;
    const std::string& line = gScript.lines[gScript.pos++];
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScriptLine(line, CodePage(), events, error)) {
      std::fprintf(stderr, "ZKKEYS line %zu skipped: %s\n", lineNo, error.c_str());
      continue;
    }
    for (const ScriptEvent& ev : events) Play(ev);
  }
}

class Headless : public BackEnd {
 public:
  Backend Kind() const override { return Backend::Headless; }

  bool Wait(int timeoutMs) override {
    FirstFrame();  // a terminal is sent the screen before every wait
    if (Queued()) return true;
    if (gScript.waitLeft == 0) Feed(true);
    if (Queued()) return true;
    auto timeout = static_cast<uint32_t>(std::max(timeoutMs, 0));
    // A used-up script (tests only) lets the whole timeout pass.
    uint32_t step = gScript.waitLeft == 0 ? timeout : std::min(timeout, gScript.waitLeft);
    dos::AdvanceClock(step);
    gScript.waitLeft -= std::min(step, gScript.waitLeft);
    if (gScript.waitLeft == 0) Feed(false);
    return Queued();
  }

  void Suspend() override {
    if (!gScript.handover.empty()) return;
    if (gScript.pos >= gScript.lines.size() && gScript.waitLeft == 0) {
      // Nothing left to hand on: the child must not start the script again from the top.
      dos::SetEnv("ZKKEYS", "/dev/null");
      dos::SetEnv("ZKKEYSHANDOVER", "");
      return;
    }
    static int serial = 0;
    const char* tmp = std::getenv("TMPDIR");
    gScript.handover = std::string(tmp && *tmp ? tmp : "/tmp") + "/zkkeys-" +
                       std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt";
    WriteRest(gScript.handover);
    dos::SetEnv("ZKKEYS", gScript.handover);
    dos::SetEnv("ZKKEYSHANDOVER", gScript.handover);
  }

  void Resume() override {
    if (gScript.handover.empty()) return;
    std::ifstream in(gScript.handover, std::ios::binary);
    std::vector<std::string> rest;
    std::string line;
    while (std::getline(in, line)) rest.push_back(line);
    gScript.lines = std::move(rest);
    gScript.pos = 0;
    gScript.waitLeft = 0;
    std::remove(gScript.handover.c_str());
    gScript.handover.clear();
  }

  // Only a poll line standing next in the script answers, so a poll in a long operation
  // never takes a key meant for the next wait and never runs into the script's end.
  bool PollKey(KeyEvent& event) override {
    if (gScript.waitLeft != 0) return false;
    while (gScript.pos < gScript.lines.size()) {
      std::vector<ScriptEvent> events;
      std::string error;
      if (!ParseScriptLine(gScript.lines[gScript.pos], CodePage(), events, error)) return false;
      if (events.empty()) {  // a blank line or a comment
        ++gScript.pos;
        continue;
      }
      if (events.size() != 1 || events[0].kind != ScriptEvent::Kind::Poll) return false;
      ++gScript.pos;
      event = KeyEvent{EventKind::Key, events[0].word, events[0].mods};
      return true;
    }
    return false;
  }

  void Flush() override { FirstFrame(); }
  void FlushIfDue() override { FirstFrame(); }  // a terminal's first is always due

  void Shutdown() override {
    if (!gScript.exhausted) HandBack();
    if (!gScript.handover.empty())
      std::remove(gScript.handover.c_str());  // suspended, never resumed
  }

 private:
  // ZKFIRSTFRAME: the screen as the first frame a terminal gets would show it, so tests see
  // what a user sees at once, before the program's slow work. Each program writes its own.
  void FirstFrame() {
    if (framed_) return;
    framed_ = true;
    if (const char* path = std::getenv("ZKFIRSTFRAME"); path != nullptr && *path != 0) {
      WriteDumpFile(path);
    }
  }

  bool framed_ = false;
};

}  // namespace

std::unique_ptr<BackEnd> MakeHeadlessBackEnd(bool exitAtEnd) {
  gScript = Script{};
  gScript.exitAtEnd = exitAtEnd;
  dos::UseVirtualClock();
  Load();
  return std::make_unique<Headless>();
}

void HeadlessSetExitAtEnd(bool on) { gScript.exitAtEnd = on; }

bool HeadlessAppendLine(const std::string& line) {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScriptLine(line, CodePage(), events, error)) return false;
  gScript.lines.push_back(line);
  return true;
}

std::size_t HeadlessLinesLeft() { return gScript.lines.size() - gScript.pos; }

}  // namespace zk::platform::con::detail
