// The editor program: window state, the main loop and the pieces its modules share.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "editor/buffer.h"
#include "editor/layer.h"

namespace zk::ui {
struct Menu;
struct TextWindow;
}  // namespace zk::ui

namespace zk::editor {

inline constexpr int kSlots = 11;
inline constexpr int kMaxOpen = 9;

// Why a document holds less than its file.
enum class Incomplete : uint8_t { No, LongLine, Memory, ReadError, AfterCtrlZ };

struct FieldTable;

struct WinState {
  int16_t mode = 0;         // 0 text, 1 record mode
  int16_t column = 1;       // 1..256
  int16_t firstColumn = 1;  // horizontal scroll
  int16_t viewWidth = 77;
  bool modified = false;
  Line* head = nullptr;
  Line* current = nullptr;
  Line* blockStart = nullptr;
  Line* blockEnd = nullptr;
  FieldTable* fields = nullptr;
  int32_t lineNumber = 1;
  int32_t lineCount = 0;
  // What the file on disk looked like when it was read or last written.
  Incomplete incomplete = Incomplete::No;
  bool lfOnly = false;
  bool stamped = false;
  int64_t diskSize = 0;
  uint16_t diskDate = 0, diskTime = 0;
};

extern std::array<WinState, kSlots> gWins;
extern bool gBlockMarked, gBlockExtending;
extern bool gRecordModeOn, gSeveralWindows, gClipboardEmpty;
extern std::string gClipboardFile;

int CurrentSlot();
WinState& Cur();
TextWindow* CurWin();

// Document operations on the current window.
void NewDocument();
void FreeDocumentLines();
bool DocumentEmpty(const WinState& w);
// Linking and removing lines of a document, keeping its line count.
void DocInsertAfter(WinState& w, Line* line, Line* after);
void DocRemove(WinState& w, Line* line);
int32_t LineCount(const WinState& w);
Line* LastLine(const WinState& w);

// Display.
void Redraw(int row);
void RedrawLine();
void ShowPosition();
void RedrawSlot(int slot);
void RedrawAll();
// Moves of the current line; redraw scrolls the window when the cursor row leaves it.
bool LineUp(bool redraw);
bool LineDown(bool redraw);

void ShowMainKeyBar();
void BuildKeyBars();
void BuildMenus();
void RebuildPickItems();
Menu* PullDown(int barItem);
void Dispatch(int16_t command);
// The message row: a message number with text put in for "%".
void ShowMessageWith(int16_t number, const std::string& text);
int16_t MessageBoxWith(int16_t number, const std::string& text, int16_t buttons);

int EditorMain(int argc, char** argv);

}  // namespace zk::editor
