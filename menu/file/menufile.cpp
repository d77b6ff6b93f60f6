// Menu file records, passwords, commands, names, and the whole-file reader and writer.
#include "menu/file/menufile.h"

#include <algorithm>
#include <cstdio>

#include "base/bytes.h"
#include "base/dosfile.h"
#include "base/strings.h"
#include "platform/dos.h"
#include "platform/replace.h"

namespace zk::menufile {

// Any eight values serve; these are the ones every menu file of the suite is written with.
const ScrambleKeys kDefaultScrambleKeys = {0x5A, 0x4B, 0xA7, 0x31, 0xC3, 0x6E, 0x92, 0x1D};

namespace {
// Shared by scrambling and unscrambling: passwords stored under one table read back wrong under a
// table whose low bytes differ.
ScrambleKeys gKeys = kDefaultScrambleKeys;
}  // namespace

std::string GetText(const Record& r, Field f) { return GetPascal(r.data(), f.offset, f.max); }

void SetText(Record& r, Field f, const std::string& text) {
  PutPascal(r.data(), f.offset, f.max, text);
}

ColourSet HeaderColours(const Record& header) {
  ColourSet set{};
  // In the header, offset 41 holds colour words, where an entry has its command. Ten words fit
  // before the column at offset 61.
  for (size_t i = 0; i < set.size(); ++i) set[i] = GetWord(header.data(), kColoursOffset + 2 * i);
  return set;
}

void SetHeaderColours(Record& header, const ColourSet& set) {
  for (size_t i = 0; i < set.size(); ++i) PutWord(header.data(), kColoursOffset + 2 * i, set[i]);
}

int16_t HeaderColumn(const Record& header) {
  // The word is read as signed, so a stored 0xFFFF becomes -1, which WindowColumn rejects.
  return static_cast<int16_t>(GetWord(header.data(), kColumnOffset));
}

int16_t HeaderRow(const Record& header) {
  return static_cast<int16_t>(GetWord(header.data(), kRowOffset));
}

void SetHeaderPosition(Record& header, int16_t column, int16_t row) {
  PutWord(header.data(), kColumnOffset, static_cast<uint16_t>(column));
  PutWord(header.data(), kRowOffset, static_cast<uint16_t>(row));
}

void SetScrambleKeys(const ScrambleKeys& keys) { gKeys = keys; }
const ScrambleKeys& CurrentScrambleKeys() { return gKeys; }

bool ScrambleKeysFromText(const std::string& text, ScrambleKeys& out) {
  ScrambleKeys keys{};
  size_t pos = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    size_t end = text.find(',', pos);
    // A comma must follow every number but the eighth. Seven numbers fail at the seventh, where
    // the comma is missing, and nine fail at the eighth, where there is one too many.
    if ((end == std::string::npos) != (i + 1 == keys.size())) return false;
    std::string piece = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Five digits at most keep the value at or below 99999, so the sum cannot overflow before the
    // range test.
    if (piece.empty() || piece.size() > 5) return false;
    unsigned long v = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v > 0xFFFF) return false;
    keys[i] = static_cast<uint16_t>(v);
    pos = end + 1;
  }
  // Assigned after all eight numbers have passed, so a bad text leaves the caller's table as it
  // was.
  out = keys;
  return true;
}

// Both directions work modulo 256, so every stored byte reads back as the character it
// was made from, also where adding the key wrapped past 255.
uint8_t ScrambleByte(uint8_t plain, int position) {
  // With a key of 200, the byte 90 gives 290 and is stored as 34; reading takes 34 - 200 = -166,
  // which is 90 again modulo 256. A key above 255 counts by its low byte. The position is not
  // checked and must be 0 to 7.
  return static_cast<uint8_t>((plain + gKeys[static_cast<size_t>(position)]) & 0xFF);
}

uint8_t UnscrambleByte(uint8_t stored, int position) {
  return static_cast<uint8_t>((stored - gKeys[static_cast<size_t>(position)]) & 0xFF);
}

