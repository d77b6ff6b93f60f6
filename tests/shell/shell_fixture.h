// A temporary drive tree and a way to run the built COMMAND.COM in it as a user would.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/support/layer.h"

namespace zk::test {

// Builds a temporary host directory whose c and d folders serve as drives C: and D:, runs
// COMMAND.COM on it and collects its output and exit code. Tests first place files and programs in
// the ShellTree and store settings with SetEnv and LimitFileSize; Run applies those settings when
// it starts the program, so later changes affect only later runs. Run temporarily replaces
// descriptors 0, 1 and 2 of the test process itself with files in the tree. The directory goes
// away with the ShellTree object.
struct RunResult {
  std::string out;
  std::string err;
  int code = -1;
};

class ShellTree {
 public:
  ShellTree() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char tmpl[] = "/tmp/zkshellXXXXXX";
    root_ = mkdtemp(tmpl);
    std::filesystem::create_directories(root_ + "/c");
    std::filesystem::create_directories(root_ + "/d");
  }
  ~ShellTree() {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ShellTree(const ShellTree&) = delete;
  ShellTree& operator=(const ShellTree&) = delete;

  // Host path of a path below the tree: "c/ZKU/ZKF.BAT".
  std::string Host(const std::string& rel) const { return root_ + "/" + rel; }

  // Creates missing parent directories and replaces an existing file. Binary mode keeps line ends
  // exactly as given.
  void Write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    std::ofstream(Host(rel), std::ios::binary) << text;
  }
  // A missing file reads as an empty string; Exists tells it from an empty one.
  std::string Read(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& rel) const { return std::filesystem::exists(Host(rel)); }
  void Mkdir(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }

  // Copies the test program into the tree under a DOS program name ("c/ZKU/ZKFRUN.EXE").
  void InstallProgram(const std::string& rel) const {
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    std::filesystem::copy_file(ZK_SHELL_FAKEPROG, Host(rel),
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The distribution set's own program when it is built, else the test program.
  void InstallDistProgram(const std::string& dosName, const std::string& rel) const {
    std::string dist = std::string(ZK_DIST_DIR) + "/" + dosName;
    if (!std::filesystem::exists(dist)) {
      InstallProgram(rel);
      return;
    }
    std::filesystem::create_directories(std::filesystem::path(Host(rel)).parent_path());
    std::filesystem::copy_file(dist, Host(rel), std::filesystem::copy_options::overwrite_existing);
  }

  void SetEnv(const std::string& entry) { extraEnv_.push_back(entry); }
  // Runs COMMAND.COM under a host file-size limit (bytes, a multiple of 512): a full disk.
  void LimitFileSize(long bytes) { fileSizeLimit_ = bytes; }

  std::vector<std::string> Environment() const {
    // The fixed time zone and clock keep dates and times in the output the same from run to run.
    std::vector<std::string> env = {
        "ZKDRIVES=C=" + root_ + "/c;D=" + root_ + "/d",
        "ZKPATH=",
        "TZ=UTC",
        "ZKCLOCK=1993-03-05T14:07:00",
        "HOME=" + root_,
        std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
    };
    for (const std::string& e : extraEnv_) {
      // The key keeps its "=", so that replacing "ZKPATH=" cannot hit a longer name that starts
      // alike. Entries must therefore have the form NAME=value; when a name is set twice, the last
      // one wins.
      std::string key = e.substr(0, e.find('=') + 1);
      std::erase_if(env, [&](const std::string& x) { return x.compare(0, key.size(), key) == 0; });
      env.push_back(e);
    }
    return env;
  }

  // Runs COMMAND.COM with args in C:\ (or hostDir), feeding input on standard input.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "",
                const std::string& rel = "c") const {
    // These files lie beside c and d, not inside them, so they do not appear on either drive.
    std::string inPath = root_ + "/.in", outPath = root_ + "/.out", errPath = root_ + "/.err";
    std::ofstream(inPath, std::ios::binary) << input;
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The originals are saved so that the test's own output returns to its place after the run.
    int s0 = dup(0), s1 = dup(1), s2 = dup(2);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    dos::ProcessSpec job;
    job.program = std::string(ZK_DIST_DIR) + "/COMMAND.COM";
    job.argv = {job.program};
    if (fileSizeLimit_ > 0) {
      // The limit has to be set in a process that then becomes COMMAND.COM, which sh does with
      // exec. ulimit -f counts 512-byte blocks, so 1024 bytes give 2. The program path becomes $0,
      // and the arguments appended below become "$@".
      job.argv = {"sh", "-c",
                  "ulimit -f " + std::to_string(fileSizeLimit_ / 512) + " && exec \"$0\" \"$@\"",
                  job.program};
      // Only now may the program change, since the argument list above needed the COMMAND.COM
      // path.
      job.program = "/bin/sh";
    }
    job.argv.insert(job.argv.end(), args.begin(), args.end());
    job.env = Environment();
    job.workDir = Host(rel);
    dos::ProcessResult pr = dos::ProcessRun(job);
    dup2(s0, 0);
    dup2(s1, 1);
    dup2(s2, 2);
    for (int fd : {in, out, err, s0, s1, s2}) close(fd);
    RunResult r;
    // A negative code is a DOS error from starting the program; otherwise it is the program's own
    // exit code.
    r.code = pr.dosError != 0 ? -pr.dosError : pr.exitCode;
    r.out = ReadHost(outPath);
    r.err = ReadHost(errPath);
    return r;
  }

  // COMMAND.COM /C with a batch file written first.
  RunResult RunBatch(const std::string& rel, const std::string& text,
                     const std::vector<std::string>& args, const std::string& input = "") {
    // The file is only written here; args must name it for COMMAND.COM to run it.
    Write(rel, text);
    return Run(args, input);
  }

  const std::string& Root() const { return root_; }

 private:
  static std::string ReadHost(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string root_;
  std::vector<std::string> extraEnv_;
  // Zero means no limit, and Run then starts COMMAND.COM directly, without sh.
  long fileSizeLimit_ = 0;
};

}  // namespace zk::test
