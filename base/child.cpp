// A DOS program run as a child of a full-screen program: resolve, hand over, take back.
#include "base/child.h"

#include <vector>

#include "base/layer.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"

namespace zk::base {
namespace {

constexpr int64_t kMemoryReserve = 6000;  // what a DOS program needs at the very least

bool IsBatch(const std::string& dosPath) {
  size_t dot = dosPath.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : dosPath.substr(dot + 1);
  return ext == "BAT" || ext == "BTM";
}

// A name that exists but is no program gives access denied, as DOS's EXEC refuses it.
int NotFoundOrDenied(const std::string& program) {
  dos::Resolved r;
  if (dos::Resolve(program, r) == dos::kOk && r.exists) return kChildAccessDenied;
  return kChildNotFound;
}

// COMSPEC when it names a file here, else the COMMAND.COM beside this program.
std::string Interpreter() {
  dos::Resolved r;
  std::string comspec = dos::GetEnv("COMSPEC");
  if (!comspec.empty() && dos::Resolve(comspec, r) == dos::kOk && r.exists) return comspec;
  std::string self = dos::ProgramPath();
  size_t cut = self.rfind('\\');
  return cut == std::string::npos ? std::string() : self.substr(0, cut + 1) + "COMMAND.COM";
}

int ChildError(int dosError) {
  switch (dosError) {
    case 0: return kChildDone;
    case 2:
    case 3: return kChildNotFound;
    case 8: return kChildNoMemory;
    default: return kChildAccessDenied;
  }
}

}  // namespace

int RunChildProgram(const std::string& program, const std::string& commandLine, int* exitCode) {
  if (exitCode) *exitCode = 0;
  std::string found = dos::FindDosProgram(program);
  if (found.empty()) return NotFoundOrDenied(program);
  std::vector<std::string> argv;
  std::string run = found;
  if (IsBatch(found)) {
    run = Interpreter();
    argv = {"COMMAND.COM", "/C", found + (commandLine.empty() ? "" : " " + commandLine)};
  }
  dos::Resolved r;
  if (run.empty() || dos::Resolve(run, r) != dos::kOk || !r.exists) return kChildNotFound;
  if (argv.empty()) {
    argv.push_back(r.host);
    for (std::string& w : dos::SplitCommandTail(commandLine)) argv.push_back(std::move(w));
  }
  int64_t free = dos::LargestFreeBlock();
  if (free <= kMemoryReserve) return kChildNoMemory;

  dos::DosChild job;
  job.hostProgram = r.host;
  job.argv = std::move(argv);
  job.env = {"ZKMEM=" + std::to_string(free)};
  con::Suspend();
  dos::ProcessResult done = dos::RunDosChild(job);
  con::Resume();
  int rc = ChildError(done.dosError);
  if (rc == kChildDone && exitCode) *exitCode = done.exitCode;
  return rc;
}

}  // namespace zk::base
