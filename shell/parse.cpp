// Command-line text of the interpreter: the rules DOS applies before anything runs.
#include "shell/parse.h"
#include "shell/layer.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/process.h"

namespace zk::shell {

namespace {

// Cuts a command line into the pieces the interpreter acts on, working on strings alone;
// environment values come in through a callback. ParsePipeline takes the redirections out and
// leaves command text, quotes included, in the form SplitCommand takes; the tail from there suits
// SplitArgs, SplitParams, ParseIf or LabelKey. Syntax errors come back as a false flag or result
// without a message, so the caller must check it before using the pieces. Command names and
// keywords are matched in upper case through ToUpperAscii.
constexpr std::array<const char*, 34> kInternal = {
    "BREAK", "CALL",   "CD",   "CHDIR",  "CLS", "COPY",     "DATE",  "DEL",  "DIR",
    "ECHO",  "ERASE",  "EXIT", "GOTO",   "IF",  "MD",       "MKDIR", "MORE", "PATH",
    "PAUSE", "PROMPT", "RD",   "REM",    "REN", "RENAME",   "RMDIR", "SET",  "SHIFT",
    "TIME",  "TYPE",   "VER",  "VERIFY", "VOL", "TRUENAME", "FOR"};

// Space and tab only. Trim, redirection targets and IF words use this narrower set, so , ; and =
// can stay part of a file name or a compared string.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool IsDelimiter(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }

std::string ToUpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Only a to z change, whatever the locale, so code-page letters above 127 keep their bytes.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool IsInternalCommand(const std::string& upperName) {
  // The match is exact, so the name must already be upper case. The array size must equal the
  // number of names: a spare slot would hold a null pointer, which must not be compared with a
  // std::string.
  return std::any_of(kInternal.begin(), kInternal.end(),
                     [&](const char* n) { return upperName == n; });
}

std::string ExpandBatchLine(std::string_view line, const std::vector<std::string>& args,
                            size_t shift,
                            const std::function<std::string(const std::string&)>& getEnv) {
  std::string out;
  out.reserve(line.size());
  size_t i = 0;
  // One pass from left to right: inserted text is not scanned again, so a % inside an argument or
  // a value stays as it is.
  while (i < line.size()) {
    char c = line[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) {  // a lone % at the end of the line
      ++i;
      continue;
    }
    char n = line[i + 1];
    if (n == '%') {
      out += '%';
      i += 2;
    } else if (n >= '0' && n <= '9') {
      // With shift 1, %1 reads args[2]; past the last argument it expands to nothing. Only one
      // digit counts, so %12 is %1 followed by the character 2.
      size_t k = shift + static_cast<size_t>(n - '0');
      if (k < args.size()) out += args[k];
      i += 2;
    } else {
      // The next % closes the name wherever it stands: in "50% of 80%" the text " of 80" is looked
      // up as a variable.
      size_t close = line.find('%', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // unbalanced: the % goes, the text stays
        continue;
      }
      std::string name(line.substr(i + 1, close - i - 1));
      if (!name.empty() && getEnv) out += getEnv(name);
      i = close + 1;
    }
  }
  return out;
}

namespace {

// Reads a redirection target starting at i (blanks skipped); quotes may enclose it.
std::string ReadTarget(std::string_view line, size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  std::string name;
  bool quoted = false;
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    // i stays on the character that ended the name, so the caller's loop handles it next, as with
    // the second > in ">ONE>TWO".
    if (!quoted && (IsBlank(c) || c == '<' || c == '>' || c == '|')) break;
    name += c;
    ++i;
  }
  return name;
}

}  // namespace

std::vector<PipeStage> ParsePipeline(std::string_view line, bool& ok) {
  ok = true;
  std::vector<PipeStage> stages(1);
  bool quoted = false;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // Fetched anew on each pass, because emplace_back may move the stages and leave an older
    // reference dangling.
    PipeStage& cur = stages.back();
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '|' && c != '>' && c != '<')) {
      cur.command += c;
      ++i;
      continue;
    }
    if (c == '|') {
      stages.emplace_back();
      ++i;
      continue;
    }
    bool isOut = c == '>';
    bool append = false;
    ++i;
    if (isOut && i < line.size() && line[i] == '>') {
      append = true;
      ++i;
    }
    std::string target = ReadTarget(line, i);
    // Scanning goes on after an error, so stages are filled even when ok is false. << fails here
    // too: the second < ends the name before it starts.
    if (target.empty()) ok = false;
    if (isOut) {
      // The last redirection of a kind wins with its own append flag: "ECHO a>>ONE>TWO" writes to
      // TWO without appending.
      cur.redir.output = target;
      cur.redir.append = append;
    } else {
      cur.redir.input = target;
    }
  }
  // A lone stage may be empty, as in ">FILE" or a blank line; only a real pipe needs a command on
  // both sides.
  if (stages.size() > 1) {
    for (const auto& s : stages) {
      if (Trim(s.command).empty()) ok = false;
    }
  }
  return stages;
}

