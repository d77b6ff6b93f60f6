// DOS file services: three buffered file slots with error flags, directories and queries.
#include "base/dosfile.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/state.h"
#include "base/strings.h"
#include "platform/console.h"
#include "platform/replace.h"
#include "platform/term.h"
#include "base/layer.h"

namespace zk::base {

// Every slot or directory operation that reports through err also leaves its code here, 0 on
// success, so the value describes the latest call alone. An err flag, by contrast, stays set, so a
// caller can run several operations and test it once. FileEof and FileTextReport leave this value
// unchanged.
int16_t gLastResult = 0;

namespace {

constexpr size_t kBufSize = 16384;
constexpr char kCtrlZ = 26;  // end of a DOS text file

// One open file. A recordSize of 0 makes it a text file, anything else a file of fixed records,
// and the read and write functions refuse the wrong sort. Unread bytes lie in the buffer from
// inPos up to inLen. A default Slot is a free one, which is how closing releases it.
struct Slot {
  bool inUse = false;
  uint16_t recordSize = 0;
  int mode = 0;
  int handle = -1;
  std::vector<char> in;  // read buffer
  size_t inPos = 0, inLen = 0;
  bool atEnd = false;     // the host file has no more bytes
  uint64_t consumed = 0;  // bytes read from the host file so far
  uint8_t report = 0;     // what the text reads met (kReadLineCut, kReadDataAfterEnd)
  std::string out;        // text written but not yet passed to the host
};
std::array<Slot, kFileSlots> gSlots;

// Turns a slot number into a pointer, or null when it is out of range or not open. The operations
// on open slots go through here, so a -1 from a failed FileOpen ends in an error or a neutral
// answer, not in a bad index.
Slot* Used(int slot) {
  if (slot < 0 || slot >= kFileSlots || !gSlots[size_t(slot)].inUse) return nullptr;
  return &gSlots[size_t(slot)];
}

void Fail(bool& err, int code) {
  err = true;
  gLastResult = static_cast<int16_t>(code);
}

// Makes at least one byte available; false at the end of the file or on a read error.
bool Fill(Slot& s, int& rc) {
  rc = dos::kOk;
  // Reads from the host only once the buffer is used up, so unread bytes are never overwritten.
  if (s.inPos < s.inLen) return true;
  if (s.atEnd) return false;
  // The buffer is allocated at the first read; until then it is empty, also in a slot opened for
  // reading.
  s.in.resize(kBufSize);
  size_t got = 0;
  rc = dos::ReadFile(s.handle, s.in.data(), kBufSize, got);
  s.inPos = 0;
  s.inLen = got;
  s.consumed += got;
  // An error ends the file just as a read of no bytes does, so later calls do not try the host
  // again. A merely short read does not count as the end here.
  if (rc != dos::kOk || got == 0) s.atEnd = true;
  return got > 0;
}

// The buffer is emptied whatever the outcome, so a later flush or the close does not send the same
// text again.
int FlushOut(Slot& s) {
  if (s.out.empty()) return dos::kOk;
  size_t written = 0;
  int rc = dos::WriteFile(s.handle, s.out.data(), s.out.size(), written);
  s.out.clear();
  return rc;
}

// Append as Turbo-era DOS programs did: a ^Z in the last 128 bytes marks the end of text.
int SeekForAppend(int handle) {
  int64_t size = 0;
  int rc = dos::SeekFile(handle, 0, 2, size);
  if (rc != dos::kOk || size == 0) return rc;
  // Looks at no more than the last 128 bytes: a file of 1000 bytes is searched from 872, one of 50
  // bytes from 0.
  int64_t from = size > 128 ? size - 128 : 0;
  char tail[128];
  size_t got = 0;
  int64_t pos = 0;
  // When the tail cannot be read, appending falls back to the real end of the file.
  if (dos::SeekFile(handle, from, 0, pos) != dos::kOk ||
      dos::ReadFile(handle, tail, size_t(size - from), got) != dos::kOk)
    return dos::SeekFile(handle, 0, 2, pos);
  const void* z = std::memchr(tail, kCtrlZ, got);
  // The first ^Z found becomes the write position, so new text overwrites it; left in place, it
  // would hide everything appended from text reads. In a file of 200 bytes, a ^Z at tail index 100
  // gives position 172.
  int64_t at = z ? from + (static_cast<const char*>(z) - tail) : size;
  return dos::SeekFile(handle, at, 0, pos);
}

// The slot is filled in only after the host file is open and positioned, so a refused or failed
// open leaves it free.
int OpenSlot(Slot& s, const std::string& name, uint16_t recordSize, int mode) {
  if (name.size() > 79) return dos::kErrPathNotFound;
  if (mode < kModeRead || mode > kModeAppend) return dos::kErrInvalidFunction;
  if (recordSize > 0 && mode == kModeAppend) return dos::kErrInvalidFunction;
  int h = -1, rc = dos::kOk;
  if (mode == kModeRead) rc = dos::OpenFile(name, dos::OpenMode::Read, h);
  else if (mode == kModeWrite) rc = dos::CreateFile(name, h);
  else {
    rc = dos::OpenFile(name, dos::OpenMode::ReadWrite, h);
    // A device has no end to seek to, so it is written as opened.
    if (rc == dos::kOk && !dos::HandleIsDevice(h)) rc = SeekForAppend(h);
    // The open may have succeeded and only the seek failed; the handle is then closed here, since
    // no slot will own it.
    if (rc != dos::kOk && h >= 0) dos::CloseFile(h);
  }
  if (rc != dos::kOk) return rc;
  s = Slot{};
  s.inUse = true;
  s.recordSize = recordSize;
  s.mode = mode;
  s.handle = h;
  return dos::kOk;
}

}  // namespace

// Closes the host files without flushing, so text still buffered is discarded.
void ResetFileSlotsForTest() {
  for (Slot& s : gSlots) {
    if (s.inUse) dos::CloseFile(s.handle);
    s = Slot{};
  }
  gLastResult = 0;
}

// Takes the lowest free slot; with all in use the open fails before the name is looked at. A
// failed open for writing or appending beeps, a failed open for reading is silent.
int FileOpen(const std::string& name, uint16_t recordSize, int mode) {
  int slot = -1;
  for (int i = 0; i < kFileSlots && slot < 0; ++i)
    if (!gSlots[size_t(i)].inUse) slot = i;
  int rc =
      slot < 0 ? dos::kErrTooManyOpenFiles : OpenSlot(gSlots[size_t(slot)], name, recordSize, mode);
  gLastResult = static_cast<int16_t>(rc);
  if (rc == dos::kOk) return slot;
  if (mode == kModeWrite || mode == kModeAppend) Beep();
  return -1;
}

// Buffered text may reach the host only now, so a write failure can first show at the close and
// err needs checking here too. If flush and close both fail, the flush error is the one kept.
void FileClose(int slot, bool& err) {
  Slot* s = Used(slot);
  if (!s) return Fail(err, dos::kErrInvalidHandle);
  int rc = FlushOut(*s);
  int rc2 = dos::CloseFile(s->handle);
  *s = Slot{};  // free even on failure
  if (rc == dos::kOk) rc = rc2;
  gLastResult = static_cast<int16_t>(rc);
  if (rc != dos::kOk) err = true;
}

// A bad slot or one not open for reading counts as at its end, which stops a read loop. The test
// may fill the buffer. In a text file ^Z is the end; in a record file the same byte is data.
bool FileEof(int slot) {
  Slot* s = Used(slot);
  if (!s || s->mode != kModeRead) return true;
  int rc = 0;
  if (!Fill(*s, rc)) return true;
  return s->recordSize == 0 && s->in[s->inPos] == kCtrlZ;
}

// The Ctrl+Z at the read position ends the text; whatever follows it is reported.
static bool BytesAfterCtrlZ(Slot& s) {
  if (s.inPos + 1 < s.inLen) return true;
  uint64_t size = 0;
  // Offset of the ^Z in the file: bytes fetched less bytes still unread. With 16384 fetched and
  // the ^Z as the last of them it is 16383, so a size above 16384 means more follows.
  uint64_t at = s.consumed - (s.inLen - s.inPos);
  return dos::HandleSize(s.handle, size) == dos::kOk && size > at + 1;
}

// The report is dropped only for this caller; the slot still collects it for FileTextReport.
void FileReadLine(int slot, std::string& text, bool& err) {
  uint8_t ignored = 0;
  FileReadLine(slot, text, err, ignored);
}

// At the end of the text this gives an empty line without an error, so callers need FileEof to
// tell that from a blank line.
void FileReadLine(int slot, std::string& text, bool& err, uint8_t& report) {
  report = 0;
  text.clear();
  Slot* s = Used(slot);
  if (!s || s->recordSize != 0 || s->mode != kModeRead) return Fail(err, dos::kErrInvalidHandle);
  int rc = dos::kOk;
  bool any = false;
  bool dropped = false;  // characters of the line beyond what a line holds
  // Goes round again when a line runs over the end of the buffer; each turn adds one piece.
  while (Fill(*s, rc)) {
    const char* p = s->in.data() + s->inPos;
    size_t n = s->inLen - s->inPos;
    const void* lf = std::memchr(p, '\n', n);
    size_t take = lf ? size_t(static_cast<const char*>(lf) - p) : n;
    // The search stops at the line feed, so a ^Z in a later line does not affect this one.
    const void* z = std::memchr(p, kCtrlZ, take);
    if (z) take = size_t(static_cast<const char*>(z) - p);
    // Keeps one character above the limit, leaving room for the carriage return. A line of 255
    // characters with its CR makes 256, loses the CR and counts as complete.
    size_t room = kMaxLine + 1 - std::min(text.size(), kMaxLine + 1);
    if (take > room) dropped = true;
    text.append(p, std::min(take, room));
    any = true;
    if (z) {  // the text ends here; stay on the ^Z so that FileEof tells it
      s->inPos += take;
      if (BytesAfterCtrlZ(*s)) report |= kReadDataAfterEnd;
      break;
    }
    s->inPos += take + (lf ? 1 : 0);
    if (lf) break;
  }
  // A line broken off by a read error is not handed out in part.
  if (rc != dos::kOk) {
    text.clear();
    return Fail(err, rc);
  }
  // Done after the loop because CR and LF may arrive in different buffers.
  if (any && !text.empty() && text.back() == '\r' && text.size() <= kMaxLine + 1) text.pop_back();
  // The length alone is not enough: if character 256 is a CR inside a longer line, removing it
  // leaves 255, and only dropped still tells of the cut.
  if (text.size() > kMaxLine || dropped) report |= kReadLineCut;
  if (text.size() > kMaxLine) text.resize(kMaxLine);
  s->report |= report;
  gLastResult = 0;
}

// Ask before FileClose, which clears the slot and its report.
uint8_t FileTextReport(int slot) {
  Slot* s = Used(slot);
  return s ? s->report : 0;
}

// Text collects in memory until 16384 bytes are reached, so success here does not mean it is on
// disk. No ^Z is added, here or at the close.
void FileWriteText(int slot, const std::string& text, bool& err) {
  Slot* s = Used(slot);
  if (!s || s->recordSize != 0 || s->mode == kModeRead) return Fail(err, dos::kErrAccessDenied);
  s->out += text;
  if (s->out.size() >= kBufSize) {
    int rc = FlushOut(*s);
    if (rc != dos::kOk) return Fail(err, rc);
  }
  gLastResult = 0;
}

void FileWriteLine(int slot, const std::string& text, bool& err) {
  FileWriteText(slot, text + "\r\n", err);
}

// The buffer must hold recordSize bytes. A record may span two buffer fills. An incomplete one is
// an error though its bytes are already copied: with records of 128 in a file of 300, the third
// read gets 44 and fails.
void FileReadRecord(void* buffer, int slot, bool& err) {
  Slot* s = Used(slot);
  if (!s || s->recordSize == 0 || s->mode != kModeRead) return Fail(err, dos::kErrInvalidHandle);
  char* out = static_cast<char*>(buffer);
  size_t need = s->recordSize, done = 0;
  int rc = dos::kOk;
  while (done < need && Fill(*s, rc)) {
    size_t n = std::min(need - done, s->inLen - s->inPos);
    std::memcpy(out + done, s->in.data() + s->inPos, n);
    s->inPos += n;
    done += n;
  }
  if (rc != dos::kOk) return Fail(err, rc);
  if (done < need) return Fail(err, dos::kErrReadFault);
  gLastResult = 0;
}

// Goes straight to the host; a record slot has no pending text to flush first, as FileWriteText
// refuses it.
void FileWriteRecord(const void* buffer, int slot, bool& err) {
  Slot* s = Used(slot);
  if (!s || s->recordSize == 0 || s->mode == kModeRead) return Fail(err, dos::kErrAccessDenied);
  size_t written = 0;
  int rc = dos::WriteFile(s->handle, buffer, s->recordSize, written);
  if (rc == dos::kOk && written < s->recordSize) rc = dos::kErrDiskFull;
  if (rc != dos::kOk) return Fail(err, rc);
  gLastResult = 0;
}

// Buffered bytes come first, as they precede the host's file position; the rest is read directly
// into the caller's memory. With 100 buffered and 1000 wanted, 900 come from the host. After a
// failure the count still tells how many bytes are valid.
size_t FileReadBlock(int slot, void* buffer, size_t count, bool& err) {
  Slot* s = Used(slot);
  if (!s || s->mode != kModeRead) {
    Fail(err, dos::kErrInvalidHandle);
    return 0;
  }
  char* out = static_cast<char*>(buffer);
  size_t done = std::min(count, s->inLen - s->inPos);  // what a line or record read left over
  if (done > 0) std::memcpy(out, s->in.data() + s->inPos, done);  // nothing buffered yet: no data()
  s->inPos += done;
  int rc = dos::kOk;
  if (done < count && !s->atEnd) {
    size_t want = count - done, got = 0;
    rc = dos::ReadFile(s->handle, out + done, want, got);
    done += got;
    if (rc != dos::kOk || got < want) s->atEnd = true;  // a file read comes short only at its end
  }
  if (rc != dos::kOk) {
    Fail(err, rc);
    return done;
  }
  gLastResult = 0;
  return done;
}

size_t FileWriteBlock(int slot, const void* buffer, size_t count, bool& err) {
  Slot* s = Used(slot);
  if (!s || s->mode == kModeRead) {
    Fail(err, dos::kErrAccessDenied);
    return 0;
  }
  // Pending text goes out first to keep the order of writing; if that fails, the block is not
  // attempted.
  int rc = FlushOut(*s);
  size_t written = 0;
  // A DOS write of zero bytes cuts the file off at the current position, so a count of 0 makes no
  // call.
  if (rc == dos::kOk && count > 0) rc = dos::WriteFile(s->handle, buffer, count, written);
  if (rc == dos::kOk && written < count) rc = dos::kErrDiskFull;
  if (rc != dos::kOk) {
    Fail(err, rc);
    return written;
  }
  gLastResult = 0;
  return written;
}

// Unlike Fail, this also records success, for operations that end in a single code.
static void Result(int rc, bool& err) {
  gLastResult = static_cast<int16_t>(rc);
  if (rc != dos::kOk) err = true;
}

// Needs no slot, so it works with all of them in use. The name limit is the one OpenSlot applies.
void FileReplace(const std::string& name, const void* data, size_t size, bool& err) {
  int rc = name.size() > 79 ? dos::kErrPathNotFound : dos::ReplaceFile(name, data, size);
  Result(rc, err);
  if (rc != dos::kOk) Beep();
}

void FileReplaceIfChanged(const std::string& name, const void* data, size_t size, bool& err) {
  int rc = name.size() > 79 ? dos::kErrPathNotFound : dos::ReplaceFileIfChanged(name, data, size);
  Result(rc, err);
  if (rc != dos::kOk) Beep();
}

void FileErase(const std::string& name, bool& err) { Result(dos::DeleteFile(name), err); }

void FileRename(const std::string& oldName, const std::string& newName, bool& err) {
  Result(dos::RenameFile(oldName, newName), err);
}

void DiskReset() { dos::DiskSync(); }  // the drives' file systems, not the whole machine

void MakeDir(const std::string& name, bool& err) { Result(dos::MakeDirectory(name), err); }
void RemoveDir(const std::string& name, bool& err) { Result(dos::RemoveDirectory(name), err); }

// A path with a drive also makes that drive current, as the run-time library's ChDir did.
void ChangeDir(const std::string& pathIn, bool& err) {
  std::string path = pathIn;
  if (path.size() > 3) path.pop_back();
  int rc = dos::SetCurrentDir(path);
  if (rc == dos::kOk && path.size() >= 2 && path[1] == ':') rc = dos::SelectDrive(path[0]);
  Result(rc, err);
}

// Drive 3 is C. When no directory can be had the root stands in, so the first two characters are a
// drive and colon, which ExpandFileSpec relies on.
std::string CurrentDir(int drive) {
  char letter = drive == 0 ? dos::CurrentDriveLetter() : char('A' + drive - 1);
  std::string dir = drive < 0 || drive > 26 ? std::string() : dos::GetCurrentDir(letter);
  if (dir.empty()) dir = std::string(1, letter) + ":\\";
  return AddBackslash(dir).substr(0, 79);
}

char CurrentDrive() { return dos::CurrentDriveLetter(); }
void SelectDrive(char letter) { dos::SelectDrive(letter); }
bool DriveExists(char letter) { return dos::DriveMapped(letter); }

// Works from left to right so that each parent exists before its child: for C:\A\B it tests and
// makes C:\A, then C:\A\B. A DOS subdirectory holds dot entries, so even an empty one is found.
bool MakePath(const std::string& pathIn) {
  bool err = false;
  std::string path = AddBackslash(pathIn);
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') continue;
    if (i == 0 || (i == 2 && path[1] == ':')) continue;  // a root always exists, even empty
    FindState st;
    FindEntry e;
    if (!FindFirstEntry(path.substr(0, i + 1) + "*.*", 0x3F, st, e))
      MakeDir(path.substr(0, i), err);
  }
  return err;
}

