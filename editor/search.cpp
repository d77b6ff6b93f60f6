// Search and replace from the cursor to the end of the document, case ignored.
#include "editor/search.h"

#include <algorithm>
#include <array>

#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "editor/editor.h"
#include "editor/layer.h"
#include "editor/settings.h"
#include "msg/common.h"
#include "msg/edit.h"
#include "platform/dos.h"
#include "ui/buttonbar.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/textwin.h"

namespace zk::editor {

namespace {

// Runs search and replace over the current window's lines, from the cursor to the end, with case
// ignored. SearchCommand opens Dialog, which stores both texts in gSettings and returns a RunKind,
// or -1 when cancelled. RunSearch then takes the texts from gSettings, so Dialog has to come
// first. It walks the line list with FindFrom and, unless every hit is replaced unasked, stops at
// each one for AwaitAnswer.
constexpr int kTextField = 55;
constexpr int kStoredMax = 76;
constexpr uint64_t kRedrawEveryMs = 50;

enum RunKind { kSearchOnly = 0, kReplaceAll = 1, kReplaceAsk = 2 };

// DOS upper-casing as a table, so a long document is searched without a call per byte.
const std::array<uint8_t, 256>& UpperTable() {
  // Built once, on the first call. One byte maps to one byte, so a column in the upper-cased copy
  // is the same column in the text.
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = UpperChar(static_cast<uint8_t>(c));
    return t;
  }();
  return table;
}

// The 1-based position of needle (upper case) in text from column `from`, 0 when none.
int FindFrom(const std::string& text, int from, const std::string& needle, std::string& scratch) {
  // A start just past the end is normal after a hit at the end of a line: "abc" from column 4
  // gives 0, and the caller goes on to the next line.
  if (needle.empty() || from < 1 || static_cast<size_t>(from - 1) >= text.size()) return 0;
  const auto& up = UpperTable();
  scratch.resize(text.size() - static_cast<size_t>(from - 1));
  for (size_t i = 0; i < scratch.size(); ++i) {
    scratch[i] =
        static_cast<char>(up[static_cast<uint8_t>(text[static_cast<size_t>(from - 1) + i])]);
  }
  size_t at = scratch.find(needle);
  // The find result counts from 0 within the copied tail. "Foo bar" from column 2 copies "OO BAR",
  // finds "BAR" at 3 and returns 3 + 2 = 5.
  return at == std::string::npos ? 0 : static_cast<int>(at) + from;
}

// The text with a leading double quote (and then a closing one) taken off.
std::string Unquoted(std::string s) {
  // Quotes let a search text end in blanks, which Dialog would otherwise trim: "AB " in quotes
  // keeps its last blank. A lone quote leaves an empty needle, which FindFrom never finds.
  if (!s.empty() && s.front() == '"') {
    s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
  }
  return s;
}

int Dialog(bool replace) {
  Form form;
  FormInit(form, kCentred, kFromParent, 76, replace ? 7 : 3, PullDown(3), replace ? 5 : 4,
           replace ? "*E5" : "*E4");
  WindowAddOkCancel(form.window, msg::common::kOk);
  FormAddField(form, kFieldText, 1, 16, 2, kTextField, kFieldRequired, gSettings.searchText,
               msg::edit::kSearchFor, -14);
  if (replace) {
    FormAddField(form, kFieldText, 2, 16, 4, kTextField, 0, gSettings.replaceText,
                 msg::edit::kReplaceWith, -14);
    FormAddField(form, kFieldCheck, 3, 2, 6, 1, 0, CheckText(true), msg::edit::kAskEach, 5);
    form.groups[3].value = 1;
  }
  int16_t result = RunDialog(form);
  if (result != 0) return -1;
  // The needle must be upper case because FindFrom folds only the document text. The cut to 76
  // matches the room EncodeSettings gives the string.
  std::string search = UpperString(TrimRight(form.fields[0].text)).substr(0, kStoredMax);
  // A plain search carries the stored replacement over, so it neither loses it nor counts as a
  // change below.
  std::string replacement =
      replace ? TrimRight(form.fields[1].text).substr(0, kStoredMax) : gSettings.replaceText;
  if (search != gSettings.searchText || replacement != gSettings.replaceText) {
    gProgram.settingsChanged = true;
  }
  gSettings.searchText = search;
  gSettings.replaceText = replacement;
  if (!replace) return kSearchOnly;
  return (form.groups[3].value & 1) ? kReplaceAsk : kReplaceAll;
}

void ShowBar(RunKind kind) {
  ButtonBar bar;
  ButtonBarInit(bar, kStyleTextLine);
  if (kind == kReplaceAsk) ButtonBarAdd(bar, msg::edit::kReplaceButton, kF2, kF2);
  ButtonBarAdd(bar, msg::edit::kContinue, kEnter, kEnter);
  ButtonBarAdd(bar, msg::common::kCancel, kEsc, kEsc);
  KeyBarShow(bar);
}

// The key that answers a hit: Enter or Esc, and F2 when replacing asks.
int16_t AwaitAnswer(RunKind kind) {
  for (;;) {
    WaitKey();
    // Cleared after each wait, so a command left pending by a key pressed here does not outlive
    // the prompt.
    gKeyboard.pendingCommand = 0;
    int16_t key = gKeyboard.lastKey;
    if (key == kEnter || key == kEsc || (kind == kReplaceAsk && key == kF2)) return key;
  }
}

void RunSearch(RunKind kind) {
  WinState& w = Cur();
  TextWindow* tw = CurWin();
  if (!tw) return;
  const std::string needle = Unquoted(gSettings.searchText);
  const std::string& replacement = gSettings.replaceText;
  // The start position is kept for the end of the run: the row is put back in every case, the line
  // and column only when nothing was hit.
  const int16_t startRow = tw->cursorRow;
  const int16_t startColumn = w.column;
  Line* const startLine = w.current;
  const int32_t startNumber = w.lineNumber;
  int rows = std::max(1, TextWinRows());
  Line* line = w.current;
  int32_t number = w.lineNumber;
  int row = tw->cursorRow;
  int from = w.column;
  Line* hitLine = nullptr;
  int32_t hitNumber = 0;
  int hitColumn = 0;
  int64_t count = 0;
  bool stopped = false;
  std::string scratch;
  uint64_t lastDraw = dos::MonotonicMs();
  ShowMessage(msg::edit::kSearching, true);
  // Reaching w.head ends the walk; it is never searched itself.
  while (line != w.head && !stopped) {
    int h = FindFrom(line->text, from, needle, scratch);
    if (h == 0) {
      line = line->next;
      ++number;
      // Follows the line down the window and stays on the bottom row once there, so a hit further
      // down is drawn on that row.
      if (row < rows) ++row;
      from = 1;
      continue;
    }
    hitLine = line;
    hitNumber = number;
    hitColumn = h;
    bool replaced = false;
    auto replaceHit = [&]() {
      // A line may hold at most 255 characters: 250 with a needle of 5 and a replacement of 10
      // gives 255 and passes, 251 is refused. The sum comes first and a hit means the needle fits
      // in the line, so the unsigned subtraction cannot wrap. After a refusal replaced stays false
      // and the search moves on.
      if (line->text.size() + replacement.size() - needle.size() >= 256) {
        MessageBox("", msg::edit::kLineTooLong, kButtonsOk);
        return;
      }
      line->text.replace(static_cast<size_t>(h - 1), needle.size(), replacement);
      w.modified = true;
      ++count;
      replaced = true;
    };
    if (kind == kReplaceAll) {
      replaceHit();
      // Replacing without asking redraws now and then, never once a hit.
      if (dos::MonotonicMs() - lastDraw >= kRedrawEveryMs) {
        w.current = line;
        w.lineNumber = number;
        tw->cursorRow = static_cast<int16_t>(row);
        Redraw(row);
        lastDraw = dos::MonotonicMs();
      }
    } else {
      w.current = line;
      w.lineNumber = number;
      w.column = static_cast<int16_t>(h);
      tw->cursorRow = static_cast<int16_t>(row);
      Redraw(row);
      // Read back because the rows of later lines must count from where the redraw left the
      // cursor.
      row = tw->cursorRow;
      SetCursorPos(static_cast<int16_t>(tw->left + h - w.firstColumn + 1),
                   static_cast<int16_t>(tw->top + tw->cursorRow));
      SetTempMessage(SubstitutePercent(MessageText(msg::edit::kFound), ShortenPath(needle, 20)));
      ShowMessage(2000, false);
      ShowBar(kind);
      int16_t key = AwaitAnswer(kind);
      // Leaves the whole walk. Replacements already made stay, and the cursor ends on this hit.
      if (key == kEsc) {
        stopped = true;
        break;
      }
      if (key == kF2) {
        replaceHit();
        Redraw(row);
      }
      ShowMessage(msg::edit::kSearching, true);
    }
    // Going on behind the inserted text keeps "A" replaced by "AA" from matching itself forever.
    // With a hit at 5 and a replacement of 3 the next start is 8. Without a replacement the step
    // is one column, so overlapping hits are found too: "AA" in "AAA" at 1 and 2.
    from = replaced ? h + static_cast<int>(replacement.size()) : h + 1;
  }
  gScreen.messageText.clear();
  if (!stopped) {
    if (kind != kSearchOnly) {
      SetTempMessage(SubstitutePercent(MessageText(msg::edit::kReplaced), std::to_string(count)));
      ShowMessage(2000, false);
    } else {
      ShowMessage(hitLine ? msg::edit::kSearchDone : msg::edit::kNotFound, false);
    }
  } else {
    DrawStatusRow();
  }
  tw->cursorRow = startRow;
  // The cursor ends on the last hit, also after replacing everything.
  if (hitLine) {
    w.current = hitLine;
    w.lineNumber = hitNumber;
    w.column = static_cast<int16_t>(hitColumn);
  } else {
    w.current = startLine;
    w.lineNumber = startNumber;
    w.column = startColumn;
  }
  ShowMainKeyBar();
  Redraw(-1);
}

}  // namespace

// True means the command was one of the two, even if the dialog was cancelled.
bool SearchCommand(int16_t command) {
  if (command != kF6 && command != kShiftF6) return false;
  int kind = Dialog(command == kShiftF6);
  if (kind >= 0) RunSearch(static_cast<RunKind>(kind));
  return true;
}

}  // namespace zk::editor
