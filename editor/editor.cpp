// The editor's start-up, menu bar, key bar, main loop and command dispatch.
#include "editor/editor.h"

#include <algorithm>
#include <array>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "editor/blocks.h"
#include "editor/dialogs.h"
#include "editor/editing.h"
#include "editor/files.h"
#include "editor/layer.h"
#include "editor/records.h"
#include "editor/search.h"
#include "editor/settings.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "platform/console.h"
#include "ui/buttonbar.h"
#include "ui/colourdlg.h"
#include "ui/common.h"
#include "ui/displayopts.h"
#include "ui/help.h"
#include "ui/init.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/scrollbar.h"
#include "ui/textwin.h"

namespace zk::editor {

// gBlockExtending is raised while a Shift+Up, Shift+Down or mouse drag moves the current line, so
// that the check for a plain move does not drop the marked block.
bool gBlockMarked = false, gBlockExtending = false;
// The pull-down items hold pointers to these flags, so they must stay at a fixed address.
// gRecordModeOn and gSeveralWindows are copies that are only as fresh as the last ComputeFlags
// call.
bool gRecordModeOn = false, gSeveralWindows = false, gClipboardEmpty = true;
std::string gClipboardFile;

namespace {

// The settings in their stored byte form: filled when the program settings are loaded, encoded
// again from gSettings at the end and handed to ShutDown.
std::array<uint8_t, kSettingsBytes> gRecord{};

Menu gMenuFile, gMenuBlock, gMenuRecord, gMenuOptions, gMenuWindow;
ButtonBar gMainBar;
// The slot the key bar was last drawn for. -1 matches no slot, so the first pass always draws the
// bar.
int gLastSlot = -1;
bool gKeyBarStale = true;

// One message number serves all pick entries: its text is set anew just before each entry is added
// to the menu.
constexpr int16_t kPickMessage = 2029;

// Naming messages of the eleven user-key entries, in table order.
constexpr std::array<int16_t, kUserKeys> kUserKeyNames = {
    msg::common::kSave, msg::edit::kOpen,    msg::common::kDelete,  msg::common::kNew,
    msg::edit::kPrint,  msg::common::kCut,   msg::common::kCopy,    msg::common::kPaste,
    msg::edit::kSearch, msg::edit::kReplace, msg::edit::kRecordMode};

// The condition under which a menu item can be chosen; AddItems turns it into a flag pointer and
// the flag state that enables the item.
enum Rule { kAlways, kNeedsBlock, kNeedsClipboard, kRecordOnly, kSeveral };

// One row of a pull-down. The command values are the ones Dispatch tests, so a row without a
// matching case there ends with result 1.
struct ItemDef {
  int16_t id;
  int16_t label;  // 0 for a separator
  Rule rule;
  bool dialog;
  int16_t command;
};

// RebuildPickItems takes the size of this table as the fixed part of the menu, so a new row needs
// no change there. Ids from 10 up belong to the pick entries and must not be used here.
constexpr ItemDef kFileItems[] = {
    {1, msg::common::kNew, kAlways, false, cmdNewDocument},
    {2, msg::edit::kOpen, kAlways, true, kF5},
    {0, 0, kAlways, false, 0},
    {3, msg::common::kSave, kAlways, false, kF2},
    {4, msg::edit::kSaveAs, kAlways, true, kShiftF2},
    {0, 0, kAlways, false, 0},
    {5, msg::common::kDelete, kAlways, true, kF4},
    {7, msg::edit::kPrint, kAlways, true, kShiftF10},
    {0, 0, kAlways, false, 0},
    {6, msg::common::kExit, kAlways, false, cmdLeave},
};
constexpr ItemDef kBlockItems[] = {
    {1, msg::common::kCut, kNeedsBlock, false, kShiftDel},
    {2, msg::common::kCopy, kNeedsBlock, false, kCtrlIns},
    {3, msg::common::kPaste, kNeedsClipboard, false, kShiftIns},
    {0, 0, kAlways, false, 0},
    {4, msg::edit::kWriteBlock, kNeedsBlock, true, kCtrlF2},
    {5, msg::edit::kInsertFile, kAlways, true, kCtrlF5},
    {0, 0, kAlways, false, 0},
    {6, msg::edit::kIndentReflow, kNeedsBlock, false, kCtrlF7},
    {8, msg::edit::kPrintBlock, kNeedsBlock, true, kCtrlF10},
};
constexpr ItemDef kRecordItems[] = {
    {3, msg::edit::kRecordMode, kAlways, false, kF8},
    {1, msg::edit::kFieldDefinitions, kRecordOnly, true, kF9},
    {2, msg::edit::kSortRecords, kRecordOnly, true, kShiftF3},
    {0, 0, kAlways, false, 0},
    {4, msg::edit::kSearch, kAlways, true, kF6},
    {5, msg::edit::kReplace, kAlways, true, kShiftF6},
};
constexpr ItemDef kOptionsItems[] = {
    {1, msg::common::kColours, kAlways, true, kShiftF7},
    {2, msg::common::kDisplayOptions, kAlways, true, cmdDisplayOptions},
    {3, msg::common::kProgramSettings, kAlways, true, kShiftF8},
    {4, msg::edit::kUserKeys, kAlways, true, cmdUserKeys},
};
constexpr ItemDef kWindowItems[] = {
    {1, msg::edit::kCloseWindow, kAlways, false, kCtrlF4},
    {2, msg::edit::kCloseOthers, kAlways, false, kShiftF4},
    {3, msg::common::kWindowList, kSeveral, true, kAlt0},
};

// N is deduced from the table, so rows can be added without keeping a count.
template <size_t N>
void AddItems(Menu& menu, const ItemDef (&items)[N]) {
  for (const ItemDef& d : items) {
    if (d.label == 0) {
      MenuAddSeparator(menu);
      continue;
    }
    int16_t when = kEnableWhenSet;
    const bool* flag = nullptr;
    switch (d.rule) {
      case kNeedsBlock: flag = &gBlockMarked; break;
      // This flag has the opposite sense of the others: it is set when there is nothing to paste,
      // so the item is enabled while it is clear.
      case kNeedsClipboard:
        flag = &gClipboardEmpty;
        when = kEnableWhenClear;
        break;
      case kRecordOnly: flag = &gRecordModeOn; break;
      case kSeveral: flag = &gSeveralWindows; break;
      // kAlways has no flag; a null pointer goes together with "enable when clear".
      default: when = kEnableWhenClear; break;
    }
    MenuAddItem(menu, d.id, d.label, when, flag, d.dialog, d.command);
  }
}

// Without a stored record the defaults apply, except for the colours, which are taken from those
// already in gColours. Either way the user keys are then passed on in raw form, so that step must
// stay behind both branches.
void LoadSettings() {
  if (LoadProgramSettings(gRecord.data(), kSettingsBytes)) {
    gSettings = DecodeSettings(gRecord.data());
  } else {
    gSettings = DefaultSettings();
    gSettings.colours = gColours;
  }
  auto keys = EncodeUserKeys(gSettings.userKeys);
  SetUserKeysRaw(keys.data(), kUserKeys);
}

// Runs before the menu bar is entered and after each command that goes through the switch in
// Dispatch, since both can follow a change of window or mode.
void ComputeFlags() {
  gRecordModeOn = Cur().mode == 1;
  gSeveralWindows = TextWinCount() > 1;
}

// ---- Movement -------------------------------------------------------------------------

int Rows() { return std::max(1, TextWinRows()); }

// Ends at the first step that fails, such as at either end of the document. Nothing is redrawn
// here; the caller sets the cursor row and redraws.
void MoveLines(int count, bool down) {
  TextWindow* tw = CurWin();
  for (int i = 0; i < count; ++i) {
    if (!(down ? LineDown(false) : LineUp(false))) break;
  }
  (void)tw;
}

void GoToLine(int32_t target, int row) {
  WinState& w = Cur();
  // The inner max keeps the upper bound at 1 or more when lineCount is 0; clamp needs bounds in
  // order.
  target = std::clamp<int32_t>(target, 1, std::max<int32_t>(1, w.lineCount));
  // Walk from the nearer end or from the current line.
  int32_t fromCur = std::abs(target - w.lineNumber);
  if (target - 1 < fromCur) {
    // The lines form a ring closed by head, which holds no text: head->next is the first line and
    // head->prev the last.
    w.current = w.head->next;
    w.lineNumber = 1;
  } else if (w.lineCount - target < fromCur) {
    w.current = w.head->prev;
    w.lineNumber = w.lineCount;
  }
  // The test against head keeps the walk on real lines even if the line count and the ring should
  // disagree.
  while (w.lineNumber < target && w.current->next != w.head) {
    w.current = w.current->next;
    ++w.lineNumber;
  }
  while (w.lineNumber > target && w.current->prev != w.head) {
    w.current = w.current->prev;
    --w.lineNumber;
  }
  CurWin()->cursorRow = static_cast<int16_t>(std::clamp(row, 1, Rows()));
}

void ClickInText() {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  if (!tw) return;
  // Rows are counted from the window's top border, so the first text row is 1.
  int row = gMouse.clickRow - tw->top;
  if (gMouse.clickColumn <= tw->left || gMouse.clickColumn >= tw->right || row < 1 ||
      row > Rows()) {
    return;
  }
  // The line moves carry the cursor row towards the clicked row and stop when the document ends,
  // so a click below the last line lands on that line.
  while (tw->cursorRow < row && LineDown(false)) {}
  while (tw->cursorRow > row && LineUp(false)) {}
  // Screen column left + 1 shows text column firstColumn. With left 0, firstColumn 11 and a click
  // in column 5 the result is 5 + 11 - 0 - 1 = 15.
  w.column =
      static_cast<int16_t>(std::clamp(gMouse.clickColumn + w.firstColumn - tw->left - 1, 1, 256));
  Redraw(-1);
  // Holding the button and moving up or down extends the block a line at a time.
  while (MouseButtonHeld()) {
    // A waiting key ends the drag and stays queued for the normal key handling.
    if (con::KeyEventQueued()) break;
    // Waiting in short steps keeps the loop from spinning while the button is held still.
    if (!con::MouseEventQueued()) con::WaitInput(20);
    MousePoll();
    int now = gMouse.row - tw->top;
    if (now > tw->cursorRow && now <= Rows()) {
      ExtendBlock(true);
    } else if (now < tw->cursorRow && now >= 1) {
      ExtendBlock(false);
    } else {
      // The pointer is still on the cursor row or outside the text rows, so there is nothing to
      // extend or redraw.
      continue;
    }
    // MovementKey tests this after the return from here, and its callers clear it afterwards.
    gBlockExtending = true;  // the move that came with the drag keeps the block
    Redraw(-1);
  }
}

void ScrollDrag() {
  TextWindow* tw = CurWin();
  if (!tw) return;
  WinState& w = Cur();
  double fraction = 0;
  bool first = true;
  do {
    if (ScrollBarDrag(tw->bar, first, fraction)) {
      int32_t target = static_cast<int32_t>(fraction * (w.lineCount - 1) + 0.5) + 1;
      GoToLine(target, tw->cursorRow);
      Redraw(-1);
    }
    first = false;
    if (con::KeyEventQueued()) break;
    if (!con::MouseEventQueued()) con::WaitInput(20);
  } while (MouseButtonHeld());
}

// The document's view scrolled by lines (negative up), its cursor line kept while in view.
void ScrollDocument(int lines) {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  if (!tw || !w.head) return;
  // ScrollView only computes, from a line index that starts at 0. The move is then made by
  // GoToLine, relative to the line number that starts at 1.
  const ViewScroll v = ScrollView(w.lineCount, Rows(), w.lineNumber - 1, tw->cursorRow, lines);
  if (!v.moved) return;
  GoToLine(w.lineNumber + v.cursorMove, v.cursorRow);
  Redraw(v.cursorRow);
}

// A wheel event: the document under the pointer scrolls, made current first as a click
// would make it. A cursor carried along leaves a block as any other move does.
void WheelOverDocuments() {
  const int under = TextWinAt(gMouse.wheelColumn, gMouse.wheelRow);
  if (under < 0) return;
  if (under != CurrentSlot()) {
    TextWinActivate(under);
    gKeyBarStale = true;
    RedrawAll();
  }
  // Taken after the possible change of window; otherwise the switch itself would count as a cursor
  // move and drop the block.
  const Line* before = Cur().current;
  ScrollDocument(WheelLines());
  if (Cur().current != before && gBlockMarked && !gBlockExtending) {
    Unmark();
    Redraw(-1);
  }
  ShowPosition();
}

// Movement keys; false when the key is not one.
bool MovementKey(int16_t key) {
  TextWindow* tw = CurWin();
  WinState& w = Cur();
  // Compared with the current line at the end to tell whether the key really left the line.
  Line* before = w.current;
  switch (key) {
    case kUp: LineUp(true); break;
    case kDown: LineDown(true); break;
    case kPgUp:
    case kPgDn: {
      int rows = Rows();
      int row = tw->cursorRow;
      // A page is one line less than the window height, so one line of the old page stays in view:
      // 20 rows move 19 lines. The line moves disturb the cursor row, so it is put back
      // afterwards.
      MoveLines(rows - 1, key == kPgDn);
      tw->cursorRow = static_cast<int16_t>(std::clamp(row, 1, rows));
      Redraw(-1);
      break;
    }
    case kCtrlHome:
      while (tw->cursorRow > 1 && LineUp(false)) {}
      break;
    case kCtrlEnd:
      while (tw->cursorRow < Rows() && LineDown(false)) {}
      break;
    case kCtrlPgUp:
      GoToLine(1, 1);
      w.column = 1;
      Redraw(1);
      break;
    case kCtrlPgDn:
      GoToLine(w.lineCount, Rows());
      // One behind the last character, but no further than column 256.
      w.column = static_cast<int16_t>(std::min<size_t>(w.current->text.size() + 1, 256));
      Redraw(Rows());
      break;
    case kClickOutside: {
      // A click that makes another window current does nothing else; only a click that activates
      // no window places the cursor.
      if (TextWinActivateAt()) {
        gKeyBarStale = true;
        RedrawAll();
        return true;
      }
      ClickInText();
      break;
    }
    case -366: ScrollDrag(); break;
    // The wheel does its own unmarking and position display, so it skips the common end of this
    // method.
    case kWheel: WheelOverDocuments(); return true;
    default:
      if (key >= kAlt1 && key <= kAlt9) {
        int slot = key - kAlt1;
        // kAlt1 stands for slot 0. A number without a window is still used up here and does not
        // reach MainKey.
        if (TextWin(slot)) {
          TextWinActivate(slot);
          RedrawAll();
        }
        return true;
      }
      return false;
  }
  // A move to another line drops the block unless it is being extended; a move within the line
  // keeps it.
  if (Cur().current != before && gBlockMarked && !gBlockExtending) {
    Unmark();
    Redraw(-1);
  }
  ShowPosition();
  return true;
}

// The horizontal scroll: the window moves by the view width.
void AdjustScroll() {
  WinState& w = Cur();
  // The new first column is a multiple of the view width. With W 77 and F 1, column 100 lies
  // outside 1 to 78 and gives 77 * 1 = 77; going back to column 10 gives 0, raised to 1.
  int C = w.column, F = w.firstColumn, W = std::max<int>(1, w.viewWidth);
  if (F <= C && C <= F + W) return;
  w.firstColumn = static_cast<int16_t>(std::max(1, W * (C / W)));
  Redraw(-1);
}

bool IsLastLine() { return Cur().current->next == Cur().head; }

// Handles the keys that MovementKey did not take, for both text and record mode. Most of them only
// act at the edge of a line, where the line editor has nothing left to do.
void MainKey(int16_t key) {
  WinState& w = Cur();
  int margin = gSettings.rightMargin;
  switch (key) {
    case kBackspace:
      // The first line has head before it and so nothing to join with.
      if (w.mode == 0 && w.column == 1 && w.current->prev != w.head) {
        JoinBackward(margin);
        Redraw(-1);
      }
      return;
    case kEnter:
      if (w.mode == 1) {
        RecordKey(key);
        return;
      }
      if (SplitLine()) Redraw(-1);
      return;
    // Only queues the close; the next main loop pass dispatches it.
    case kEsc: gKeyboard.pendingCommand = kCtrlF4; return;
    // Asks for the end only: EndCheck can still set the run state back to running.
    case kAltX: gProgram.runState = kLeave; return;
    case kF1: Help("*X"); return;
    case kF10:
    // A result that is not negative makes the next main loop pass run the menu bar instead of the
    // document.
    case kTapAlt: gMenuBar.result = 0; return;
    case kLeft:
      if (w.mode == 1) return;
      // In an unscrolled view only column 1 matters, and the cursor goes to the end of the line
      // above. In a scrolled view the column steps left, and AdjustScroll shifts the view in the
      // next pass if needed.
      if (w.firstColumn == 1) {
        if (w.column == 1 && w.current->prev != w.head) {
          LineUp(true);
          w.column = static_cast<int16_t>(std::min<size_t>(w.current->text.size() + 1, 256));
          if (gBlockMarked && !gBlockExtending) Unmark();
          Redraw(-1);
        }
      } else {
        w.column = static_cast<int16_t>(std::max(1, w.column - 1));
      }
      return;
    case kRight:
      if (w.mode == 1) return;
      // The test looks at the scroll position, not at the cursor: up to first column 189 the
      // cursor steps right, beyond that it goes to the start of the next line.
      if (w.firstColumn <= 189) {
        w.column = static_cast<int16_t>(std::min(256, w.column + 1));
      } else if (!IsLastLine()) {
        LineDown(true);
        w.column = 1;
        if (gBlockMarked && !gBlockExtending) Unmark();
        Redraw(-1);
      }
      return;
    case kIns:
      if (w.mode == 1) RecordKey(key);
      return;
    case kDel:
      if (w.mode == 1) {
        RecordKey(key);
        return;
      }
      // Only behind the last character does Del pull up words of the next line.
      if (w.column > static_cast<int>(w.current->text.size())) {
        JoinLines(margin);
        Redraw(-1);
      }
      return;
    case kCtrlF6:
      TextWinNext();
      RedrawAll();
      return;
    case kCtrlF8:
      gSettings.autoIndent = !gSettings.autoIndent;
      gProgram.settingsChanged = true;
      return;
    case kAltF4: gKeyboard.pendingCommand = cmdLeave; return;
    case kAltF5:
      TextWinZoom(kZoomRestore);
      RedrawAll();
      return;
    case kAltF10:
      TextWinZoom(kZoomMax);
      RedrawAll();
      return;
    case kCtrlLeft:
      if (w.mode == 0 && w.column == 1 && w.current->prev != w.head) {
        LineUp(true);
        const std::string& t = w.current->text;
        // Finds the last word of the line above: trailing blanks are skipped, then the word
        // itself. For "one two" with two blanks behind it, end becomes 7, start 4 and the column
        // 5, the "t". A blank line gives column 1.
        int end = static_cast<int>(t.size());
        while (end > 0 && t[static_cast<size_t>(end - 1)] == ' ') --end;
        int start = end;
        while (start > 0 && t[static_cast<size_t>(start - 1)] != ' ') --start;
        w.column = static_cast<int16_t>(start + 1);
        if (gBlockMarked) Unmark();
        Redraw(-1);
      }
      return;
    case kCtrlRight:
      if (w.mode == 0 && w.column > static_cast<int>(w.current->text.size()) && !IsLastLine()) {
        LineDown(true);
        const std::string& t = w.current->text;
        // Finds the first character that is not a blank: three blanks and "abc" give column 4. In
        // a line of blanks only, c stops at the last one.
        int c = 1;
        while (c < static_cast<int>(t.size()) && t[static_cast<size_t>(c - 1)] == ' ') ++c;
        w.column = static_cast<int16_t>(c);
        if (gBlockMarked) Unmark();
        Redraw(-1);
      }
      return;
    case kShiftUp:
      ExtendBlock(false);
      Redraw(-1);
      return;
    case kShiftDown:
      ExtendBlock(true);
      Redraw(-1);
      return;
    case kCtrlSpace:
      MarkAll();
      Redraw(-1);
      return;
    default: break;
  }
  // In text mode a typed character is already in the line, so nothing is left to do. Record mode
  // passes on only the space.
  if (key >= 32 && key <= 255) {
    if (w.mode == 1) {
      if (key == kSpace) RecordKey(key);
      return;
    }
  }
}

// One round of text mode: the current line is copied to gEditBuffer, edited until a key leaves it,
// written back, and only then is the key carried out, so that joins, splits and moves see the new
// text.
void TextPass() {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  // Trailing blanks are cut before the copy is made, so they do not count towards the edit limit.
  Line* cur = w.current;
  while (!cur->text.empty() && cur->text.back() == ' ') cur->text.pop_back();
  gEditBuffer = cur->text;
  int margin = gSettings.rightMargin;
  LineEditorFrame frame;
  frame.x = tw->left + 1;
  frame.y = tw->top + tw->cursorRow;
  // A line already longer than the margin keeps its length as the limit: margin 70 and 90
  // characters give 90, so it can be edited without being cut.
  frame.limit = std::max<int>(margin, static_cast<int>(cur->text.size()));
  frame.colour =
      static_cast<uint8_t>(cur->mark == kMarkBlock ? tw->markedColour : tw->normalColour);
  frame.tabWidth = gCommon.tabWidth;
  frame.first = w.firstColumn;
  frame.width = tw->right - tw->left - 1;
  int16_t column = w.column;
  int16_t key = LineEditor(column, frame);
  w.column = column;
  // The comparison is with the line after its trailing blanks were cut, so cutting them does not
  // by itself mark the document as modified.
  if (gEditBuffer != cur->text) {
    cur->text = gEditBuffer;
    RedrawLine();
    w.modified = true;
  }
  DrawStatusRow();
  // A queued command comes before the key and is carried out in the next pass. A click is still
  // handled, as it may choose the window or line.
  if (gKeyboard.pendingCommand != 0 && key != kClickOutside) return;
  gBlockExtending = key == kShiftUp || key == kShiftDown;
  if (MovementKey(key)) {
    gBlockExtending = false;
    return;
  }
  MainKey(key);
  gBlockExtending = false;
  // Only a typed character leads to a wrap here: the text outgrew the limit, the cursor passed it,
  // or a full line pushed a character out. In the last case the wrap is forced, so a line without
  // a blank is split too.
  if (key >= 32 && key <= 255 && !RefusedCharacter(key)) {
    if (static_cast<int>(cur->text.size()) > frame.limit || w.column > frame.limit + 1 ||
        gOverflow != 0) {
      WrapLine(margin + 1, gOverflow != 0);
      Redraw(-1);
    }
  }
}

// In record mode the line is not edited in place: a bar marks it while a key is awaited. The bar
// is taken off before the key is handled, because the key may change the line or the window.
void RecordPass() {
  TextWindow* tw = CurWin();
  TextWinCursorBar(CurrentSlot(), true);
  ShowPosition();
  SetCursorShape(0);
  WaitKeyOrWheel();
  TextWinCursorBar(CurrentSlot(), false);
  (void)tw;
  int16_t key = gKeyboard.lastKey;
  if (gKeyboard.pendingCommand != 0 && key != kClickOutside) return;
  gBlockExtending = key == kShiftUp || key == kShiftDown;
  if (!MovementKey(key)) MainKey(key);
  gBlockExtending = false;
}

// Each pass does one thing: a queued command first, otherwise the document while the menu bar is
// inactive, otherwise the menu bar.
void MainLoopPass() {
  if (gKeyboard.pendingCommand != 0) {
    int16_t command = gKeyboard.pendingCommand;
    Dispatch(command);
    // Clears only the command just carried out. A different one queued by its handler stays for
    // the next pass.
    if (gKeyboard.pendingCommand == command) gKeyboard.pendingCommand = 0;
    MenuResetHighlights();
    MenuDraw(gMenuBar, 0);
    if (CurWin()) Redraw(-1);
    gKeyBarStale = true;
    return;
  }
  if (gMenuBar.result < 0) {
    WinState& w = Cur();
    TextWindow* tw = CurWin();
    if (!tw) {
      // The current slot holds no window: the next open one becomes current, or the
      // editor ends, rather than passing without reading a key.
      if (TextWinCount() == 0) {
        gProgram.runState = kLeave;
        return;
      }
      TextWinNext();
      RedrawAll();
      return;
    }
    // One less than the width given to the line editor: borders at 1 and 80 give 77 here and 78
    // there. AdjustScroll relies on it, so it is set first.
    w.viewWidth = static_cast<int16_t>(tw->right - tw->left - 2);
    if (CurrentSlot() != gLastSlot || gKeyBarStale) {
      ShowMainKeyBar();
      ShowPosition();
      gLastSlot = CurrentSlot();
      gKeyBarStale = false;
    }
    // The window may have become lower since the last pass; the cursor row must be inside it
    // before anything is drawn or edited.
    if (tw->cursorRow > Rows()) tw->cursorRow = static_cast<int16_t>(Rows());
    AdjustScroll();
    if (w.mode == 1) {
      RecordPass();
    } else {
      TextPass();
    }
  } else {
    // The items read the flags through pointers, so they must be current before the menu opens.
    ComputeFlags();
    MenuBarRun(gMenuBar);
    // A click beside the menu closes the bar and is then handled as a click on the document, so
    // the user need not click twice.
    if (gKeyboard.lastKey == kClickOutside && gKeyboard.pendingCommand == 0) {
      gMenuBar.result = -1;
      MovementKey(kClickOutside);
      gBlockExtending = false;
    }
    gKeyBarStale = true;
  }
}

// A result of -1 from AskSaveAll puts the run state back and the main loop goes on; ConfirmQuit is
// called only otherwise.
void EndCheck() {
  if (AskSaveAll() == -1) {
    gProgram.runState = kRunning;
    return;
  }
  ConfirmQuit();
}

// The numbers 1 to 5 tie each pull-down to its bar item and must agree with the ids in BuildMenus
// and the cases in PullDown.
void BuildPullDowns() {
  MenuInit(gMenuFile, 999, 999, kPullDown, &gMenuBar, 1, "*B");
  AddItems(gMenuFile, kFileItems);
  MenuInit(gMenuBlock, 999, 999, kPullDown, &gMenuBar, 2, "*C");
  AddItems(gMenuBlock, kBlockItems);
  MenuInit(gMenuRecord, 999, 999, kPullDown, &gMenuBar, 3, "*D");
  AddItems(gMenuRecord, kRecordItems);
  MenuInit(gMenuOptions, 999, 999, kPullDown, &gMenuBar, 4, "*F");
  AddItems(gMenuOptions, kOptionsItems);
  MenuInit(gMenuWindow, 999, 999, kPullDown, &gMenuBar, 5, "*G");
  AddItems(gMenuWindow, kWindowItems);
}

}  // namespace

void ShowMessageWith(int16_t number, const std::string& text) {
  SetTempMessage(SubstitutePercent(MessageText(number), text));
  ShowMessage(2000, false);
}

int16_t MessageBoxWith(int16_t number, const std::string& text, int16_t buttons) {
  return MessageBox(SubstitutePercent(MessageText(number), text), 0, buttons);
}

// Only the lines go; head stays allocated and becomes the current line. A line has to be linked in
// and made current before the text is edited again.
void FreeDocumentLines() {
  WinState& w = Cur();
  if (!w.head) return;
  FreeLines(w.head);
  w.lineCount = 0;
  w.current = w.head;
}

void ShowMainKeyBar() { KeyBarShow(gMainBar); }

void BuildKeyBars() {
  ButtonBarInit(gMainBar, kStyleTextLine);
  ButtonBarAdd(gMainBar, msg::common::kExit, kAltX, kAltX);
  int shown = 0;
  // At most five user keys fit between Exit and Menu; further ones marked as shown are left out in
  // table order.
  for (int i = 0; i < kUserKeys && shown < 5; ++i) {
    const UserKey& k = gSettings.userKeys[static_cast<size_t>(i)];
    if (!k.shown) continue;
    // A key chosen by the user takes precedence; without one the command's standard key is shown
    // and sent.
    int16_t key = k.userKey > 0 ? k.userKey : k.commandKey;
    ButtonBarAdd(gMainBar, kUserKeyNames[static_cast<size_t>(i)], key, key);
    ++shown;
  }
  ButtonBarAdd(gMainBar, msg::common::kMenuKey, kF10, kF10);
}

int16_t UserKeyNameMessage(int i) { return kUserKeyNames[static_cast<size_t>(i)]; }

void RebuildPickItems() {
  // The pick items follow the file pull-down's fixed items and their separator.
  constexpr int kFixed = static_cast<int>(std::size(kFileItems));
  // Separators count as items. With the 10 fixed rows, a separator and 3 pick entries, the count
  // is 14 and the places 13 down to 10 are emptied before the count goes back to 10.
  for (int i = gMenuFile.itemCount; i > kFixed; --i)
    gMenuFile.items[static_cast<size_t>(i - 1)].reset();
  gMenuFile.itemCount = static_cast<int16_t>(std::min<int>(gMenuFile.itemCount, kFixed));
  bool any = false;
  for (int i = 0; i < kPickEntries; ++i) {
    const PickEntry& e = gSettings.pick[static_cast<size_t>(i)];
    // The list is filled from the front, so the first empty name ends it. The separator is added
    // only once there is an entry to set apart.
    if (e.name.empty()) break;
    if (!any) MenuAddSeparator(gMenuFile);
    any = true;
    SetRuntimeMessage(kPickMessage, std::to_string(i + 1) + " " + ShortenPath(e.name, 20), 1);
    // The index is carried in the command: Dispatch subtracts cmdPickFirst to get the entry back.
    MenuAddItem(gMenuFile, static_cast<int16_t>(10 + i), kPickMessage, kEnableWhenClear, nullptr,
                false, static_cast<int16_t>(cmdPickFirst + i));
  }
}

void BuildMenus() {
  MenuAddSubmenu(gMenuBar, 1, msg::edit::kMenuFile, &gMenuFile);
  MenuAddSubmenu(gMenuBar, 2, msg::common::kEdit, &gMenuBlock);
  MenuAddSubmenu(gMenuBar, 3, msg::edit::kMenuRecord, &gMenuRecord);
  MenuAddSubmenu(gMenuBar, 4, msg::common::kOptions, &gMenuOptions);
  MenuAddSubmenu(gMenuBar, 5, msg::edit::kMenuWindow, &gMenuWindow);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, msg::common::kHelp, &gHelpMenu);
  gMenuBar.helpKey = "*A";
  BuildPullDowns();
  // Must follow BuildPullDowns, as the pick entries are appended to the fixed file items.
  RebuildPickItems();
  HelpMenuBuild();
}

