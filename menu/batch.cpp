// The lines of ZKMDO.BAT for an entry or a run state.
#include "menu/batch.h"

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/strings.h"
#include "msg/menu.h"
#include "platform/dos.h"

namespace zk::menu {

using namespace menufile;

namespace {

bool Exists(const std::string& path) {
  FindState st;
  FindEntry e;
  return FindFirstEntry(
      path, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrReadOnly | dos::kAttrArchive, st, e);
}

std::string LogLine(const std::string& home, const std::string& work, const std::string& log,
                    char letter) {
  return home + "ZKMLOG " + letter + " >> " + work + log + ".TML";
}

// A log name and a directory name only ever name a file or a directory: signs that would
// redirect, pipe or break the line are no part of them, so the line stays the one intended.
std::string NamePart(const std::string& text, const char* alsoDropped) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 32 || std::string("|<>\"").find(c) != std::string::npos ||
        std::string(alsoDropped).find(c) != std::string::npos) {
      continue;
    }
    out += c;
  }
  return out;
}

// Fields of a hand-made menu file may hold line ends; inside a batch line they are blanks.
std::string OneLine(std::string line) {
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

std::string ProgramLine(const std::string& command, const std::string& directory,
                        const std::string& paramText) {
  const size_t blank = command.find(' ');
  std::string word = command.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : command.substr(blank);
  const size_t nameStart = word.find_last_of(":\\");
  const bool hasPath = nameStart != std::string::npos;
  if (word.find('.', hasPath ? nameStart + 1 : 0) == std::string::npos && !word.empty()) {
    // A name with a path is looked for where it says; a bare one in the entry's directory.
    const std::string where = hasPath ? std::string() : AddBackslash(directory);
    for (const char* ext : {"BAT", "BTM"}) {
      const std::string name = UpperString(ChangeExtension(word, ext));
      if (Exists(where + name)) word = name;
    }
  }
  return RunLine(word) + rest + " " + paramText;
}

std::vector<std::string> EntryLines(const Record& entry, const std::string& paramText,
                                    const std::string& home, const std::string& work) {
  std::vector<std::string> lines;
  const std::string log = NamePart(GetText(entry, kLogName), " +=;,*?/\\[]:.");
  const std::string dir = NamePart(GetText(entry, kDirectory), "");
  const std::string command = GetText(entry, kCommand);
  if (!log.empty()) lines.push_back(LogLine(home, work, log, 'I'));
  lines.push_back("CLS");
  if (!dir.empty()) {
    if (dir.size() >= 2 && dir[1] == ':') lines.push_back(dir.substr(0, 2));
    lines.push_back("CD " + dir);
  }
  if (KindOf(command) == CommandKind::DosCommands) {
    for (const std::string& piece : DosCommandLines(command)) lines.push_back(piece);
  } else {
    lines.push_back(ProgramLine(command, dir, paramText));
  }
  if (!log.empty()) lines.push_back(LogLine(home, work, log, 'O'));
  lines.push_back("ZKM");
  for (std::string& l : lines) l = OneLine(l);
  return lines;
}

std::vector<std::string> StateLines(int16_t runState, const std::string& home) {
  switch (runState) {
    case kRunDosPrompt:
      return {"CLS", MessageText(msg::menu::kDosBatchLine), FindOnPath("COMMAND.COM"), "ZKM"};
    case kRunFiler: return {"ZKF"};
    default:
      return {MessageText(msg::menu::kEndBatchLine),
              "IF EXIST " + home + "ZKMEND.BAT" + " " + home + "ZKMEND.BAT"};
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

bool FilerEndIsOurs(const std::string& path) {
  int handle = -1;
  if (dos::OpenFile(path, dos::OpenMode::Read, handle) != dos::kOk) {
    return !Exists(path);
  }
  char buf[16];
  size_t got = 0;
  const int rc = dos::ReadFile(handle, buf, sizeof buf, got);
  dos::CloseFile(handle);
  return rc == dos::kOk && std::string(buf, got) == kFilerEndContent;
}

}  // namespace zk::menu
