// Terminal back end: the differential renderer (cells to escape sequences) and the
// terminal's set-up and restore.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cells.h"
#include "platform/input.h"

namespace zk::platform::con {

struct Frame {
  const uint8_t* cells = nullptr;  // 160 bytes a row
  int rows = 25;
  int cursorColumn = 1, cursorRow = 1;  // 1-based
  int shape = 1;                        // 0 hidden, 1 underline, 2 block
};

// What the terminal shows, as far as the renderer knows.
struct RenderState {
  VideoImage shown{};  // cells as last sent (blinking cells as shown in their phase)
  bool valid = false;  // false: the next frame clears and repaints everything
  int rows = 0;
  int attr = -1;              // current SGR attribute, -1 unknown
  int row = -1, col = -1;     // terminal cursor, 0-based, -1 unknown
  int shape = -1;             // DECSCUSR shape sent, -1 unknown
  int visible = -1;           // cursor visibility sent
  bool blinkOn = true;        // phase of blinking cells
  bool sync = false;          // terminal supports synchronized output
  bool linuxConsole = false;  // cursor shapes by the console's own sequence
  int codePage = 437;
};

// Appends the bytes that bring the terminal from state to frame.
void RenderFrame(RenderState& state, const Frame& frame, std::string& out);
// The notice shown while the terminal is smaller than the screen needs.
void RenderTooSmall(RenderState& state, int needRows, std::string& out);
// SGR sequence from one attribute to another (from -1: full reset first).
std::string SgrChange(int from, int to);
bool HasBlinkingCells(const uint8_t* cells, int rows);

// --- The real terminal (standard input and output) ---------------------------------
struct TermCaps {
  bool kitty = false;
  bool sync = false;
  bool linuxConsole = false;  // TERM=linux
};
// Raw mode, alternate screen, bracketed paste, mouse; the queries are sent and not waited
// for: their answers arrive later with the keys. False when there is no terminal.
bool TermOpen(TermCaps& caps);
// An answer to the queries (kitty flags, synchronized output, device attributes): the
// terminal is switched to what it understands, whenever the answer comes.
void TermAnswered(const InputItem& answer, TermCaps& caps);
// Restores everything TermOpen changed, in order. Safe from signal handlers.
void TermRestore();
// Sets the terminal up again after a stop or a child program.
void TermReenter();
bool TermActive();
void TermWrite(std::string_view bytes);
bool TermSize(int& columns, int& rows);
void TermMouse(bool on);
// Signal flags: resize and continue, and the file descriptor that wakes poll for them.
bool TermTakeResize();
bool TermTakeContinued();
int TermWakeFd();
// The Linux console's shift state (Shift 1, AltGr 2, Ctrl 4, Alt 8); -1 on other terminals.
int TermConsoleShift();

}  // namespace zk::platform::con
