// The program-wide colour set: ten attributes addressed by role.
#pragma once
#include <array>
#include <cstdint>

#include "base/layer.h"

namespace zk::base {

enum ColourRole : int {
  kRoleHot = 0,       // hot letters of menu items and labels
  kRoleWork = 1,      // work area text, text-window frames, message-row status text
  kRoleMarked = 2,    // marked entries
  kRoleCursor = 3,    // cursor bar
  kRoleSelect = 4,    // highlighted menu item, focused field
  kRoleMessage = 5,   // message boxes and messages on the message row
  kRoleWindow = 6,    // menus, windows and dialogs
  kRoleDisabled = 7,  // disabled menu items
  kRoleKeyBar = 8,    // the key bar
  kRolePlain = 9,     // not used by the toolkit
};

using ColourSet = std::array<uint16_t, 10>;

inline constexpr ColourSet kColourDefault = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
inline constexpr ColourSet kMonoDefault = {15, 7, 15, 112, 7, 112, 112, 112, 112, 7};

// The current set; windows copy it when they are initialised.
extern ColourSet gColours;

inline uint8_t ColourAttr(int role) { return static_cast<uint8_t>(gColours[role] & 0xFF); }

}  // namespace zk::base
