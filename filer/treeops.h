// Operations of tree windows: whole branches copied, moved or deleted, rename, new
// directories, and trees kept in step with directories made or removed elsewhere.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"
#include "filer/windows.h"

namespace zk::filer {

// Delete (1), copy (2) or move (3) of the selected directory, with its subdirectories as
// asked; the tree logs are written once at the end.
void TreeOperation(int16_t code);
// Shift+F9 in a tree window.
void TreeRename();
// F2 in a tree window: a new node right below the selected one.
void TreeMakeDirectory();

// A directory made as parent + "\" + name: every tree window of that drive gains it.
void TreesAfterMake(const std::string& parent, const std::string& name);
// A directory removed: other tree windows on its drive drop its node (and its log is
// written again); fromSlot is passed over.
void TreesAfterRemoval(int fromSlot, const std::string& path);

// Takes a node and everything below it out of a tree; the cursor moves up when it was on it.
void RemoveNode(WinRecord& w, Entry* node);

}  // namespace zk::filer
