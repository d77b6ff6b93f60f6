// The interpreter's own commands other than the file commands.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

namespace {

// Carries out the interpreter's built-in commands: RunInternal picks a handler by the command word
// and passes it the tail, the text after that word with its leading separator still in place.
// Handlers work on the shared gShell state, such as the echo flag, exit request and stack of batch
// files, and reach drives, environment and clock through the dos functions. IF, CALL and FOR hand
// text back to the interpreter, so a handler can be entered again while another is still running.
// GOTO and SHIFT only alter the top batch context.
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
  // One character other than a blank, a tab or 255 keeps the whole text, its leading and trailing
  // blanks included.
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
  // Redirected output must not receive the escape sequences, so CLS writes nothing there.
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
  // The drive is tested first so that an unmapped one gets its own message instead of the one for
  // a bad directory.
  if (arg.size() >= 2 && arg[1] == ':' && !dos::DriveMapped(arg[0])) {
    ErrLine("Invalid drive specification");
    return;
  }
  // A bare drive such as D: only shows that drive's directory; it changes nothing.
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
  // The first equals sign splits the text, so A=B=C sets A to B=C. Blanks before the sign stay in
  // the name and trailing blanks stay in the value.
  size_t eq = t.find('=');
  if (eq == std::string::npos || eq == 0) {
    ErrLine("Syntax error");
    return;
  }
  std::string name = ToUpperAscii(t.substr(0, eq));
  std::string value = t.substr(eq + 1);
  if (dos::IsMachineVariable(name)) {  // the drive table is fixed: no batch file moves it
    ErrLine("Access denied");
    return;
  }
  // SET NAME= removes the variable instead of storing an empty value.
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
  // Only the one separator is dropped and the rest is not trimmed, so a prompt can end in a blank.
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
  // The version is held as major times 100 plus minor: 622 prints as 6.22 and 500 as 5.00.
  std::snprintf(buf, sizeof buf, "\r\nZK DOS Version %u.%02u\r\n", v / 100, v % 100);
  Out(buf);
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
  // The jump consists of storing the label's offset in the running batch context. An empty or
  // unknown label ends that batch file instead of going on with its next line.
  if (!key.empty() && FindBatchLabel(ctx.path, key, target)) {
    ctx.offset = target;
    return;
  }
  ErrLine("Label not found");
  EndBatchFile();
}

bool Exists(const std::string& fileSpec) {
  if (dos::DeviceOf(fileSpec) == dos::Device::Nul) {
    // DIR\NUL exists exactly when the directory does: the old test for a directory.
    size_t cut = fileSpec.find_last_of("\\:");
    if (cut == std::string::npos) return true;
    std::string dir = fileSpec.substr(0, cut + 1);
    // The trailing backslash goes, so C:\DOS\NUL tests C:\DOS. A root keeps it, because C: without
    // a backslash means the drive's current directory.
    if (dir.size() > 1 && dir.back() == '\\' && dir[dir.size() - 2] != ':') dir.pop_back();
    dos::Resolved r;
    return dos::Resolve(dir, r) == dos::kOk && r.exists;
  }
  if (dos::DeviceOf(fileSpec) != dos::Device::None) return true;
  dos::FindState st;
  dos::FindEntry e;
  return dos::FindFirst(fileSpec, dos::kAttrHidden | dos::kAttrSystem, st, e) == dos::kOk;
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
    // The level is a minimum, not an exact match: with an exit code of 3, levels 1, 2 and 3 all
    // hold, so batch files test the highest first.
    case IfKind::ErrorLevel: holds = gShell.errorLevel >= c.level; break;
    case IfKind::Equal: holds = c.left == c.right; break;
  }
  // The inequality applies NOT: the command runs when the test holds without NOT, or fails with
  // it.
  if (holds != c.negate) ExecuteCommand(c.command);
}

