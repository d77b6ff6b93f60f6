// Host child processes through posix_spawn: no host shell, DOS error codes on failure.
#include "platform/process.h"
#include "platform/dos_internal.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace zk::platform::dos {

namespace {

// Starts a host program, waits for it to end and turns the outcome into a DOS error or an exit
// code. ProcessRun checks the paths first, then builds the spawn settings, ignores the keyboard
// signals, spawns and waits. Errors the checks did not catch come back from posix_spawn as errno
// values and are mapped to DOS codes here. The child's id sits in a global while the wait lasts,
// so that RunningChild can report it. FindHostProgram is a separate search along the host PATH.
int DosErrorOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return 2;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return 8;
    default: return 5;  // EACCES, EPERM, ENOEXEC and the rest: the file cannot be run
  }
}

// Directories can carry execute permission too, so access alone would accept them.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Restores the dispositions of SIGINT and SIGQUIT however the wait ends.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    sigaction(SIGINT, &ign, &oldInt_);
    sigaction(SIGQUIT, &ign, &oldQuit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

volatile std::sig_atomic_t gRunningChild = 0;

// The pointers borrow the strings of v, which must stay alive and unchanged until the spawn; the
// closing null marks the end of the array.
std::vector<char*> CStrings(const std::vector<std::string>& v) {
  std::vector<char*> out;
  out.reserve(v.size() + 1);
  for (const auto& s : v) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

ProcessResult ProcessRun(const ProcessSpec& job) {
  ProcessResult r;
  struct stat st {};
  if (job.program.empty() || stat(job.program.c_str(), &st) != 0) {
    r.dosError = 2;
    return r;
  }
  if (!S_ISREG(st.st_mode) || access(job.program.c_str(), X_OK) != 0) {
    r.dosError = 5;
    return r;
  }
  if (!job.workDir.empty() && (stat(job.workDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
    r.dosError = 3;
    return r;
  }

  std::vector<std::string> argv = job.argv;
  if (argv.empty()) argv.push_back(job.program);
  std::vector<char*> cargv = CStrings(argv);
  std::vector<char*> cenv = CStrings(job.env);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!job.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, job.workDir.c_str());
  // The child gets the default actions for the signals we ignore while it runs.
  sigset_t defaults;
  // Ignored signals stay ignored across exec, so without this set the child would inherit the
  // guard's SIG_IGN and not react to Ctrl+C.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigset_t none;
  // An empty mask keeps the child from inheriting the block on SIGTERM and SIGHUP that is in force
  // during the spawn.
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  IgnoreInterrupts guard;
  // A signal that kills us must find the child's id once the child exists.
  sigset_t fatal, before;
  sigemptyset(&fatal);
  sigaddset(&fatal, SIGTERM);
  sigaddset(&fatal, SIGHUP);
  sigprocmask(SIG_BLOCK, &fatal, &before);
  pid_t pid = 0;
  int err = posix_spawn(&pid, job.program.c_str(), &actions, &attr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err == 0) gRunningChild = pid;
  // A SIGTERM or SIGHUP held back since the block is delivered here, after the id is stored.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (err != 0) {
    r.dosError = DosErrorOf(err);
    return r;
  }
  int status = 0;
  int waited = 0;
  while ((waited = static_cast<int>(waitpid(pid, &status, 0))) < 0 && errno == EINTR) {}
  // Once the child is reaped the host may give its id to another process, so it must not stay
  // published.
  gRunningChild = 0;
  if (waited < 0) {
    r.exitCode = 255;
    return r;
  }
  internal::ChildProgramRan();
  if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // SIGKILL, number 9, gives 137.
    r.exitCode = (128 + WTERMSIG(status)) & 0xFF;
    r.interrupted = WTERMSIG(status) == SIGINT;
  }
  return r;
}

int RunningChild() { return gRunningChild; }

std::string FindHostProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The bound includes the size so that a trailing colon counts as an empty entry, meaning the
  // current directory: "/bin:" tries /bin/NAME, then start is 5, equal to the size, and ./NAME is
  // tried.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string cand = end > start ? dirs.substr(start, end - start) : std::string(1, '.');
    cand += '/';
    cand += name;
    if (IsExecutableFile(cand)) return cand;
    start = end + 1;
  }
  return {};
}

}  // namespace zk::platform::dos
