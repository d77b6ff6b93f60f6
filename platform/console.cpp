// The console core: video memory, cursor, the input queues, and the back end behind them.
#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include <unistd.h>

#include "platform/codepage.h"
#include "platform/console_internal.h"
#include "platform/dos.h"
#include "platform/headless.h"

namespace zk::platform::con {
namespace {

constexpr std::size_t kKeyQueueMax = 4096;  // a huge paste is cut, never a memory blow-up
constexpr std::size_t kMouseQueueMax = 256;

struct Console {
  bool initialised = false;
  std::unique_ptr<detail::BackEnd> backEnd;
  VideoImage video{};
  int rows = 25;
  int cursorColumn = 1, cursorRow = 1, shape = 1;
  int beeps = 0;
  // keyboard
  std::deque<KeyEvent> keys;
  uint8_t shift = 0;  // as of the last consumed event
  // mouse
  std::deque<MouseReport> mouse;
  MouseReport mouseNow;   // latest state, including queued changes
  MouseReport mouseRead;  // state as last read
  bool mouseOn = false;
  bool mouseReadSinceWait = false;
  // Notches not yet taken: one turn per cell they were turned at, oldest first.
  struct WheelTurn {
    int notches = 0;
    MouseReport at;
  };
  std::deque<WheelTurn> wheel;
  int16_t xMin = 0, yMin = 0, xMax = 639, yMax = 399;
  bool dumped = false;  // the ZKSCREEN dump is written
  bool atexitSet = false;
};

Console gCon;

// Before ConsoleInit, and for a console that could not start: cells kept, shown nowhere.
detail::BackEnd& Back() {
  if (!gCon.backEnd) gCon.backEnd = detail::MakeTerminalBackEnd(false);
  return *gCon.backEnd;
}

void AtExit() { ConsoleShutdown(); }

}  // namespace

namespace detail {

void PushKey(const KeyEvent& ev) {
  if (gCon.keys.size() < kKeyQueueMax) gCon.keys.push_back(ev);
}

void QueueKey(uint16_t word, uint8_t mods) {
  if (mods) PushKey({EventKind::Shift, 0, mods});
  PushKey({EventKind::Key, word, mods});
  if (mods) PushKey({EventKind::Shift, 0, 0});
}

void QueueTap(uint8_t bits) {
  PushKey({EventKind::Shift, 0, bits});
  PushKey({EventKind::Shift, 0, 0});
}

void QueueMouse(MouseReport r) {
  r.x = std::clamp(r.x, gCon.xMin, gCon.xMax);
  r.y = std::clamp(r.y, gCon.yMin, gCon.yMax);
  // Motion with the same buttons replaces the last queued motion: drags stay short.
  // A press keeps its own position, so the click lands where it was made.
  std::size_t n = gCon.mouse.size();
  if (n >= 2 && gCon.mouse[n - 1].buttons == r.buttons && gCon.mouse[n - 2].buttons == r.buttons) {
    gCon.mouse.back() = r;
  } else if (gCon.mouse.size() < kMouseQueueMax) {
    gCon.mouse.push_back(r);
  }
  gCon.mouseNow = r;
}

void PushMouseChange(const MouseReport& r) {
  gCon.mouse.push_back(r);
  gCon.mouseNow = r;
}

bool TakeQueuedKey(KeyEvent& event) {
  while (!gCon.keys.empty()) {
    KeyEvent ev = gCon.keys.front();
    PopKeyEvent();
    if (ev.kind == EventKind::Key) {
      event = ev;
      return true;
    }
  }
  return false;
}

void QueueWheel(int column, int row, int notches) {
  // The pointer moved there: the wait wakes, and a caller that takes no notches is not
  // woken again by them.
  MouseReport r = gCon.mouseNow;
  r.x = static_cast<int16_t>((column - 1) * 8);
  r.y = static_cast<int16_t>((row - 1) * 8);
  QueueMouse(r);
  if (notches == 0) return;  // a sideways wheel: only the pointer moved
  const MouseReport at = gCon.mouseNow;
  // Notches turned over another cell are a turn of their own, for what lies under it; a
  // few such turns are kept, beyond them the last takes the rest.
  constexpr std::size_t kTurnsMax = 4;
  constexpr int kNotchesMax = 10;
  auto& turns = gCon.wheel;
  const bool sameCell = !turns.empty() && turns.back().at.x == at.x && turns.back().at.y == at.y;
  const auto kept = turns;
  if (!sameCell && turns.size() < kTurnsMax) turns.push_back({0, at});
  turns.back().notches += notches;
  turns.back().at = at;
  // A wheel spun during a long operation scrolls a little afterwards, never pages on: all
  // the turns together hold ten notches at most.
  int total = 0;
  for (const auto& t : turns) total += std::abs(t.notches);
  if (total > kNotchesMax) turns = kept;
}

MouseReport MouseNow() { return gCon.mouseNow; }
bool MouseWanted() { return gCon.mouseOn; }
bool Queued() { return !gCon.keys.empty() || !gCon.mouse.empty(); }
bool KeysQueued() { return !gCon.keys.empty(); }
void DropQueued() {
  gCon.keys.clear();
  gCon.mouse.clear();
}

Frame CurrentFrame() {
  return Frame{gCon.video.data(), gCon.rows, gCon.cursorColumn, std::min(gCon.cursorRow, gCon.rows),
               gCon.shape};
}

void WriteDumpFile(const std::string& path) {
  if (path.empty()) return;
  if (!DumpScreen(path))
    std::fprintf(stderr, "ZKKEYS: cannot write screen dump %s\n", path.c_str());
}

void DumpAtEnd() {
  if (const char* out = std::getenv("ZKSCREEN")) WriteDumpFile(out);
  gCon.dumped = true;
}

void MarkDumped() { gCon.dumped = true; }

}  // namespace detail

void ConsoleInit() {
  if (gCon.initialised) return;
  gCon.initialised = true;
  SetCodePage(dos::GetCodePage());
  const char* mode = std::getenv("ZKCONSOLE");
  if (mode != nullptr && std::strcmp(mode, "headless") == 0) {
    gCon.backEnd = detail::MakeHeadlessBackEnd(true);
  } else {
    gCon.backEnd = detail::MakeTerminalBackEnd(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
  }
  if (!gCon.atexitSet) std::atexit(AtExit);
  gCon.atexitSet = true;
}

void ConsoleShutdown() {
  if (!gCon.initialised) return;
  Back().Shutdown();
  if (!gCon.dumped) detail::DumpAtEnd();
}

Backend ConsoleBackend() { return gCon.backEnd ? gCon.backEnd->Kind() : Backend::None; }
bool IsHeadless() { return ConsoleBackend() == Backend::Headless; }
uint8_t* VideoMemory() { return gCon.video.data(); }
int Rows() { return gCon.rows; }
int MaxRows() { return Back().MaxRows(); }

int SetRows(int rows) {
  int want = rows >= 50 ? 50 : rows >= 43 ? 43 : 25;
  int max = MaxRows();
  if (want > max) want = max >= 43 ? 43 : 25;
  if (want != gCon.rows) {
    gCon.rows = want;
    Invalidate();
  }
  return gCon.rows;
}

void SetCursorPos(int column, int row) {
  gCon.cursorColumn = std::clamp(column, 1, kColumns);
  gCon.cursorRow = std::clamp(row, 1, kMaxRows);
}
int CursorColumn() { return gCon.cursorColumn; }
int CursorRow() { return gCon.cursorRow; }
void SetCursorShape(int shape) { gCon.shape = std::clamp(shape, 0, 2); }
int CursorShape() { return gCon.shape; }

void Flush() { Back().Flush(); }
void FlushIfDue() { Back().FlushIfDue(); }
void Invalidate() { Back().Invalidate(); }

void Beep() {
  ++gCon.beeps;
  Back().Beep();
}
int BeepCount() { return gCon.beeps; }

void Suspend() { Back().Suspend(); }
void Resume() { Back().Resume(); }

bool WaitInput(int timeoutMs) {
  if (!gCon.initialised) ConsoleInit();
  // Mouse changes nobody polled since the last wait would keep every wait short: the
  // program is not looking at the mouse, so only the latest state is kept.
  if (!gCon.mouse.empty() && !gCon.mouseReadSinceWait) {
    gCon.mouseRead = gCon.mouse.back();
    gCon.mouse.clear();
  }
  gCon.mouseReadSinceWait = false;
  return Back().Wait(timeoutMs);
}

bool PollKey(KeyEvent& event) {
  if (!gCon.initialised) ConsoleInit();
  return Back().PollKey(event);
}

bool PeekKeyEvent(KeyEvent& event) {
  if (gCon.keys.empty()) return false;
  event = gCon.keys.front();
  return true;
}

void PopKeyEvent() {
  if (gCon.keys.empty()) return;
  gCon.shift = gCon.keys.front().shift;
  gCon.keys.pop_front();
}

bool KeyEventQueued() { return !gCon.keys.empty(); }
uint8_t ShiftFlags() { return gCon.shift; }

void DropKeyEvents() {
  while (!gCon.keys.empty()) PopKeyEvent();
}

bool MousePresent() { return ConsoleBackend() != Backend::None; }

void MouseEnable(bool on) {
  gCon.mouseOn = on;
  Back().MouseEnable(on);
}

MouseReport MouseRead() {
  gCon.mouseReadSinceWait = true;
  if (!gCon.mouse.empty()) {
    gCon.mouseRead = gCon.mouse.front();
    gCon.mouse.pop_front();
  }
  return gCon.mouseRead;
}

bool MouseEventQueued() { return !gCon.mouse.empty(); }

int TakeWheel(MouseReport* at) {
  // A turn whose notches went back and forth to nothing holds up none behind it.
  while (!gCon.wheel.empty()) {
    const Console::WheelTurn turn = gCon.wheel.front();
    gCon.wheel.pop_front();
    if (turn.notches == 0) continue;
    if (at != nullptr) *at = turn.at;
    return turn.notches;
  }
  return 0;
}

void MouseSetRange(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
  gCon.xMin = std::min(xMin, xMax);
  gCon.xMax = std::max(xMin, xMax);
  gCon.yMin = std::min(yMin, yMax);
  gCon.yMax = std::max(yMin, yMax);
}

int64_t NowMs() { return static_cast<int64_t>(dos::MonotonicMs()); }

std::string ScreenDumpText() {
  return DumpText(gCon.video.data(), gCon.rows, gCon.cursorColumn, gCon.cursorRow, gCon.shape,
                  gCon.beeps, CodePage());
}

bool DumpScreen(const std::string& hostPath) {
  std::string text = ScreenDumpText();
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

namespace internal {

void ConsoleResetForTest() {
  bool atexitSet = gCon.atexitSet;
  gCon = Console{};
  gCon.atexitSet = atexitSet;
  gCon.initialised = true;
  gCon.dumped = true;  // no ZKSCREEN dump from a test process
  SetCodePage(dos::GetCodePage());
  detail::ResetTerminalInput();
  gCon.backEnd = detail::MakeHeadlessBackEnd(false);
}

void EndScriptWithExit(bool on) { detail::HeadlessSetExitAtEnd(on); }
bool AppendScriptLine(const std::string& line) { return detail::HeadlessAppendLine(line); }
std::size_t ScriptLinesLeft() { return detail::HeadlessLinesLeft(); }
void SetKittyProtocolForTest(bool on) { detail::SetKitty(on); }
void FeedTerminalBytes(const std::string& bytes, bool timedOut) {
  detail::FeedBytes(bytes, timedOut);
}

}  // namespace internal

}  // namespace zk::platform::con
