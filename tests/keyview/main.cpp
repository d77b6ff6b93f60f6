// KEYVIEW: shows the name and code of every key and click it gets; Esc twice or Alt+X
// leaves. A fixture for the console tests and a tool for checking a terminal.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;

constexpr uint8_t kFrame = 0x1F;   // bright white on blue
constexpr uint8_t kText = 0x1E;    // yellow on blue
constexpr uint8_t kButton = 0x70;  // black on grey
constexpr int16_t kQuitKey = kAltX;
constexpr int16_t kBeepKey = kAltB;
constexpr int16_t kChildKey = kAltS;  // runs a child program around the terminal hand-over

// Cuts as well as fills: the result is exactly n characters, so a shorter text written over a
// longer one leaves no remains on the row.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

void DrawFrame() {
  FillBox(1, 1, 80, static_cast<int16_t>(gScreen.rows), 7);
  WriteAt(1, 1, Pad(" KEYVIEW", 80), ColourAttr(kRoleWindow));
  DrawShadowBox(4, 3, 60, 16, kFrame, true, true);
  WriteAt(-64, 3, " Last keys ", kFrame);
  DrawDivider(4, 6, 60, kFrame, true);
  DrawBox(64, 3, 77, 9, kFrame, false, true);
  // Seven characters from column 66 reach column 72, the same span main gives the click zones;
  // move a button and its zone together.
  WriteAt(66, 5, " Quit  ", kButton);
  WriteAt(66, 7, " Beep  ", kButton);
  WriteAt(1, static_cast<int16_t>(gScreen.rows), Pad(" Esc Esc or Alt+X leaves  Alt+S child", 80),
          ColourAttr(kRoleKeyBar));
  DrawStatusRow();
}

// Rewrites only the inside of the left box: 55 characters from column 5 end at column 59, just
// short of the frame at 60.
void DrawKeys(const std::deque<std::string>& lines, int16_t key) {
  char head[80];
  std::snprintf(head, sizeof head, " key %6d  name %-10s  shift %3d  mouse %2d,%-2d %u", key,
                KeyName(key).c_str(), ShiftState(), gMouse.column, gMouse.row,
                static_cast<unsigned>(gMouse.buttons));
  WriteAt(5, 4, Pad(head, 55), kText);
  int16_t row = 7;
  // The list never shrinks, so no row below the last line needs blanking.
  for (const std::string& l : lines) WriteAt(5, row++, Pad(l, 55), kText);
}

}  // namespace

int main() {
  gProgram.displayName = "KEYVIEW";
  gProgram.titleLine = "KEYVIEW 3.0";
  ScreenInit();
  SetScreenMode();
  SetUpMouse();
  ZoneList zones{};
  ZoneListClear(zones);
  // The loop has no branch for the mouse: a click on a button comes in as the key code given here.
  ZoneAdd(zones, 66, 5, 72, 5, kQuitKey);
  ZoneAdd(zones, 66, 7, 72, 7, kBeepKey);
  SetCurrentZones(&zones);
  DrawFrame();
  SetCursorShape(0);
  std::deque<std::string> lines;
  DrawKeys(lines, 0);
  int16_t previous = 0;
  for (;;) {
    WaitKey();
    int16_t key = gKeyboard.lastKey;
    char line[80];
    std::snprintf(line, sizeof line, "%6d  %s", key, KeyName(key).c_str());
    lines.push_front(line);
    // Nine lines fill rows 7 to 15; a tenth would overwrite the box's bottom edge on row 16.
    if (lines.size() > 9) lines.pop_back();
    DrawKeys(lines, key);
    if (key == kBeepKey) Beep();
    if (key == kChildKey) {
      const char* child = std::getenv("KEYVIEW_CHILD");
      dos::ProcessSpec job;
      job.program = "/bin/sh";
      job.argv = {"sh", "-c", child ? child : "echo CHILD RUNS; sleep 1"};
      // The child writes to the same terminal, so the console is given up before it starts and
      // taken back only after it ends.
      con::Suspend();
      job.env = dos::ChildEnvironment();
      dos::ProcessRun(job);
      con::Resume();
    }
    // Tested after drawing, so the leaving key is shown too. Esc, A, Esc does not leave, because
    // previous then holds A.
    if (key == kQuitKey || (key == kEsc && previous == kEsc)) break;
    previous = key;
  }
  RestoreScreenMode();
  return 0;
}
