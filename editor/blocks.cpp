// Line blocks: marking, the clipboard (in memory or in ZKE.$$$), block commands, printing,
// and the indent and reflow mode.
#include "editor/blocks.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "editor/editing.h"
#include "editor/editor.h"
#include "editor/files.h"
#include "editor/layer.h"
#include "editor/settings.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "platform/codepage.h"
#include "platform/dos.h"
#include "ui/buttonbar.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

// Works on the marked line block of the current window: cut, copy, paste, print, shift and reflow.
// Commands come in through BlockCommand, which tests BlockValid where a block is needed and calls
// the helpers; these walk the document ring from w.blockStart to w.blockEnd and stop before
// w.head. The clipboard is either the ring at gClipboard or a file, and gClipboardOnDisk tells
// PasteClipboard which one to read. ClipboardInit has to run first, because the ring paths use the
// head without a null test. The indent and reflow mode fills the clipboard too, as its means of
// undo.
Line* gClipboard = nullptr;  // head of the clipboard ring
bool gClipboardOnDisk = false;
constexpr int64_t kDiskRuleBytes = 300;  // per line: less free than this sends the copy to disk

// The line number of the current line, counted from the first (after lines came or went).
void Renumber() {
  WinState& w = Cur();
  int32_t n = 0;
  for (Line* l = w.head->next; l != w.head; l = l->next) {
    ++n;
    if (l == w.current) break;
  }
  // An empty ring leaves n at 0, and the line number still starts at 1.
  w.lineNumber = std::max<int32_t>(1, n);
}

// Drops the contents in either form but leaves gClipboardEmpty as it was, so the caller sets that
// flag. FreeLines keeps the head, and the ring can be filled again at once.
void EmptyClipboard() {
  if (gClipboard) FreeLines(gClipboard);
  bool ignored = false;
  if (gClipboardOnDisk) FileErase(gClipboardFile, ignored);
  gClipboardOnDisk = false;
}

// Takes the block's lines, start to end, out of the document.
void RemoveBlockLines(WinState& w) {
  Line* l = w.blockStart;
  for (;;) {
    // The successor and the end test are both taken before DocRemove, so nothing is read from l
    // once it has left the document.
    Line* next = l->next;
    bool last = l == w.blockEnd;
    DocRemove(w, l);
    if (last || next == w.head) break;
    l = next;
  }
}

// The flag alone is not enough: JoinLines can set blockStart to null while gBlockMarked stays
// true, and Unmark uses w.head as the blockEnd that means no block.
bool BlockValid() {
  const WinState& w = Cur();
  return gBlockMarked && w.blockStart && w.blockEnd && w.blockEnd != w.head;
}

// Copies the block into the clipboard; false (nothing kept, the report shown) on failure.
bool CopyBlock(bool cut) {
  WinState& w = Cur();
  // The old contents go first, so the memory they held counts as free in the choice between ring
  // and file below.
  EmptyClipboard();
  int64_t count = 0;
  bool currentInside = false;
  for (Line* l = w.blockStart;; l = l->next) {
    ++count;
    if (l == w.current) currentInside = true;
    if (l == w.blockEnd || l->next == w.head) break;
  }
  // A record is charged at 265 bytes, so 300 per line leaves some room. A block of 100 lines needs
  // 30000 bytes beyond the reserve to stay in memory; with 29999 it goes to the file.
  bool toDisk = FreeBeyondReserve() < kDiskRuleBytes * count;
  bool failed = false;
  if (toDisk) {
    std::string data;
    for (Line* l = w.blockStart;; l = l->next) {
      data += l->text;
      data += "\r\n";
      if (l == w.blockEnd || l->next == w.head) break;
    }
    int handle = -1;
    size_t written = 0;
    failed = dos::CreateFile(gClipboardFile, handle) != dos::kOk;
    if (!failed) {
      failed = dos::WriteFile(handle, data.data(), data.size(), written) != dos::kOk ||
               written != data.size();
      // CloseFile stands first in the condition so that the handle is closed even after a failed
      // write.
      failed = dos::CloseFile(handle) != dos::kOk || failed;
      // The partial file is deleted here because gClipboardOnDisk stays false after a failure, and
      // EmptyClipboard would then leave the file alone.
      if (failed) dos::DeleteFile(gClipboardFile);
    }
    gClipboardOnDisk = !failed;
  } else {
    for (Line* l = w.blockStart;; l = l->next) {
      Line* copy = NewLine();
      if (!copy) {
        failed = true;
        break;
      }
      copy->text = l->text;
      // Inserting after the head's prev means inserting at the tail, which keeps the copies in
      // document order.
      InsertAfter(copy, gClipboard->prev);
      if (l == w.blockEnd || l->next == w.head) break;
    }
  }
  if (failed) {
    // A part of a block is never left for a later paste.
    EmptyClipboard();
    gClipboardEmpty = true;
    OutOfMemoryBox();
    return false;
  }
  gClipboardEmpty = false;
  if (cut) {
    // The line after the block is noted, and the cursor moved to it, while the block's lines still
    // exist; otherwise w.current would point at a removed line.
    Line* after = w.blockEnd->next;
    if (currentInside) w.current = after;
    RemoveBlockLines(w);
    w.blockStart = nullptr;
    w.blockEnd = w.head;
    gBlockMarked = false;
    // Cutting the whole document would leave an empty ring, so one line is made even when the
    // budget is used up.
    if (w.head->next == w.head) {
      Line* fresh = NewLineForced();
      DocInsertAfter(w, fresh, w.head);
      w.current = fresh;
    }
    // When the block reached the end of the document, the line after it was the head, which is
    // never shown; the cursor goes to the last line instead.
    if (w.current == w.head) w.current = w.head->prev;
    Renumber();
  }
  return true;
}

