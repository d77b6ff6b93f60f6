// Keyboard input: WaitKey with mouse, shift taps, clock and saver; key translation
// through the menu key list and the user key table; key names; named key codes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

// --- Key codes ---------------------------------------------------------------------
inline constexpr int16_t kNoKey = 0;
inline constexpr int16_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kEsc = 27;
inline constexpr int16_t kSpace = 32;
inline constexpr int16_t kCtrlA = 1, kCtrlB = 2, kCtrlC = 3, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6,
                         kCtrlG = 7, kCtrlH = 8, kCtrlI = 9, kCtrlJ = 10, kCtrlK = 11, kCtrlL = 12,
                         kCtrlM = 13, kCtrlN = 14, kCtrlO = 15, kCtrlP = 16, kCtrlQ = 17,
                         kCtrlR = 18, kCtrlS = 19, kCtrlT = 20, kCtrlU = 21, kCtrlV = 22,
                         kCtrlW = 23, kCtrlX = 24, kCtrlY = 25, kCtrlZ = 26;
inline constexpr int16_t kShiftTab = 271;
inline constexpr int16_t kF1 = 315, kF2 = 316, kF3 = 317, kF4 = 318, kF5 = 319, kF6 = 320,
                         kF7 = 321, kF8 = 322, kF9 = 323, kF10 = 324;
inline constexpr int16_t kHome = 327, kUp = 328, kPgUp = 329, kLeft = 331, kRight = 333, kEnd = 335,
                         kDown = 336, kPgDn = 337, kIns = 338, kDel = 339;
inline constexpr int16_t kShiftF1 = 340, kShiftF2 = 341, kShiftF3 = 342, kShiftF4 = 343,
                         kShiftF5 = 344, kShiftF6 = 345, kShiftF7 = 346, kShiftF8 = 347,
                         kShiftF9 = 348, kShiftF10 = 349;
inline constexpr int16_t kCtrlF1 = 350, kCtrlF2 = 351, kCtrlF3 = 352, kCtrlF4 = 353, kCtrlF5 = 354,
                         kCtrlF6 = 355, kCtrlF7 = 356, kCtrlF8 = 357, kCtrlF9 = 358, kCtrlF10 = 359;
inline constexpr int16_t kAltF1 = 360, kAltF2 = 361, kAltF3 = 362, kAltF4 = 363, kAltF5 = 364,
                         kAltF6 = 365, kAltF7 = 366, kAltF8 = 367, kAltF9 = 368, kAltF10 = 369;
inline constexpr int16_t kCtrlLeft = 371, kCtrlRight = 372, kCtrlEnd = 373, kCtrlPgDn = 374,
                         kCtrlHome = 375, kCtrlPgUp = 388;
inline constexpr int16_t kAltQ = 272, kAltW = 273, kAltE = 274, kAltR = 275, kAltT = 276,
                         kAltY = 277, kAltU = 278, kAltI = 279, kAltO = 280, kAltP = 281,
                         kAltA = 286, kAltS = 287, kAltD = 288, kAltF = 289, kAltG = 290,
                         kAltH = 291, kAltJ = 292, kAltK = 293, kAltL = 294, kAltZ = 300,
                         kAltX = 301, kAltC = 302, kAltV = 303, kAltB = 304, kAltN = 305,
                         kAltM = 306;
inline constexpr int16_t kAlt1 = 376, kAlt2 = 377, kAlt3 = 378, kAlt4 = 379, kAlt5 = 380,
                         kAlt6 = 381, kAlt7 = 382, kAlt8 = 383, kAlt9 = 384, kAlt0 = 385;
// Shifted movement keys (exactly one Shift held), Ctrl+Space, Ctrl+Ins and taps.
inline constexpr int16_t kShiftUp = -328, kShiftDown = -336, kShiftLeft = -331, kShiftRight = -333,
                         kShiftIns = -338, kShiftDel = -339;
inline constexpr int16_t kCtrlSpace = -32, kCtrlIns = -16;
inline constexpr int16_t kTapRightShift = -1, kTapLeftShift = -2, kTapCtrl = -4, kTapAlt = -8;

// --- Shared state ------------------------------------------------------------------
struct KeyboardState {
  int16_t lastKey = 0;
  int16_t pendingCommand = 0;
  int16_t menuBarKeyCount = 0;  // how many of the first menu keys open the pull-down menus
  bool lastKeyPasted = false;   // the last key came from a bracketed paste

  void Reset() { *this = KeyboardState{}; }
};

extern KeyboardState gKeyboard;

inline constexpr int kMenuKeyMax = 127;

inline constexpr int kUserKeyMax = 11;
struct UserKey {
  int16_t userKey = 0;
  int16_t commandKey = 0;
  uint8_t shown = 0;
};

// --- Operations --------------------------------------------------------------------
void WaitKey();
// WaitKey for the views that scroll themselves: wheel notches come as the key kWheel
// (base/mouse.h), not as Up or Down keys.
void WaitKeyOrWheel();
// WaitKey with a time limit (the game's fall timer): the same keys, taps, clicks, clock and
// key translation, but after ms milliseconds without input it returns false with the last
// key 0 and the pending command untouched. Headless, virtual time moves by the wait. No saver.
bool WaitKeyFor(int32_t ms);
// WaitKeyFor with wheel notches as the key kWheel: for a program that would rather ignore
// the wheel than take it for Up or Down keys (the game).
bool WaitKeyOrWheelFor(int32_t ms);
void WaitKeyUpper();
// A key typed meanwhile, without waiting (Esc during a long operation): its DOS key code,
// 0 when there is none. No translation, no clock, no saver. Headless, only a `poll KEY`
// line of the script answers it.
int16_t PollKey();
void ClearKey();
// Negated low four bits of the shift state (-4 when only Ctrl is held).
int16_t ShiftState();
int16_t AltKeyOf(uint8_t ch);
int16_t LetterOfAltKey(int16_t key);
// The key translation WaitKey applies after every key: a menu key gives its pull-down
// code (500 + n - 1) or itself, else the user key table's command key (the last matching
// entry wins); without a match the pending command keeps its value.
void TranslateKey(int16_t key);
// Printable name, at most 10 characters, empty for keys without a name.
std::string KeyName(int16_t key);

// Appends a non-zero key; beyond 127 keys further additions are ignored.
void AddMenuKey(int16_t key);
bool IsMenuKey(int16_t key);
// Empties the menu key list and the menu bar count (menus freed).
void ClearMenuKeys();
int MenuKeyCount();

// Copies count entries (at most 11) into the user key table; from raw 5-byte records
// (user key, command key little-endian, shown flag) too. A null table empties it.
void SetUserKeys(const UserKey* table, int count);
void SetUserKeysRaw(const uint8_t* bytes, int count);
// The table as those raw records, as the programs' settings files hold it.
std::array<uint8_t, kUserKeyMax * 5> EncodeUserKeys(const std::array<UserKey, kUserKeyMax>& keys);

namespace internal {
// Empties the key lists and the shared key variables (tests).
void KeyboardResetForTest();
}  // namespace internal

}  // namespace zk::base
