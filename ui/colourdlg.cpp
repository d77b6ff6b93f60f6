// The colour dialog: palette, role list and sample screen over a working colour set.
#include "ui/colourdlg.h"

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/state.h"
#include "ui/buttonbar.h"
#include "ui/colourdlg_internal.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/window.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

// Edits a working copy of the colour set, with a palette, a role list and a live sample.
// ColourDialog sets up the window and zones, and RunDialog then repeats draw, wait and ActOnKey
// until a button closes it. The palette cursor is the colour of the selected role: DrawRoleList
// moves it to that colour, and the loop writes its position back into the working set. RunSetList
// can swap the whole working set for a named one. The working set is copied to gColours only on
// confirmation.
constexpr int16_t kPaletteZone = 1000, kRoleZone = 2000;
constexpr int16_t kMsgSetList = msg::common::kColourSets, kMsgOk = msg::common::kOk,
                  kMsgSampleHeading = msg::common::kSampleHeading;
constexpr uint8_t kFixedFrame = 7, kRoleListAttr = 112;
constexpr uint8_t kPaletteChar = 7, kCursorChar = 15;

struct Dialog {
  Window window;
  RoleList roles{};
  int selected = 0;          // position in the role list, 0-based
  // The column runs from 3 to 18 for the foreground and the row from 3 to 10 for the background.
  int16_t col = 3, row = 3;  // palette cursor, relative to the window
  ColourSet working{};
  // What the next pass must redraw. DrawPalette also draws the frame of the role list, so
  // drawRoles has to be set along with drawPalette.
  bool drawPalette = true, drawRoles = true, drawSample = true;
};

void Put(int column, int row, const std::string& text, uint8_t attr) {
  WriteAt(static_cast<int16_t>(column), static_cast<int16_t>(row), text, attr);
}

uint8_t Low(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }

void DrawPalette(const Dialog& d) {
  const int x = d.window.x, y = d.window.y;
  DrawBox(static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), static_cast<int16_t>(x + 19),
          static_cast<int16_t>(y + 11), kFixedFrame, false, false);
  // Rows are the 8 backgrounds, columns the 16 foregrounds. Attribute 30 is 1 * 16 + 14, so it
  // sits at x + 17, y + 4.
  for (int b = 0; b < 8; ++b) {
    for (int f = 0; f < 16; ++f)
      Put(x + 3 + f, y + 3 + b, std::string(1, kPaletteChar), static_cast<uint8_t>(b * 16 + f));
  }
  DrawBox(static_cast<int16_t>(x + 21), static_cast<int16_t>(y + 2), static_cast<int16_t>(x + 49),
          static_cast<int16_t>(y + 13), kRoleListAttr, false, true);
  DrawBox(static_cast<int16_t>(x + 51), static_cast<int16_t>(y + 2), static_cast<int16_t>(x + 73),
          static_cast<int16_t>(y + 13), kFixedFrame, false, false);
  Put(x + 53, y + 2, MessageText(kMsgSampleHeading), kFixedFrame);
}

// Lists store the role number plus 1 so that 0 can end them. The position must lie before that 0,
// or the result is -1, which is no index into a set.
int RoleAt(const Dialog& d, int position) { return d.roles[static_cast<size_t>(position)] - 1; }

void DrawRoleList(Dialog& d) {
  const int x = d.window.x, y = d.window.y;
  for (int i = 0; i < 10 && d.roles[static_cast<size_t>(i)] != 0; ++i) {
    // The role names are messages counted down from -4: role 0 is -4, role 8 is -12.
    const std::string name = MessageText(static_cast<int16_t>(-(4 + RoleAt(d, i))));
    const bool sel = i == d.selected;
    WriteBracketed(static_cast<int16_t>(x + 22), static_cast<int16_t>(y + 3 + i),
                   name.substr(0, 25), sel ? kFixedFrame : kRoleListAttr, 25,
                   sel ? gScreen.selectionMarkerStyle : 0);
  }
  // Moves the palette cursor to the colour of the selected role. Without this the loop would write
  // the previous role's colour into the new one. The blink bit is masked off because the palette
  // has only 8 rows; attribute 30 gives column 17 and row 4.
  const uint8_t attr = Low(d.working[static_cast<size_t>(RoleAt(d, d.selected))]) & 0x7F;
  d.col = static_cast<int16_t>(3 + attr % 16);
  d.row = static_cast<int16_t>(3 + attr / 16);
}

// Walks a ring of ten positions and passes over the unused ones. With 6 roles, going on from
// position 5 skips 6 to 9 and lands on 0. Adding 10 keeps the remainder from going negative when
// stepping back, and the ten tries end the search even in an empty list, back where it started.
void Step(int16_t& pos, int count, const RoleList& roles, int dir) {
  for (int n = 0; n < 10; ++n) {
    pos = static_cast<int16_t>((pos + dir + 10) % 10);
    if (pos < count && roles[static_cast<size_t>(pos)] != 0) return;
  }
}

