// The exit batch file ZKFDO.BAT, and the claim on the work directory that keeps a second
// file manager from writing it.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/state.h"
#include "filer/commands.h"
#include "filer/filer.h"
#include "filer/layout.h"
#include "filer/run.h"
#include "filer/settings.h"
#include "filer/windows.h"
#include "platform/dos.h"
#include "ui/msgbox.h"
#include "msg/filer.h"
#include "filer/layer.h"

namespace zk::filer {

std::string BatchLiteral(const std::string& name) {
  std::string out;
  for (char c : name) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::vector<std::string> ExitBatchLines(const ExitBatch& b) {
  std::vector<std::string> lines = {"ECHO OFF"};
  const std::string& arg = b.request.argument;
  switch (b.runState) {
    case kRunProgram: {
      std::string dir = b.request.programDir;
      lines.push_back("CLS");
      lines.push_back(dir.substr(0, 2));
      // The root keeps its "\": "CD C:" would only name the current directory.
      if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
      lines.push_back("CD " + BatchLiteral(dir));
      // The parameters are the user's own: a "%" in them is theirs to mean.
      std::string run = BatchLiteral(b.runLine);
      lines.push_back(arg.empty() ? run : run + " " + arg);
      break;
    }
    case kRunCommandLine:
      lines.push_back("CLS");
      lines.push_back(arg);
      break;
    case kRunEditor: lines.push_back(b.editorCommand + " " + BatchLiteral(arg)); break;
    case kRunViewer: lines.push_back(b.viewerCommand + " " + BatchLiteral(arg)); break;
    case kLeave: {
      std::string end = BatchLiteral(b.endBatchFile);
      lines.push_back("IF EXIST " + end + " " + end);
      break;
    }
    default: break;
  }
  if ((b.runState == kRunProgram || b.runState == kRunCommandLine) && b.pause) {
    // Character 255 echoes an empty line where a bare ECHO would report the echo state.
    lines.push_back("ECHO \xFF");
    lines.push_back("ECHO \xFF");
    lines.push_back("ECHO " + b.pauseText);
    lines.push_back("PAUSE > NUL");
  }
  if (b.runState >= kRunProgram && b.runState <= kRunViewer) {
    lines.push_back("ZKF " + std::to_string(b.window));
  }
  return lines;
}

void WriteExitBatch(int16_t runState) {
  if (!OwnsWorkDirectory()) return;
  ExitBatch b;
  b.runState = runState;
  b.request = gExit;
  if (runState == kRunProgram) b.runLine = RunLine(gExit.program);
  b.editorCommand = gSettings.editorCommand;
  b.viewerCommand = gSettings.viewerCommand;
  b.pause = gSettings.pauseAfterRun;
  b.pauseText = SubstitutePercent(MessageText(msg::filer::kPauseLine), gProgram.displayName);
  b.window = CurrentSlot();
  b.endBatchFile = EndBatchFileName();
  std::string text;
  for (const std::string& line : ExitBatchLines(b)) text += line + "\r\n";
  if (FileHolds(ExitBatchFileName(), text.data(), text.size())) return;
  bool err = false;
  FileReplace(ExitBatchFileName(), text.data(), text.size(), err);
  if (!err) return;
  // The old file would run the previous request again and come back to the file manager,
  // so the user could never leave: without a new one there is none.
  bool eraseErr = false;
  FileErase(ExitBatchFileName(), eraseErr);
  DiskReset();
}

void ForgetExitBatch() {
  if (FileSize(ExitBatchFileName()) < 0) return;
  bool err = false;
  FileErase(ExitBatchFileName(), err);
}

namespace {

// The claim is a lock file in the work directory naming the command interpreter that runs
// the file manager's cycle (its parent), so that the claim lasts while ZKFDO.BAT runs
// between two starts. A lock on the file while it is read and written keeps two starts
// from claiming at once.
struct Claim {
  bool owner = true;
  std::string host;  // the lock file
};
Claim gClaim;

std::string ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(stat.substr(close + 2));
  std::string f;
  for (int i = 3; i <= 22 && fields >> f; ++i) {
    if (i == 22) return f;
  }
  return "";
}

bool Alive(pid_t pid, const std::string& start) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  return start.empty() || ProcessStart(pid) == start;
}

std::string Holder() {
  pid_t parent = getppid();
  return std::to_string(parent) + " " + ProcessStart(parent) + "\n";
}

}  // namespace

bool ClaimWorkDirectory() {
  gClaim = Claim{};
  dos::Resolved r;
  if (dos::Resolve(gProgram.workDir + "ZKF.LCK", r) != dos::kOk || r.device != dos::Device::None) {
    return true;  // nowhere to keep a claim: nothing to guard either
  }
  gClaim.host = r.host;
  int fd = open(r.host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX) != 0) {
    close(fd);
    return true;
  }
  std::string held;
  char buf[128];
  ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
  if (n > 0) held.assign(buf, static_cast<size_t>(n));
  std::istringstream in(held);
  long pid = 0;
  std::string start;
  in >> pid >> start;
  const std::string mine = Holder();
  if (pid > 0 && pid != getppid() && Alive(static_cast<pid_t>(pid), start)) {
    gClaim.owner = false;
  } else if (held != mine) {
    // Written over, then cut to length: a cut to nothing first makes ext4 flush the old
    // bytes (milliseconds at every start).
    if (pwrite(fd, mine.data(), mine.size(), 0) == static_cast<ssize_t>(mine.size())) {
      [[maybe_unused]] int t = ftruncate(fd, static_cast<off_t>(mine.size()));
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  return gClaim.owner;
}

bool OwnsWorkDirectory() { return gClaim.owner; }

void ReleaseWorkDirectory(bool keep) {
  if (!gClaim.owner || keep || gClaim.host.empty()) return;
  unlink(gClaim.host.c_str());
}

void ShowWorkDirectoryTaken() { MessageBox("", msg::filer::kWorkDirectoryTaken, kButtonsOk); }

}  // namespace zk::filer