std::string ExpandFileSpec(const std::string& specIn) {
  std::string fileSpec = specIn.substr(0, 79);
  size_t cut = fileSpec.find_last_of(":\\");
  std::string mask = cut == std::string::npos ? fileSpec : fileSpec.substr(cut + 1);
  mask = mask.substr(0, 12);
  if (mask.empty()) mask = "*.*";
  bool hasDrive = fileSpec.size() >= 2 && fileSpec[1] == ':';
  std::string cur = CurrentDir(hasDrive ? UpperChar(fileSpec[0]) - 'A' + 1 : 0);
  std::string r;
  if (fileSpec.find('\\') != std::string::npos)
    r = hasDrive ? fileSpec : cur.substr(0, 2) + fileSpec;
  else r = cur + mask;
  if (!r.empty() && r.back() == ':') r += '\\';
  if (!r.empty() && r.back() == '\\') r += "*.*";
  return r.substr(0, 79);
}

std::string FindOnPath(const std::string& name) {
  std::string list = UpperString(GetEnv("PATH")) + ";" + CurrentDir(0);
  for (;;) {
    // Noted before the list shrinks: the turn with an empty list tries the bare name and then
    // gives up. So the PATH entries come first, the current directory next and the name as given
    // last.
    bool lastTurn = list.empty();
    size_t semi = list.find(';');
    std::string entry = list.substr(0, semi);
    std::string cand = entry.empty() ? name : AddBackslash(entry) + name;
    FindState st;
    FindEntry e;
    if (FindFirstEntry(cand, 0x3F, st, e)) return cand;
    if (lastTurn) return {};
    list = semi == std::string::npos ? std::string() : list.substr(semi + 1);
  }
}

