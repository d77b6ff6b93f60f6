// The interactive prompt with its small line editor, and the program's start.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "platform/utf8.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

namespace {

std::vector<std::string> gHistory;

void WriteRaw(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = write(1, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

termios gCookedMode{};
volatile std::sig_atomic_t gRawActive = 0;
termios gStartMode{};
bool gStartSaved = false;
volatile std::sig_atomic_t gPendingFatal = 0;

// Killed while a child runs: the child is told too, and we die once it has ended and the
// terminal is back as it was (DieOfPendingSignal). Otherwise the terminal is given back
// at once, raw from the editor or from a child that just ended.
extern "C" void OnFatalSignal(int sig) {
  if (int child = dos::RunningChild(); child > 0) {
    gPendingFatal = sig;
    kill(child, sig);
    return;
  }
  if (gRawActive) tcsetattr(0, TCSANOW, &gCookedMode);
  else if (gStartSaved) tcsetattr(0, TCSANOW, &gStartMode);
  signal(sig, SIG_DFL);
  raise(sig);
}

// Raw mode for the line editor only; always restored before anything runs.
class RawMode {
 public:
  RawMode() {
    ok_ = tcgetattr(0, &saved_) == 0;
    if (!ok_) return;
    gCookedMode = saved_;
    gRawActive = 1;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &raw);
  }
  ~RawMode() {
    if (!ok_) return;
    tcsetattr(0, TCSANOW, &saved_);
    gRawActive = 0;
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  termios saved_{};
  bool ok_ = false;
};

int gPending = -1;  // a byte read after ESC that began no sequence

// Next byte with a short wait (for the bytes after ESC); -1 when none came.
int NextByte(int timeoutMs) {
  if (gPending >= 0) {
    int c = gPending;
    gPending = -1;
    return c;
  }
  pollfd p{0, POLLIN, 0};
  if (timeoutMs >= 0 && poll(&p, 1, timeoutMs) <= 0) return -1;
  unsigned char c = 0;
  for (;;) {
    ssize_t n = read(0, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -2;  // end of input
  }
}

enum Key {
  kChar,
  kEnter,
  kBack,
  kDel,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kUp,
  kDown,
  kEsc,
  kCtrlC,
  kF3,
  kEof,
  kNone
};

Key ReadEditorKey(std::string& typed) {
  int c = NextByte(-1);
  if (c == -2) return kEof;
  if (c == '\r' || c == '\n') return kEnter;
  if (c == 127 || c == 8) return kBack;
  if (c == 3) return kCtrlC;
  if (c == 4) return kEof;
  if (c == 0x1B) {
    int n = NextByte(40);
    if (n < 0) return kEsc;
    if (n != '[' && n != 'O') {  // Esc, then a key typed at once after it
      gPending = n;
      return kEsc;
    }
    std::string params;
    int f = NextByte(40);
    while (f >= 0 && ((f >= '0' && f <= '9') || f == ';')) {
      params += static_cast<char>(f);
      f = NextByte(40);
    }
    switch (f) {
      case 'A': return kUp;
      case 'B': return kDown;
      case 'C': return kRight;
      case 'D': return kLeft;
      case 'H': return kHome;
      case 'F': return kEnd;
      case 'R': return params.empty() || params == "1" ? kF3 : kNone;  // SS3 R, CSI 1;R
      case '~':
        if (params == "13") return kF3;
        if (params == "1" || params == "7") return kHome;
        if (params == "4" || params == "8") return kEnd;
        if (params == "3") return kDel;
        return kNone;
      default: return kNone;
    }
  }
  if (c < 32) return kNone;
  // A UTF-8 character from the terminal becomes one byte of the code page.
  std::string utf(1, static_cast<char>(c));
  const auto length = static_cast<int>(Utf8SequenceLength(static_cast<uint8_t>(c)));
  for (int i = 1; i < length; ++i) {
    int b = NextByte(40);
    if (b < 0) break;
    utf += static_cast<char>(b);
  }
  typed = c < 128 ? utf : con::FromUtf8(utf, dos::GetCodePage());
  return typed.empty() ? kNone : kChar;
}

// The edit area may wrap over several rows; row is where the cursor stands, counted from
// the row where the prompt's last line begins.
struct EditView {
  std::string prompt;  // the prompt's last line
  size_t row = 0;
};

size_t TerminalColumns() {
  struct winsize ws {};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

void Redraw(EditView& v, const std::string& buf, size_t pos) {
  size_t cols = TerminalColumns();
  std::string s;
  if (v.row > 0) s += "\x1b[" + std::to_string(v.row) + "A";
  s += "\r" + TerminalText(v.prompt + buf) + "\x1b[J";
  size_t total = v.prompt.size() + buf.size();
  // A line that fills the last column leaves the cursor there: step onto the next row so
  // that the arithmetic below holds.
  if (total > 0 && total % cols == 0) s += "\r\n";
  size_t endRow = total / cols;
  size_t target = v.prompt.size() + pos;
  size_t row = target / cols, col = target % cols;
  if (endRow > row) s += "\x1b[" + std::to_string(endRow - row) + "A";
  s += "\r";
  if (col > 0) s += "\x1b[" + std::to_string(col) + "C";
  v.row = row;
  WriteRaw(s);
}

bool EditLine(const std::string& prompt, std::string& line) {
  size_t nl = prompt.rfind('\n');
  EditView view;
  view.prompt = nl == std::string::npos ? prompt : prompt.substr(nl + 1);
  Out(prompt.substr(0, prompt.size() - view.prompt.size()));
  RawMode raw;
  std::string buf;
  size_t pos = 0;
  size_t hist = gHistory.size();
  Redraw(view, buf, pos);
  for (;;) {
    std::string typed;
    Key k = ReadEditorKey(typed);
    switch (k) {
      case kEof:
        if (!buf.empty()) break;
        WriteRaw("\r\n");
        return false;
      case kEnter:
        Redraw(view, buf, buf.size());  // leave the cursor after the whole line
        WriteRaw("\r\n");
        line = buf;
        if (!buf.empty() && (gHistory.empty() || gHistory.back() != buf)) gHistory.push_back(buf);
        return true;
      case kCtrlC:
        Redraw(view, buf, buf.size());
        WriteRaw("^C\r\n");
        line.clear();
        return true;
      case kChar:
        if (buf.size() < kMaxCommandLine) {
          buf.insert(pos, typed);
          pos += typed.size();
        }
        break;
      case kBack:
        if (pos > 0) buf.erase(--pos, 1);
        break;
      case kDel:
        if (pos < buf.size()) buf.erase(pos, 1);
        break;
      case kLeft:
        if (pos > 0) --pos;
        break;
      case kRight:
        if (pos < buf.size()) ++pos;
        break;
      case kHome: pos = 0; break;
      case kEnd: pos = buf.size(); break;
      case kEsc:
        buf.clear();
        pos = 0;
        break;
      case kF3:  // the rest of the last command, from where the cursor stands
        if (!gHistory.empty() && gHistory.back().size() > pos) {
          buf = buf.substr(0, pos) + gHistory.back().substr(pos);
          pos = buf.size();
        }
        break;
      case kUp:
        if (hist > 0) {
          buf = gHistory[--hist];
          pos = buf.size();
        }
        break;
      case kDown:
        if (hist < gHistory.size()) ++hist;
        buf = hist < gHistory.size() ? gHistory[hist] : std::string();
        pos = buf.size();
        break;
      case kNone: break;
    }
    Redraw(view, buf, pos);
  }
}

// Plain reading when standard input is no terminal; the line is echoed as DOS does.
bool ReadPlainLine(const std::string& prompt, std::string& line, bool echo) {
  if (echo) Out(prompt);
  line.clear();
  for (;;) {
    int c = NextByte(-1);
    if (c < 0) {
      if (echo && !line.empty()) Out(line + "\r\n");
      return !line.empty();
    }
    if (c == '\n') break;
    if (c != '\r' && line.size() < 4 * kMaxCommandLine) line += static_cast<char>(c);
  }
  if (line.size() > kMaxCommandLine) line.resize(kMaxCommandLine);
  if (echo) Out(line + "\r\n");
  return true;
}

}  // namespace

void DieOfPendingSignal() {
  int sig = gPendingFatal;
  if (sig == 0) return;
  signal(sig, SIG_DFL);
  raise(sig);
}

bool ReadCommandLine(const std::string& prompt, std::string& line) {
  if (isatty(0) && isatty(1)) return EditLine(prompt, line);
  return ReadPlainLine(prompt, line, gShell.echo);
}

int RunInteractive() {
  bool blank = false;
  while (!gShell.exitRequested) {
    gInterrupted = 0;
    std::string prompt = gShell.echo ? PromptText() : std::string();
    if (blank && gShell.echo) Out("\r\n");
    std::string line;
    if (!ReadCommandLine(prompt, line)) break;
    blank = !Trim(line).empty();
    RunLine(line);
    RunBatches(0);
    gInterrupted = 0;
  }
  return gShell.errorLevel;
}

int ShellMain(int argc, char** argv) {
  dos::Init();
  con::SetCodePage(dos::GetCodePage());
  if (const char* d = std::getenv(kShellDepthVar)) gShell.shellDepth = std::max(0, std::atoi(d));
  dos::UnsetEnv(kShellDepthVar);  // the machine's own business: never shown by SET
  if (gShell.shellDepth >= kMaxShellDepth) {
    ErrLine("Command interpreters nested too deeply");
    return 1;
  }
  InstallInterruptHandler();
  gStartSaved = tcgetattr(0, &gStartMode) == 0;
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnFatalSignal);
  std::string line;
  bool once = false, stay = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = con::ArgumentToCodePage(argv[i], dos::GetCodePage());
    std::string up = ToUpperAscii(a);
    if (!once && !stay && (up.rfind("/C", 0) == 0 || up.rfind("/K", 0) == 0)) {
      (up[1] == 'C' ? once : stay) = true;
      line = a.substr(2);
      for (int j = i + 1; j < argc; ++j) {
        if (!line.empty()) line += ' ';
        line += con::ArgumentToCodePage(argv[j], dos::GetCodePage());
      }
      break;
    }
    // /E:size, /P and /F of the old interpreter mean nothing here.
  }
  int code = 0;
  if (once || stay) {
    RunLine(line.substr(0, kMaxCommandLine));
    RunBatches(0);
    code = gShell.lastFailed && gShell.errorLevel == 0 ? 1 : gShell.errorLevel;
    gShell.exitRequested = gShell.exitRequested || once;
  }
  if (!gShell.exitRequested) code = RunInteractive();
  // The interpreter is a DOS program too: its parent takes over where it left the drives.
  dos::HandBackCurrentDirectories();
  return code;
}

}  // namespace zk::shell
