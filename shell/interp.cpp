// The interpreter's core: output, redirection and pipes, the batch engine, dispatch.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"
#include "platform/dos.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

ShellState gShell;
volatile std::sig_atomic_t gInterrupted = 0;

namespace {

extern "C" void OnInterrupt(int) { gInterrupted = 1; }

void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A reader that went away costs the output only; a full disk or a file-size limit is
      // a failed command (the redirection reports it and removes what it created).
      int e = n == 0 ? ENOSPC : errno;
      if (fd == 1 && e != EPIPE && gShell.outputError == 0) gShell.outputError = e;
      return;
    }
    s.remove_prefix(static_cast<size_t>(n));
  }
}

// The bytes a DOS console acts on rather than shows.
bool IsConsoleControl(unsigned char c) {
  return c == 7 || c == 8 || c == 9 || c == 10 || c == 13 || c == 27;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  int page = dos::GetCodePage();
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= 32 && c < 127) || IsConsoleControl(c)) {
      out += ch;
    } else {
      out += con::GlyphUtf8(c, page);
    }
  }
  return out;
}

namespace {

void WriteDos(int fd, std::string_view text) {
  if (isatty(fd)) {
    WriteAll(fd, TerminalText(text));
  } else {
    WriteAll(fd, text);
  }
}

void ForgetBatchText();

}  // namespace

void ShellResetForTest() {
  gShell = ShellState{};
  gInterrupted = 0;
  ForgetBatchText();
}

void InstallInterruptHandler() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a PAUSE waiting for a key gives way to Ctrl+C
  sigaction(SIGINT, &sa, nullptr);
  // A reader that went away (TYPE X | a host program that quit early) costs the output,
  // never the interpreter.
  signal(SIGPIPE, SIG_IGN);
}

void Out(std::string_view text) { WriteDos(1, text); }

void WriteRawOut(std::string_view bytes) { WriteAll(1, bytes); }

void OutLine(std::string_view text) {
  std::string s(text);
  s += "\r\n";
  WriteDos(1, s);
}

void ErrLine(std::string_view text) {
  std::string s(text);
  s += "\r\n";
  WriteDos(1, s);
  gShell.lastFailed = true;
}

bool StdoutIsTerminal() { return isatty(1) != 0; }

void ReportOutputError() {
  int e = gShell.outputError;
  if (e == 0) return;
  bool full = e == ENOSPC || e == EFBIG || e == EDQUOT;
  WriteAll(2, full ? "Insufficient disk space\r\n" : "Write fault error writing device\r\n");
  gShell.lastFailed = true;
}

int TerminalRows() {
  struct winsize ws {};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 1) return ws.ws_row;
  return 25;
}

