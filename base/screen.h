// Text screen: drawing into video memory, cursor, message row, status row, screen steps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/layer.h"

namespace zk::base {

inline constexpr int kScreenColumns = 80;
inline constexpr std::size_t kScreenImageBytes = 8000;
// 80 columns x 50 rows of char/attribute pairs, whatever the current row count.
using ScreenImage = std::array<uint8_t, kScreenImageBytes>;

struct ScreenState {
  int rows = 25;                     // 25, 43 or 50
  int16_t selectionMarkerStyle = 0;  // 0 on colour displays, 2 on monochrome
  bool monochrome = false;           // the display started in the monochrome mode (7)
  std::string messageText;           // for the message row: at most 80 characters
  // The program's button style, fixed by SetUpMouse.
  int16_t footHeight = 3;
  int16_t buttonOffset = 2;
  int16_t buttonStyle = 0;

  void Reset() { *this = ScreenState{}; }
};

extern ScreenState gScreen;

// Redraws the top row, message line, key bar and menu bar; set by the toolkit, called by
// ResetScreen (the base library cannot call up into the toolkit itself).
extern void (*gRedrawChromeHook)();

// Library initialisation of the screen: takes over the console, video memory, marker
// style, empty message text, 25 rows. Called once before StartUp; safe to repeat.
void ScreenInit();

// Cursor.
void SetCursorPos(int16_t column, int16_t row);
int16_t CursorColumn();
int16_t CursorRow();
// Sets shape 0 hidden, 1 normal, 2 block; the previous shape goes to *oldShape.
void SetCursorShape(int16_t shape, int16_t* oldShape = nullptr);
int16_t CursorShape();

// Cell access (1-based); no bounds are checked by the drawing calls, these clamp.
uint8_t CharAt(int16_t column, int16_t row);
uint8_t AttrAt(int16_t column, int16_t row);

// Drawing. None clips: callers keep within the screen; writes past the 8000 bytes are
// dropped rather than corrupting memory.
void SaveScreen(ScreenImage& image);
void RestoreScreen(const ScreenImage& image);
// Negative column -w centres within the first w columns; long text wraps to the next row.
void WriteAt(int16_t column, int16_t row, std::string_view text, uint8_t attr);
// Marker + text padded to width + marker (style 0 blanks, 2 the triangles, 4 brackets),
// then the cursor at column + 1.
void WriteBracketed(int16_t column, int16_t row, std::string_view text, uint8_t attr, int16_t width,
                    int16_t markerStyle);
void PaintAttributes(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr);
void FillBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr);
void DrawBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr,
             bool doubleLine, bool clear);
void DrawShadowBox(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t attr,
                   bool doubleLine, bool clear);
void DrawDivider(int16_t left, int16_t row, int16_t right, uint8_t attr, bool doubleLine);
void DrawVerticalDivider(int16_t column, int16_t top, int16_t bottom, uint8_t attr,
                         bool doubleLine);
void ScrollUp(int16_t left, int16_t top, int16_t right, int16_t bottom, bool wholeCells);
void ScrollDown(int16_t left, int16_t top, int16_t right, int16_t bottom, bool wholeCells);
void ClearScreen();

// Message row (screen rows - 1).
void SetTempMessage(std::string_view text);  // run-time message 2000
void ShowMessage(int16_t number, bool busy);
void DrawStatusRow();

// Screen steps of start, dialog and end.
void SetScreenMode();
void SetUpMouse();
void ResetScreen();
void RestoreScreenMode();

namespace internal {
// Back to the state after initialisation (tests).
void ScreenResetForTest();
}  // namespace internal

}  // namespace zk::base
