// Tree windows: the directories of a drive in pre-order, built by a scan or from the log.
#pragma once
#include <cstdint>
#include <string>

#include "filer/entries.h"
#include "filer/layer.h"
#include "filer/windows.h"

namespace zk::filer {

inline constexpr size_t kTreeRecordBytes = 15;

// "C:\DOS\TEMP" for a node; the bare drive "C:" for the root.
std::string TreePath(const WinRecord& w, const Entry* node, const std::string& drive);
// The node whose tree path is path (case-insensitive), or nullptr.
Entry* FindNode(WinRecord& w, const std::string& drive, const std::string& path);

// Work directory + "ZKF" + letter + ".LOG".
std::string TreeLogName(char drive);
bool DriveLogged(char drive);

// Fills the slot's list with the tree of the drive in its path (log or scan).
void BuildTree(int slot, bool progress);
// The log of the slot's tree, when its drive is logged; false when writing failed.
bool WriteTreeLog(int slot);
// False (after message 86) when an existing log could not be deleted.
bool DeleteTreeLog(char drive);
// The box-character prefixes of every line, after any change to the nodes.
void UpdateTreeLines(WinRecord& w);
// The drawn line of a node: "\" for the root, prefixes and name below it.
std::string TreeLineText(const Entry& e);

// Tree records: decoding stops at the first bad record; what was good stays.
struct TreeRecord {
  int16_t level = 0;
  std::string name;  // "NAME.EXT", empty for the root
};
std::vector<TreeRecord> DecodeTreeLog(const std::string& bytes);
std::string EncodeTreeLog(const std::vector<TreeRecord>& records);

// A tree window on the drive: the one showing it, or a new one (limit), built when empty.
int OpenTreeWindow(char drive, int limit);

// Commands of tree windows.
void TreeEnter();                 // Enter: a file window on the selected directory
void SwitchView();                // F8
void ChangeDrive();               // F9
void RereadTree();                // Ctrl+F3
bool TreeLevelMove(int16_t key);  // Ctrl+Left, Ctrl+Right
void LoggedDrivesDialog();        // 554
// A file window's directory is shown in a tree window with the cursor on it.
void MoveTreeCursorTo(int slot, const std::string& dir);
// The drive chooser: a letter, or 0 when cancelled.
char DriveChooser(const std::string& title, char preselected);

}  // namespace zk::filer
