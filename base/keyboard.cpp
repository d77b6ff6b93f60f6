// WaitKey and its helpers: shift taps, Ctrl+Ins, clock, saver, key translation, key names.
#include "base/keyboard.h"

#include <algorithm>
#include <array>

#include "base/bytes.h"
#include "base/colours.h"
#include "base/datetime.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "base/layer.h"
#include "msg/common.h"

namespace zk::base {

// Reduces key events, modifier taps, mouse clicks and wheel notches to one signed key code in
// gKeyboard.lastKey. The blocking and timed waits share WaitLoop, which on each pass takes the
// modifier events, then runs the saver or else polls mouse, wheel and clock, and sleeps when
// nothing came. The resulting key goes through TranslateKey, which may set pendingCommand from the
// menu key list or the user key table. PollKey stands apart: it returns a code and leaves
// gKeyboard alone.
KeyboardState gKeyboard;

namespace {

std::array<int16_t, kMenuKeyMax> gMenuKeys{};
// Only entries below this count are valid; the position in the list matters to TranslateKey.
int gMenuKeyCount = 0;
std::array<UserKey, kUserKeyMax> gUserKeys{};

constexpr int kIdleWaitMs = 200;
constexpr int kHeldWaitMs = 5;  // with a button held: the 41-poll repeat comes about every 0.2 s
constexpr int kSaverStepMs = 50;

struct AltPair {
  char ch;
  int16_t code;
};
// Each code is 256 plus the key's scan code: A has scan code 30, so Alt+A is 286.
constexpr std::array<AltPair, 36> kAltKeys = {{
    {'A', 286}, {'B', 304}, {'C', 302}, {'D', 288}, {'E', 274}, {'F', 289}, {'G', 290}, {'H', 291},
    {'I', 279}, {'J', 292}, {'K', 293}, {'L', 294}, {'M', 306}, {'N', 305}, {'O', 280}, {'P', 281},
    {'Q', 272}, {'R', 275}, {'S', 287}, {'T', 276}, {'U', 278}, {'V', 303}, {'W', 273}, {'X', 301},
    {'Y', 277}, {'Z', 300}, {'0', 385}, {'1', 376}, {'2', 377}, {'3', 378}, {'4', 379}, {'5', 380},
    {'6', 381}, {'7', 382}, {'8', 383}, {'9', 384},
}};

// The state of one WaitKey: the shift-tap sets and the saver.
struct Wait {
  // Bit sets over the modifier bits 1, 2, 4 and 8; tapped can also get 16, for Ctrl+Ins.
  uint8_t held = 0, seenReleased = 0, tapped = 0;
  bool ctrlIns = false;
};

// A tap is a modifier seen up, then down, then up again within one wait. For Ctrl, the states 0,
// 4, 0 set seenReleased, held and finally tapped to 4, which WaitLoop reports as -4. A modifier
// already down when the wait began gives no tap on its release.
void ApplyShift(Wait& w, uint8_t state) {
  for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}, uint8_t{8}}) {
    if (state & bit) {
      w.held |= bit;
    } else {
      // Tested before seenReleased is updated; the other way round, the first release of a key
      // held since before the wait would count as a tap.
      if ((w.held & bit) && (w.seenReleased & bit)) w.tapped |= bit;
      w.seenReleased |= bit;
      w.held &= static_cast<uint8_t>(~bit);
    }
  }
}

// Takes the modifier changes queued ahead of the next key; Ctrl+Ins is taken here too, as
// the keyboard hook sees it before the keyboard service does.
bool TakeShiftEvents(Wait& w, bool hook) {
  ApplyShift(w, con::ShiftFlags());
  con::KeyEvent ev;
  while (con::PeekKeyEvent(ev)) {
    if (ev.kind == con::EventKind::Shift) {
      con::PopKeyEvent();
      ApplyShift(w, ev.shift);
      continue;
    }
    if (ev.kind == con::EventKind::Dropped) {
      con::PopKeyEvent();
      w.seenReleased = 0;  // a key came between, even one without a code: no tap
      continue;
    }
    if (ev.word == con::kWordCtrlIns) {
      con::PopKeyEvent();  // the PC keyboard service has no code for it either
      if (hook) w.ctrlIns = true;
      else w.seenReleased = 0;  // a key came between: releasing Ctrl now is no tap
      return false;
    }
    // The key stays queued for WaitLoop to pop, and modifier changes queued behind it are not
    // reached.
    return true;
  }
  return false;
}

