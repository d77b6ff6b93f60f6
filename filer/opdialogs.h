// Dialogs of the file operations: error, target name, attributes, rename, new directory.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::filer {

// The error dialog for file status 1, 2 or 3 on the file name (the DOS error decides the
// reason line; drive is the target's letter, for the free-space line of status 3).
// Returns kStatusTry (retry), kStatusDone (skip) or kStatusCancelled.
int16_t ErrorDialog(int16_t status, const std::string& name, int dosError, char drive);

// The target name of a copy (code 2) or move (3): 0 taken, 99 cancelled; askNames is
// cleared by Ctrl+Enter. The name comes back upper case and valid.
int16_t NameDialog(int16_t code, std::string& name, bool& askNames, int windowRows);

// Four check boxes over attr; 0 confirmed (attr rebuilt), 99 cancelled. filter: the
// attribute filter's title and pull-down.
int16_t AttributeDialog(uint16_t& attr, const std::string& name, bool filter);

// A new name for oldName: 0 when a different valid name was typed, else 99.
int16_t RenameDialog(const std::string& oldName, std::string& newName);

// The name of a new directory inside parent: 0 with a valid name, else 99.
int16_t MakeDirDialog(const std::string& parent, std::string& name);

// An 8.3 name as the dot rule allows it.
bool NameCheck(const std::string& name);
// A typed file or directory name: 8.3 by the dot rule, no path or wildcard characters,
// nothing DOS refuses in a name.
bool TypedNameValid(const std::string& name);

}  // namespace zk::filer
