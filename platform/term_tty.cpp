// The real terminal: raw mode, alternate screen, queries with bounded waits, and restoring
// it on every way out (exit, signals, crashes, stop and continue).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/input.h"
#include "platform/term.h"

namespace zk::platform::con {
namespace {

termios gSaved{};
std::atomic<bool> gActive{false};
std::atomic<bool> gHandlersInstalled{false};
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gContinued = 0;
int gWakePipe[2] = {-1, -1};
bool gKittyPushed = false;
bool gMouseOn = false;
bool gLinuxConsole = false;
bool gXtermKeys = false;            // xterm's metaSendsEscape and modifyOtherKeys set
bool gSync = false;                 // the terminal has synchronized output
std::atomic<bool> gInWrite{false};  // a frame is being written: it may hold a sync start

// kitty flags 1|2|8|16: disambiguated keys, releases (for taps), every key as an escape
// code (so modifier presses appear), and the text a key types (so a shifted or foreign
// layout key still gives its own character).
constexpr const char* kKittyPush = "\x1b[>27u";
// xterm sends Alt as an ESC prefix only with metaSendsEscape (saved, set, restored).
constexpr const char* kXtermKeys = "\x1b[?1036s\x1b[?1036h\x1b[>4;2m";

// Built before any signal can need them: handlers only write() these.
char gRestoreSeq[256];
std::size_t gRestoreLen = 0;
char gEnterSeq[256];
std::size_t gEnterLen = 0;

void WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void BuildSequences() {
  // Each terminal gets back only what it was sent: a synchronized-output end only where
  // frames are synchronized, xterm's key modes only where they were set.
  std::string restore;
  if (gKittyPushed) restore += "\x1b[<u";
  if (gXtermKeys) restore += "\x1b[>4m\x1b[?1036r";
  restore += "\x1b[?1002l\x1b[?1006l\x1b[?2004l\x1b[0m";
  restore += gLinuxConsole ? "\x1b[?0c" : "\x1b[0 q";
  restore += "\x1b[?25h\x1b[?1049l";
  std::memcpy(gRestoreSeq, restore.data(), restore.size());
  gRestoreLen = restore.size();
  std::string enter = "\x1b[?1049h\x1b[?25l\x1b[?2004h";
  if (gKittyPushed) enter += kKittyPush;
  if (gXtermKeys) enter += kXtermKeys;
  if (gMouseOn) enter += "\x1b[?1002h\x1b[?1006h";
  std::memcpy(gEnterSeq, enter.data(), enter.size());
  gEnterLen = enter.size();
}

// kitty encodes the keys of the last moments (the release of the key that ended the
// program, keys typed during a long exit) as escape codes until it has read the pop, and
// those would reach the shell or the child as text. A device-attributes query goes out
// after the pop; what comes before its answer is read and dropped, byte by byte, so that a
// key typed after it stays for the next reader. A terminal that never answers costs
// kDrainMs at each hand-over. Only read(), poll() and a clock: signal handlers run it too.
constexpr int kDrainMs = 200;

int64_t MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void DropKeysBeforeTheAnswer() {
  WriteAll("\x1b[c", 3);
  const int64_t end = MonotonicMs() + kDrainMs;
  int state = 0;  // 1 after ESC, 2 after ESC [, 3 inside ESC [ ? parameters
  for (;;) {
    const int64_t left = end - MonotonicMs();
    if (left <= 0) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (p.revents & POLLIN) == 0) return;
    char c = 0;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (c == '\x1b') state = 1;
    else if (state == 1) state = c == '[' ? 2 : 0;
    else if (state == 2) state = c == '?' ? 3 : 0;
    else if (state == 3 && c == 'c') return;
    else if (state == 3 && !((c >= '0' && c <= '9') || c == ';')) state = 0;
  }
}

void RawMode() {
  termios raw = gSaved;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Keys typed before the screen is taken (a start, a big directory) are kept, not flushed.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

void Wake() {
  if (gWakePipe[1] >= 0) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(gWakePipe[1], &c, 1);
  }
}

void OnFatal(int sig) {
  TermRestore();
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnStop(int) {
  bool was = gActive.load();
  TermRestore();
  if (was) gContinued = 2;  // remembered: set up again on SIGCONT
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
}

void OnContinue(int) {
  signal(SIGTSTP, OnStop);
  if (gContinued == 2) {
    TermReenter();
    gContinued = 1;
    Wake();
  }
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void InstallHandlers() {
  if (gHandlersInstalled.exchange(true)) return;
  if (pipe(gWakePipe) == 0) {
    for (int fd : gWakePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = OnFatal;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
    sigaction(s, &sa, nullptr);
  }
  sa.sa_handler = OnStop;
  sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = OnContinue;
  sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, nullptr);
}

}  // namespace

bool TermOpen(TermCaps& caps) {
  if (gActive) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDIN_FILENO, &gSaved) != 0) return false;
  InstallHandlers();
  RawMode();
  gActive = true;
  gKittyPushed = false;
  gXtermKeys = false;
  gSync = false;
  const char* term = std::getenv("TERM");
  gLinuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
  caps.linuxConsole = gLinuxConsole;
  // xterm's key modes from the start, as tmux and xterm want them before the first key,
  // except where the terminal says it is kitty (which reports them as errors) or the Linux
  // console. A kitty that did not say so takes them back when its answer comes.
  const bool kittyByName = (term != nullptr && std::strcmp(term, "xterm-kitty") == 0) ||
                           std::getenv("KITTY_WINDOW_ID") != nullptr;
  gXtermKeys = !kittyByName && !gLinuxConsole;
  BuildSequences();
  // The start-up line ("Starting ...") has done its job once the screen is taken over:
  // it is cleared so it does not stay behind on the normal screen. The answers to the
  // queries come with the typed keys, however late the terminal is (a cold kitty start
  // takes seconds): the console's decoder hands them to TermAnswered.
  WriteAll("\r\x1b[K", 4);
  WriteAll(gEnterSeq, gEnterLen);
  const char* queries = "\x1b[?u\x1b[?2026$p\x1b[c";
  WriteAll(queries, std::strlen(queries));
  return true;
}