struct Saver {
  bool active = false;
  int16_t column = 1, row = 1;
  int16_t cursorColumn = 1, cursorRow = 1, cursorShape = 1;
  ScreenImage image{};
};
Saver gSaver;

// The screen is saved before the message is drawn, so that SaverEnd brings back the picture
// without it.
void SaverStart() {
  gSaver.active = true;
  gSaver.cursorColumn = CursorColumn();
  gSaver.cursorRow = CursorRow();
  SetCursorShape(0, &gSaver.cursorShape);
  SaveScreen(gSaver.image);
  ShowMessage(msg::common::kScreenSaver, true);
}

// This wait is also what paces WaitLoop while the saver runs. At up to 50 ms a column, a row of 80
// takes about 4 seconds. The cells passed are left blank until SaverEnd restores the image.
void SaverStep() {
  WriteAt(gSaver.column, gSaver.row, "\xDB", 7);
  con::WaitInput(kSaverStepMs);
  WriteAt(gSaver.column, gSaver.row, " ", 7);
  if (++gSaver.column > 80) {
    gSaver.column = 1;
    if (++gSaver.row > gScreen.rows) gSaver.row = 1;
  }
}

void SaverEnd() {
  RestoreScreen(gSaver.image);
  SetCursorShape(gSaver.cursorShape);
  SetCursorPos(gSaver.cursorColumn, gSaver.cursorRow);
  // The key that woke the screen is thrown away, so it does not act on a program the user could
  // not see.
  con::DropKeyEvents();
  gSaver.active = false;
}

}  // namespace

void TranslateKey(int16_t key) {
  for (int i = 0; i < gMenuKeyCount; ++i) {
    if (gMenuKeys[static_cast<std::size_t>(i)] == key) {
      // With menuBarKeyCount 3, the key at index 2 gives 502, while the key at index 3 gives its
      // own code. The return lets a menu key win over the user key table.
      gKeyboard.pendingCommand =
          (i + 1 <= gKeyboard.menuBarKeyCount) ? static_cast<int16_t>(499 + i + 1) : key;
      return;
    }
  }
  // An empty entry (user key 0) never matches: no key reads as 0.
  for (const UserKey& u : gUserKeys) {
    if (u.userKey == key && u.userKey != 0) gKeyboard.pendingCommand = u.commandKey;
  }
}

namespace {

// One wait for a key: the loop of WaitKey. limitMs < 0 waits for good; otherwise the wait
// gives up when that much time has passed (false, last key 0). The saver belongs to the
// untimed wait only: a timed wait ends long before minutes of idleness.
bool WaitLoop(int64_t limitMs) {
  const bool hook = gCommon.ctrlInsDetect;
  const bool timed = limitMs >= 0;
  const int64_t deadline = timed ? con::NowMs() + limitMs : 0;
  gKeyboard.lastKey = 0;
  gKeyboard.lastKeyPasted = false;
  Wait w;
  gSaver.active = false;
  gSaver.column = 1;
  gSaver.row = 1;
  // No real minute equals 61, so the first pass already counts as a change and draws the clock.
  // The saver then starts at the fifth change after it, between four and five minutes into the
  // wait.
  int lastMinute = 61;
  int idle = 0;
  bool clockDue = true;
  bool keyWaiting = false;
  bool polled = false;  // even a wait of no time looks at the input once
  for (;;) {
    keyWaiting = TakeShiftEvents(w, hook);
    if (w.ctrlIns) w.tapped |= 16;
    if (gSaver.active) {
      SaverStep();
    } else {
      MouseToKey();
      WheelToKey();
      int minute = dos::Now().minute;
      if (minute != lastMinute) {
        lastMinute = minute;
        ++idle;
        if (idle < 6 || timed) clockDue = true;
        if (idle == 6 && !timed) SaverStart();
      }
      if (clockDue) {
        DrawClock();
        clockDue = false;
      }
    }
    if (!keyWaiting && w.tapped == 0 && gKeyboard.lastKey == 0) {
      if (gSaver.active) continue;
      int step = MouseButtonHeld() ? kHeldWaitMs : kIdleWaitMs;
      if (timed) {
        int64_t left = deadline - con::NowMs();
        // With a limit of 0 the first pass still calls WaitInput(0), and the second pass gives up
        // if nothing came.
        if (left <= 0 && polled) {
          MouseShow();
          return false;
        }
        // Keeps the last sleep from running past the deadline: a quiet 450 ms limit sleeps about
        // 200, 200 and 50 ms.
        step = static_cast<int>(std::clamp<int64_t>(left, 0, step));
      }
      con::WaitInput(step);
      polled = true;
      continue;
    }
    if (gSaver.active) {
      SaverEnd();
      idle = 0;
      clockDue = true;
      continue;
    }
    break;
  }
  // Taps come first and leave a queued key for the next wait; a queued key in turn replaces a code
  // set by the mouse.
  if (w.tapped != 0) {
    gKeyboard.lastKey = static_cast<int16_t>(-w.tapped);
  } else if (keyWaiting) {
    con::KeyEvent ev;
    con::PeekKeyEvent(ev);
    con::PopKeyEvent();
    gKeyboard.lastKeyPasted = ev.pasted;
    uint8_t ch = ev.word & 0xFF;
    // A word with a zero low byte is an extended key, known by its high byte: 0x4800 gives 256 +
    // 72 = 328, which is kUp.
    gKeyboard.lastKey =
        ch != 0 ? static_cast<int16_t>(ch) : static_cast<int16_t>(256 + (ev.word >> 8));
  }
  switch (gKeyboard.lastKey) {
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
    case kIns:
    case kDel:
      // Equality, not a bit test: both Shifts together, or Shift with Ctrl, leave the code
      // positive. Up and Down made from wheel notches pass here too.
      if (w.held == con::kShiftRight || w.held == con::kShiftLeft)
        gKeyboard.lastKey = static_cast<int16_t>(-gKeyboard.lastKey);
      break;
    default: break;
  }
  // Done before TranslateKey, so that the key lists are searched for kCtrlSpace and not for a
  // plain space.
  if (gKeyboard.lastKey == 32 && ShiftState() == -4) gKeyboard.lastKey = kCtrlSpace;
  TranslateKey(gKeyboard.lastKey);
  MouseShow();
  return true;
}

}  // namespace