namespace {

// Reads one key from fd: on a terminal without line buffering or echo; an escape
// sequence counts as one key.
int ReadKeyFrom(int fd) {
  termios saved{};
  bool tty = tcgetattr(fd, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  unsigned char c = 0;
  int result = -1;
  ssize_t n = read(fd, &c, 1);
  if (n == 1) {
    result = c;
    if (tty && c == 0x1B) {  // swallow the rest of an escape sequence
      termios quick = saved;
      quick.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      quick.c_cc[VMIN] = 0;
      quick.c_cc[VTIME] = 1;
      tcsetattr(fd, TCSANOW, &quick);
      unsigned char more[16];
      while (read(fd, more, sizeof more) == static_cast<ssize_t>(sizeof more)) {}
    }
  }
  if (tty) tcsetattr(fd, TCSANOW, &saved);
  return result;
}

}  // namespace

int ReadInputKey() { return ReadKeyFrom(0); }

bool AskYesNo(std::string_view prompt, bool toStderr, bool fromConsole, bool noAnswer) {
  int fd = fromConsole ? open("/dev/tty", O_RDWR | O_CLOEXEC) : -1;
  bool own = fd >= 0;
  if (!own) fd = 0;
  bool lines = !isatty(fd);  // an answer from a file or a pipe is a line
  int outFd = toStderr ? 2 : 1;
  bool answer = noAnswer;
  for (;;) {
    WriteDos(outFd, prompt);
    gInterrupted = 0;
    int k = ReadKeyFrom(fd);
    while (lines && k == ' ') k = ReadKeyFrom(fd);
    if (lines && k >= 0 && k != '\n') {
      for (int rest = k; rest >= 0 && rest != '\n';) rest = ReadKeyFrom(fd);
    }
    if (k < 0 || k == 3) break;  // no console, or Ctrl+C again
    if (k == 'y' || k == 'Y' || k == 'n' || k == 'N') {
      answer = k == 'y' || k == 'Y';
      WriteDos(outFd, std::string(1, static_cast<char>(k)) + "\r\n");
      break;
    }
    WriteDos(outFd, "\r\n");
  }
  if (own) close(fd);
  return answer;
}

std::string PromptText() {
  std::string fmt = dos::GetEnv("PROMPT");
  if (fmt.empty()) fmt = "$P$G";
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '$' || i + 1 >= fmt.size()) {
      out += fmt[i];
      continue;
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(fmt[++i])));
    dos::DateTime now;
    switch (c) {
      case 'P': {
        std::string dir = dos::GetCurrentDir();
        out += dir.empty() ? std::string(1, dos::CurrentDriveLetter()) + ":" : dir;
        break;
      }
      case 'N': out += dos::CurrentDriveLetter(); break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'Q': out += '='; break;
      case '$': out += '$'; break;
      case '_': out += "\r\n"; break;
      case 'E': out += '\x1b'; break;
      case 'H': out += '\b'; break;
      case 'V': {
        unsigned v = dos::DosVersion();
        char buf[40];
        std::snprintf(buf, sizeof buf, "ZK DOS Version %u.%02u", v / 100, v % 100);
        out += buf;
        break;
      }
      case 'T': {
        now = dos::Now();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d:%02d:%02d.%02d", now.hour, now.minute, now.second,
                      now.hundredths);
        out += buf;
        break;
      }
      case 'D': {
        now = dos::Now();
        static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        char buf[24];
        std::snprintf(buf, sizeof buf, "%s %02d-%02d-%04d", kDays[now.weekday % 7], now.month,
                      now.day, now.year);
        out += buf;
        break;
      }
      default: break;  // unknown codes show nothing
    }
  }
  return out;
}

// ---- Redirection ----------------------------------------------------------------

