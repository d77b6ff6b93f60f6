// Inside the console: the one small interface its two back ends (the terminal and the
// headless key script) sit behind, and what the core lends them: the queues and the cells.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/term.h"

namespace zk::platform::con::detail {

// The first key event of the queue, the modifier changes before it consumed.
bool TakeQueuedKey(KeyEvent& event);

class BackEnd {
 public:
  virtual ~BackEnd() = default;
  virtual Backend Kind() const = 0;
  // Blocks until input is queued or the time passes; true when something is queued.
  virtual bool Wait(int timeoutMs) = 0;
  virtual void Flush() {}
  virtual void FlushIfDue() {}
  virtual void Invalidate() {}
  virtual int MaxRows() { return kMaxRows; }
  virtual void Beep() {}
  virtual void MouseEnable(bool) {}
  virtual void Suspend() {}
  virtual void Resume() {}
  virtual void Shutdown() {}
  // A key without waiting (PollKey); by default the first key already queued.
  virtual bool PollKey(KeyEvent& event) { return TakeQueuedKey(event); }
};

// The terminal back end (screen: stdin and stdout are a terminal), or the one that shows
// nothing and reads keys piped to stdin.
std::unique_ptr<BackEnd> MakeTerminalBackEnd(bool screen);
// The key script (ZKKEYS) and the screen dump (ZKSCREEN), in virtual time.
std::unique_ptr<BackEnd> MakeHeadlessBackEnd(bool exitAtEnd);

// --- What the core lends the back ends -------------------------------------------------
void PushKey(const KeyEvent& ev);
// A key from a source that reports no modifier presses of its own: the shift state is
// set around it.
void QueueKey(uint16_t word, uint8_t mods);
void QueueTap(uint8_t bits);
// A mouse report from the terminal: clamped to the range, motion coalesced.
void QueueMouse(MouseReport r);
// A scripted mouse change: each is seen by a poll of its own.
void PushMouseChange(const MouseReport& r);
// A wheel notch (-1 up, 1 down) at a cell (1-based).
void QueueWheel(int column, int row, int notches);
// The mouse as of the last queued change.
MouseReport MouseNow();
bool MouseWanted();
bool Queued();
bool KeysQueued();
// Every queued key and mouse change thrown away.
void DropQueued();
Frame CurrentFrame();
// The screen dump to a host file (nothing for an empty path); a failure is reported.
void WriteDumpFile(const std::string& path);
// The ZKSCREEN dump, once: at the end of the input or at shut-down.
void DumpAtEnd();
void MarkDumped();

// The terminal's input decoding, which tests drive while the back end is headless.
void ResetTerminalInput();
void SetKitty(bool on);
void FeedBytes(const std::string& bytes, bool timedOut);

// The headless half's script, for the tests' own key lines.
void HeadlessSetExitAtEnd(bool on);
bool HeadlessAppendLine(const std::string& line);
std::size_t HeadlessLinesLeft();

}  // namespace zk::platform::con::detail
