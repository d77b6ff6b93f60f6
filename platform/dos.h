// The DOS machine's services: drives, paths, names, files, devices, environment, clock, memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zk::platform::dos {

// ---- DOS error codes (the values DOS itself returns) ----
inline constexpr int kOk = 0;
inline constexpr int kErrInvalidFunction = 1;
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;  // also: a path longer than DOS allows
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;  // also: AUX/COMn (no serial ports here)
inline constexpr int kErrInvalidHandle = 6;
inline constexpr int kErrNotEnoughMemory = 8;
inline constexpr int kErrInvalidAccess = 12;
inline constexpr int kErrInvalidDrive = 15;
inline constexpr int kErrCurrentDirectory = 16;  // attempt to remove a current directory
inline constexpr int kErrNotSameDevice = 17;
inline constexpr int kErrNoMoreFiles = 18;
inline constexpr int kErrWriteProtected = 19;
inline constexpr int kErrDriveNotReady = 21;  // also: printer without ZKPRINTER and lp
inline constexpr int kErrWriteFault = 29;
inline constexpr int kErrReadFault = 30;
inline constexpr int kErrGeneralFailure = 31;
inline constexpr int kErrSharingViolation = 32;
inline constexpr int kErrDiskFull = 39;
inline constexpr int kErrFileExists = 80;
inline constexpr int kErrCannotMake = 82;
inline constexpr int kErrInvalidParameter = 87;
// Codes of this machine alone, beyond DOS's own.
inline constexpr int kErrSameFile = 256;   // a copy's target is its source (any name for it)
inline constexpr int kErrCancelled = 257;  // a copy stopped by its cancel callback

// ---- Attribute bits ----
inline constexpr uint8_t kAttrReadOnly = 1;
inline constexpr uint8_t kAttrHidden = 2;
inline constexpr uint8_t kAttrSystem = 4;
inline constexpr uint8_t kAttrVolume = 8;
inline constexpr uint8_t kAttrDirectory = 16;
inline constexpr uint8_t kAttrArchive = 32;
// The search attribute that finds every entry but the volume label.
inline constexpr uint8_t kAttrAllEntries = kAttrHidden | kAttrSystem | kAttrDirectory;

// Longest full DOS path (drive, ":", "\", ..., file name) the machine accepts.
inline constexpr size_t kMaxPath = 79;

// ---- Initialisation ----
// Reads ZKDRIVES, ZKCWD, ZKPATH, ZKDOSVER, ZKCODEPAGE, ZKMEM, ZKCLOCK, ZKPRINTER from the host
// environment. Idempotent: every service calls it on first use, so calling it is optional.
void Init();
// Forgets every state (drives, caches, handles, environment, clock, memory) and initialises
// again from the process environment as it is now (tests setenv() first).
void ResetForTest();
// The same after setting the given "NAME=value" variables ("NAME=" unsets) in the process.
void ResetForTest(const std::vector<std::string>& settings);

// ---- Drives and paths ----
bool DriveMapped(char letter);       // letter in either case
std::string DriveRoot(char letter);  // host root directory, empty when not mapped
std::string MappedDrives();          // "CD", in letter order
char CurrentDriveLetter();           // 'C'
int SelectDrive(char letter);        // kOk or kErrInvalidDrive
// Current directory of a drive (0 = current drive): "C:\ZKU", "C:\"; empty when unmapped.
std::string GetCurrentDir(char letter = 0);
// Changes the current directory of the path's drive (not the current drive, as DOS does).
int SetCurrentDir(const std::string& dosPath);

enum class Device : uint8_t { None, Nul, Con, Prn, Aux };
// The device a DOS path names (NUL, CON, PRN, LPT1-3, AUX, COM1-4, any extension, any dir).
Device DeviceOf(const std::string& dosPath);

// A DOS path resolved to the host. dos is the canonical full DOS path (upper case, aliases
// for existing entries). exists is false when only the last component is missing; host then
// ends in the name as the suite spelt it, ready to be created.
// outside: the last component is a symbolic link whose target lies outside the drive's root
// (or nowhere): listed as a system entry, refused on open, create, delete and rename.
struct Resolved {
  std::string host;
  std::string dos;
  bool exists = false;
  Device device = Device::None;
  bool link = false;  // the last component is a symbolic link
  bool outside = false;
};
// kOk, kErrInvalidDrive, kErrPathNotFound (a missing directory, a bad name, too long),
// kErrAccessDenied (a directory on the way is a link that leads outside the drive).
int Resolve(const std::string& dosPath, Resolved& out);
// Canonical full DOS path (DOS's TRUENAME); the last component need not exist.
int FullPath(const std::string& dosPath, std::string& out);
// Host path to DOS path; false when it lies outside every drive or does not exist.
bool HostToDos(const std::string& hostPath, std::string& dosPath);
// The DOS name (8.3, upper case or alias) of a host name in a host directory; empty if none.
std::string DosNameOf(const std::string& hostDir, const std::string& hostName);