std::string ReadPassword(const Record& entry) {
  std::string s = GetText(entry, kPassword);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<char>(UnscrambleByte(static_cast<uint8_t>(s[i]), static_cast<int>(i)));
  }
  return s;
}

void StorePassword(Record& entry, const std::string& plain) {
  // Text past eight characters is dropped, which also keeps the index within the eight keys. The
  // length byte is stored unscrambled, so HasPassword can test it directly.
  size_t n = std::min<size_t>(plain.size(), kPassword.max);
  entry[kPassword.offset] = static_cast<uint8_t>(n);
  // Runs over the whole area, not just the new text, so nothing of a longer earlier password
  // remains.
  for (size_t i = 0; i < kPassword.max; ++i) {
    entry[kPassword.offset + 1 + i] =
        i < n ? ScrambleByte(static_cast<uint8_t>(plain[i]), static_cast<int>(i)) : 0;
  }
}

CommandKind KindOf(const std::string& command) {
  if (command.empty()) return CommandKind::Empty;
  // Capitals and the blank are part of the match: "MENU GAMES" is a submenu, while "MENU" alone
  // and "menu games" count as programs.
  if (command.compare(0, 5, "MENU ") == 0) return CommandKind::Submenu;
  if (command[0] == '*') return CommandKind::DosCommands;
  return CommandKind::Program;
}

std::string SubmenuName(const std::string& command) {
  return command.size() > 5 ? UpperString(command.substr(5)) : std::string();
}

std::vector<std::string> DosCommandLines(const std::string& command) {
  std::vector<std::string> lines;
  // The first character is dropped unseen, so the caller must have found the "*" with KindOf. "*CD
  // \+DIR" gives "CD \" and "DIR"; "*" alone gives one empty line.
  std::string rest = command.empty() ? std::string() : command.substr(1);
  size_t pos = 0;
  for (;;) {
    size_t plus = rest.find('+', pos);
    lines.push_back(rest.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos));
    if (plus == std::string::npos) return lines;
    pos = plus + 1;
  }
}

// "/F %Name?% /S" splits into "/F ", "Name?" and " /S". Any further "%" stays in after as plain
// text, and "%%" is a prompt with an empty text.
Prompt FindPrompt(const std::string& parameters) {
  Prompt p;
  size_t first = parameters.find('%');
  if (first == std::string::npos) {
    p.before = parameters;
    return p;
  }
  p.present = true;
  p.before = parameters.substr(0, first);
  size_t second = parameters.find('%', first + 1);
  if (second == std::string::npos) {
    p.text = parameters.substr(first + 1);
  } else {
    p.text = parameters.substr(first + 1, second - first - 1);
    p.after = parameters.substr(second + 1);
  }
  return p;
}

std::string ApplyPrompt(const std::string& parameters, const std::string& answer) {
  Prompt p = FindPrompt(parameters);
  // Without a prompt the answer is ignored.
  if (!p.present) return parameters;
  return (p.before + answer + p.after).substr(0, kMaxString);
}

std::string RootMenuName() {
  std::string name = GetEnv("ZKM");
  return name.empty() ? std::string("ZKM") : name;
}

std::string MenuPath(const std::string& name, const std::string& workDir) {
  std::string path = name.find_first_of(":\\") != std::string::npos ? ExpandFileSpec(name)
                                                                    : AddBackslash(workDir) + name;
  // Only the last name's extension goes: a dot in a directory name (C:\MY.DIR\GAMES) is
  // part of the directory.
  size_t nameStart = path.find_last_of(":\\");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  // The search runs forward from the start of the last name, so everything from its first dot
  // goes: A.B.C becomes A.MEN.
  size_t dot = path.find('.', nameStart);
  if (dot != std::string::npos) path.erase(dot);
  return UpperString(path + ".MEN").substr(0, kMaxPath);
}

int16_t WindowColumn(const Record& header, int depth) {
  int16_t c = HeaderColumn(header);
  // A header without a usable column, such as a zeroed one, falls back on the depth: depth 2 gives
  // column 8, and WindowRow gives row 5, so nested menus step down and to the right.
  return c >= 1 && c <= 80 ? c : static_cast<int16_t>(3 * depth + 2);
}