// Reads the clipboard (file or ring) in after the current line; the current line moves on.
void PasteClipboard() {
  WinState& w = Cur();
  Line* first = nullptr;
  // Appends one line and moves w.current onto it, so that the next call continues below. When it
  // returns false, the lines already added stay in the document.
  auto add = [&](const std::string& text) -> bool {
    Line* l = NewLine();
    if (!l) {
      OutOfMemoryBox();
      return false;
    }
    l->text = text;
    DocInsertAfter(w, l, w.current);
    w.current = l;
    if (!first) first = l;
    return true;
  };
  if (gClipboardOnDisk) {
    int handle = -1;
    if (dos::OpenFile(gClipboardFile, dos::OpenMode::Read, handle) == dos::kOk) {
      std::string data, block(1 << 16, '\0');
      size_t got = 0;
      while (dos::ReadFile(handle, block.data(), block.size(), got) == dos::kOk && got > 0) {
        data.append(block, 0, got);
      }
      dos::CloseFile(handle);
      size_t at = 0;
      // CopyBlock ends each line with CR LF. The bytes "ab", CR, LF, CR, LF give "ab" and one
      // empty line; at then equals the size, 6, so the last line end adds no further line.
      while (at < data.size()) {
        size_t lf = data.find('\n', at);
        if (lf == std::string::npos) lf = data.size();
        std::string text = data.substr(at, lf - at);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        at = lf + 1;
        if (!add(text)) break;
      }
    }
  } else {
    for (Line* c = gClipboard->next; c != gClipboard; c = c->next) {
      if (!add(c->text)) break;
    }
  }
  if (first) w.current = first;
  Unmark();
  Renumber();
}

// ---- Printing -------------------------------------------------------------------------

void PrintLines(Line* from, Line* to, Menu* parent, int16_t itemId) {
  Form form;
  FormInit(form, kCentred, kFromParent, 40, 3, parent, itemId, "");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, MessageText(msg::edit::kPrintAsk), kNoLabel, 0);
  int16_t result = RunDialog(form);
  // Any result but 0 leaves before the printer is opened.
  if (result != 0) return;
  ShowMessage(msg::edit::kPrinting, true);
  std::string data;
  WinState& w = Cur();
  for (Line* l = from;; l = l->next) {
    data += l->text;
    data += "\r\n";
    if (l == to || l->next == w.head) break;
  }
  // The host's lp gets UTF-8 so that a modern printer shows the letters; a printer file
  // (ZKPRINTER) receives the code page's bytes exactly.
  const char* printerFile = std::getenv("ZKPRINTER");
  bool toLp = dos::DeviceOf(gSettings.printer) == dos::Device::Prn &&
              (printerFile == nullptr || *printerFile == '\0');
  if (toLp) data = con::ToUtf8(data, GetCodePage());
  int handle = -1;
  bool ok = dos::CreateFile(gSettings.printer, handle) == dos::kOk;
  if (ok) {
    size_t written = 0;
    ok = dos::WriteFile(handle, data.data(), data.size(), written) == dos::kOk &&
         written == data.size();
    // The close comes before the test of ok, so a failed write still releases the handle, and a
    // failing close counts as a failed print.
    ok = dos::CloseFile(handle) == dos::kOk && ok;
  }
  gScreen.messageText.clear();
  DrawStatusRow();
  if (!ok) MessageBox("", msg::edit::kPrintFailed, kButtonsOk);
}

