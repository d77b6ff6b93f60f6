// The console of the DOS machine: video memory, cursor, keyboard and mouse queues, speaker.
//
// Flow: the suite writes cells into VideoMemory() as it would into B800h. When it waits
// for input (WaitInput) the terminal back end sends the cells that changed since the last
// frame, then blocks on the terminal, the resize/continue wake-up pipe and the blink timer.
// Bytes read are decoded (input.h) into BIOS key words, modifier changes and mouse
// reports, queued in the order they happened; the base library's WaitKey takes them from
// the queues. The headless back end feeds the same queues from the key script instead and
// lets virtual time pass by the length of each wait. The core (console.cpp) keeps the cells
// and the queues; the two back ends sit behind one interface (console_internal.h) in their
// own files, console_term.cpp and console_headless.cpp.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cells.h"

namespace zk::platform::con {

enum class Backend : uint8_t { None, Terminal, Headless };

// Chooses the back end (ZKCONSOLE=headless, else the terminal when stdin and stdout are
// terminals, else None: cells are kept but shown nowhere) and takes over the terminal.
// Safe to call more than once. Restoring is registered with atexit and the signals.
void ConsoleInit();
// Gives the terminal back (or writes the ZKSCREEN dump in headless). Idempotent.
void ConsoleShutdown();
Backend ConsoleBackend();
bool IsHeadless();

// The video memory: 8000 bytes, rows of 160 bytes. Drawing writes here; Flush shows it.
uint8_t* VideoMemory();

// Rows of the text mode: 25, 43 or 50. SetRows grants 43/50 only when the terminal is
// tall enough (always in headless); returns the row count in effect.
int Rows();
int SetRows(int rows);
// The tallest mode the display can show now (25, 43 or 50).
int MaxRows();

// Cursor: 1-based column and row; shape 0 hidden, 1 normal (underline), 2 block.
void SetCursorPos(int column, int row);
int CursorColumn();
int CursorRow();
void SetCursorShape(int shape);
int CursorShape();

// Sends what changed since the last flush. Called when the program waits for input.
void Flush();
// Flush, at most every 50 ms: for progress shown while the program works without waiting.
void FlushIfDue();
// Forgets the last frame so the next Flush repaints every cell.
void Invalidate();

// BEL to the terminal; counted in headless.
void Beep();
int BeepCount();

// Around a child program: give the terminal back, then take it again and repaint.
// Headless, the child (started with dos::ChildEnvironment) reads the rest of the key
// script and the parent goes on after what the child used.
void Suspend();
void Resume();

// --- Input -----------------------------------------------------------------------
// BIOS shift bits.
inline constexpr uint8_t kShiftRight = 1, kShiftLeft = 2, kShiftCtrl = 4, kShiftAlt = 8;

// One queued keyboard event: a key (BIOS word (scan << 8) | char) or a change of the
// held modifiers. Events come in the order they happened, so a modifier released after a
// key is seen after that key. Dropped: a key with no PC code came (kitty protocol), so a
// modifier held around it is no tap.
enum class EventKind : uint8_t { Key, Shift, Dropped };
struct KeyEvent {
  EventKind kind = EventKind::Key;
  uint16_t word = 0;    // Key: BIOS key word
  uint8_t shift = 0;    // shift bits held at the time of the event (the new state for Shift)
  bool pasted = false;  // Key: typed by a bracketed paste
};

// BIOS words the keyboard gives for keys the DOS key codes treat specially.
inline constexpr uint16_t kWordCtrlIns = 0x9200;

// Blocks until input is queued or timeoutMs passes (flushes the screen first; keeps
// blinking cells blinking). Headless: advances virtual time by the wait and feeds the key
// script; when the script is used up the screen is dumped and the program exits with 124.
// Returns true when a keyboard or mouse event is queued.
bool WaitInput(int timeoutMs);
bool PeekKeyEvent(KeyEvent& event);
// A key without waiting, for Esc during a long operation (true and the key taken when there
// is one). Terminal: what was typed so far. Headless: only a `poll KEY` line standing next
// in the script: never an ordinary line (those are the next waits'), never the end of the
// script; a wait that reaches a poll line no poll took drops it.
bool PollKey(KeyEvent& event);
void PopKeyEvent();
bool KeyEventQueued();
// Shift bits as of the last consumed keyboard event.
uint8_t ShiftFlags();
// Drops every queued keyboard event.
void DropKeyEvents();

// Mouse in driver units (x = (column - 1) * 8, y = (row - 1) * 8); buttons bit 0 left,
// bit 1 right, bit 2 middle.
struct MouseReport {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t buttons = 0;
};
bool MousePresent();
void MouseEnable(bool on);
// Each call takes one queued change, so a press and release between two polls is seen
// by two polls; with nothing queued, the current state.
MouseReport MouseRead();
bool MouseEventQueued();
// Wheel notches not yet taken, negative away from the user (up), positive towards (down):
// those of the oldest cell they were turned at, whose position goes to at (other mouse
// changes may be queued before it). Notches at other cells stay for the next calls.
int TakeWheel(MouseReport* at = nullptr);
void MouseSetRange(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax);

// Milliseconds of the console's clock (virtual in headless, monotonic otherwise).
int64_t NowMs();

// Writes the screen in the dump format to a host file; false when it cannot be written.
bool DumpScreen(const std::string& hostPath);
std::string ScreenDumpText();

namespace internal {
// Forgets all console state and starts again headless, reading ZKKEYS from the
// environment as it is now (tests setenv first). The exit at the end of the script is off
// until EndScriptWithExit(true); without it a used-up script just lets time pass.
void ConsoleResetForTest();
void EndScriptWithExit(bool on);
// Appends a key script line, as if it were the next line of ZKKEYS; false if malformed.
bool AppendScriptLine(const std::string& line);
// Lines of the script not yet read.
std::size_t ScriptLinesLeft();
// Decodes terminal bytes as with the kitty keyboard protocol pushed (on) or not.
void SetKittyProtocolForTest(bool on);
// Terminal bytes as one read from the terminal; timedOut as when the Esc timeout passed
// (what is still buffered is then decoded for good).
void FeedTerminalBytes(const std::string& bytes, bool timedOut);
}  // namespace internal

}  // namespace zk::platform::con
