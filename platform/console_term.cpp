// The console's terminal back end: bytes read from the terminal decoded into the queues,
// the cells rendered as escape sequences when the program waits, and the terminal given back
// around child programs. Without a terminal (stdin piped) it shows nothing and reads the keys.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/console_internal.h"
#include "platform/input.h"
#include "platform/term.h"

namespace zk::platform::con::detail {
namespace {

constexpr int kEscTimeoutMs = 30;
constexpr int kBlinkMs = 500;

// What the terminal sent and how it is being decoded.
struct Input {
  TermCaps caps;
  uint8_t held = 0;  // kitty: modifiers held now
  std::string buf;
  int64_t bufAt = 0;
  bool pasting = false;
  std::string pasteCarry;
  bool eof = false;
};

Input gIn;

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

void Key(uint16_t word, uint8_t mods) {
  // The kitty protocol reports the modifiers themselves, as they are pressed.
  if (gIn.caps.kitty) {
    PushKey({EventKind::Key, word, gIn.held});
  } else {
    QueueKey(word, mods);
  }
}

void HandleItem(InputItem item) {
  using K = InputItem::Kind;
  switch (item.kind) {
    case K::Key:
      if (gIn.caps.linuxConsole) AddConsoleModifiers(item);
      Key(item.word, item.mods);
      break;
    case K::Dropped:
      if (gIn.caps.kitty) PushKey({EventKind::Dropped, 0, gIn.held});
      break;
    case K::Modifier: {
      uint8_t before = gIn.held;
      if (item.pressed) gIn.held = static_cast<uint8_t>(gIn.held | item.modBit);
      else gIn.held = static_cast<uint8_t>(gIn.held & ~item.modBit);
      if (gIn.held != before) PushKey({EventKind::Shift, 0, gIn.held});
      break;
    }
    case K::Mouse: {
      if (item.wheel) {
        if (!item.release)
          QueueWheel(item.column, item.row, item.button == 0 ? -1 : item.button == 1 ? 1 : 0);
        break;
      }
      MouseReport r = MouseNow();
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
    // Answers to the start-up queries: they come after the first frame, with the keys.
    case K::KittyFlags:
    case K::DeviceAttributes:
    case K::SyncMode: TermAnswered(item, gIn.caps); break;
    case K::PasteBegin: gIn.pasting = true; break;
    case K::PasteEnd: gIn.pasting = false; break;
    default: break;
  }
}

// Decodes what is buffered; a paste is taken as typed text up to its end marker.
void DecodeBuffer(bool timedOut) {
  DecoderOptions opt;
  opt.codePage = CodePage();
  opt.kitty = gIn.caps.kitty;
  opt.linuxConsole = gIn.caps.linuxConsole;
  std::size_t i = 0;
  std::string_view buf = gIn.buf;
  while (i < buf.size()) {
    if (gIn.pasting) {
      std::size_t end = buf.find("\x1b[201~", i);
      std::size_t upto = end == std::string_view::npos ? buf.size() : end;
      // Keep a possible start of the end marker for the next read.
      if (end == std::string_view::npos) {
        std::size_t esc = buf.find('\x1b', i);
        if (esc != std::string_view::npos && buf.size() - esc < 6 && !timedOut) upto = esc;
      }
      std::vector<uint16_t> words;
      PasteToWords(buf.substr(i, upto - i), opt.codePage, gIn.pasteCarry, words);
      for (uint16_t w : words) PushKey({EventKind::Key, w, 0, true});
      i = upto;
      if (end != std::string_view::npos) {
        i = end + 6;
        gIn.pasting = false;
        gIn.pasteCarry.clear();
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
    opt.kitty = gIn.caps.kitty;
    i += used;
  }
  gIn.buf.erase(0, i);
}

void ReadStdin() {
  char tmp[4096];
  ssize_t n = ::read(STDIN_FILENO, tmp, sizeof tmp);
  if (n > 0) {
    gIn.buf.append(tmp, static_cast<std::size_t>(n));
    gIn.bufAt = NowMs();
    DecodeBuffer(false);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    gIn.eof = true;  // end of input, or the terminal went away
  }
}

class Terminal : public BackEnd {
 public:
  explicit Terminal(bool screen) : screen_(screen) { render_.codePage = CodePage(); }

  Backend Kind() const override { return screen_ ? Backend::Terminal : Backend::None; }

  bool Wait(int timeoutMs) override {
    const int64_t deadline = NowMs() + std::max(timeoutMs, 0);
    Flush();
    for (;;) {
      if (screen_ && (TermTakeContinued() || TermTakeResize())) {
        Invalidate();
        Flush();
      }
      if (tooSmall_) {
        // Keys typed while the screen cannot be shown would act unseen: they are dropped.
        // The size is asked first: a key typed just after the terminal grew may come
        // before the resize signal does.
        int cols = 0, rows = 0;
        if (TermSize(cols, rows) && cols >= kColumns && rows >= CurrentFrame().rows) {
          Invalidate();
          Flush();
        }
        if (tooSmall_) DropQueued();
      }
      if (Queued()) return true;
      int64_t now = NowMs();
      // A paste whose end marker never came must not swallow the keys typed after it.
      if (gIn.pasting && now - gIn.bufAt > 500) gIn.pasting = false;
      if (!gIn.buf.empty() && now - gIn.bufAt >= kEscTimeoutMs) {
        DecodeBuffer(true);
        gIn.buf.clear();
        if (Queued()) return true;
      }
      if (nextBlink_ > 0 && now >= nextBlink_) {
        render_.blinkOn = !render_.blinkOn;
        nextBlink_ = 0;
        Flush();
      }
      if (now >= deadline) return false;
      if (gIn.eof && !gIn.buf.empty()) {
        DecodeBuffer(true);  // no more bytes can complete a sequence
        gIn.buf.clear();
        if (Queued()) return true;
      }
      if (gIn.eof) {
        // Piped keys used up end like a used-up key script; a lost terminal like a hang-up.
        DumpAtEnd();
        std::exit(screen_ ? 128 + SIGHUP : 124);
      }
      int64_t wait = deadline - now;
      if (!gIn.buf.empty()) wait = std::min<int64_t>(wait, kEscTimeoutMs - (now - gIn.bufAt));
      if (nextBlink_ > 0) wait = std::min<int64_t>(wait, nextBlink_ - now);
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {TermWakeFd(), POLLIN, 0}};
      int nfds = fds[1].fd >= 0 ? 2 : 1;
      int r = poll(fds, static_cast<nfds_t>(nfds), static_cast<int>(std::max<int64_t>(wait, 0)));
      if (r <= 0) continue;
      if (nfds == 2 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(fds[1].fd, drain, sizeof drain) > 0) {}
      }
      if (fds[0].revents & (POLLIN | POLLHUP)) ReadStdin();
    }
  }

  void Flush() override {
    if (!screen_ || !OpenOnce()) return;
    render_.sync = gIn.caps.sync;
    const Frame frame = CurrentFrame();
    int cols = 0, trows = 0;
    std::string out;
    if (TermSize(cols, trows) && (cols < kColumns || trows < frame.rows)) {
      if (!tooSmall_) RenderTooSmall(render_, frame.rows, out);
      tooSmall_ = true;
    } else {
      tooSmall_ = false;
      bool blinking = HasBlinkingCells(frame.cells, frame.rows);
      if (!blinking) {
        render_.blinkOn = true;  // a new blinking cell starts visible
        nextBlink_ = 0;
      }
      RenderFrame(render_, frame, out);
      lastFlush_ = NowMs();
      if (blinking && nextBlink_ == 0) nextBlink_ = NowMs() + kBlinkMs;
    }
    if (!out.empty()) TermWrite(out);
  }

  void Invalidate() override { render_.valid = false; }

  // Many rows take 43 where 50 do not fit. A terminal too short for either gets the rows
  // wanted all the same: the notice waits until it is made taller, as when one shrinks.
  int MaxRows() override {
    if (!screen_) return kMaxRows;
    int cols = 0, rows = 0;
    if (!TermSize(cols, rows)) return 25;
    return rows >= 50 ? 50 : rows >= 43 ? 43 : kMaxRows;
  }

  void Beep() override {
    if (screen_) {
      [[maybe_unused]] ssize_t n = ::write(STDOUT_FILENO, "\a", 1);
    }
  }

  void MouseEnable(bool on) override {
    if (screen_ && TermActive()) TermMouse(on);
  }

  void Suspend() override {
    if (screen_) TermRestore();
  }

  void Resume() override {
    if (!screen_ || !opened_) return;
    TermReenter();
    render_ = RenderState{};
    render_.codePage = CodePage();
    render_.sync = gIn.caps.sync;
    render_.linuxConsole = gIn.caps.linuxConsole;
    Flush();
  }

  void Shutdown() override {
    if (screen_) TermRestore();
  }

  // What was typed so far, without waiting.
  bool PollKey(KeyEvent& event) override {
    if (screen_ && !gIn.eof) {
      struct pollfd p = {STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) ReadStdin();
      // A lone Esc is only an Esc once its sequence had the time to follow.
      if (!gIn.buf.empty() && NowMs() - gIn.bufAt >= kEscTimeoutMs) {
        DecodeBuffer(true);
        gIn.buf.clear();
      }
    }
    return TakeQueuedKey(event);
  }

  void FlushIfDue() override {
    if (screen_ && NowMs() - lastFlush_ >= 50) Flush();
  }

 private:
  // The terminal is taken over at the first flush: start-up texts and their "Press Enter"
  // still use the ordinary line mode.
  bool OpenOnce() {
    if (opened_) return TermActive();
    opened_ = true;
    if (!TermOpen(gIn.caps)) {
      screen_ = false;
      return false;
    }
    render_.sync = gIn.caps.sync;
    render_.linuxConsole = gIn.caps.linuxConsole;
    if (MouseWanted()) TermMouse(true);
    gIn.bufAt = NowMs();
    DecodeBuffer(false);
    return true;
  }

  bool screen_;
  bool opened_ = false;
  RenderState render_;
  bool tooSmall_ = false;
  int64_t nextBlink_ = 0;
  int64_t lastFlush_ = -1000;
};

}  // namespace

std::unique_ptr<BackEnd> MakeTerminalBackEnd(bool screen) {
  return std::make_unique<Terminal>(screen);
}

void ResetTerminalInput() { gIn = Input{}; }
void SetKitty(bool on) { gIn.caps.kitty = on; }

void FeedBytes(const std::string& bytes, bool timedOut) {
  gIn.buf += bytes;
  DecodeBuffer(timedOut);
  if (timedOut) gIn.buf.clear();
}

}  // namespace zk::platform::con::detail
