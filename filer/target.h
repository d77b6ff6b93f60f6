// Choose target: the list of windows a copy or move may go to, with a typed-path row.
#pragma once
#include <string>

#include "filer/layer.h"

namespace zk::filer {

enum class TargetMode { kFile, kTree, kWindowList, kCompare };

inline constexpr int kTargetCancelled = 99;

// The target window of a copy or move of name from sourceDir (a window path ending in
// "\"), or kTargetCancelled. A typed path naming a file leaves that name in givenName.
// The window list and the comparison pass no name and no source.
int ChooseTarget(const std::string& name, const std::string& sourceDir, TargetMode mode,
                 std::string& givenName);

// A typed DOS path made complete: drive, current directory, "." and ".." taken out,
// upper case. Empty when a component is no DOS name or the result passes 79 characters.
std::string CompletePath(const std::string& typed);

}  // namespace zk::filer