namespace {

struct SavedHandles {
  int in = -1;
  int out = -1;
  int printer = -1;  // DOS handle of PRN, closed when the command is done: that prints it
};

// Host file descriptor for a DOS redirection target; -1 with a message when it fails.
// Like COPY and TYPE, redirection opens only regular files and the DOS devices by name:
// a FIFO, a host device, a socket or a link leading outside the drive is refused, and a
// read-only file is never written. created tells whether the file is new.
int OpenTarget(const std::string& target, bool forOutput, bool append, int& printer,
               bool& created) {
  created = false;
  dos::Device dev = dos::DeviceOf(target);
  if (dev == dos::Device::Nul)
    return open("/dev/null", (forOutput ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
  if (dev == dos::Device::Con) {
    int fd = open("/dev/tty", (forOutput ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (fd >= 0) return fd;
    return dup(forOutput ? 2 : 0);  // no terminal: the closest thing to the console
  }
  if (dev != dos::Device::None) {
    int h = -1;
    if (dev == dos::Device::Prn && forOutput && printer < 0 &&
        dos::OpenFile(target, dos::OpenMode::Write, h) == dos::kOk) {
      int fd = dos::HandleHostFd(h) >= 0 ? fcntl(dos::HandleHostFd(h), F_DUPFD_CLOEXEC, 3) : -1;
      if (fd >= 0) {
        printer = h;
        return fd;
      }
      dos::CloseFile(h);
    }
    ErrLine(forOutput ? "Write fault error writing device" : "Read fault error reading device");
    return -1;
  }
  dos::Resolved r;
  int rc = dos::Resolve(target, r);
  if (rc != dos::kOk) {
    ErrLine(rc == dos::kErrInvalidDrive   ? "Invalid drive specification"
            : rc == dos::kErrAccessDenied ? "Access denied"
                                          : (forOutput ? "File creation error" : "File not found"));
    return -1;
  }
  uint8_t attr = 0;
  bool isDir = r.exists && !r.outside && dos::GetAttributes(target, attr) == dos::kOk &&
               (attr & dos::kAttrDirectory);
  int h = -1;
  if (!forOutput) {
    rc = isDir ? dos::kErrFileNotFound : dos::OpenFile(target, dos::OpenMode::Read, h);
  } else if (isDir) {
    ErrLine("File creation error");
    return -1;
  } else if (append && r.exists) {
    rc = dos::OpenFile(target, dos::OpenMode::ReadWrite, h);
  } else {
    rc = dos::CreateFile(target, h);
    created = rc == dos::kOk && !r.exists;
  }
  if (rc != dos::kOk) {
    ErrLine(rc == dos::kErrAccessDenied || rc == dos::kErrWriteProtected ? "Access denied"
            : forOutput                                                  ? "File creation error"
                                                                         : "File not found");
    return -1;
  }
  int fd = fcntl(dos::HandleHostFd(h), F_DUPFD_CLOEXEC, 3);
  dos::CloseFile(h);
  if (fd < 0) {
    ErrLine("Too many open files");
    return -1;
  }
  if (!forOutput || !append) return fd;
  // >> writes over a text file's end mark, so the new lines are not hidden behind it.
  struct stat st {};
  char last = 0;
  if (fstat(fd, &st) == 0 && st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) == 1 &&
      last == 0x1A) {
    // A mark that cannot go stays; the text then goes after it and nothing is lost.
    if (ftruncate(fd, st.st_size - 1) != 0) {}
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_APPEND);
  return fd;
}

bool Redirect(int fd, int target, int& saved) {
  saved = dup(fd);
  if (saved < 0 || dup2(target, fd) < 0) {
    close(target);
    if (saved >= 0) close(saved);
    saved = -1;
    ErrLine("Too many open files");
    return false;
  }
  fcntl(saved, F_SETFD, FD_CLOEXEC);
  close(target);
  return true;
}

void Restore(SavedHandles& s) {
  if (s.out >= 0) {
    dup2(s.out, 1);
    close(s.out);
    s.out = -1;
  }
  if (s.in >= 0) {
    dup2(s.in, 0);
    close(s.in);
    s.in = -1;
  }
  if (s.printer >= 0) {
    dos::CloseFile(s.printer);
    s.printer = -1;
  }
}

// Runs one stage of a pipeline with its handles set; pipeIn/pipeOut are host fds or -1.
// False when the stage's output could not be written whole.
bool RunStage(const PipeStage& stage, int pipeIn, int pipeOut) {
  SavedHandles saved;
  bool ok = true;
  bool created = false;
  if (pipeIn >= 0) ok = Redirect(0, pipeIn, saved.in);
  if (ok && pipeOut >= 0) ok = Redirect(1, pipeOut, saved.out);
  if (ok && !stage.redir.input.empty()) {
    int fd = OpenTarget(stage.redir.input, false, false, saved.printer, created);
    if (fd < 0) ok = false;
    else {
      if (saved.in >= 0) {  // a file named with < wins over the pipe
        dup2(fd, 0);
        close(fd);
      } else {
        ok = Redirect(0, fd, saved.in);
      }
    }
  }
  std::string createdHost;
  if (ok && !stage.redir.output.empty()) {
    int fd = OpenTarget(stage.redir.output, true, stage.redir.append, saved.printer, created);
    dos::Resolved r;
    if (fd >= 0 && created && dos::Resolve(stage.redir.output, r) == dos::kOk) createdHost = r.dos;
    if (fd < 0) ok = false;
    else if (saved.out >= 0) {
      dup2(fd, 1);
      close(fd);
    } else {
      ok = Redirect(1, fd, saved.out);
    }
  }
  int outerError = gShell.outputError;
  gShell.outputError = 0;
  if (ok) {
    bool redirected = saved.in >= 0 || saved.out >= 0;
    if (redirected) ++gShell.redirectDepth;
    ExecuteCommand(stage.command);
    if (redirected) --gShell.redirectDepth;
  }
  Restore(saved);
  bool whole = gShell.outputError == 0;
  if (!whole) {
    ReportOutputError();
    // Half a file the line itself created is no result: it goes.
    if (!createdHost.empty()) dos::DeleteFile(createdHost);
  }
  gShell.outputError = outerError;
  return whole;
}

// A pipe's data goes through a host temporary file, as DOS did: each stage ends before the
// next begins, so no stage can block another.
int MakeTempFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/zkpipeXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd >= 0) unlink(tmpl.c_str());
  return fd;
}

}  // namespace

void RunLine(const std::string& rawLine) {
  std::string line = rawLine.substr(0, kMaxCommandLine);
  CommandSplit first = SplitCommand(line);
  if (first.internal && first.word == "REM") return;  // a remark's > or | does nothing
  if (first.internal && first.word == "FOR") {        // each command it runs has its own > and |
    CmdFor(first.tail);
    return;
  }
  bool ok = true;
  std::vector<PipeStage> stages = ParsePipeline(line, ok);
  if (!ok) {
    ErrLine("Syntax error");
    return;
  }
  if (stages.size() == 1) {
    RunStage(stages[0], -1, -1);
    return;
  }
  int prev = -1;
  for (size_t i = 0; i < stages.size() && !gShell.exitRequested; ++i) {
    int out = -1;
    if (i + 1 < stages.size()) {
      out = MakeTempFile();
      if (out < 0) {
        ErrLine("Intermediate file error during pipe");
        break;
      }
    }
    int outKeep = out >= 0 ? dup(out) : -1;  // stage i writes, stage i+1 reads the same file
    bool whole = RunStage(stages[i], prev, out);
    prev = -1;
    if (!whole && outKeep >= 0) {  // a cut intermediate file is never passed on
      close(outKeep);
      outKeep = -1;
      ErrLine("Intermediate file error during pipe");
      break;
    }
    if (outKeep >= 0) {
      lseek(outKeep, 0, SEEK_SET);
      prev = outKeep;
    }
  }
  if (prev >= 0) close(prev);
}

// ---- Commands -------------------------------------------------------------------

void ExecuteCommand(const std::string& command) {
  size_t b = 0;
  while (b < command.size() && IsDelimiter(command[b])) ++b;
  std::string cmd = command.substr(b);
  if (cmd.empty()) return;
  // LH / LOADHIGH: no upper memory here; run the program as it stands.
  CommandSplit split = SplitCommand(cmd);
  std::string upper = ToUpperAscii(split.word);
  if (!split.internal && (upper == "LH" || upper == "LOADHIGH")) {
    ExecuteCommand(split.tail);
    return;
  }
  // A drive change: a letter and a colon alone.
  std::string t = Trim(cmd);
  if (t.size() == 2 && t[1] == ':' && std::isalpha(static_cast<unsigned char>(t[0]))) {
    if (dos::SelectDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])))) !=
        dos::kOk) {
      ErrLine("Invalid drive specification");
    } else {
      gShell.lastFailed = false;
    }
    return;
  }
  gShell.lastFailed = false;
  if (split.internal) {
    RunInternal(split);
  } else {
    RunExternal(split.word, split.tail, false);
  }
}

