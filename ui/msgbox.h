// Message boxes and the out-of-memory box.
#pragma once
#include <cstdint>
#include <string>

#include "ui/layer.h"

namespace zk::ui {

inline constexpr int16_t kQuitQuestion = 99;  // common message 26 with the display name

// Button sets.
inline constexpr int16_t kButtonsCancel = 1;    // Cancel (Esc)
inline constexpr int16_t kButtonsOk = 2;        // OK (Enter)
inline constexpr int16_t kButtonsOkCancel = 3;  // OK (Enter), Cancel (Esc)
inline constexpr int16_t kButtonsYesNo = 4;     // Yes, No (their letters), Cancel (Esc)

// A centred box with the message (messageNumber 0: the text itself; 99: the quit
// question; otherwise the message, with a non-empty text as an extra line above it).
// Saves and restores the screen. The answer is the last key: Esc, Enter, or the yes
// or no letter, also returned.
int16_t MessageBox(const std::string& text, int16_t messageNumber, int16_t buttonSet);

// Common message 34 with an OK button.
void OutOfMemoryBox();

}  // namespace zk::ui