void TermRestore() {
  if (!gActive.exchange(false)) return;
  // A synchronized-output end only for a frame cut off by a signal: kitty reports an end
  // without a start as an error.
  if (gSync && gInWrite) WriteAll("\x1b[?2026l", 8);
  WriteAll(gRestoreSeq, gRestoreLen);
  if (gKittyPushed) DropKeysBeforeTheAnswer();
  tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
}

void TermReenter() {
  if (gActive.exchange(true)) return;
  RawMode();
  WriteAll(gEnterSeq, gEnterLen);
}

void TermAnswered(const InputItem& answer, TermCaps& caps) {
  using K = InputItem::Kind;
  const char* add = nullptr;
  if (answer.kind == K::KittyFlags && !gKittyPushed) {
    gKittyPushed = caps.kitty = true;
    add = gXtermKeys ? "\x1b[>4m\x1b[?1036r\x1b[>27u" : kKittyPush;
    gXtermKeys = false;
  } else if (answer.kind == K::DeviceAttributes && !gKittyPushed && !gLinuxConsole && !gXtermKeys) {
    // Device attributes answer last: no kitty flags came first, so xterm's key modes are
    // wanted (terminals that do not know them ignore them, as tmux and VTE do).
    gXtermKeys = true;
    add = kXtermKeys;
  } else if (answer.kind == K::SyncMode) {
    gSync = caps.sync = answer.value == 1 || answer.value == 2 || answer.value == 3;
  } else {
    return;
  }
  BuildSequences();
  if (add != nullptr && gActive) WriteAll(add, std::strlen(add));
}

bool TermActive() { return gActive; }

void TermWrite(std::string_view bytes) {
  if (!gActive) return;
  gInWrite = true;
  WriteAll(bytes.data(), bytes.size());
  gInWrite = false;
}

bool TermSize(int& columns, int& rows) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

void TermMouse(bool on) {
  if (gMouseOn == on) return;
  gMouseOn = on;
  BuildSequences();
  if (gActive) TermWrite(on ? "\x1b[?1002h\x1b[?1006h" : "\x1b[?1002l\x1b[?1006l");
}

bool TermTakeResize() {
  if (!gResized) return false;
  gResized = 0;
  return true;
}

bool TermTakeContinued() {
  if (gContinued != 1) return false;
  gContinued = 0;
  return true;
}

int TermWakeFd() { return gWakePipe[0]; }

int TermConsoleShift() {
  if (!gLinuxConsole || !gActive) return -1;
  char arg = 6;  // TIOCLINUX subcode 6: the keyboard shift state
  if (ioctl(STDIN_FILENO, TIOCLINUX, &arg) != 0) return -1;
  return static_cast<unsigned char>(arg);
}

}  // namespace zk::platform::con