CommandSplit SplitCommand(std::string_view line) {
  CommandSplit r;
  size_t i = 0;
  while (i < line.size() && IsDelimiter(line[i])) ++i;
  size_t start = i;
  while (i < line.size() && !IsDelimiter(line[i]) && line[i] != '/') ++i;
  std::string word(line.substr(start, i - start));
  size_t letters = 0;
  // The cast matters: a byte above 127 may be negative as a char, which isalpha does not accept.
  while (letters < word.size() && std::isalpha(static_cast<unsigned char>(word[letters]))) {
    ++letters;
  }
  std::string prefix = ToUpperAscii(word.substr(0, letters));
  // "CD.." has two letters, so the word is CD and the tail "..". "COPY2" stops at the digit, fails
  // this test and is kept whole as an external name.
  if (letters > 0 && IsInternalCommand(prefix) &&
      (letters == word.size() || word[letters] == '.' || word[letters] == '\\' ||
       word[letters] == ':')) {
    r.word = prefix;
    r.internal = true;
    r.tail = std::string(line.substr(start + letters));
    return r;
  }
  r.word = word;
  r.tail = std::string(line.substr(i));
  return r;
}

std::vector<std::string> SplitArgs(std::string_view tail) {
  return dos::SplitCommandTail(std::string(tail));
}

std::vector<std::string> SplitParams(std::string_view tail) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && IsDelimiter(tail[i])) ++i;
    if (i >= tail.size()) break;
    std::string word;
    bool quoted = false;
    while (i < tail.size() && (quoted || !IsDelimiter(tail[i]))) {
      if (tail[i] == '"') {
        quoted = !quoted;
      } else {
        word += tail[i];
      }
      ++i;
      // A switch starts a word of its own: COPY A B/V
      if (!quoted && i < tail.size() && tail[i] == '/' && !word.empty()) break;
    }
    if (!word.empty()) out.push_back(word);  // "" names nothing to a command
  }
  return out;
}

bool ParseIf(std::string_view s, IfClause& out) {
  out = IfClause{};
  size_t p = 0, n = s.size();
  auto skipBlanks = [&] {
    while (p < n && IsDelimiter(s[p]) && s[p] != '=') ++p;
  };
  auto word = [&] {
    size_t b = p;
    while (p < n && !IsBlank(s[p])) ++p;
    return std::string(s.substr(b, p - b));
  };
  skipBlanks();
  // Remembers where the condition starts, because word() reads "go==go" in one piece and the
  // comparison branch has to go back and split it.
  size_t save = p;
  std::string w = word();
  if (ToUpperAscii(w) == "NOT") {
    out.negate = true;
    skipBlanks();
    save = p;
    w = word();
  }
  std::string uw = ToUpperAscii(w);
  if (uw == "EXIST") {
    out.kind = IfKind::Exist;
    skipBlanks();
    out.left = word();
    if (out.left.empty()) return false;
  } else if (uw == "ERRORLEVEL") {
    out.kind = IfKind::ErrorLevel;
    skipBlanks();
    out.left = word();
    // At most five digits, checked before std::stoi, so the value stays within 99999 and the
    // conversion cannot throw.
    if (out.left.empty() || out.left.size() > 5) return false;
    for (char c : out.left) {
      if (c < '0' || c > '9') return false;
    }
    out.level = std::stoi(out.left);
  } else {
    out.kind = IfKind::Equal;
    p = save;
    size_t b = p;
    while (p < n && !IsBlank(s[p]) && !(s[p] == '=' && p + 1 < n && s[p + 1] == '=')) ++p;
    out.left = std::string(s.substr(b, p - b));
    while (p < n && IsBlank(s[p])) ++p;
    if (p + 1 >= n || s[p] != '=' || s[p + 1] != '=') return false;
    p += 2;
    while (p < n && IsBlank(s[p])) ++p;
    out.right = word();
    // An argument that expanded to nothing leaves "==go", whose empty left side is a syntax error
    // rather than a false condition.
    if (out.left.empty() || out.right.empty()) return false;
  }
  while (p < n && IsDelimiter(s[p])) ++p;
  out.command = std::string(s.substr(p));
  return !Trim(out.command).empty();
}

std::string LabelKey(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (IsDelimiter(text[i]) || text[i] == ':')) ++i;
  size_t b = i;
  while (i < text.size() && !IsDelimiter(text[i]) && text[i] != '<' && text[i] != '>' &&
         text[i] != '|') {
    ++i;
  }
  std::string key = ToUpperAscii(text.substr(b, i - b));
  // GOTO targets and label lines must both pass through here to match; names that differ only
  // after the eighth character share a key.
  if (key.size() > 8) key.resize(8);
  return key;
}

}  // namespace zk::shell