int16_t WindowRow(const Record& header, int depth, int screenRows) {
  int16_t r = HeaderRow(header);
  return r >= 2 && r <= screenRows ? r : static_cast<int16_t>(depth + 3);
}

int RoomFor(int row, int screenRows) {
  int room = screenRows - 4 - row;
  return room < 0 ? 0 : (room > kMaxEntries ? kMaxEntries : room);
}

ColourSet MenuColours(const Record& header) {
  ColourSet set = HeaderColours(header);
  // One nonzero word is enough to take the whole set as stored, zeros included.
  for (uint16_t v : set) {
    if (v != 0) return set;
  }
  return kColourDefault;
}

MenuData ReadMenu(const std::string& path) {
  MenuData m;
  // A device is no menu: reading CON would wait for the keyboard.
  dos::Resolved where;
  if (dos::Resolve(path, where) != dos::kOk || where.device != dos::Device::None) return m;
  int handle = -1;
  if (dos::OpenFile(path, dos::OpenMode::Read, handle) != dos::kOk) return m;
  // Set before reading, so a failed read shows as opened together with a readError, and the
  // records read up to then are still filled in.
  m.opened = true;
  std::string bytes;
  char buf[4096];
  for (;;) {
    size_t got = 0;
    int rc = dos::ReadFile(handle, buf, sizeof buf, got);
    if (rc != dos::kOk) {
      m.readError = rc;
      break;
    }
    if (got == 0) break;
    bytes.append(buf, got);
    // A device or a huge file is not a menu; what lies past the records is kept raw.
    if (bytes.size() > (1u << 20)) {
      m.readError = dos::kErrReadFault;
      break;
    }
  }
  dos::CloseFile(handle);
  // 400 bytes make two whole records and a tail of 36 bytes; 27 records make 26 held (the header
  // and 25 entries) and a tail of 182.
  size_t whole = bytes.size() / kRecordSize;
  size_t held = std::min<size_t>(whole, kMaxEntries + 1);
  for (size_t i = 0; i < held; ++i) {
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()) + i * kRecordSize, kRecordSize,
                m.records[i].begin());
  }
  // The header is not counted, and a file too short for one gives 0 entries.
  m.entries = held > 0 ? static_cast<int>(held) - 1 : 0;
  m.tail = bytes.substr(held * kRecordSize);
  return m;
}

std::string EncodeMenu(const MenuData& menu, int skip, int insertAt, const Record* added) {
  std::string out;
  auto put = [&out](const Record& r) {
    out.append(reinterpret_cast<const char*>(r.data()), r.size());
  };
  // The loop goes one past the last entry so that an insertion behind it, at entries + 1, is still
  // reached.
  const int last = std::min(menu.entries, kMaxEntries) + 1;
  for (int i = 0; i <= last; ++i) {
    // A new record without a title is dropped like any other untitled one.
    if (i == insertAt && added && (*added)[kTitle.offset] != 0) put(*added);
    // Tested after the insertion, which lets the same index replace a record: the new one is
    // written, then the old one is left out.
    if (i == skip) continue;
    if (i == last) continue;  // the all-zero record past the entries
    const Record& r = menu.records[static_cast<size_t>(i)];
    // The header is written even without a title, so a menu that had no file gets one that starts
    // with a header. Untitled entries drop out, and those behind them move up.
    if (i == 0 || r[kTitle.offset] != 0) put(r);
  }
  out += menu.tail;
  return out;
}

int WriteMenu(const std::string& path, const MenuData& menu, int skip, int insertAt,
              const Record* added) {
  return ReplaceFile(path, EncodeMenu(menu, skip, insertAt, added));
}

int ReplaceFile(const std::string& path, const std::string& bytes) {
  // A device is no menu, stack or batch file: writing one would only lose the content.
  dos::Resolved target;
  int rc = dos::Resolve(path, target);
  if (rc != dos::kOk) return rc;
  if (target.device != dos::Device::None) return dos::kErrAccessDenied;
  return dos::ReplaceFileIfChanged(path, bytes);
}

}  // namespace zk::menufile