// ---- Find first / find next ----
struct FindEntry {
  std::string name;   // DOS form: "README.TXT", "LONGNA~1.TXT", ".", ".."
  uint8_t attr = 0;   // a link leading outside the drive (or nowhere): kAttrSystem alone
  uint16_t date = 0;  // packed DOS date
  uint16_t time = 0;  // packed DOS time
  uint64_t size = 0;
  bool link = false;  // a symbolic link on the host: scans never descend through one
};
// Owned by the caller; FindFirst fills it, FindNext walks it.
struct FindState {
  std::vector<FindEntry> matches;
  size_t next = 0;
};
// fileSpec: a DOS path whose last component may hold * and ?. Plain files always match; hidden,
// system and directory entries only when attr asks; the volume label only when attr is
// exactly kAttrVolume. kOk, kErrNoMoreFiles (nothing matches), kErrPathNotFound.
int FindFirst(const std::string& fileSpec, uint8_t attr, FindState& st, FindEntry& out);
int FindNext(FindState& st, FindEntry& out);  // kOk or kErrNoMoreFiles
// The subdirectories of a directory (no ".", ".."), without a stat of any regular file:
// name, whether it is a link, and the host device and inode of the directory it leads to
// (for a scan's cycle check). Links leading outside the drive are left out.
struct DirListEntry {
  std::string name;
  bool link = false;
  bool hidden = false;
  bool system = false;  // the stored bit only: a directory has no other source of it
  uint64_t device = 0, inode = 0;
  // Where the DOS machine found it, so a scan can list it next without resolving its path
  // again (checked by device and inode before it is trusted).
  std::string host;
  int drive = -1;
};
// kOk, kErrPathNotFound. known: the entry dosDir was listed as, when the caller has it.
int ListDirectories(const std::string& dosDir, std::vector<DirListEntry>& out,
                    const DirListEntry* known = nullptr);
// The DOS 8.3 match of a name against a mask (both upper case).
bool MatchMask(const std::string& mask, const std::string& name);
// DOS upper case: a-z and the code-page letters 134, 145, 155 (å æ ø) to 143, 146, 157.
uint8_t UpperDosChar(uint8_t c);

// ---- Attributes, dates, sizes ----
int GetAttributes(const std::string& dosPath, uint8_t& attr);
int SetAttributes(const std::string& dosPath, uint8_t attr);  // directory/volume bits ignored
int GetFileSize(const std::string& dosPath, uint64_t& size);
int GetFileTime(const std::string& dosPath, uint16_t& date, uint16_t& time);
int SetFileTime(const std::string& dosPath, uint16_t date, uint16_t time);
// Copies the host access and modification times (full precision) from one file to another.
int CopyFileTimes(const std::string& fromDos, const std::string& toDos);
// Packing helpers: local time of a host time_t; before 1980 gives 1 Jan 1980 0:00:00.
void PackDateTime(int64_t unixSeconds, uint16_t& date, uint16_t& time);
int64_t UnpackDateTime(uint16_t date, uint16_t time);  // local time to time_t

// ---- Files and devices ----
// Handles are small integers of this machine's own table; 0, 1 and 2 are standard input,
// output and error (CON). At most 255 handles in all (then kErrTooManyOpenFiles).
enum class OpenMode : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
int OpenFile(const std::string& dosPath, OpenMode mode, int& handle);
int CreateFile(const std::string& dosPath, int& handle);     // create or truncate, read-write
int CreateNewFile(const std::string& dosPath, int& handle);  // kErrFileExists when it exists
// got/written are what actually moved; a short write is kErrDiskFull, never success.
int ReadFile(int handle, void* buf, size_t count, size_t& got);
int WriteFile(int handle, const void* buf, size_t count, size_t& written);
// whence: 0 from start, 1 from current, 2 from end (DOS 42h).
int SeekFile(int handle, int64_t offset, int whence, int64_t& newPos);
int FlushFile(int handle);
int CloseFile(int handle);
int HandleSize(int handle, uint64_t& size);
bool HandleIsDevice(int handle);
// The host descriptor behind a handle (for redirecting a child), -1 for NUL or a bad handle.
int HandleHostFd(int handle);
int DeleteFile(const std::string& dosPath);  // read-only files refused with kErrAccessDenied
// Renames or moves within a drive (files and directories); another drive: kErrNotSameDevice;
// an existing target: kErrAccessDenied.
int RenameFile(const std::string& fromDos, const std::string& toDos);
int MakeDirectory(const std::string& dosPath);  // existing: kErrAccessDenied
// A current directory of any drive: kErrCurrentDirectory; not empty: kErrAccessDenied.
int RemoveDirectory(const std::string& dosPath);
// Bytes available to the user and total size of the drive's host file system (0 = current).
// ZKFREE=BYTES makes every drive report that many bytes free.
int DiskFree(char letter, uint64_t& freeBytes, uint64_t& totalBytes);
// The same for the host file system that holds a DOS path (another mount inside a drive);
// the path need not exist: its nearest existing directory counts.
int DiskFreeAt(const std::string& dosPath, uint64_t& freeBytes, uint64_t& totalBytes);
// Flushes the host's buffers of the file systems that hold the mapped drives.
void DiskSync();