void CmdShift() {
  if (!gShell.batch.empty()) ++gShell.batch.back().shift;
}

void CmdExit() {
  gShell.exitRequested = true;
  // Dropping the whole stack ends the calling batch files too, and CmdFor stops its loop on the
  // exit request.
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
  std::string fileSpec = std::string(1, letter) + ":\\*.*";
  Out("\r\n");
  if (dos::FindFirst(fileSpec, dos::kAttrVolume, st, e) == dos::kOk && !e.name.empty()) {
    std::string label = e.name;
    // The label comes back in the form of a file name, with a dot after the eighth character.
    // Removing the dot joins the halves, so MYVOLUME.001 shows as MYVOLUME001.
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

// A line of standard input for DATE and TIME; false at the end of input.
bool ReadAnswer(std::string& line) {
  line.clear();
  for (;;) {
    char c = 0;
    // Reading one byte at a time takes nothing past the line feed, so the following lines of
    // redirected input stay for the next reader.
    ssize_t n = read(0, &c, 1);
    if (n < 0 && errno == EINTR && !gInterrupted) continue;
    // A last line without a line feed still counts as an answer; only an end with nothing read
    // gives false.
    if (n <= 0) return !line.empty();
    if (c == '\n') return true;
    // Characters past the limit are dropped, but reading goes on to the line feed so that the
    // excess is not taken for the next answer.
    if (c != '\r' && line.size() < kMaxCommandLine) line += c;
  }
}

// Numbers separated by - / . or :, as DOS accepts them; false on anything else.
bool ParseNumbers(const std::string& text, std::vector<int>& out) {
  out.clear();
  std::string t = Trim(text);
  size_t i = 0;
  while (i < t.size()) {
    // A digit must start each number, so two separators in a row fail, as does a fifth number. A
    // single separator at the end is accepted.
    if (!std::isdigit(static_cast<unsigned char>(t[i])) || out.size() >= 4) return false;
    int v = 0;
    size_t digits = 0;
    // Five digits keep the value well inside an int. A sixth digit is no separator, so the check
    // below refuses the text.
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && digits < 5) {
      v = v * 10 + (t[i++] - '0');
      ++digits;
    }
    out.push_back(v);
    if (i < t.size() && std::string("-/.:").find(t[i]) == std::string::npos) return false;
    if (i < t.size()) ++i;
  }
  return !out.empty();
}

bool SetDateText(const std::string& text) {
  std::vector<int> n;
  if (!ParseNumbers(text, n) || n.size() != 3) return false;
  // Two-digit years turn at 80: 79 becomes 2079, 80 becomes 1980, and 100 or more is taken as
  // written. The input order is month, day, year.
  int year = n[2] < 80 ? 2000 + n[2] : n[2] < 100 ? 1900 + n[2] : n[2];
  return dos::SetDate(year, n[0], n[1]) == dos::kOk;
}

bool SetTimeText(const std::string& text) {
  std::string t = Trim(text);
  char half = 0;  // 'a' or 'p' after the time
  if (!t.empty() && std::strchr("aApP", t.back())) {
    half = static_cast<char>(std::tolower(static_cast<unsigned char>(t.back())));
    t.pop_back();
  }
  std::vector<int> n;
  if (!ParseNumbers(t, n) || n.size() < 2) return false;
  int hour = n[0];
  if (half && (hour < 1 || hour > 12)) return false;
  // Midnight and noon are the special cases: 12a becomes 0 and 12p stays 12, while 3p becomes 15.
  if (half == 'a' && hour == 12) hour = 0;
  if (half == 'p' && hour < 12) hour += 12;
  // Seconds and hundredths left out become 0, so the indexes below exist even for an answer such
  // as 10:30.
  n.resize(4, 0);
  return dos::SetTime(hour, n[1], n[2], n[3]) == dos::kOk;
}

// DATE and TIME: an argument sets the clock; without one, the current value is shown and a
// new one asked for (Enter keeps it).
void CmdDateTime(const std::string& tail, bool date) {
  std::string arg = Trim(tail);
  bool (*set)(const std::string&) = date ? SetDateText : SetTimeText;
  const char* bad = date ? "Invalid date" : "Invalid time";
  if (!arg.empty()) {
    if (!set(arg)) ErrLine(bad);
    return;
  }
  dos::DateTime t = dos::Now();
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char buf[64];
  if (date) {
    std::snprintf(buf, sizeof buf, "Current date is %s %02d-%02d-%04d", kDays[t.weekday % 7],
                  t.month, t.day, t.year);
  } else {
    // Hours 0 and 12 both show as 12, told apart by the a or p: hour 0 gives 12 with a, hour 13
    // gives 1 with p.
    std::snprintf(buf, sizeof buf, "Current time is %2d:%02d:%02d.%02d%c",
                  t.hour % 12 == 0 ? 12 : t.hour % 12, t.minute, t.second, t.hundredths,
                  t.hour < 12 ? 'a' : 'p');
  }
  OutLine(buf);
  for (;;) {
    Out(date ? "Enter new date (mm-dd-yy): " : "Enter new time: ");
    std::string line;
    bool got = ReadAnswer(line);
    // Redirected input is not echoed by a terminal, so the answer is written out to keep the
    // output readable.
    if (!isatty(0)) Out(line + "\r\n");
    if (!got || Trim(line).empty() || set(line)) return;
    OutLine(bad);
  }
}

// True while CmdFor runs a command of its own, so that a FOR inside that command is refused.
bool gInFor = false;

}  // namespace

