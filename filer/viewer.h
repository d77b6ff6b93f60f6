// Viewer windows: a file shown as text lines or as a hex dump, read-only.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::filer {

inline constexpr int16_t kViewText = 0;
inline constexpr int16_t kViewHex = 24;  // file bytes per hex line
inline constexpr size_t kViewLineMax = 80;

// The hex line of up to 24 bytes (fewer: the rest counts as zero bytes).
std::string HexLine(const uint8_t* bytes, size_t count);

// A viewer window on the current file window's entry (Shift+F5 without a viewer command).
void ViewCurrentFile();
// Opens a viewer window on a full file name in the mode; false when no window opened.
bool OpenViewer(const std::string& fileName, int16_t mode, bool progress);
// Fills the viewer window of the slot from its file in its mode.
void LoadViewer(int slot, bool progress);
// Text to hex and back (Shift+F5 or F8 in a viewer window).
void SwitchViewerMode();

}  // namespace zk::filer