void WaitKey() { WaitLoop(-1); }

void WaitKeyOrWheel() {
  // The earlier setting is put back afterwards, so a caller that had wheel events on keeps them.
  const bool kept = gMouse.wheelEvent;
  gMouse.wheelEvent = true;
  WaitLoop(-1);
  gMouse.wheelEvent = kept;
}

// A negative time is raised to 0, because WaitLoop takes a negative limit as no limit.
bool WaitKeyFor(int32_t ms) { return WaitLoop(std::max<int32_t>(ms, 0)); }

bool WaitKeyOrWheelFor(int32_t ms) {
  const bool kept = gMouse.wheelEvent;
  gMouse.wheelEvent = true;
  const bool got = WaitLoop(std::max<int32_t>(ms, 0));
  gMouse.wheelEvent = kept;
  return got;
}

int16_t PollKey() {
  con::KeyEvent ev;
  if (!con::PollKey(ev)) return 0;
  uint8_t ch = ev.word & 0xFF;
  return ch != 0 ? static_cast<int16_t>(ch) : static_cast<int16_t>(256 + (ev.word >> 8));
}

void WaitKeyUpper() {
  WaitKey();
  // The range keeps extended and negative codes out: cut to a byte, 328 would become 72, the
  // letter H. Translation has already run, so pendingCommand was matched against the key as typed.
  if (gKeyboard.lastKey >= 1 && gKeyboard.lastKey <= 255)
    gKeyboard.lastKey = UpperChar(static_cast<uint8_t>(gKeyboard.lastKey));
}

// WaitLoop resets lastKey but not pendingCommand, so a command stays set across waits until it is
// replaced or cleared.
void ClearKey() {
  gKeyboard.lastKey = 0;
  gKeyboard.pendingCommand = 0;
}

int16_t ShiftState() { return static_cast<int16_t>(-(con::ShiftFlags() & 0x0F)); }

