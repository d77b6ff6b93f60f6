// File operations of file windows: delete, copy, move, attributes, rename, directories.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::filer {

// Operation codes.
inline constexpr int16_t kOpDelete = 1;
inline constexpr int16_t kOpCopy = 2;
inline constexpr int16_t kOpMove = 3;
inline constexpr int16_t kOpAttributes = 4;
inline constexpr int16_t kOpRename = 5;

// The operation on the marked files of the current file window, or on its current entry.
void FileWindowOperation(int16_t code);

// Command 552: the attribute filter of listed files; the current window read again.
void AttributeFilterCommand();

// F2: a directory made inside the current directory entry.
void MakeDirectoryCommand();

// Removes the directory name inside parent (a path ending in "\"), asking first when ask
// is set; closes the windows on it. False when it was not removed.
bool RemoveDirectoryOf(const std::string& parent, const std::string& name, bool ask);

// After a directory was made as parent + "\" + name: trees and file windows on the parent
// show it.
void WindowsAfterMake(const std::string& parent, const std::string& name);

// After a directory was removed: other windows drop its entry or node.
void WindowsAfterRemoval(int fromSlot, const std::string& parent, const std::string& name);

// The per-file loop over every file of sourceDir (a path ending in "\"), never asking
// names: copied or moved into targetDir, or deleted. False when it was cancelled.
bool BranchFiles(int16_t code, const std::string& sourceDir, const std::string& targetDir);

// A pressed Esc among the keys typed while an operation works.
bool EscapePressed();

// "C:\CONFIG.SYS", "C:\COMMAND.COM" and "C:\AUTOEXEC.BAT", by whole path or by any other
// name for the same file (another drive letter, a link).
bool IsProtectedFile(const std::string& path);

}  // namespace zk::filer