// ---- Indent and reflow ----------------------------------------------------------------

int Indentation(const std::string& t) {
  size_t n = t.find_first_not_of(' ');
  return n == std::string::npos ? -1 : static_cast<int>(n) + 1;
}

struct BlockShape {
  int indent = 1;   // the least indentation of the non-empty lines (leading blanks + 1)
  int longest = 0;  // the greatest line length
};

BlockShape Measure() {
  WinState& w = Cur();
  BlockShape s;
  // 256 stands for "no line with visible text yet" and becomes indentation 1 at the end. Lines of
  // blanks alone still count towards the longest length.
  int least = 256;
  for (Line* l = w.blockStart;; l = l->next) {
    int ind = Indentation(l->text);
    if (ind > 0) least = std::min(least, ind);
    s.longest = std::max<int>(s.longest, static_cast<int>(l->text.size()));
    if (l == w.blockEnd || l->next == w.head) break;
  }
  s.indent = least == 256 ? 1 : least;
  return s;
}

// One column right (refused when a line is at least margin - 1 long) or left (refused at I 1).
bool ShiftBlock(bool right) {
  WinState& w = Cur();
  BlockShape s = Measure();
  // The lengths of the whole block are tested before a line is changed, so the block shifts as one
  // or not at all. With a right margin of 75, a line of 74 characters refuses the shift and one of
  // 73 allows it.
  if (right) {
    for (Line* l = w.blockStart;; l = l->next) {
      if (static_cast<int>(l->text.size()) >= gSettings.rightMargin - 1) return false;
      if (l == w.blockEnd || l->next == w.head) break;
    }
  } else if (s.indent <= 1) {
    return false;
  }
  for (Line* l = w.blockStart;; l = l->next) {
    if (!l->text.empty()) {
      if (right) {
        l->text.insert(0, 1, ' ');
      } else {
        // The test above left s.indent at 2 or more, so the first character of each non-empty line
        // is a blank and no visible text is lost.
        l->text.erase(0, 1);
      }
    }
    if (l == w.blockEnd || l->next == w.head) break;
  }
  return true;
}

// Reflow of the block to width n: long lines wrapped, short ones filled from the next
// lines of the block; empty lines separate paragraphs. Text outside the block never moves.
void Reflow(int n) {
  WinState& w = Cur();
  Line* l = w.blockStart;
  for (;;) {
    w.current = l;
    // Column 1 keeps WrapLine from following the cursor into the next line, since its break is at
    // position 1 or later.
    w.column = 1;
    if (!LineAffordable()) {
      OutOfMemoryBox();
      break;
    }
    if (!l->text.empty() && static_cast<int>(l->text.size()) > n) {
      gOverflow = 0;
      // The margin is n + 1 because the blank at the break is dropped: a blank at position n + 1
      // leaves n characters. On the last line joinNext is false, so words do not flow into the
      // line below the block.
      WrapLine(n + 1, false, l != w.blockEnd);
    } else {
      while (!l->text.empty() && l != w.blockEnd && l->next != w.head && !l->next->text.empty()) {
        Line* next = l->next;
        size_t nextLen = next->text.size();
        JoinLines(n);
        // If JoinLines removed the next line, the first comparison fails and the old pointer is
        // not followed. An unchanged length means that no word fitted.
        if (l->next == next && next->text.size() == nextLen) break;  // nothing fitted
      }
    }
    // blockEnd is read afresh on each turn, as WrapLine may move it to a new line and JoinLines
    // may pull it back to the current one.
    if (l == w.blockEnd || l->next == w.head) break;
    l = l->next;
  }
  // Lines the wrap made inside the block carry its mark.
  for (Line* m = w.blockStart;; m = m->next) {
    m->mark = kMarkBlock;
    if (m == w.blockEnd || m->next == w.head) break;
  }
  w.current = w.blockStart;
  Renumber();
}

