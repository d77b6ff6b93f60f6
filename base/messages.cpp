// The message catalogue: two whole message files in memory, looked up by number.
#include "base/messages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/dosfile.h"
#include "base/messages_internal.h"
#include "base/startup.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "base/layer.h"
#include "msg/common.h"

namespace zk::base {

Locale gLocale;

namespace {

constexpr size_t kMaxText = 79;
constexpr int kRuntimeSlots = 31;

struct MessageTable {
  std::vector<uint8_t> block;
  bool loaded = false;
  bool counted = false;  // taken from the memory budget
};

std::array<MessageTable, 2> gTables;
std::string gLoadedLanguage;  // of the last load that worked

struct RuntimeMessage {
  std::string text;
  int16_t hotKey = 0;
};
std::array<RuntimeMessage, kRuntimeSlots> gRuntime;

// A record located inside the block, or nothing when the file is damaged there.
struct Record {
  bool found = false;
  uint8_t hotKey = 0;
  std::string text;
};

// Every offset is checked against the block: a damaged or foreign file must never lead
// a read outside it.
Record FindRecord(int table, int k) {
  Record r;
  const std::vector<uint8_t>& b = gTables[table].block;
  if (!gTables[table].loaded || k < 1 || b.size() < 2) return r;
  size_t count = (static_cast<size_t>(b[0]) | (static_cast<size_t>(b[1]) << 8)) / 2;
  if (static_cast<size_t>(k) > count || 2 * static_cast<size_t>(k) > b.size()) return r;
  size_t at = 2 * static_cast<size_t>(k - 1);
  size_t offset = static_cast<size_t>(b[at]) | (static_cast<size_t>(b[at + 1]) << 8);
  if (offset + 2 > b.size()) return r;
  size_t len = b[offset + 1];
  if (offset + 2 + len > b.size()) return r;
  len = std::min(len, kMaxText);
  r.found = true;
  r.text.assign(reinterpret_cast<const char*>(b.data() + offset + 2), len);
  r.hotKey = b[offset];  // the byte as stored: callers judge a position past the text
  return r;
}

// Which record a number selects: table and message number, or table -1 for the others.
struct Selection {
  int table = -1;
  int k = 0;
};

Selection Select(int16_t number) {
  if (number == -99) return {};
  if (number >= -59 && number <= 0) return {0, -number};
  if (number >= 1000 && number <= 1064) return {};
  if (number >= 2000 && number <= 2030) return {};
  return {1, number};
}

}  // namespace

std::string MessageText(int16_t number) {
  if (number >= 1000 && number <= 1064) {
    return std::string(1, static_cast<char>(number - 935)) + ":";
  }
  if (number >= 2000 && number <= 2030) return gRuntime[number - 2000].text;
  Selection s = Select(number);
  if (s.table < 0) return "";
  return FindRecord(s.table, s.k).text;
}

int16_t MessageHotKey(int16_t number) {
  if (number >= 1000 && number <= 1064) return 1;
  if (number >= 2000 && number <= 2030) return gRuntime[number - 2000].hotKey;
  Selection s = Select(number);
  if (s.table < 0) return 0;
  return FindRecord(s.table, s.k).hotKey;
}

void SetRuntimeMessage(int16_t number, const std::string& text, int16_t hotKey) {
  if (number < 2000 || number > 2030) return;
  RuntimeMessage& m = gRuntime[number - 2000];
  m.text = text.substr(0, kMaxText);
  m.hotKey = hotKey;
}

std::string SubstitutePercent(const std::string& templ, const std::string& text) {
  constexpr size_t kMaxResult = 80;
  size_t p = templ.find('%');
  std::string r;
  if (p == std::string::npos) {
    r = templ.substr(0, kMaxText) + text;
  } else {
    r = templ.substr(0, p) + text + templ.substr(p + 1);
  }
  if (r.size() > kMaxResult) r.resize(kMaxResult);
  return r;
}

namespace {

void ReleaseTable(MessageTable& t) {
  if (t.counted) dos::MemoryGive(t.block.size());
  t.block.clear();
  t.block.shrink_to_fit();
  t.loaded = false;
  t.counted = false;
}

// One whole file into the table with one read; false with the console line in failure.
bool LoadTable(MessageTable& t, const std::string& templ, std::string& failure) {
  std::string name = SubstitutePercent(templ, gCommon.language);
  int handle = -1;
  if (dos::OpenFile(name, dos::OpenMode::Read, handle) != dos::kOk) {
    failure = "Unable to open " + name;
    return false;
  }
  uint64_t size = 0;
  bool ok = dos::HandleSize(handle, size) == dos::kOk;
  // The offsets are 16-bit: a file of 64 KiB or more cannot be a message file.
  if (ok && (size >= 65536 || static_cast<int64_t>(size) + 1000 >= dos::LargestFreeBlock() ||
             !dos::MemoryTake(size))) {
    failure = "Out of memory";
    dos::CloseFile(handle);
    return false;
  }
  if (ok) {
    t.block.assign(size, 0);
    t.counted = true;
    size_t got = 0;
    ok = dos::ReadFile(handle, t.block.data(), size, got) == dos::kOk && got == size;
  }
  dos::CloseFile(handle);
  if (!ok) {
    // Unreadable counts as unopenable: there is no other line for it.
    ReleaseTable(t);
    failure = "Unable to open " + name;
    return false;
  }
  t.loaded = true;
  return true;
}

uint16_t FieldValue(const std::string& text, size_t from, uint16_t fallback) {
  if (text.size() < from + 3) return fallback;
  unsigned v = 0;
  for (size_t i = from; i < from + 3; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return fallback;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  return static_cast<uint16_t>(v);
}

char LetterOf(int16_t number, char fallback) {
  std::string text = MessageText(number);
  int16_t p = MessageHotKey(number);
  if (p < 1 || static_cast<size_t>(p) > text.size()) return fallback;
  return text[static_cast<size_t>(p) - 1];
}

}  // namespace

void FreeMessageFiles() {
  for (MessageTable& t : gTables) ReleaseTable(t);
}

namespace {

bool LoadBothTables(std::string& failure) {
  FreeMessageFiles();
  if (!LoadTable(gTables[0], gProgram.commonMessageFile, failure) ||
      !LoadTable(gTables[1], gProgram.messageFile, failure)) {
    return false;
  }
  internal::DeriveLocale();
  gLoadedLanguage = gCommon.language;
  // The Norwegian texts are in the Nordic code page: shown under 437, "Kjør" reads "Kj¢r".
  dos::SetCodePageForLanguage(gCommon.language == "NO");
  return true;
}

}  // namespace

void LoadMessageFiles() {
  std::string failure;
  if (LoadBothTables(failure)) return;
  // On the normal screen, so that the reason is still there when the program has ended.
  if (con::ConsoleBackend() == con::Backend::Terminal) con::Suspend();
  WriteConsoleLine(failure);
  PressEnter();
  // A language whose files failed must not be saved on the way out (ShutDown saves the
  // common settings when the insert mode changed): every later start would fail the same way.
  if (!gLoadedLanguage.empty()) gCommon.language = gLoadedLanguage;
  ShutDown(nullptr);
  std::exit(0);
}

namespace internal {

bool LoadMessageTables() {
  std::string failure;
  if (LoadBothTables(failure)) return true;
  WriteConsoleLine(failure);
  return false;
}

void DeriveLocale() {
  std::string format = MessageText(msg::common::kFormatLine);
  gLocale.dateSeparator = FieldValue(format, 10, '.');
  gLocale.timeSeparator = FieldValue(format, 13, ':');
  if (gLocale.dateSeparator == 0 || gLocale.dateSeparator > 255) gLocale.dateSeparator = '.';
  if (gLocale.timeSeparator == 0 || gLocale.timeSeparator > 255) gLocale.timeSeparator = ':';
  uint16_t order = FieldValue(format, 16, 12);
  gLocale.dateOrder = (order == 12 || order == 210 || order == 102) ? order : 12;
  gLocale.yesLetter = LetterOf(msg::common::kYes, 'J');
  gLocale.noLetter = LetterOf(msg::common::kNo, 'N');
  SetRuntimeMessage(2001, SubstitutePercent(MessageText(msg::common::kAbout), gProgram.displayName),
                    MessageHotKey(msg::common::kAbout));
}

void MessagesResetForTest() {
  FreeMessageFiles();
  gLoadedLanguage.clear();
  for (RuntimeMessage& m : gRuntime) m = RuntimeMessage{};
  gLocale.Reset();
}

void SetMessageBlockForTest(int table, std::vector<uint8_t> block) {
  ReleaseTable(gTables[table]);
  gTables[table].block = std::move(block);
  gTables[table].loaded = true;
  gTables[table].counted = false;
}

}  // namespace internal

}  // namespace zk::base