// Lower case is folded for the search only: 'q' gives 272, while a character not in the table
// comes back unchanged.
int16_t AltKeyOf(uint8_t ch) {
  uint8_t up = (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch;
  for (const AltPair& p : kAltKeys) {
    if (static_cast<uint8_t>(p.ch) == up) return p.code;
  }
  return ch;
}

int16_t LetterOfAltKey(int16_t key) {
  for (const AltPair& p : kAltKeys) {
    if (p.code == key) return p.ch;
  }
  return key;
}

std::string KeyName(int16_t key) {
  for (const AltPair& p : kAltKeys) {
    if (p.code == key) return std::string("Alt+") + p.ch;
  }
  std::string prefix;
  // Prefix and key part are worked out separately. For 355 the prefix is "Ctrl+" and the part is F
  // with 1 + 15 % 10 = 6, giving "Ctrl+F6".
  if (key >= 360 && key <= 369) prefix = "Alt+";
  else if ((key >= 350 && key <= 359) || key == 10 || key == -16 || (key >= 1 && key <= 12) ||
           (key >= 14 && key <= 26))
    prefix = "Ctrl+";
  else if ((key >= 340 && key <= 349) || key == -338 || key == -339) prefix = "Shift+";
  std::string part;
  // Enter comes before the letter range, which would otherwise name 13 as M and 10 as J.
  if (key == 13 || key == 10) part = "Enter";
  else if (key == 27) part = "Esc";
  else if (key == 338 || key == -16 || key == -338) part = "Ins";
  else if (key == 339 || key == -339) part = "Del";
  else if (key == 328) part = "\x18";
  else if (key == 336) part = "\x19";
  else if (key == 327) part = "Home";
  else if (key == 335) part = "End";
  else if (key >= 1 && key <= 26) part = std::string(1, static_cast<char>(key + 64));
  else if (key >= 28 && key <= 255) part = std::string(1, static_cast<char>(key));
  else if (key >= 315 && key <= 324) part = "F" + std::to_string(key - 314);
  else if (key >= 340 && key <= 369) part = "F" + std::to_string(1 + (key - 340) % 10);
  if (part.empty()) return {};
  std::string name = prefix + part;
  if (name.size() > 10) name.resize(10);
  return name;
}

// The order of the calls counts: menu bar keys must go in first to get the codes from 500 up. A
// duplicate is stored, but the lookup stops at the first one.
void AddMenuKey(int16_t key) {
  if (key == 0 || gMenuKeyCount >= kMenuKeyMax) return;
  gMenuKeys[static_cast<std::size_t>(gMenuKeyCount++)] = key;
}

bool IsMenuKey(int16_t key) {
  for (int i = 0; i < gMenuKeyCount; ++i) {
    if (gMenuKeys[static_cast<std::size_t>(i)] == key) return true;
  }
  return false;
}

void ClearMenuKeys() {
  gMenuKeyCount = 0;
  // Left set, it would turn the first keys of the next list into pull-down codes.
  gKeyboard.menuBarKeyCount = 0;
}

int MenuKeyCount() { return gMenuKeyCount; }

void SetUserKeys(const UserKey* table, int count) {
  if (table == nullptr) {
    gUserKeys.fill(UserKey{});
    return;
  }
  // Entries from count onwards keep their earlier values.
  for (int i = 0; i < count && i < kUserKeyMax; ++i)
    gUserKeys[static_cast<std::size_t>(i)] = table[i];
}

// The buffer must hold 5 bytes for each entry read, which is at most 55.
void SetUserKeysRaw(const uint8_t* b, int count) {
  if (b == nullptr) return;
  for (int i = 0; i < count && i < kUserKeyMax; ++i, b += 5) {
    UserKey& u = gUserKeys[static_cast<std::size_t>(i)];
    // The cast brings back negative codes: the bytes B8 FE make 0xFEB8, which is -328, Shift+Up.
    u.userKey = static_cast<int16_t>(b[0] | b[1] << 8);
    u.commandKey = static_cast<int16_t>(b[2] | b[3] << 8);
    u.shown = b[4];
  }
}

// Works on the table passed in, not on gUserKeys, and writes all entries, empty ones included.
std::array<uint8_t, kUserKeyMax * 5> EncodeUserKeys(const std::array<UserKey, kUserKeyMax>& keys) {
  std::array<uint8_t, kUserKeyMax * 5> raw{};
  for (int i = 0; i < kUserKeyMax; ++i) {
    uint8_t* r = raw.data() + i * 5;
    PutWord(r, 0, static_cast<uint16_t>(keys[static_cast<std::size_t>(i)].userKey));
    PutWord(r, 2, static_cast<uint16_t>(keys[static_cast<std::size_t>(i)].commandKey));
    r[4] = keys[static_cast<std::size_t>(i)].shown;
  }
  return raw;
}

namespace internal {
void KeyboardResetForTest() {
  gKeyboard.Reset();
  ClearMenuKeys();
  gUserKeys.fill(UserKey{});
  gSaver = Saver{};
}
}  // namespace internal

}  // namespace zk::base
