// The file selection dialog: directories first, then the files of a mask.
#pragma once
#include <string>

#include "ui/layer.h"

namespace zk::ui {

struct ListBox;

inline constexpr int kFileEntryData = 35;

// fileSpec is in-out; fullName receives the chosen file. Returns 0 when a file was
// chosen, 1 when the dialog was left with Esc.
int FilePick(std::string& fileSpec, std::string& fullName, int x, int y, int visibleRows);
void FilePick(std::string& fileSpec, std::string& fullName, int x, int y, int visibleRows,
              int& result);

// Reads the directory of the list's title, a path with a mask, into the list.
void FileListFill(ListBox& list);
// Lets the user edit the path and mask in the title row.
void FileSpecEdit(ListBox& list);

// The fields of an entry's data block.
struct FileEntryInfo {
  std::string name, ext, sizeText;
  bool IsDir() const { return sizeText == "  <DIR>"; }
};
FileEntryInfo FileEntryDecode(const ListBox& list);

}  // namespace zk::ui
