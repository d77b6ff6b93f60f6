// The interpreter's own commands other than the file commands.
#include <cstdio>

#include "platform/dos.h"
#include "shell/shell.h"

namespace zk {

namespace {

std::string AfterFirstDelimiter(const std::string& tail) {
  if (tail.empty()) return tail;
  return tail.substr(1);
}

void CmdEcho(const std::string& tail) {
  std::string t = Trim(tail);
  std::string ut = ToUpperAscii(t);
  if (tail.empty() || (t.empty() && IsDelimiter(tail[0]))) {
    OutLine(gShell.echo ? "ECHO is on" : "ECHO is off");
    return;
  }
  if (ut == "ON" && IsDelimiter(tail[0])) {
    gShell.echo = true;
    return;
  }
  if (ut == "OFF" && IsDelimiter(tail[0])) {
    gShell.echo = false;
    return;
  }
  // One separator goes (a blank, or the '.' of ECHO.); the rest is the text as written.
  std::string text = AfterFirstDelimiter(tail);
  // Character 255 is the old way to echo an empty line.
  bool onlyBlank = !text.empty();
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\xFF') onlyBlank = false;
  }
  OutLine(onlyBlank ? std::string() : text);
}

void CmdPause() {
  Out("Press any key to continue . . .");
  ReadInputKey();
  Out("\r\n");
}

void CmdCls() {
  if (StdoutIsTerminal()) Out("\x1b[H\x1b[2J");
}

void ShowDriveDir(char letter) {
  std::string d = dos::GetCurrentDir(letter);
  if (d.empty()) {
    ErrLine("Invalid drive specification");
    return;
  }
  OutLine(d);
}

void CmdCd(const std::string& tail) {
  std::vector<std::string> p = SplitParams(tail);
  if (p.empty()) {
    ShowDriveDir(0);
    return;
  }
  const std::string& arg = p[0];
  if (arg.size() >= 2 && arg[1] == ':' && !dos::DriveMapped(arg[0])) {
    ErrLine("Invalid drive specification");
    return;
  }
  if (arg.size() == 2 && arg[1] == ':') {
    ShowDriveDir(static_cast<char>(std::toupper(static_cast<unsigned char>(arg[0]))));
    return;
  }
  if (dos::SetCurrentDir(arg) != dos::kOk) ErrLine("Invalid directory");
}

void CmdSet(const std::string& tail) {
  std::string t = tail;
  size_t b = 0;
  while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
  t = t.substr(b);
  if (Trim(t).empty()) {
    for (const std::string& e : dos::EnvironmentList()) OutLine(e);
    return;
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos || eq == 0) {
    ErrLine("Syntax error");
    return;
  }
  std::string name = ToUpperAscii(t.substr(0, eq));
  std::string value = t.substr(eq + 1);
  if (value.empty()) {
    dos::UnsetEnv(name);
  } else {
    dos::SetEnv(name, value);
  }
}

void CmdPath(const std::string& tail) {
  std::string t = Trim(tail);
  if (!t.empty() && t[0] == '=') t = Trim(t.substr(1));  // PATH=C:\DOS
  if (t.empty()) {
    std::string p = dos::GetEnv("PATH");
    OutLine(p.empty() ? "No Path" : "PATH=" + p);
    return;
  }
  if (t == ";") {
    dos::UnsetEnv("PATH");
    return;
  }
  dos::SetEnv("PATH", ToUpperAscii(t));
}

void CmdPrompt(const std::string& tail) {
  std::string t = AfterFirstDelimiter(tail);
  if (Trim(t).empty()) {
    dos::UnsetEnv("PROMPT");
  } else {
    dos::SetEnv("PROMPT", t);
  }
}

void CmdVer() {
  unsigned v = dos::DosVersion();
  char buf[48];
  std::snprintf(buf, sizeof buf, "\r\nZK DOS Version %u.%02u\r\n", v / 100, v % 100);
  OutLine(buf);
}

void CmdCall(const std::string& tail) {
  std::string t = Trim(tail);
  if (t.empty()) return;
  CommandSplit s = SplitCommand(t);
  if (s.internal) {
    ExecuteCommand(t);
    return;
  }
  RunExternal(s.word, s.tail, true);
}

void CmdGoto(const std::string& tail) {
  if (gShell.batch.empty()) return;
  std::string key = LabelKey(tail);
  BatchContext& ctx = gShell.batch.back();
  uint64_t target = 0;
  if (!key.empty() && FindBatchLabel(ctx.path, key, target)) {
    ctx.offset = target;
    return;
  }
  ErrLine("Label not found");
  gShell.echo = ctx.echoOnEntry;
  gShell.batch.pop_back();
}

bool Exists(const std::string& spec) {
  if (dos::DeviceOf(spec) == dos::Device::Nul) {
    // DIR\NUL exists exactly when the directory does: the old test for a directory.
    size_t cut = spec.find_last_of("\\:");
    if (cut == std::string::npos) return true;
    std::string dir = spec.substr(0, cut + 1);
    if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
    dos::Resolved r;
    return dos::Resolve(dir, r) == dos::kOk && r.exists;
  }
  if (dos::DeviceOf(spec) != dos::Device::None) return true;
  dos::FindState st;
  dos::FindEntry e;
  return dos::FindFirst(spec, dos::kAttrHidden | dos::kAttrSystem, st, e) == dos::kOk;
}

void CmdIf(const std::string& tail) {
  IfClause c;
  if (!ParseIf(tail, c)) {
    ErrLine("Syntax error");
    return;
  }
  bool holds = false;
  switch (c.kind) {
    case IfKind::Exist: holds = Exists(c.left); break;
    case IfKind::ErrorLevel: holds = gShell.errorLevel >= c.level; break;
    case IfKind::Equal: holds = c.left == c.right; break;
  }
  if (holds != c.negate) ExecuteCommand(c.command);
}

void CmdShift() {
  if (!gShell.batch.empty()) ++gShell.batch.back().shift;
}

void CmdExit() {
  gShell.exitRequested = true;
  gShell.batch.clear();
}

void CmdVol(const std::string& tail) {
  std::vector<std::string> p = SplitParams(tail);
  char letter = dos::CurrentDriveLetter();
  if (!p.empty() && p[0].size() >= 2 && p[0][1] == ':') {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0][0])));
  }
  if (!dos::DriveMapped(letter)) {
    ErrLine("Invalid drive specification");
    return;
  }
  dos::FindState st;
  dos::FindEntry e;
  std::string spec = std::string(1, letter) + ":\\*.*";
  Out("\r\n");
  if (dos::FindFirst(spec, dos::kAttrVolume, st, e) == dos::kOk && !e.name.empty()) {
    std::string label = e.name;
    size_t dot = label.find('.');
    if (dot != std::string::npos) label.erase(dot, 1);
    OutLine(std::string(" Volume in drive ") + letter + " is " + label);
  } else {
    OutLine(std::string(" Volume in drive ") + letter + " has no label");
  }
}

