// The console core: video memory, cursor, the input queues, and the choice of back end.
#include "platform/console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/term.h"

namespace zk::platform::con {
namespace {

constexpr std::size_t kKeyQueueMax = 4096;   // a huge paste is cut, never a memory blow-up
constexpr std::size_t kMouseQueueMax = 256;
constexpr int kEscTimeoutMs = 30;
constexpr int kBlinkMs = 500;

struct Console {
  bool initialised = false;
  Backend backend = Backend::None;
  VideoImage video{};
  int rows = 25;
  int cursorColumn = 1, cursorRow = 1, shape = 1;
  int beeps = 0;
  // keyboard
  std::deque<KeyEvent> keys;
  uint8_t shift = 0;        // as of the last consumed event
  uint8_t held = 0;         // kitty: modifiers held now
  // mouse
  std::deque<MouseReport> mouse;
  MouseReport mouseNow;     // latest state, including queued changes
  MouseReport mouseRead;    // state as last read
  bool mouseOn = false;
  bool mouseReadSinceWait = false;
  int16_t xMin = 0, yMin = 0, xMax = 639, yMax = 399;
  // terminal
  RenderState render;
  TermCaps caps;
  std::string inBuf;
  int64_t inBufAt = 0;
  bool pasting = false;
  std::string pasteCarry;
  bool tooSmall = false;
  int64_t nextBlink = 0;
  bool stdinEof = false;
  int64_t lastFlush = -1000;
  // headless
  std::vector<std::string> script;
  std::size_t scriptPos = 0;
  uint32_t waitLeft = 0;
  bool exhausted = false;
  bool dumped = false;
  bool exitAtEnd = true;
  std::string handover;     // the file a child program reads the rest of the script from
  bool atexitSet = false;
};

Console gCon;

void PushKey(const KeyEvent& ev) {
  if (gCon.keys.size() < kKeyQueueMax) gCon.keys.push_back(ev);
}

// A key with modifiers from a source that reports no modifier presses of its own (legacy
// terminals, the key script): the shift state is set around the key.
void QueueKey(uint16_t word, uint8_t mods) {
  if (gCon.caps.kitty) {
    PushKey({EventKind::Key, word, gCon.held});
    return;
  }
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

// The Linux console sends function and movement keys without their modifiers; its shift
// state, read as the key arrives, supplies them.
void AddConsoleModifiers(InputItem& item) {
  if (item.mods != 0 || item.key < KeyId::F1 || item.key > KeyId::Del) return;
  int sh = TermConsoleShift();
  if (sh <= 0) return;
  uint8_t mods = 0;
  if (sh & 1) mods |= kModLeftShift;
  if (sh & 4) mods |= kModCtrl;
  if (sh & 8) mods |= kModAlt;
  uint16_t word = 0;
  if (mods == 0 || !BiosWordOf(item.key, item.ch, mods, word)) return;
  item.word = word;
  item.mods = mods;
}

void HandleItem(InputItem item) {
  using K = InputItem::Kind;
  switch (item.kind) {
    case K::Key:
      if (gCon.caps.linuxConsole) AddConsoleModifiers(item);
      QueueKey(item.word, item.mods);
      break;
    case K::Modifier: {
      uint8_t before = gCon.held;
      if (item.pressed) gCon.held = static_cast<uint8_t>(gCon.held | item.modBit);
      else gCon.held = static_cast<uint8_t>(gCon.held & ~item.modBit);
      if (gCon.held != before) PushKey({EventKind::Shift, 0, gCon.held});
      break;
    }
    case K::Mouse: {
      if (item.wheel) break;
      MouseReport r = gCon.mouseNow;
      r.x = static_cast<int16_t>((item.column - 1) * 8);
      r.y = static_cast<int16_t>((item.row - 1) * 8);
      uint16_t bit = item.button == 0 ? 1 : item.button == 2 ? 2 : item.button == 1 ? 4 : 0;
      if (!item.motion) {
        if (item.release) r.buttons = static_cast<uint16_t>(r.buttons & ~bit);
        else r.buttons = static_cast<uint16_t>(r.buttons | bit);
      }
      QueueMouse(r);
      break;
    }
    case K::PasteBegin: gCon.pasting = true; break;
    case K::PasteEnd: gCon.pasting = false; break;
    default: break;
  }
}

// Decodes what is buffered; a paste is taken as typed text up to its end marker.
void DecodeBuffer(bool timedOut) {
  DecoderOptions opt;
  opt.codePage = CodePage();
  opt.kitty = gCon.caps.kitty;
  std::size_t i = 0;
  std::string_view buf = gCon.inBuf;
  while (i < buf.size()) {
    if (gCon.pasting) {
      std::size_t end = buf.find("\x1b[201~", i);
      std::size_t upto = end == std::string_view::npos ? buf.size() : end;
      // Keep a possible start of the end marker for the next read.
      if (end == std::string_view::npos) {
        std::size_t esc = buf.find('\x1b', i);
        if (esc != std::string_view::npos && buf.size() - esc < 6 && !timedOut) upto = esc;
      }
      std::vector<uint16_t> words;
      PasteToWords(buf.substr(i, upto - i), opt.codePage, gCon.pasteCarry, words);
      for (uint16_t w : words) PushKey({EventKind::Key, w, 0, true});
      i = upto;
      if (end != std::string_view::npos) {
        i = end + 6;
        gCon.pasting = false;
        gCon.pasteCarry.clear();
      } else if (upto < buf.size()) {
        break;
      }
      continue;
    }
    InputItem item;
    std::size_t used = 0;
    DecodeStatus st = DecodeInput(buf.substr(i), timedOut, opt, item, used);
    if (st == DecodeStatus::NeedMore) break;
    if (used == 0) used = 1;
    if (st == DecodeStatus::Accepted) HandleItem(item);
    i += used;
  }
  gCon.inBuf.erase(0, i);
}

void WriteDumpFile(const std::string& path) {
  if (path.empty()) return;
  if (!DumpScreen(path)) std::fprintf(stderr, "ZKKEYS: cannot write screen dump %s\n", path.c_str());
}

// A child program started headless gets the unread part of the script in a file of its
// own (ZKKEYSHANDOVER names it); it writes back what it did not read, so the keys go on
// where the child stopped when the parent takes over again.
void WriteScriptRest(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (gCon.waitLeft > 0) out << "wait " << gCon.waitLeft << "\n";
  for (std::size_t i = gCon.scriptPos; i < gCon.script.size(); ++i) out << gCon.script[i] << "\n";
}

void HandBackScript() {
  const char* keys = std::getenv("ZKKEYS");
  const char* handover = std::getenv("ZKKEYSHANDOVER");
  if (gCon.backend != Backend::Headless || keys == nullptr || handover == nullptr) return;
  if (std::strcmp(keys, handover) == 0) WriteScriptRest(keys);
}

[[noreturn]] void ScriptExhausted() {
  gCon.exhausted = true;
  HandBackScript();
  if (const char* out = std::getenv("ZKSCREEN")) WriteDumpFile(out);
  gCon.dumped = true;
  std::exit(124);
}

void LoadScript() {
  gCon.script.clear();
  gCon.scriptPos = 0;
  const char* path = std::getenv("ZKKEYS");
  if (path == nullptr || *path == 0) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ZKKEYS: cannot read %s\n", path);
    return;
  }
  std::string line;
  while (std::getline(in, line)) gCon.script.push_back(line);
}

// Feeds script lines until something is queued or a wait begins. The script counts as
// used up only when the program waits again (mayEnd): the moment a wait line ends is
// still the program's to act on, as the clock that turns over then.
void FeedScript(bool mayEnd) {
  while (gCon.keys.empty() && gCon.mouse.empty() && gCon.waitLeft == 0) {
    if (gCon.scriptPos >= gCon.script.size()) {
      if (gCon.exitAtEnd && mayEnd) ScriptExhausted();
      return;
    }
    std::size_t lineNo = gCon.scriptPos + 1;
    const std::string& line = gCon.script[gCon.scriptPos++];
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScriptLine(line, CodePage(), events, error)) {
      std::fprintf(stderr, "ZKKEYS line %zu skipped: %s\n", lineNo, error.c_str());
      continue;
    }
    for (const ScriptEvent& ev : events) {
      MouseReport r = gCon.mouseNow;
      switch (ev.kind) {
        case ScriptEvent::Kind::Key: QueueKey(ev.word, ev.mods); break;
        case ScriptEvent::Kind::Tap: QueueTap(ev.mods); break;
        case ScriptEvent::Kind::Press:
        case ScriptEvent::Kind::Move:
          r.x = static_cast<int16_t>((ev.column - 1) * 8);
          r.y = static_cast<int16_t>((ev.row - 1) * 8);
          if (ev.kind == ScriptEvent::Kind::Press) r.buttons = ev.buttons;
          gCon.mouse.push_back(r);  // every scripted change is seen by its own poll
          gCon.mouseNow = r;
          break;
        case ScriptEvent::Kind::Release:
          if (ev.column > 0) {
            r.x = static_cast<int16_t>((ev.column - 1) * 8);
            r.y = static_cast<int16_t>((ev.row - 1) * 8);
          }
          r.buttons = 0;
          gCon.mouse.push_back(r);
          gCon.mouseNow = r;
          break;
        case ScriptEvent::Kind::Wait: gCon.waitLeft += ev.ms; break;
        case ScriptEvent::Kind::Dump: WriteDumpFile(ev.path); break;
        case ScriptEvent::Kind::Poll: break;  // no poll took it in time: the moment has passed
      }
    }
  }
}

bool Queued() { return !gCon.keys.empty() || !gCon.mouse.empty(); }

bool WaitHeadless(int timeoutMs) {
  if (Queued()) return true;
  if (gCon.waitLeft == 0) FeedScript(true);
  if (Queued()) return true;
  auto timeout = static_cast<uint32_t>(std::max(timeoutMs, 0));
  // A used-up script (tests only) lets the whole timeout pass.
  uint32_t step = gCon.waitLeft == 0 ? timeout : std::min(timeout, gCon.waitLeft);
  dos::AdvanceClock(step);
  gCon.waitLeft -= std::min(step, gCon.waitLeft);
  if (gCon.waitLeft == 0) FeedScript(false);
  return Queued();
}

void ReadStdin() {
  char tmp[4096];
  ssize_t n = ::read(STDIN_FILENO, tmp, sizeof tmp);
  if (n > 0) {
    gCon.inBuf.append(tmp, static_cast<std::size_t>(n));
    gCon.inBufAt = NowMs();
    DecodeBuffer(false);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    gCon.stdinEof = true;  // end of input, or the terminal went away
  }
}

bool WaitStream(int timeoutMs) {
  const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
  Flush();
  for (;;) {
    if (gCon.backend == Backend::Terminal) {
      if (TermTakeContinued() || TermTakeResize()) {
        Invalidate();
        Flush();
      }
    }
    if (Queued()) return true;
    int64_t now = NowMs();
    // A paste whose end marker never came must not swallow the keys typed after it.
    if (gCon.pasting && now - gCon.inBufAt > 500) gCon.pasting = false;
    if (!gCon.inBuf.empty() && now - gCon.inBufAt >= kEscTimeoutMs) {
      DecodeBuffer(true);
      gCon.inBuf.clear();
      if (Queued()) return true;
    }
    if (gCon.nextBlink > 0 && now >= gCon.nextBlink) {
      gCon.render.blinkOn = !gCon.render.blinkOn;
      gCon.nextBlink = 0;
      Flush();
    }
    if (now >= deadline) return false;
    if (gCon.stdinEof && !gCon.inBuf.empty()) {
      DecodeBuffer(true);  // no more bytes can complete a sequence
      gCon.inBuf.clear();
      if (Queued()) return true;
    }
    if (gCon.stdinEof) {
      // Piped keys used up end like a used-up key script; a lost terminal like a hang-up.
      if (const char* out = std::getenv("ZKSCREEN")) WriteDumpFile(out);
      gCon.dumped = true;
      std::exit(gCon.backend == Backend::Terminal ? 128 + SIGHUP : 124);
    }
    int64_t wait = deadline - now;
    if (!gCon.inBuf.empty()) wait = std::min<int64_t>(wait, kEscTimeoutMs - (now - gCon.inBufAt));
    if (gCon.nextBlink > 0) wait = std::min<int64_t>(wait, gCon.nextBlink - now);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {TermWakeFd(), POLLIN, 0}};
    int nfds = fds[1].fd >= 0 ? 2 : 1;
    int r = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(std::max<int64_t>(wait, 0)));
    if (r <= 0) continue;
    if (nfds == 2 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (::read(fds[1].fd, drain, sizeof drain) > 0) {
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) ReadStdin();
  }
}