int FileKind(const std::string& name) {
  int attr = FileAttributes(name);
  // The sign test matters because -1, a failed query, has the directory bit set too. Directories
  // are sorted out before extensions, so one named OLD.COM is no program.
  if (attr >= 0 && (attr & dos::kAttrDirectory)) return kKindDirectory;
  std::string ext = Extension(name);
  if (ext == "COM" || ext == "EXE") return kKindProgram;
  if (ext == "BAT" || ext == "BTM") return kKindBatch;
  return kKindOther;
}

// Compares exactly, so the name must be a full path in upper case.
bool IsSystemFile(const std::string& name) {
  return name == "C:\\CONFIG.SYS" || name == "C:\\COMMAND.COM" || name == "C:\\AUTOEXEC.BAT";
}

std::string RunLine(const std::string& command) {
  if (FileKind(command) != kKindBatch) return command.substr(0, 79);
  // CALL came with DOS 3.3; older versions need a second COMMAND to return to the calling batch
  // file afterwards.
  return ((DosVersion() < 330 ? "COMMAND /C " : "CALL ") + command).substr(0, 79);
}

// Accepts the name with or without its equals sign. Values are cut at 255 characters, which also
// limits the PATH that FindOnPath searches.
std::string GetEnv(const std::string& nameIn) {
  std::string name = nameIn;
  if (!name.empty() && name.back() == '=') name.pop_back();
  return dos::GetEnv(name).substr(0, 255);
}