int RoleCount(const RoleList& roles) {
  int n = 0;
  while (n < 10 && roles[static_cast<size_t>(n)] != 0) ++n;
  return n;
}

// F7: the list of named sets; Enter takes the highlighted one into the working set.
void RunSetList(Dialog& d) {
  ScreenImage under{};
  SaveScreen(under);  // the list covers part of the dialog's body
  ListBox list;
  list.dataSize = kColourRecordSize;
  ListBoxInit(list, d.window.x, d.window.y, 20, 12);
  list.window.colours = kMonoDefault;
  list.window.title = MessageText(kMsgSetList);
  // New and Delete carry negative results, so the loop below goes on after them.
  WindowAddButton(list.window, msg::common::kNew, kIns, -1);
  WindowAddButton(list.window, msg::common::kDelete, kDel, -2);
  WindowAddOkCancel(list.window, kMsgOk);
  ListBoxOpen(list);
  ColourSetsLoad(list, d.working);
  ListBoxRedraw(list);
  while (list.result < 0) {
    const uint8_t* raw = ListBoxData(list);
    // The sample previews the highlighted set on each pass, with no role blinking. The working set
    // stands in when the list has no data to show.
    ColourSampleDraw(d.window.x, d.window.y, raw ? DecodeColourRecord(raw).set : d.working, -1);
    ListBoxStep(list);
    if (list.result >= 0) break;
    list.result = -1;
    if (gKeyboard.lastKey == kIns) {
      ColourSetInsert(list, d.working, d.window.y + 6);
    } else if (gKeyboard.lastKey == kDel) {
      ColourSetDelete(list);
    }
    if (list.redraw) ListBoxRedraw(list);
  }
  // Only a confirmed list changes the working set; any other result leaves it as it was.
  if (list.result == 0) {
    const uint8_t* raw = ListBoxData(list);
    if (raw != nullptr) d.working = DecodeColourRecord(raw).set;
  }
  ListBoxClose(list);
  RestoreScreen(under);
}

// One key of the dialog; F1 and F7 run their own loops and give the zones back.
void ActOnKey(Dialog& d, ZoneList& zones) {
  const int count = RoleCount(d.roles);
  int16_t selected = static_cast<int16_t>(d.selected);
  switch (gKeyboard.lastKey) {
    case kPaletteZone:
      // Clicks come in screen columns. Taking off the window's corner turns the palette zone, x +
      // 3 to x + 18, into the cursor's range of 3 to 18.
      d.col = static_cast<int16_t>(gMouse.clickColumn - d.window.x);
      d.row = static_cast<int16_t>(gMouse.clickRow - d.window.y);
      break;
    case kRoleZone: {
      const int pos = gMouse.clickRow - (d.window.y + 3);
      // The zone is ten rows high whatever the length of the list, so a click below the last role
      // is ignored.
      if (pos >= 0 && pos < count) selected = static_cast<int16_t>(pos);
      break;
    }
    case kTab: Step(selected, count, d.roles, 1); break;
    case kShiftTab: Step(selected, count, d.roles, -1); break;
    case kF1:
      Help("*COL");
      WindowDrawButtons(d.window, kNoHighlight);
      SetCurrentZones(&zones);
      break;
    case kF7:
      RunSetList(d);
      SetCurrentZones(&zones);
      // The role list must be redrawn even if the selection is unchanged: that moves the palette
      // cursor to the loaded colour. Otherwise the old cursor position would overwrite it on the
      // next pass.
      d.drawPalette = d.drawRoles = d.drawSample = true;
      break;
    case kEnter:
    case kEsc: break;
    default: {
      int16_t outcome = -1;
      // The remaining keys go to the palette cursor, with the limits of the palette. The outcome
      // is not used, because closing is decided by the window's buttons in RunDialog.
      MovePoint(d.col, d.row, 3, 18, 3, 10, false, outcome);
      break;
    }
  }
  if (selected != d.selected) {
    d.selected = selected;
    d.drawRoles = true;
  }
}