// Takes the ids given out in BuildMenus; any other number yields the window pull-down.
Menu* PullDown(int barItem) {
  switch (barItem) {
    case 1: return &gMenuFile;
    case 2: return &gMenuBlock;
    case 3: return &gMenuRecord;
    case 4: return &gMenuOptions;
    default: return &gMenuWindow;
  }
}

void Dispatch(int16_t command) {
  // These commands are finished once CommonCommand returns, so they skip the switch and the
  // closing of the menu bar.
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + 10) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    CommonCommand();
    gKeyboard.pendingCommand = 0;
    return;
  }
  CommonCommand();
  // Cleared after CommonCommand but before the handlers below, so that a command queued by a
  // handler is not lost.
  gKeyboard.pendingCommand = 0;
  int16_t result = 0;
  switch (command) {
    case kF2: SaveFile(true, false); break;
    case kShiftF2: SaveFile(true, true); break;
    case kF5: OpenCommand(); break;
    case kCtrlF5: InsertFileCommand(); break;
    case cmdNewDocument: NewDocumentCommand(); break;
    case kF4: DeleteCommand(); break;
    case kCtrlF4: CloseWindowCommand(); break;
    case kShiftF4: CloseOthersCommand(); break;
    case kAlt0: WindowListCommand(); break;
    case cmdLeave: gProgram.runState = kLeave; break;
    case kShiftF7:
      result = static_cast<int16_t>(ColourDialog(kEditorRoles, &gMenuOptions));
      // Only a result of 0 takes the colours over into the settings and the open windows; the
      // screen is redrawn in any case.
      if (result == 0) {
        gSettings.colours = gColours;
        TextWinRecolour();
      }
      TopLineRedraw();
      RedrawAll();
      break;
    case cmdDisplayOptions: {
      bool languageChanged = false, screenChanged = false;
      DisplayOptions(languageChanged, screenChanged, &gMenuOptions);
      // The menus and key bars are built from message texts, so they are freed and built again.
      // The bar must be initialised before BuildMenus adds to it.
      if (languageChanged) {
        MenuFreeAll();
        MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
        BuildMenus();
        BuildKeyBars();
      }
      if (screenChanged) {
        // The same rows as in the window setup at the start: a screen of 25 rows leaves rows 2 to
        // 23 for the windows.
        gDesktop.top = 2;
        gDesktop.bottom = static_cast<int16_t>(gScreen.rows - 2);
        TextWinTile();
      }
      TopLineRedraw();
      RedrawAll();
      break;
    }
    default:
      if (command >= cmdPickFirst && command < cmdPickFirst + kPickEntries) {
        // Each module reports whether the command was its own, and the first that takes it ends
        // the chain. Result 1 means that none did.
        OpenPickEntry(command - cmdPickFirst);
      } else if (!BlockCommand(command) && !SearchCommand(command) && !RecordCommand(command) &&
                 !SettingsCommand(command)) {
        result = 1;
      }
      break;
  }
  ComputeFlags();
  MenuBarCloseOnOk(gMenuBar, result);
}

int EditorMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  ScreenInit();
  UiInit();
  gProgram.displayName = "ZKeditor";
  StartUp(kProgEditor, true);
  LoadSettings();
  // The menus and key bars read the pick list and the user keys from gSettings, so the settings
  // must be loaded first.
  BuildMenus();
  BuildKeyBars();
  TextWinSetup(kSlots, 1, 2, 80, gScreen.rows - 2, true);
  gClipboardFile = gProgram.workDir + "ZKE.$$$";
  ClipboardInit();
  // NewDocument works on the current slot, so the slot number is moved along. All slots get a
  // document, even those without a window.
  for (int s = 0; s < kSlots; ++s) {
    gDesktop.current = static_cast<int16_t>(s);
    NewDocument();
    gWins[static_cast<size_t>(s)].fields = nullptr;
  }
  gDesktop.current = 0;
  // A negative run state means running. If the start-up has already ended the program, no window
  // is opened, but the clean-up below still runs.
  if (gProgram.runState < 0) {
    TopLineRedraw();
    TextWinOpen(true, "", gDesktop.left, gDesktop.top, gDesktop.right, gDesktop.bottom);
    TextWinActivate(0);
    ShowMainKeyBar();
    Redraw(1);
    OpenStartFiles();
  }
  while (gProgram.runState < 0) {
    MainLoopPass();
    // EndCheck may set the run state back to running, and then the loop simply goes on.
    if (gProgram.runState >= kLeave) EndCheck();
  }
  ClipboardEnd();
  // Must come before the documents are freed and before the settings are encoded, or the open
  // files would be missing from the saved pick list.
  EnterOpenFilesIntoPick();
  for (int s = 0; s < kSlots; ++s) {
    WinState& w = gWins[static_cast<size_t>(s)];
    if (w.head) {
      FreeLines(w.head);
      // FreeLines leaves the head itself, so it is deleted separately.
      delete w.head;
      w.head = nullptr;
    }
    FreeFieldTable(w);
  }
  TextWinFreeAll();
  // The colours in use are copied back before encoding, so that the stored record holds them.
  gSettings.colours = gColours;
  gRecord = EncodeSettings(gSettings);
  ShutDown(gRecord.data());
  return 0;
}

}  // namespace zk::editor