void ShowIndentBar(bool marginMode) {
  ButtonBar bar;
  ButtonBarInit(bar, kStyleTextLine);
  if (marginMode) {
    ButtonBarAdd(bar, msg::edit::kIndentMode, kHome, kHome);
  } else {
    ButtonBarAdd(bar, msg::edit::kMarginMode, kEnd, kEnd);
  }
  ButtonBarAdd(bar, msg::common::kOk, kEnter, kEnter);
  ButtonBarAdd(bar, msg::common::kCancel, kEsc, kEsc);
  KeyBarShow(bar);
}

// Runs its own key loop until Enter keeps the result or Esc restores the copy. The copy replaces
// whatever the clipboard held before. Each Reflow works on the text the last one left, so widening
// again does not bring back the old line breaks.
void IndentReflowMode() {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (!CopyBlock(false)) return;  // without the copy Esc could not undo: the mode is refused
  // To the block start.
  while (w.current != w.blockStart && LineUp(false)) {}
  // A cursor that began above the block has gone up without meeting blockStart; this loop brings
  // it down.
  while (w.current != w.blockStart && LineDown(false)) {}
  Redraw(-1);
  bool marginMode = false;
  BlockShape s = Measure();
  int R = s.longest;
  const int T = gCommon.tabWidth;
  const int margin = gSettings.rightMargin;
  for (;;) {
    s = Measure();
    // The cursor column shows the value being changed: the reflow width in margin mode, otherwise
    // the block's indentation.
    w.column = static_cast<int16_t>(std::clamp(marginMode ? R : s.indent, 1, 256));
    ShowIndentBar(marginMode);
    Redraw(-1);
    WaitKey();
    gKeyboard.pendingCommand = 0;
    int16_t key = gKeyboard.lastKey;
    if (key == kF1) {
      Help("*B3");
      continue;
    }
    if (key == kEnter) {
      w.modified = true;
      w.column = static_cast<int16_t>(Measure().indent);
      break;
    }
    if (key == kEsc) {
      // The block's lines are deleted and the copy put back in their place.
      Line* above = w.blockStart->prev;
      RemoveBlockLines(w);
      w.current = above;
      PasteClipboard();
      if (w.current == w.head) w.current = w.head->next;
      w.column = 1;
      break;
    }
    if (!marginMode) {
      switch (key) {
        case kRight: ShiftBlock(true); break;
        case kLeft: ShiftBlock(false); break;
        case kTab:
        case kShiftTab: {
          int before = Measure().indent;
          // Tab is a run of single shifts that ends at the first refusal. With T at 4 and
          // indentation 3, Shift+Tab gets to 1 in two steps, and there is no beep because the
          // indentation changed.
          for (int i = 0; i < std::max(T, 1); ++i) {
            if (!ShiftBlock(key == kTab)) break;
          }
          if (Measure().indent == before) Beep();
          break;
        }
        case kEnd:
          marginMode = true;
          R = Measure().longest;
          break;
        default: break;
      }
      continue;
    }
    switch (key) {
      case kRight:
        if (R < margin) {
          ++R;
        } else {
          Beep();
        }
        Reflow(R);
        break;
      case kLeft:
        if (R >= 2) {
          --R;
        } else {
          Beep();
        }
        Reflow(R);
        break;
      case kTab:
        if (R <= margin && T > 0) {
          // The next multiple of T: with T at 8, 20 goes to 24 and 24 to 32. A margin of 30 would
          // cut 32 to 30, with a beep.
          int target = (R / T + 1) * T;
          if (target > margin) {
            target = margin;
            Beep();
          }
          R = target;
          Reflow(R);
        } else {
          Beep();
        }
        break;
      case kShiftTab:
        if (T > 0) {
          // The multiple of T below R: with T at 8, 20 goes to 16 and 16 to 8. From 8 the result
          // is 0, which becomes 1 with a beep.
          int target = ((R - 1) / T) * T;
          if (target < 1) {
            target = 1;
            Beep();
          }
          R = target;
          Reflow(R);
        }
        break;
      case kHome: marginMode = false; break;
      default: break;
    }
  }
  Renumber();
  if (tw) TextWinDraw();
  ShowMainKeyBar();
}

}  // namespace