void AtExit() { ConsoleShutdown(); }

}  // namespace

void ConsoleInit() {
  if (gCon.initialised) return;
  gCon.initialised = true;
  SetCodePage(dos::GetCodePage());
  gCon.render.codePage = CodePage();
  const char* mode = std::getenv("ZKCONSOLE");
  if (mode != nullptr && std::strcmp(mode, "headless") == 0) {
    gCon.backend = Backend::Headless;
    dos::UseVirtualClock();
    LoadScript();
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // The terminal is taken over at the first flush: start-up texts and their "Press
    // Enter" still use the ordinary line mode.
    gCon.backend = Backend::Terminal;
  } else {
    gCon.backend = Backend::None;
  }
  if (!gCon.atexitSet) std::atexit(AtExit);
  gCon.atexitSet = true;
}

void ConsoleShutdown() {
  if (!gCon.initialised) return;
  if (gCon.backend == Backend::Terminal) TermRestore();
  if (!gCon.exhausted) HandBackScript();
  if (!gCon.handover.empty()) std::remove(gCon.handover.c_str());  // suspended, never resumed
  if (!gCon.dumped) {
    gCon.dumped = true;
    if (const char* out = std::getenv("ZKSCREEN")) WriteDumpFile(out);
  }
}

Backend ConsoleBackend() { return gCon.backend; }
bool IsHeadless() { return gCon.backend == Backend::Headless; }
uint8_t* VideoMemory() { return gCon.video.data(); }
int Rows() { return gCon.rows; }

