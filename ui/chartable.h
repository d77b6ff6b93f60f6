// The character table: pick any of the 256 code-page characters.
#pragma once
#include <cstdint>

#include "ui/layer.h"

namespace zk::ui {

// Starts on initialCode (1 to 254, else code 0). Gives the chosen code, or 0 on Esc.
// Saves and restores the screen itself.
int16_t CharacterTable(int16_t initialCode);

}  // namespace zk::ui