// Sets the marks of the whole document from blockStart and blockEnd, both included. A null
// blockStart clears the marks and the flag.
void MarkRange() {
  WinState& w = Cur();
  bool inside = false;
  for (Line* l = w.head->next; l != w.head; l = l->next) {
    if (l == w.blockStart) inside = true;
    l->mark = inside ? kMarkBlock : kMarkNone;
    if (l == w.blockEnd) inside = false;
  }
  gBlockMarked = w.blockStart != nullptr;
}

void Unmark() {
  WinState& w = Cur();
  for (Line* l = w.head->next; l != w.head; l = l->next) l->mark = kMarkNone;
  w.blockStart = nullptr;
  w.blockEnd = w.head;
  gBlockMarked = false;
}

void ExtendBlock(bool down) {
  WinState& w = Cur();
  if (!gBlockMarked || !w.blockStart) {
    if (gBlockMarked) Unmark();
    w.blockStart = w.blockEnd = w.current;
    w.current->mark = kMarkBlock;
    gBlockMarked = true;
  }
  // Only the line the cursor leaves or enters changes: a keystroke never walks the document.
  Line* was = w.current;
  if (down) {
    // Taken before LineDown, which moves w.current. In a block of one line the cursor is at both
    // ends, so either direction makes it grow.
    bool atEnd = w.current == w.blockEnd;
    if (!LineDown(true)) return;
    if (atEnd) {
      w.blockEnd = w.current;
      w.current->mark = kMarkBlock;
    } else {
      was->mark = kMarkNone;
      w.blockStart = w.current;
    }
  } else {
    bool atStart = w.current == w.blockStart;
    if (!LineUp(true)) return;
    if (atStart) {
      w.blockStart = w.current;
      w.current->mark = kMarkBlock;
    } else {
      was->mark = kMarkNone;
      w.blockEnd = w.current;
    }
  }
}

void MarkAll() {
  WinState& w = Cur();
  w.blockStart = w.head->next;
  w.blockEnd = w.head->prev;
  MarkRange();
}

// A clipboard file left on disk is not offered for pasting, as the contents count as empty until
// the next copy.
void ClipboardInit() {
  if (!gClipboard) gClipboard = NewHead();
  FreeLines(gClipboard);
  gClipboardOnDisk = false;
  gClipboardEmpty = true;
}

void ClipboardEnd() {
  bool ignored = false;
  FileErase(gClipboardFile, ignored);
  if (gClipboard) {
    FreeLines(gClipboard);
    // The head is deleted directly: NewHead takes nothing from the budget but leaves charged true,
    // so FreeLine would give back bytes that were never taken.
    delete gClipboard;
    gClipboard = nullptr;
  }
}

bool BlockCommand(int16_t command) {
  WinState& w = Cur();
  // Block commands run with auto-indent on; the setting comes back afterwards.
  const bool keptIndent = gSettings.autoIndent;
  // WrapLine reads this setting, so a reflow carries the indentation over to new lines. The cases
  // leave by break, because a return would skip the restoring line below.
  gSettings.autoIndent = true;
  bool handled = true;
  switch (command) {
    case kShiftDel:
      if (BlockValid() && CopyBlock(true)) {
        w.modified = true;
        w.column = 1;
      }
      break;
    case kCtrlIns:
      if (BlockValid()) CopyBlock(false);
      break;
    case kShiftIns:
      if (gClipboardEmpty) break;
      // Stepping back makes the paste land above the cursor line. On the first line this is the
      // head, and if nothing was pasted the cursor is moved off it again below.
      w.current = w.current->prev;
      PasteClipboard();
      if (w.current == w.head) w.current = w.head->next;
      w.modified = true;
      w.column = 1;
      break;
    case kCtrlF2:
      if (BlockValid()) SaveFile(false, true);
      break;
    case kCtrlF7:
      if (BlockValid()) IndentReflowMode();
      break;
    case kCtrlF10:
      if (BlockValid()) PrintLines(w.blockStart, w.blockEnd, PullDown(2), 8);
      break;
    case kShiftF10: {
      // Empty lines at the end of the document are not printed. The search stops at the first
      // line, so an empty document still gives one line.
      Line* last = w.head->prev;
      while (last != w.head->next && last->text.empty()) last = last->prev;
      PrintLines(w.head->next, last, PullDown(1), 7);
      gMenuBar.result = -1;
      break;
    }
    default: handled = false; break;
  }
  gSettings.autoIndent = keptIndent;
  if (handled) Redraw(-1);
  return handled;
}

}  // namespace zk::editor