// Parses the form %v IN (set) DO command with one position that skip and word move forward. The
// whole set is expanded before the first command runs, so files the commands create or delete do
// not change the list.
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
  // A word also ends at an opening parenthesis, so IN(A B) works without a blank. The set ends at
  // the first closing parenthesis.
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
  size_t depth = gShell.batch.size();
  uint64_t handOvers = gShell.handOvers;
  gInFor = true;
  for (const std::string& item : items) {
    // A stack shorter than at the start means that the batch file holding this FOR has ended, for
    // example through a GOTO without its label, so the remaining items are dropped.
    if (gShell.exitRequested || gInterrupted || gShell.batch.size() < depth) break;
    std::string line;
    for (size_t i = 0; i < command.size(); ++i) {
      // Every occurrence is replaced, with upper and lower case kept apart, and the inserted item
      // is not searched again. With %F and the item A.TXT, TYPE %F becomes TYPE A.TXT.
      if (command.compare(i, 2, var) == 0) {
        line += item;
        ++i;
      } else {
        line += command[i];
      }
    }
    RunLine(line);
    // A batch file named without CALL takes over at once, as on DOS: the rest of the set
    // is never run.
    if (gShell.handOvers != handOvers) break;
    // A CALLed batch file runs to its end before the next item; it may use FOR itself.
    if (gShell.batch.size() > depth) {
      gInFor = false;
      RunBatches(depth);
      gInFor = true;
    }
  }
  gInFor = false;
}

// Words are compared in upper case, so the caller must supply them that way. True means the word
// was handled here, even when the command reported an error; false means it is not a built-in
// command.
bool RunInternal(const CommandSplit& cmd) {
  const std::string& w = cmd.word;
  const std::string& t = cmd.tail;
  if (w == "ECHO") CmdEcho(t);
  else if (w == "REM") {
  } else if (w == "CLS") CmdCls();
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
  else if (w == "DATE") CmdDateTime(t, true);
  else if (w == "TIME") CmdDateTime(t, false);
  else if (w == "FOR") CmdFor(t);
  else if (w == "BREAK" || w == "VERIFY") {
    if (Trim(t).empty()) OutLine(w + " is off");
  } else {
    return false;
  }
  return true;
}

}  // namespace zk::shell