// DOS keeps the program's path behind the environment only from 3.0 on.
std::string ProgramPath() { return DosVersion() < 300 ? std::string() : dos::ProgramPath(); }
uint16_t DosVersion() { return dos::DosVersion(); }
int GetCodePage() { return dos::GetCodePage(); }
void SetCodePage(int page) { dos::SetCodePage(page); }

// What remains above the 6000 bytes RunChildProgram insists on; negative when there is less.
// EnoughMemory uses the same limit, so the three must change together.
int32_t FreeMemory() {
  int64_t v = dos::LargestFreeBlock() - 6000;
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

bool EnoughMemory() { return dos::LargestFreeBlock() > 6000; }

void Delay(uint32_t ms) { dos::Sleep(ms); }

void Beep() {
  if (gCommon.soundOn) con::Beep();
}

void PressEnter() {
  // In raw mode on the alternate screen the prompt would be hidden and Enter would come as
  // CR, never ending the line: the terminal's own line mode reads it, as DOS did.
  bool held = con::ConsoleBackend() == con::Backend::Terminal && con::TermActive();
  if (held) con::Suspend();
  size_t written = 0;
  dos::WriteFile(1, "Press Enter", 11, written);
  // Byte by byte: what follows the line stays for the keyboard (piped keys, a key script).
  char c = 0;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input or a read error also ends the wait, otherwise a closed input would loop
    // forever.
    if (n <= 0 || c == '\n') break;
  }
  if (held) con::Resume();
}

bool FindFirstEntry(const std::string& fileSpec, uint8_t attr, FindState& st, FindEntry& out) {
  return dos::FindFirst(fileSpec, attr, st, out) == dos::kOk;
}

bool FindNextEntry(FindState& st, FindEntry& out) { return dos::FindNext(st, out) == dos::kOk; }

// 0 is a valid attribute value, so failure needs the -1.
int FileAttributes(const std::string& name) {
  uint8_t a = 0;
  return dos::GetAttributes(name, a) == dos::kOk ? a : -1;
}

int64_t FileSize(const std::string& name) {
  uint64_t size = 0;
  if (dos::GetFileSize(name, size) != dos::kOk) return -1;
  // Capped so that a huge size cannot turn negative and pass for a failure.
  return size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(size);
}

}  // namespace zk::base
