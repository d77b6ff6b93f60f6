// The colour dialog and the named colour sets of ZK.COL.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/colours.h"
#include "ui/layer.h"

namespace zk::ui {

struct ListBox;
struct Menu;

// Role list: up to ten numbers, each a role number plus 1, ended by 0.
using RoleList = std::array<uint16_t, 10>;
inline constexpr RoleList kFilerRoles = {2, 3, 4, 9, 6, 7, 1, 5, 8, 0};
inline constexpr RoleList kMenuRoles = {7, 1, 5, 9, 6, 2, 0, 0, 0, 0};

inline constexpr int kColourRecordSize = 41;

// A ZK.COL record, decoded: name of at most 20 characters and its set.
struct ColourRecord {
  std::string name;
  ColourSet set{};
};

std::array<uint8_t, kColourRecordSize> EncodeColourRecord(const ColourRecord& r);
ColourRecord DecodeColourRecord(const uint8_t* raw);

// 0 confirmed (the set becomes current, settings marked for saving), 1 cancelled.
// The window hangs under item 1 of optionsMenu (centred without one).
int ColourDialog(const RoleList& roleList, Menu* optionsMenu = nullptr);

// The two built-in sets, then ZK.COL's records; the first entry equal to wanted
// becomes current.
void ColourSetsLoad(ListBox& list, const ColourSet& wanted);
// The work directory's ZK.COL.
std::string ColourFileName();
// Rewrites ZK.COL from the third entry on; silently nothing when it cannot be created.
void ColourSetsSave(ListBox& list);

}  // namespace zk::ui
