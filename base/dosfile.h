// DOS file services: the three file slots, directories, drives, classification, system queries.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "base/layer.h"

namespace zk::base {

// Open modes of FileOpen.
inline constexpr int kModeRead = 0;
inline constexpr int kModeWrite = 1;   // create or truncate
inline constexpr int kModeAppend = 2;  // text files only; creates nothing
inline constexpr int kFileSlots = 3;
inline constexpr size_t kMaxLine = 255;

// File kinds of FileKind.
inline constexpr int kKindOther = -1;
inline constexpr int kKindProgram = 0;
inline constexpr int kKindBatch = 1;
inline constexpr int kKindDirectory = 4;

// Result code of the latest file-slot or directory operation (0 = success, else DOS code).
extern int16_t gLastResult;
inline int16_t LastResult() { return gLastResult; }

// Every operation taking `err` sets it on failure and never clears it.
int FileOpen(const std::string& name, uint16_t recordSize, int mode);  // slot or -1
void FileClose(int slot, bool& err);
bool FileEof(int slot);
void FileReadLine(int slot, std::string& text, bool& err);
// What a text read met, so that a caller never saves a shortened text over the whole file:
// kReadLineCut, a line longer than 255 characters was cut (the rest skipped);
// kReadDataAfterEnd, a Ctrl+Z ended the text while more bytes follow it.
inline constexpr uint8_t kReadLineCut = 1;
inline constexpr uint8_t kReadDataAfterEnd = 2;
// FileReadLine that also reports what this line met (0 when nothing).
void FileReadLine(int slot, std::string& text, bool& err, uint8_t& report);
// Everything the reads of a text slot met since it was opened (0 for a bad slot).
uint8_t FileTextReport(int slot);
void FileWriteLine(int slot, const std::string& text, bool& err);
// Text written without a line end (for callers building a line in pieces).
void FileWriteText(int slot, const std::string& text, bool& err);
void FileReadRecord(void* buffer, int slot, bool& err);
// Up to count bytes of a slot opened for reading (text or records), whatever is left of
// them: the count read; fewer only at the end of the file or on a failure (err set).
size_t FileReadBlock(int slot, void* buffer, size_t count, bool& err);
// count bytes to a slot opened for writing: the count written; fewer only on a failure
// (err set; a short write is a full disk).
size_t FileWriteBlock(int slot, const void* buffer, size_t count, bool& err);
void FileWriteRecord(const void* buffer, int slot, bool& err);
// Writes a whole file by safe replace (platform/replace.h): when anything fails the old file
// stays as it was. Sets the last result; on failure sets err and beeps, as a failed create.
void FileReplace(const std::string& name, const void* data, size_t size, bool& err);
// The same for files the suite writes at every start or end: one that already holds these
// bytes is left alone (a success), sparing the disk a flush.
void FileReplaceIfChanged(const std::string& name, const void* data, size_t size, bool& err);
void FileErase(const std::string& name, bool& err);
void FileRename(const std::string& oldName, const std::string& newName, bool& err);
void DiskReset();

void MakeDir(const std::string& name, bool& err);
void RemoveDir(const std::string& name, bool& err);
void ChangeDir(const std::string& path, bool& err);
std::string CurrentDir(int drive);  // 0 current, 1 A ...; ends with '\'
char CurrentDrive();
void SelectDrive(char letter);
bool DriveExists(char letter);
bool MakePath(const std::string& path);  // true on error
std::string ExpandFileSpec(const std::string& fileSpec);
std::string FindOnPath(const std::string& name);

int FileKind(const std::string& name);
bool IsSystemFile(const std::string& name);
std::string RunLine(const std::string& command);

std::string GetEnv(const std::string& name);
std::string ProgramPath();
uint16_t DosVersion();
int GetCodePage();
void SetCodePage(int page);
int32_t FreeMemory();
bool EnoughMemory();
void Delay(uint32_t ms);
void Beep();
void PressEnter();
inline int16_t Max(int16_t a, int16_t b) { return a > b ? a : b; }

// Small helpers over the machine, in DOS terms.
using FindEntry = dos::FindEntry;
using FindState = dos::FindState;
// true when an entry was found; out receives it.
bool FindFirstEntry(const std::string& fileSpec, uint8_t attr, FindState& st, FindEntry& out);
bool FindNextEntry(FindState& st, FindEntry& out);
// Attributes of a name; -1 when the query fails.
int FileAttributes(const std::string& name);
// Size in bytes; -1 when the file cannot be queried.
int64_t FileSize(const std::string& name);

// Test seam: closes every slot and forgets the last result.
void ResetFileSlotsForTest();

}  // namespace zk::base
