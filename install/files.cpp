// The installer's directory forms and the contents of the files it generates.
#include <vector>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/strings.h"
#include "install/install.h"
#include "install/layer.h"

namespace zk::install {

namespace mf = zk::menufile;

std::string FullForm(const std::string& dir) {
  std::string s = UpperString(dir);
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  char drive = CurrentDrive();
  if (s.size() >= 2 && s[1] == ':') {
    drive = s[0];
    s.erase(0, 2);
  }
  if (s.empty() || s[0] != '\\') {
    // Relative to the drive's current directory ("C:\WORK\" without "C:").
    std::string current = CurrentDir(drive - 'A' + 1);
    s = (current.size() >= 2 ? current.substr(2) : std::string("\\")) + s;
  }
  std::vector<std::string> parts;
  size_t at = 0;
  // at may equal the length: after a final "\" that gives one last empty part, which is dropped
  // like those from doubled backslashes.
  while (at <= s.size()) {
    size_t next = s.find('\\', at);
    if (next == std::string::npos) next = s.size();
    std::string part = s.substr(at, next - at);
    if (part == "..") {
      // A ".." at the root has nothing to remove and is ignored.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = next + 1;
  }
  std::string full(1, drive);
  full += ':';
  // With no parts left the result is the bare "C:", the form a root has in Directories.
  for (const std::string& p : parts) full += "\\" + p;
  return full;
}

std::string WorkArgument(const std::string& work) {
  // To DOS a bare "C:" means the drive's current directory, not its root.
  return work.size() == 2 && work[1] == ':' ? work + "\\" : work;
}

std::string WorkBelow(const std::string& program) { return FullForm(program) + "\\WORK"; }

std::string BatchText(const std::string& name, const Directories& d, uint16_t dosVersion) {
  const std::string& p = d.program;
  const std::string& w = d.work;
  const std::string a = WorkArgument(w);
  // The version counts as major * 100 + minor. A name not matched below gets this line alone.
  std::vector<std::string> lines = {dosVersion >= 330 ? "@ECHO OFF" : "ECHO OFF"};
  if (name == "M.BAT") {
    // ZKM.BAT is started without CALL, so DOS does not return to M.BAT; a line added after this
    // one would not run.
    lines.push_back(d.batch + "\\ZKM");
  } else if (name == "ZKM.BAT") {
    lines.push_back(p + "\\ZKMRUN " + a);
    // Joined from w, not a: for a root, a already ends in "\" and would double it.
    lines.push_back(w + "\\ZKMDO");
  } else if (name == "ZKF.BAT") {
    lines.push_back(p + "\\ZKFRUN " + a + " %1");
    lines.push_back(w + "\\ZKFDO");
  } else if (name == "ED.BAT") {
    lines.push_back(p + "\\ZKERUN " + a + " %1 %2 %3 %4 %5 %6 %7 %8 %9");
    lines.push_back("CLS");
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

namespace {

mf::MenuData Menu(const std::string& title, int16_t column, int16_t row) {
  mf::MenuData m;  // every record zero
  mf::SetText(m.records[0], mf::kTitle, title);
  mf::SetHeaderColours(m.records[0], kColourDefault);
  mf::SetHeaderPosition(m.records[0], column, row);
  return m;
}

mf::Record& Entry(mf::MenuData& m, const std::string& title, const std::string& command) {
  // Record 0 is the header, so the first entry goes into record 1 and entries is both the count
  // and the last index. The reference returned points into m and is good only while m lives.
  mf::Record& r = m.records[static_cast<size_t>(++m.entries)];
  mf::SetText(r, mf::kTitle, title);
  mf::SetText(r, mf::kCommand, command);
  return r;
}

}  // namespace

menufile::MenuData MainMenu() {
  mf::MenuData m = Menu("Main menu", 25, 10);
  mf::Record& wp = Entry(m, "WordPerfect", "C:\\WP51\\WP.EXE");
  mf::SetText(wp, mf::kDirectory, "D:\\DATA\\WP");
  mf::SetText(wp, mf::kLogName, "WP51");
  Entry(m, "Directory on drive C:", "*DIR C:\\ | MORE+PAUSE");
  Entry(m, "Games", "MENU GAMES");
  return m;
}

menufile::MenuData GamesMenu(const Directories& d) {
  mf::MenuData m = Menu("Games", 25, 13);
  mf::Record& game = Entry(m, "ZKtumble", d.program + "\\ZKTRUN.EXE");
  mf::SetText(game, mf::kParameters, WorkArgument(d.work));
  return m;
}

}  // namespace zk::install
