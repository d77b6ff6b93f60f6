// A small DOS program for the interpreter's tests; what it does depends on the name it
// was copied to, so one host executable plays several programs of a drive tree.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"

namespace {

std::string BaseName(const char* path) {
  std::string p = path;
  size_t cut = p.find_last_of('/');
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

bool WriteDosFile(const std::string& dosPath, const std::string& text) {
  int h = -1;
  if (zk::platform::dos::CreateFile(dosPath, h) != zk::platform::dos::kOk) return false;
  size_t put = 0;
  zk::platform::dos::WriteFile(h, text.data(), text.size(), put);
  return zk::platform::dos::CloseFile(h) == zk::platform::dos::kOk && put == text.size();
}

std::string ReadDosFile(const std::string& dosPath) {
  int h = -1;
  std::string out;
  if (zk::platform::dos::OpenFile(dosPath, zk::platform::dos::OpenMode::Read, h) !=
      zk::platform::dos::kOk)
    return out;
  char buf[512];
  size_t got = 0;
  while (zk::platform::dos::ReadFile(h, buf, sizeof buf, got) == zk::platform::dos::kOk && got > 0)
    out.append(buf, got);
  zk::platform::dos::CloseFile(h);
  return out;
}

// The file manager's part in the chain: count the round, write the exit batch file.
// Rounds before the last call ZKF again; the last one quits through ZKFEND.BAT.
int FileManager(int argc, char** argv) {
  std::string work = argc > 1 ? argv[1] : "C:\\";
  std::string window = argc > 2 ? argv[2] : "";
  std::string counter = work + "ROUNDS.TXT";
  int round = std::atoi(ReadDosFile(counter).c_str()) + 1;
  WriteDosFile(counter, std::to_string(round));
  int last = std::atoi(zk::platform::dos::GetEnv("ROUNDS").c_str());
  std::printf("ZKFRUN round %d window %s cwd %s\r\n", round, window.c_str(),
              zk::platform::dos::GetCurrentDir().c_str());
  std::string bat = "ECHO OFF\r\n";
  if (round < last) {
    bat +=
        "ECHO ran program " + std::to_string(round) + "\r\nZKF " + std::to_string(round) + "\r\n";
  } else {
    bat += "IF EXIST " + work + "ZKFEND.BAT " + work + "ZKFEND.BAT\r\n";
  }
  return WriteDosFile(work + "ZKFDO.BAT", bat) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string me = BaseName(argv[0]);
  if (me == "ZKMLOG.EXE") {  // the log stamp: ten digits and the first word
    zk::platform::dos::DateTime t = zk::platform::dos::Now();
    std::printf("%02d%02d%02d%02d%02d%s\r\n", t.year % 100, t.month, t.day, t.hour, t.minute,
                argc > 1 ? argv[1] : "");
    return 0;
  }
  if (me == "ZKFRUN.EXE") return FileManager(argc, argv);
  if (me == "COUNT.EXE" && argc > 1) {  // one more in the counter file; the count as exit code
    int n = std::atoi(ReadDosFile(argv[1]).c_str()) + 1;
    WriteDosFile(argv[1], std::to_string(n));
    return n;
  }
  if (me == "EXITCODE.EXE") return argc > 1 ? std::atoi(argv[1]) : 0;
  if (me == "GOTODIR.EXE" && argc > 1) {  // changes drive and directory, hands them back
    zk::platform::dos::SetCurrentDir(argv[1]);
    zk::platform::dos::SelectDrive(argv[1][0]);
    const char* back = std::getenv("ZKCWDBACK");
    if (back) {
      std::string dirs = zk::platform::dos::GetCurrentDir();
      for (char d : zk::platform::dos::MappedDrives()) {
        if (d != zk::platform::dos::CurrentDriveLetter())
          dirs += ";" + zk::platform::dos::GetCurrentDir(d);
      }
      if (FILE* f = std::fopen(back, "wx")) {
        std::fputs(dirs.c_str(), f);
        std::fclose(f);
      }
    }
    return 0;
  }
  if (me == "RAWWAIT.EXE" &&
      argc > 1) {  // a full-screen program that never gives the terminal back
    termios raw{};
    if (tcgetattr(0, &raw) == 0) {
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      tcsetattr(0, TCSANOW, &raw);
    }
    WriteDosFile(argv[1], std::to_string(getpid()));
    for (int i = 0; i < 600; ++i) usleep(100000);
    return 0;
  }
  // ARGS.EXE and the rest: show the arguments and where the program runs.
  std::printf("args");
  for (int i = 1; i < argc; ++i) std::printf(" [%s]", argv[i]);
  std::printf(" cwd %s\r\n", zk::platform::dos::GetCurrentDir().c_str());
  return 0;
}