int MaxRows() {
  if (gCon.backend != Backend::Terminal) return 50;
  int cols = 0, rows = 0;
  if (!TermSize(cols, rows)) return 25;
  return rows >= 50 ? 50 : rows >= 43 ? 43 : 25;
}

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

namespace {
bool gTermOpened = false;

bool OpenTerminalOnce() {
  if (gTermOpened) return TermActive();
  gTermOpened = true;
  if (!TermOpen(gCon.caps, gCon.inBuf)) {
    gCon.backend = Backend::None;
    return false;
  }
  gCon.render.sync = gCon.caps.sync;
  gCon.render.linuxConsole = gCon.caps.linuxConsole;
  if (gCon.mouseOn) TermMouse(true);
  gCon.inBufAt = NowMs();
  DecodeBuffer(false);
  return true;
}
}  // namespace

void Flush() {
  if (gCon.backend != Backend::Terminal) return;
  if (!OpenTerminalOnce()) return;
  int cols = 0, trows = 0;
  std::string out;
  if (TermSize(cols, trows) && (cols < kColumns || trows < gCon.rows)) {
    if (!gCon.tooSmall) RenderTooSmall(gCon.render, gCon.rows, out);
    gCon.tooSmall = true;
  } else {
    gCon.tooSmall = false;
    bool blinking = HasBlinkingCells(gCon.video.data(), gCon.rows);
    if (!blinking) {
      gCon.render.blinkOn = true;  // a new blinking cell starts visible
      gCon.nextBlink = 0;
    }
    Frame fr{gCon.video.data(), gCon.rows, gCon.cursorColumn, std::min(gCon.cursorRow, gCon.rows), gCon.shape};
    RenderFrame(gCon.render, fr, out);
    gCon.lastFlush = NowMs();
    if (blinking && gCon.nextBlink == 0) gCon.nextBlink = NowMs() + kBlinkMs;
  }
  if (!out.empty()) TermWrite(out);
}

