// Headless console: the key script (ZKKEYS) and the screen dumps (ZKSCREEN, ZKFIRSTFRAME).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zk::platform::con {

struct ScriptEvent {
  // Poll: a key for a key poll only (Esc during a long operation); a wait drops it.
  enum class Kind : uint8_t { Key, Tap, Press, Move, Release, Wait, Dump, Poll, Wheel };
  Kind kind = Kind::Key;
  uint16_t word = 0;  // Key: BIOS word
  uint8_t mods = 0;   // Key: shift bits held around the key; Tap: the bits tapped
  int16_t column = 0, row = 0;
  uint16_t buttons = 0;  // Press: 1 left, 2 right
  int8_t notches = 0;    // Wheel: -1 up, 1 down
  uint32_t ms = 0;
  std::string path;
};

// A key by its name ("F10", "Alt+X", "Shift+Up", "Ctrl+Enter", "a", "↑"): BIOS word and the
// shift bits held with it.
bool KeyByName(std::string_view name, int codePage, uint16_t& word, uint8_t& mods);
// A DOS key code (key N) as the event that produces it.
bool EventOfKeyCode(int code, ScriptEvent& event);
// One script line to events. Blank lines and comments give none. False with a message
// for a malformed line.
bool ParseScriptLine(std::string_view line, int codePage, std::vector<ScriptEvent>& out,
                     std::string& error);

// The screen in the dump format.
std::string DumpText(const uint8_t* cells, int rows, int cursorColumn, int cursorRow, int shape,
                     int beeps, int codePage);

}  // namespace zk::platform::con