// ---- Same file, copy ----
// Host device and inode of what a DOS path names, links followed.
int FileIdentity(const std::string& dosPath, uint64_t& device, uint64_t& inode);
// True when both paths name one host file or directory: through aliases, other drive
// letters, symbolic and hard links, linked directories. False when either is missing.
bool SameFile(const std::string& aDos, const std::string& bDos);

struct CopyCallbacks {
  std::function<void(uint64_t done, uint64_t total)> progress;  // after every block
  std::function<bool()> cancel;                                 // asked between blocks: true stops
};
// Copies one regular file: data (holes kept), the host mode bits, times to full precision,
// the stored DOS attribute bits where the target's drive can hold them (no failure where it
// cannot). The data goes to a temporary name beside the target and is renamed into place,
// so whatever stops the copy (disk full, a file-size limit, a failing close, cancel) a new
// target is removed and an existing one is left whole.
// kOk, kErrSameFile, kErrCancelled, kErrFileNotFound, kErrPathNotFound, kErrAccessDenied
// (a read-only target, a directory, a device, FIFO or socket, a link leading outside),
// kErrDiskFull, kErrWriteProtected, kErrReadFault, kErrWriteFault.
int CopyFile(const std::string& fromDos, const std::string& toDos, const CopyCallbacks& cb = {});

// ---- Environment ----
// The DOS environment: the host's at start, PATH in DOS form (or ZKPATH as it stands),
// COMSPEC as the parent handed it down, else the DOS path of COMMAND.COM beside the running
// executable; children always get it.
std::string GetEnv(const std::string& name);  // name in any case; empty when unset
// The machine's own variables (ZKDRIVES, ZKCWD, ZKHOSTRUN...): fixed from the moment the
// first program of the suite starts, never settable from DOS; SetEnv leaves them alone.
bool IsMachineVariable(const std::string& name);
bool EnvIsSet(const std::string& name);
void SetEnv(const std::string& name, const std::string& value);  // empty value: unset
void UnsetEnv(const std::string& name);
std::vector<std::string> EnvironmentList();  // "NAME=value", in order
// The host environment for a child process: the host's own variables, the DOS variables set
// since start, ZKPATH (the DOS PATH), ZKDRIVES, ZKCWD (per-drive current directories,
// "C:\ZKU;D:\"), ZKCODEPAGE and, when the clock was set, ZKCLOCK (the clock's now).
std::vector<std::string> ChildEnvironment();
std::string ProgramPath();      // DOS path of the running executable; empty off the drives
std::string ProgramHostPath();  // its host path

// ---- Current directories handed back to the interpreter ----
// On DOS the current drive and directories belong to the machine: a program that COMMAND.COM
// started leaves them to it. The interpreter names a host file in ZKCWDBACK; Init takes the
// name out of the environment (no grandchild may write it) and the directories are written
// there when the program exits.
// "D:\DATA;C:\ZKU": the current drive's directory first, then every other mapped drive's.
std::string EncodeCurrentDirectories();
// Writes them now (also registered to run at exit); nothing when no file was named.
void HandBackCurrentDirectories();

// ---- DOS version, code page ----
uint16_t DosVersion();      // 500, or ZKDOSVER ("3.20" gives 320)
int GetCodePage();          // 437 or 865
int SetCodePage(int page);  // kOk, or kErrInvalidFunction for other pages
// Texts of a Nordic language are written in page 865; the others take the page of the host
// locale. Nothing changes when ZKCODEPAGE names the page.
void SetCodePageForLanguage(bool nordic);

// ---- Memory budget ----
// The suite's heap as a DOS-like budget of ZKMEM bytes (default 256 MiB; K and M suffixes).
uint64_t MemoryBudget();
uint64_t MemoryInUse();
int64_t LargestFreeBlock();     // budget - in use
bool MemoryTake(size_t bytes);  // false (and nothing taken) when it does not fit
void MemoryGive(size_t bytes);  // never below zero

// ---- Clock ----
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 0;  // 0 Sunday
};
DateTime Now();  // local time of the machine's clock
// Shift the machine's clock (this program and the programs it starts); the host clock is
// never changed. kOk or kErrInvalidParameter for an impossible date or time.
int SetDate(int year, int month, int day);
int SetTime(int hour, int minute, int second, int hundredths);
// Virtual time (headless console): starts at ZKCLOCK or 2000-01-01T12:00:00 and moves only by
// AdvanceClock and Sleep.
void UseVirtualClock();
bool ClockIsVirtual();
void AdvanceClock(uint32_t ms);
uint64_t MonotonicMs();   // milliseconds since start (virtual in virtual mode)
void Sleep(uint32_t ms);  // in virtual mode only advances the clock

}  // namespace zk::platform::dos
