// The about box: program, version, DOS version and free memory.
#pragma once
#include <cstdint>
#include <string>

#include "ui/layer.h"

namespace zk::ui {

// Shown until Enter or Esc; F1 gives help on "*ABO".
void AboutBox();

// "DOS 6.20  123456 bytes free": the version as major.minor, a negative free count as 0.
std::string AboutDosLine(uint16_t dosVersion, int32_t freeBytes);

}  // namespace zk::ui
