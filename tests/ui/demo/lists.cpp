// Demonstrations of list boxes, text windows, file selection, help and the colour dialog.
#include <array>
#include <string>

#include "base/colours.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "tests/ui/demo/demo.h"
#include "ui/colourdlg.h"
#include "ui/filepick.h"
#include "ui/help.h"
#include "ui/listbox.h"
#include "ui/textwin.h"
#include "tests/support/layer.h"

namespace zk::test {

namespace {

// Registers demonstrations of the list box, text windows, file selection, help and colour dialog.
// The list and window demos run their own key loops over a saved screen and put it back at the
// end. Most outcomes go through Report to the message row, after the demo's own window has gone.
constexpr int16_t kOk = -22, kCancel = -20;

void Report(const std::string& text) {
  SetTempMessage(text);
  ShowMessage(2000, false);
}

// A list of 40 words; the chosen one goes to the message row.
void RunLists() {
  static const std::array<const char*, 20> kWords = {
      "Apple",      "apricot", "Banana", "blackberry", "Cherry", "coconut", "Date",
      "Elderberry", "Fig",     "grape",  "Guava",      "kiwi",   "Lemon",   "lime",
      "Mango",      "melon",   "Orange", "papaya",     "Peach",  "Quince"};
  ScreenImage saved{};
  SaveScreen(saved);
  ListBox list;
  list.dataSize = 2;
  ListBoxInit(list, 20, 3, 30, 12);
  // The last argument is the result the button leaves in the list: 0 for OK, 1 for Cancel. The
  // loop below runs while the result is negative.
  WindowAddButton(list.window, kOk, kEnter, 0);
  WindowAddButton(list.window, kCancel, kEsc, 1);
  ListBoxOpen(list);
  list.title = "Fruit";
  // The second round adds " (2)", so "Apple" is followed later by "Apple (2)" and the 20 words
  // make 40 entries.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < kWords.size(); ++i) {
      const std::string text = std::string(kWords[i]) + (round ? " (2)" : "");
      if (!ListBoxAppend(list, text, nullptr)) break;
    }
  }
  ListBoxRewind(list);
  ListBoxRedraw(list);
  while (list.result < 0) {
    ListBoxStep(list);
    if (gKeyboard.lastKey == kF5) Report("Above the top (319)");
    if (list.redraw) ListBoxRedraw(list);
  }
  // Copied before the list is closed, because the text belongs to the list's entry. The sentinel
  // is no real entry, so being on it counts as no choice.
  const std::string chosen =
      list.result == 0 && list.current != list.sentinel ? list.current->text : "-";
  ListBoxClose(list);
  RestoreScreen(saved);
  Report("Chosen: " + chosen);
}

// Seven windows, tiled; Tab and Shift+Tab walk them, F5 zooms, Ctrl+F4 closes, Esc ends.
void RunTextWindows() {
  ScreenImage saved{};
  SaveScreen(saved);
  // Kept because the loop below installs a local zone list, which must not stay current after this
  // function returns.
  ZoneList* const previous = CurrentZones();
  TextWinSetup(16, 1, 2, 80, gScreen.rows - 2, true);
  for (int i = 1; i <= 7; ++i) {
    TextWinOpen(true, "C:\\DEMO\\WINDOW" + std::to_string(i), 1, 2, 40, 12);
    for (int line = 1; line <= 8; ++line) {
      TextWinSetLine(line == 2 ? 2 : 0,
                     "Line " + std::to_string(line) + " of window " + std::to_string(i), line, 2);
    }
  }
  TextWinTile();
  TextWinActivate(6);
  ZoneList zones{};
  for (;;) {
    TextWinCursorBar(gDesktop.current, true);
    // Rebuilt on every pass, since the last key may have moved, zoomed or closed a window.
    ZoneListClear(zones);
    TextWinZones(zones);
    SetCurrentZones(&zones);
    WaitKey();
    // The bar is taken off before the key is handled, while gDesktop.current is still the window
    // it was drawn in.
    TextWinCursorBar(gDesktop.current, false);
    const int16_t key = gKeyboard.lastKey;
    if (key == kEsc) break;
    if (key == kTab) TextWinNext();
    if (key == kShiftTab) TextWinPrevious();
    if (key == kF5 || key == kAltF10) TextWinZoom(kZoomMax);
    if (key == kAltF5) TextWinZoom(kZoomRestore);
    if (key == kCtrlF4) {
      TextWinClose();
      TextWinNext();
    }
    // A false return means the text moved instead of the cursor, so the demo supplies the line
    // that comes into view: at the bottom for Down, in row 1 for Up.
    if (key == kDown && !TextWinLineDown()) TextWinSetLine(0, "(new line)", TextWinRows(), 2);
    if (key == kUp && !TextWinLineUp()) TextWinSetLine(0, "(new line)", 1, 2);
    if (key == kDown || key == kUp) TextWinDrawLines();
    if (key == 999) TextWinActivateAt();
    if (gDesktop.redrawNeeded) TextWinActivate(gDesktop.current);
  }
  TextWinFreeAll();
  SetCurrentZones(previous);
  RestoreScreen(saved);
}

// Result 0 reports the full name; any other result reports the file pattern.
void RunFilePick() {
  std::string fileSpec = "*.*", full;
  const int result = FilePick(fileSpec, full, 36, 3, gScreen.rows - 12);
  Report(result == 0 ? "Chosen: " + full : "Left with Esc: " + fileSpec);
}

void RunHelp() { Help(""); }

void RunColours() {
  const int result = ColourDialog(kFilerRoles);
  Report(result == 0 ? "Colours changed" : "Colours kept");
}

// One flag covers all five: && stops at the first refusal, so the later demos would not be
// registered either.
const bool registered =
    DemoRegister({"~Lists", RunLists}) && DemoRegister({"~Text windows", RunTextWindows}) &&
    DemoRegister({"File ~selection", RunFilePick}) && DemoRegister({"Help ~viewer", RunHelp}) &&
    DemoRegister({"~Colours", RunColours});

}  // namespace

}  // namespace zk::test