void FlushIfDue() {
  if (gCon.backend == Backend::Terminal && NowMs() - gCon.lastFlush >= 50) Flush();
}

void Invalidate() { gCon.render.valid = false; }

void Beep() {
  ++gCon.beeps;
  if (gCon.backend == Backend::Terminal) {
    [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, "\a", 1);
  }
}
int BeepCount() { return gCon.beeps; }

void Suspend() {
  if (gCon.backend == Backend::Terminal) TermRestore();
  if (gCon.backend != Backend::Headless || !gCon.handover.empty()) return;
  if (gCon.scriptPos >= gCon.script.size() && gCon.waitLeft == 0) {
    // Nothing left to hand on: the child must not start the script again from the top.
    dos::SetEnv("ZKKEYS", "/dev/null");
    dos::SetEnv("ZKKEYSHANDOVER", "");
    return;
  }
  static int serial = 0;
  const char* tmp = std::getenv("TMPDIR");
  gCon.handover = std::string(tmp && *tmp ? tmp : "/tmp") + "/zkkeys-" + std::to_string(getpid()) +
                  "-" + std::to_string(++serial) + ".txt";
  WriteScriptRest(gCon.handover);
  dos::SetEnv("ZKKEYS", gCon.handover);
  dos::SetEnv("ZKKEYSHANDOVER", gCon.handover);
}