void CmdTruename(const std::string& tail) {
  std::vector<std::string> p = SplitParams(tail);
  std::string full;
  if (dos::FullPath(p.empty() ? "." : p[0], full) != dos::kOk) {
    ErrLine("Invalid drive specification");
    return;
  }
  OutLine(full);
}

void CmdDate() {
  dos::DateTime t = dos::Now();
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char buf[48];
  std::snprintf(buf, sizeof buf, "Current date is %s %02d-%02d-%04d", kDays[t.weekday % 7],
                t.month, t.day, t.year);
  OutLine(buf);
}

void CmdTime() {
  dos::DateTime t = dos::Now();
  char buf[48];
  std::snprintf(buf, sizeof buf, "Current time is %2d:%02d:%02d.%02d%c",
                t.hour % 12 == 0 ? 12 : t.hour % 12, t.minute, t.second, t.hundredths,
                t.hour < 12 ? 'a' : 'p');
  OutLine(buf);
}

bool gInFor = false;

}  // namespace

void CmdFor(const std::string& tail) {
  size_t p = 0, n = tail.size();
  auto skip = [&] {
    while (p < n && IsDelimiter(tail[p])) ++p;
  };
  auto word = [&] {
    size_t b = p;
    while (p < n && !IsDelimiter(tail[p]) && tail[p] != '(') ++p;
    return tail.substr(b, p - b);
  };
  skip();
  std::string var = word();
  skip();
  std::string in = ToUpperAscii(word());
  skip();
  size_t close = p < n && tail[p] == '(' ? tail.find(')', p) : std::string::npos;
  if (var.size() != 2 || var[0] != '%' || in != "IN" || close == std::string::npos) {
    ErrLine("Syntax error");
    return;
  }
  std::string set = tail.substr(p + 1, close - p - 1);
  p = close + 1;
  skip();
  std::string doWord = ToUpperAscii(word());
  skip();
  std::string command = tail.substr(p);
  if (doWord != "DO" || Trim(command).empty()) {
    ErrLine("Syntax error");
    return;
  }
  if (gInFor) {
    ErrLine("FOR cannot be nested");
    return;
  }
  std::vector<std::string> items;
  for (const std::string& item : SplitParams(set)) {
    if (item.find_first_of("*?") == std::string::npos) {
      items.push_back(item);
      continue;
    }
    dos::FindState st;
    dos::FindEntry e;
    size_t cut = item.find_last_of("\\:");
    std::string dir = cut == std::string::npos ? std::string() : item.substr(0, cut + 1);
    if (dos::FindFirst(item, 0, st, e) != dos::kOk) continue;
    do {
      items.push_back(dir + e.name);
    } while (dos::FindNext(st, e) == dos::kOk);
  }
  gInFor = true;
  for (const std::string& item : items) {
    if (gShell.exitRequested || gInterrupted) break;
    std::string line;
    for (size_t i = 0; i < command.size(); ++i) {
      if (command.compare(i, 2, var) == 0) {
        line += item;
        ++i;
      } else {
        line += command[i];
      }
    }
    RunLine(line);
  }
  gInFor = false;
}