// ---- Batch files ----------------------------------------------------------------

namespace {

// The line at offset of a batch file's text: ends at LF, Ctrl+Z ends the file.
int LineFrom(const char* text, size_t size, uint64_t offset, std::string& line, uint64_t& next) {
  if (offset >= size) return 1;
  uint64_t at = offset;
  bool any = false;
  for (size_t i = static_cast<size_t>(offset); i < size; ++i) {
    char c = text[i];
    if (c == 0x1A) {  // Ctrl+Z ends a DOS text file
      at = UINT64_MAX;
      break;
    }
    any = true;
    ++at;
    if (c == '\n') break;
    // Keep a little more than DOS does so the cut is made in one place (RunLine).
    if (c != '\r' && line.size() < 2 * kMaxCommandLine) line += c;
  }
  if (!any) return 1;
  next = at;
  return 0;
}

// Batch files read lately, each held whole while it stays as it was: DOS reads every line
// afresh, and so does this whenever a file's identity, size or times moved. A few are
// held, so CALL back and forth does not read a caller again at every return.
struct BatchText {
  std::string dosPath;
  std::string host;
  struct stat st {};
  std::string text;
  bool valid = false;
  int64_t freshUntil = 0;  // changed lately: read line by line, not held, until then
  uint64_t used = 0;
};
constexpr size_t kHeldBatchFiles = 4;
BatchText gBatchTexts[kHeldBatchFiles];
uint64_t gBatchUses = 0;

void ForgetBatchText() {
  for (BatchText& b : gBatchTexts) b = BatchText{};
  gBatchUses = 0;
}

constexpr size_t kHeldBatchBytes = 1 << 20;
// A file changed within this long ago may change again inside one tick of its timestamps
// (two seconds on FAT): it is read line by line until it has been still for longer.
constexpr int64_t kSettledNs = 2'000'000'000;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

// The slot of the path, or the least lately used one, emptied for it.
BatchText& SlotFor(const std::string& dosPath) {
  BatchText* pick = &gBatchTexts[0];
  for (BatchText& b : gBatchTexts) {
    if (b.dosPath == dosPath) return b;
    if (b.used < pick->used) pick = &b;
  }
  *pick = BatchText{};
  pick->dosPath = dosPath;
  return *pick;
}

// Reads the whole file for holding; false leaves the line-by-line reading to do the work.
bool HoldBatchText(BatchText& b) {
  b.valid = false;
  if (b.freshUntil != 0 && NowNs() <= b.freshUntil) return false;
  dos::Resolved r;
  if (dos::Resolve(b.dosPath, r) != dos::kOk || !r.exists || r.outside ||
      r.device != dos::Device::None)
    return false;
  int fd = ::open(r.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<size_t>(st.st_size) <= kHeldBatchBytes;
  if (ok) {
    int64_t changed = std::max(Ns(st.st_mtim), Ns(st.st_ctim));
    if (NowNs() - changed <= kSettledNs) {
      b.freshUntil = changed + kSettledNs;
      ok = false;
    }
  }
  std::string text;
  if (ok) {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    struct stat after {};
    ok = got == text.size() && fstat(fd, &after) == 0 && SameFile(st, after);
  }
  ::close(fd);
  if (!ok) return false;
  b.host = std::move(r.host);
  b.st = st;
  b.text = std::move(text);
  b.valid = true;
  return true;
}

}  // namespace

int ReadBatchLine(const std::string& dosPath, uint64_t offset, std::string& line, uint64_t& next) {
  line.clear();
  BatchText& b = SlotFor(dosPath);
  b.used = ++gBatchUses;
  if (b.valid) {
    struct stat st {};
    if (::stat(b.host.c_str(), &st) == 0 && SameFile(st, b.st)) {
      return LineFrom(b.text.data(), b.text.size(), offset, line, next);
    }
  }
  if (HoldBatchText(b)) return LineFrom(b.text.data(), b.text.size(), offset, line, next);
  int h = -1;
  if (dos::OpenFile(dosPath, dos::OpenMode::Read, h) != dos::kOk) return 2;
  int64_t pos = 0;
  if (dos::SeekFile(h, static_cast<int64_t>(offset), 0, pos) != dos::kOk) {
    dos::CloseFile(h);
    return 1;
  }
  char buf[512];
  uint64_t at = offset;
  bool any = false, done = false;
  while (!done) {
    size_t got = 0;
    if (dos::ReadFile(h, buf, sizeof buf, got) != dos::kOk || got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      char c = buf[i];
      if (c == 0x1A) {  // Ctrl+Z ends a DOS text file
        done = true;
        at = UINT64_MAX;
        break;
      }
      any = true;
      ++at;
      if (c == '\n') {
        done = true;
        break;
      }
      // Keep a little more than DOS does so the cut is made in one place (RunLine).
      if (c != '\r' && line.size() < 2 * kMaxCommandLine) line += c;
    }
  }
  dos::CloseFile(h);
  if (!any) return 1;
  next = at;
  return 0;
}

bool FindBatchLabel(const std::string& dosPath, const std::string& key, uint64_t& offset) {
  int h = -1;
  if (dos::OpenFile(dosPath, dos::OpenMode::Read, h) != dos::kOk) return false;
  // One pass over the file: a long batch file is not opened once a line.
  std::string line;
  uint64_t at = 0;
  bool found = false, end = false;
  char buf[8192];
  auto check = [&] {
    size_t i = 0;
    while (i < line.size() && IsDelimiter(line[i])) ++i;
    return i < line.size() && line[i] == ':' &&
           LabelKey(std::string_view(line).substr(i + 1)) == key;
  };
  while (!found && !end) {
    size_t got = 0;
    if (dos::ReadFile(h, buf, sizeof buf, got) != dos::kOk || got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      char c = buf[i];
      if (c == 0x1A) {
        end = true;
        break;
      }
      ++at;
      if (c == '\n') {
        if (check()) {
          found = true;
          break;
        }
        line.clear();
      } else if (c != '\r' && line.size() < 2 * kMaxCommandLine) {
        line += c;
      }
    }
  }
  if (!found && !line.empty() && check()) found = true;  // a label on the last line
  dos::CloseFile(h);
  if (found) offset = at;
  return found;
}

void StartBatch(const std::string& dosPath, const std::string& asTyped, const std::string& tail,
                bool call) {
  BatchContext ctx;
  ctx.path = dosPath;
  ctx.args.push_back(asTyped);
  // Batch parameters split at blanks and DOS separators; quotes stay part of them.
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsDelimiter(tail[i])) ++i;
    size_t s = i;
    while (i < tail.size() && !IsDelimiter(tail[i])) ++i;
    if (i > s) ctx.args.push_back(tail.substr(s, i - s));
  }
  ctx.echoOnEntry = gShell.echo;
  ctx.redirectBase = gShell.redirectDepth;
  // A batch file named on a line with redirections of its own runs inside them, like CALL.
  int base = gShell.batch.empty() ? 0 : gShell.batch.back().redirectBase;
  bool inRedirection = gShell.redirectDepth > base;
  bool nested = call || inRedirection;
  if (!call) ++gShell.handOvers;
  // Named without CALL, it still takes over for good: the caller ends when it is done.
  if (inRedirection && !call && !gShell.batch.empty()) gShell.batch.back().abandoned = true;
  if (!nested && !gShell.batch.empty()) {
    ctx.echoOnEntry = gShell.batch.back().echoOnEntry;
    gShell.batch.back() = std::move(ctx);  // the running batch file is abandoned for good
    return;
  }
  if (gShell.batch.size() >= kMaxBatchDepth) {
    ErrLine("Batch files nested too deeply");
    if (!gShell.batch.empty()) gShell.echo = gShell.batch.front().echoOnEntry;
    gShell.batch.clear();
    return;
  }
  size_t depth = gShell.batch.size();
  gShell.batch.push_back(std::move(ctx));
  // Under redirection the batch file must run now, while the handles are set.
  if (inRedirection) RunBatches(depth);
}