// The dialog's loop: 0 confirmed, 1 cancelled.
int16_t RunDialog(Dialog& d, ZoneList& zones) {
  const int x = d.window.x, y = d.window.y;
  int16_t state = -1;
  ColourSet shown{};
  while (state == -1) {
    if (d.drawPalette) DrawPalette(d);
    if (d.drawRoles) DrawRoleList(d);
    d.drawPalette = d.drawRoles = false;
    const int role = RoleAt(d, d.selected);
    // The reverse of the step in DrawRoleList: column 17 and row 4 give 14 + 1 * 16 = 30. It must
    // come after the role list is drawn, which may have moved the cursor.
    const uint8_t cell = static_cast<uint8_t>((d.col - 3) + (d.row - 3) * 16);
    d.working[static_cast<size_t>(role)] = cell;
    if (d.drawSample || shown != d.working) ColourSampleDraw(x, y, d.working, role);
    shown = d.working;
    d.drawSample = false;
    Put(x + d.col, y + d.row, std::string(1, kCursorChar), static_cast<uint8_t>(cell | 0x80));
    WaitKey();
    // Puts the plain palette cell back while col and row still point at it; ActOnKey may change
    // them.
    Put(x + d.col, y + d.row, std::string(1, kPaletteChar), cell);
    WindowButtonForKey(d.window, state);
    ActOnKey(d, zones);
    if (state != 0 && state != 1) state = -1;  // the F1 and F7 buttons keep the dialog open
  }
  return state;
}

}  // namespace

void ColourSampleDraw(int x, int y, const ColourSet& set, int blinkRole) {
  auto attr = [&](int role) {
    uint8_t a = Low(set[static_cast<size_t>(role)]);
    return role == blinkRole ? static_cast<uint8_t>(a | 0x80) : a;
  };
  // 21 blanks fill the inside of the sample frame, columns x + 52 to x + 72. Backgrounds are
  // painted first and the words go over them, so the order of these calls matters.
  const std::string blank21(21, ' ');
  Put(x + 52, y + 3, blank21, attr(6));
  Put(x + 52, y + 3, " xxx ", attr(4));
  Put(x + 59, y + 3, "y", attr(0));
  Put(x + 60, y + 3, "yy", attr(6));
  for (int r = 4; r <= 11; ++r) Put(x + 52, y + r, blank21, attr(1));
  Put(x + 52, y + 12, blank21, attr(8));
  Put(x + 53, y + 12, "sss", attr(8));
  DrawBox(static_cast<int16_t>(x + 52), static_cast<int16_t>(y + 4), static_cast<int16_t>(x + 60),
          static_cast<int16_t>(y + 8), attr(6), false, true);
  Put(x + 53, y + 5, " xxx   ", attr(4));
  Put(x + 53, y + 6, " yyy   ", attr(6));
  Put(x + 54, y + 6, "y", attr(0));
  Put(x + 53, y + 7, " zzz   ", attr(7));
  Put(x + 55, y + 10, "xxx", attr(1));
  Put(x + 60, y + 10, "yyy", attr(2));
  Put(x + 65, y + 10, " zzz ", attr(3));
  DrawBox(static_cast<int16_t>(x + 65), static_cast<int16_t>(y + 6), static_cast<int16_t>(x + 69),
          static_cast<int16_t>(y + 8), attr(5), false, true);
  Put(x + 66, y + 7, "!!!", attr(5));
}

int ColourDialog(const RoleList& roleList, Menu* optionsMenu) {
  ScreenImage saved{};
  SaveScreen(saved);
  ZoneList* const previousZones = CurrentZones();
  Dialog d;
  d.roles = roleList;
  if (RoleCount(d.roles) == 0) d.roles = kFilerRoles;  // an empty list would leave nothing to edit
  WindowInit(d.window, kCentred, kFromParent, 76, 14, optionsMenu, 1, "*COL");
  d.window.colours = kMonoDefault;  // readable whatever the set being edited
  WindowAddButton(d.window, kMsgSetList, kF7, -2);
  WindowAddOkCancel(d.window, kMsgOk);
  WindowDraw(d.window);
  d.working = gColours;
  const ColourSet backup = gColours;
  int16_t shape = 0;
  SetCursorShape(0, &shape);
  ZoneList zones{};
  ZoneListClear(zones);
  WindowZones(d.window, zones);
  const int16_t x = d.window.x, y = d.window.y;
  // These bounds repeat the cells painted by DrawPalette and the limits given to MovePoint; change
  // the three together.
  ZoneAdd(zones, static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 3),
          static_cast<int16_t>(x + 18), static_cast<int16_t>(y + 10), kPaletteZone);
  ZoneAdd(zones, static_cast<int16_t>(x + 22), static_cast<int16_t>(y + 3),
          static_cast<int16_t>(x + 48), static_cast<int16_t>(y + 12), kRoleZone);
  SetCurrentZones(&zones);
  const int16_t state = RunDialog(d, zones);
  if (state == 0) {
    gColours = d.working;
    gProgram.settingsChanged = true;
    MenuBarCloseOnOk(gMenuBar, 0);
  } else {
    gColours = backup;
  }
  // The saved image still has the old colours. TopLineRedraw therefore comes after it and repaints
  // the top line and key bar in the current ones.
  RestoreScreen(saved);
  // zones is a local and must not stay current after the return.
  SetCurrentZones(previousZones);
  gKeyboard.pendingCommand = 0;
  SetCursorShape(shape);
  TopLineRedraw();
  return state;
}

}  // namespace zk::ui