void Resume() {
  if (gCon.backend == Backend::Headless && !gCon.handover.empty()) {
    std::ifstream in(gCon.handover, std::ios::binary);
    std::vector<std::string> rest;
    std::string line;
    while (std::getline(in, line)) rest.push_back(line);
    gCon.script = std::move(rest);
    gCon.scriptPos = 0;
    gCon.waitLeft = 0;
    std::remove(gCon.handover.c_str());
    gCon.handover.clear();
    return;
  }
  if (gCon.backend != Backend::Terminal || !gTermOpened) return;
  TermReenter();
  gCon.render = RenderState{};
  gCon.render.codePage = CodePage();
  gCon.render.sync = gCon.caps.sync;
  gCon.render.linuxConsole = gCon.caps.linuxConsole;
  Flush();
}

bool WaitInput(int timeoutMs) {
  if (!gCon.initialised) ConsoleInit();
  // Mouse changes nobody polled since the last wait would keep every wait short: the
  // program is not looking at the mouse, so only the latest state is kept.
  if (!gCon.mouse.empty() && !gCon.mouseReadSinceWait) {
    gCon.mouseRead = gCon.mouse.back();
    gCon.mouse.clear();
  }
  gCon.mouseReadSinceWait = false;
  if (gCon.backend == Backend::Headless) return WaitHeadless(timeoutMs);
  return WaitStream(timeoutMs);
}

// Headless: only a poll line standing next in the script answers, so a poll in a long
// operation never takes a key meant for the next wait and never runs into the script's end.
static bool PollHeadless(KeyEvent& event) {
  if (gCon.waitLeft != 0) return false;
  while (gCon.scriptPos < gCon.script.size()) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScriptLine(gCon.script[gCon.scriptPos], CodePage(), events, error)) return false;
    if (events.empty()) {  // a blank line or a comment
      ++gCon.scriptPos;
      continue;
    }
    if (events.size() != 1 || events[0].kind != ScriptEvent::Kind::Poll) return false;
    ++gCon.scriptPos;
    event = KeyEvent{EventKind::Key, events[0].word, events[0].mods};
    return true;
  }
  return false;
}

bool PollKey(KeyEvent& event) {
  if (!gCon.initialised) ConsoleInit();
  if (gCon.backend == Backend::Headless) return PollHeadless(event);
  if (gCon.backend == Backend::Terminal && !gCon.stdinEof) {
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) ReadStdin();
    // A lone Esc is only an Esc once its sequence had the time to follow.
    if (!gCon.inBuf.empty() && NowMs() - gCon.inBufAt >= kEscTimeoutMs) {
      DecodeBuffer(true);
      gCon.inBuf.clear();
    }
  }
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

bool MousePresent() { return gCon.backend != Backend::None; }

void MouseEnable(bool on) {
  gCon.mouseOn = on;
  if (gCon.backend == Backend::Terminal && TermActive()) TermMouse(on);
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
  gCon.backend = Backend::Headless;
  gCon.exitAtEnd = false;
  gCon.dumped = true;  // no ZKSCREEN dump from a test process
  SetCodePage(dos::GetCodePage());
  dos::UseVirtualClock();
  LoadScript();
}

void EndScriptWithExit(bool on) { gCon.exitAtEnd = on; }

bool AppendScriptLine(const std::string& line) {
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScriptLine(line, CodePage(), events, error)) return false;
  gCon.script.push_back(line);
  return true;
}

std::size_t ScriptLinesLeft() { return gCon.script.size() - gCon.scriptPos; }

void SetKittyProtocolForTest(bool on) { gCon.caps.kitty = on; }

void FeedTerminalBytes(const std::string& bytes, bool timedOut) {
  gCon.inBuf += bytes;
  DecodeBuffer(timedOut);
  if (timedOut) gCon.inBuf.clear();
}

}  // namespace internal

}  // namespace zk::platform::con