namespace {

void ExecuteBatchLine(std::string line) {
  size_t i = 0;
  while (i < line.size() && IsDelimiter(line[i])) ++i;
  if (i < line.size() && line[i] == ':') return;  // a label
  const BatchContext& ctx = gShell.batch.back();
  std::string expanded = ExpandBatchLine(line, ctx.args, ctx.shift,
                                         [](const std::string& n) { return dos::GetEnv(n); });
  if (expanded.size() > kMaxCommandLine) expanded.resize(kMaxCommandLine);
  size_t j = 0;
  while (j < expanded.size() && IsDelimiter(expanded[j])) ++j;
  bool silent = false;
  if (j < expanded.size() && expanded[j] == '@') {
    silent = true;
    expanded.erase(0, j + 1);
  }
  if (Trim(expanded).empty()) return;
  if (gShell.echo && !silent) Out("\r\n" + PromptText() + expanded + "\r\n");
  RunLine(expanded);
}

}  // namespace

void EndBatchFile() {
  if (gShell.batch.empty()) return;
  if (gShell.batch.size() == 1) gShell.echo = gShell.batch.front().echoOnEntry;
  gShell.batch.pop_back();
}

void RunBatches(size_t depth) {
  while (gShell.batch.size() > depth && !gShell.exitRequested) {
    if (gShell.batch.back().abandoned) {
      EndBatchFile();
      continue;
    }
    if (gInterrupted) {
      gInterrupted = 0;
      if (AskYesNo("Terminate batch job (Y/N)? ", true, true)) {  // every batch file ends
        gShell.echo = gShell.batch.front().echoOnEntry;
        gShell.batch.clear();
        return;
      }
    }
    BatchContext& ctx = gShell.batch.back();
    std::string line;
    uint64_t next = 0;
    int rc = ReadBatchLine(ctx.path, ctx.offset, line, next);
    if (rc == 2) {
      ErrLine("Batch file missing");
      gShell.echo = gShell.batch.front().echoOnEntry;
      gShell.batch.clear();
      return;
    }
    if (rc == 1) {
      EndBatchFile();
      continue;
    }
    ctx.offset = next;
    ExecuteBatchLine(line);
  }
}

}  // namespace zk::shell