bool RunInternal(const CommandSplit& cmd) {
  const std::string& w = cmd.word;
  const std::string& t = cmd.tail;
  if (w == "ECHO") CmdEcho(t);
  else if (w == "REM") {}
  else if (w == "CLS") CmdCls();
  else if (w == "PAUSE") CmdPause();
  else if (w == "CD" || w == "CHDIR") CmdCd(t);
  else if (w == "SET") CmdSet(t);
  else if (w == "PATH") CmdPath(t);
  else if (w == "PROMPT") CmdPrompt(t);
  else if (w == "VER") CmdVer();
  else if (w == "CALL") CmdCall(t);
  else if (w == "GOTO") CmdGoto(t);
  else if (w == "IF") CmdIf(t);
  else if (w == "SHIFT") CmdShift();
  else if (w == "EXIT") CmdExit();
  else if (w == "DIR") CmdDir(t);
  else if (w == "TYPE") CmdType(t);
  else if (w == "COPY") CmdCopy(t);
  else if (w == "DEL" || w == "ERASE") CmdDel(t);
  else if (w == "REN" || w == "RENAME") CmdRen(t);
  else if (w == "MD" || w == "MKDIR") CmdMd(t);
  else if (w == "RD" || w == "RMDIR") CmdRd(t);
  else if (w == "MORE") CmdMore();
  else if (w == "VOL") CmdVol(t);
  else if (w == "TRUENAME") CmdTruename(t);
  else if (w == "DATE") CmdDate();
  else if (w == "TIME") CmdTime();
  else if (w == "FOR") CmdFor(t);
  else if (w == "BREAK" || w == "VERIFY") {
    if (Trim(t).empty()) OutLine(w + " is off");
  } else {
    return false;
  }
  return true;
}

}  // namespace zk
