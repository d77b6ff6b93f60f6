// The menu shell's start-up, menu window, main loop, keys and the run batch file at its end.
#include "menu/shell.h"

#include <algorithm>

#include "base/child.h"
#include "base/colours.h"
#include "base/datetime.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "menu/batch.h"
#include "msg/common.h"
#include "msg/menu.h"
#include "platform/dos.h"
#include "ui/buttonbar.h"
#include "ui/common.h"
#include "ui/displayopts.h"
#include "ui/form.h"
#include "ui/init.h"
#include "ui/msgbox.h"

namespace zk::menu {

using namespace menufile;
namespace mm = msg::menu;
namespace mc = msg::common;

// Turns one menu choice into a batch file that is carried out after the process has ended.
// MenuMain loads the saved stack, opens its current menu and lets MainLoop run until
// gProgram.runState is no longer negative; WriteRunBatch then writes the lines for that state and,
// unless the user is leaving, the stack for the next start. All steps share gShell, and keys and
// mouse choices reach Dispatch through gKeyboard.pendingCommand. OpenMenu is the one place where a
// menu file becomes the window, so moving down, going back and changing options all end there.
Shell gShell;

namespace {

ButtonBar gKeys;
// Slot 2002 itself serves the placeholder item of an empty menu; entry 3 uses slot 2005.
constexpr int16_t kFirstEntrySlot = 2002;  // run-time text of entry i: 2002 + i
constexpr size_t kTakenMax = 40;

// --- Menus and key bar ----------------------------------------------------------------

struct ItemDef {
  int16_t id;
  int16_t label;  // 0: separator
  // The item is disabled while this flag is true; null for an item tied to no flag.
  const bool* disabledBy;
  bool dialog;
  int16_t command;
};

// Needs an initialised gMenuBar: after a language change, RebuildAfterOptions frees the menus and
// initialises the bar just before calling this. The two pull-downs are registered with the bar by
// address first and filled further down.
void BuildMenus() {
  Shell& s = gShell;
  MenuAddSubmenu(gMenuBar, 1, mc::kEdit, &s.editMenu);
  MenuAddSubmenu(gMenuBar, 2, mc::kOptions, &s.optionsMenu);
  MenuAddSubmenu(gMenuBar, kHelpBarItemId, mc::kHelp, &gHelpMenu);
  gMenuBar.helpKey = "*A";
  const ItemDef edit[] = {
      {7, mc::kCut, nullptr, false, kShiftDel},
      {6, mc::kCopy, nullptr, false, kCtrlIns},
      {5, mc::kPaste, &s.clipEmpty, true, kShiftIns},
      {0, 0, nullptr, false, 0},
      {1, mm::kInsertEntry, &s.noEdit, true, kIns},
      {2, mm::kEditEntry, &s.noEdit, true, kAltF8},
      {3, mm::kDeleteEntry, &s.noEdit, true, kDel},
      {4, mm::kMenuTitle, &s.noEdit, true, kCtrlF8},
      {8, mc::kMove, &s.noEdit, false, kAltF7},
      {0, 0, nullptr, false, 0},
      {9, mm::kDateAndTime, nullptr, true, kF8},
      {10, mm::kStartUpFiles, &s.noSystemFiles, false, kF9},
  };
  MenuInit(s.editMenu, 999, 999, kPullDown, &gMenuBar, 1, "*C");
  for (const ItemDef& d : edit) {
    if (d.label == 0) {
      MenuAddSeparator(s.editMenu);
    } else {
      MenuAddItem(s.editMenu, d.id, d.label, kEnableWhenClear, d.disabledBy, d.dialog, d.command);
    }
  }
  MenuInit(s.optionsMenu, 999, 999, kPullDown, &gMenuBar, 2, "*D");
  MenuAddItem(s.optionsMenu, 1, mc::kColours, kEnableWhenClear, nullptr, true, kShiftF7);
  MenuAddItem(s.optionsMenu, 2, mc::kDisplayOptions, kEnableWhenClear, nullptr, true,
              cmdDisplayOptions);
  HelpMenuBuild();
}

// The F6 button depends on noDos, so ReadSwitches must have run before. RunWindow tests the flag
// again, because the key can be pressed without a button.
void BuildKeyBar() {
  ButtonBarInit(gKeys, kStyleTextLine);
  ButtonBarAdd(gKeys, mc::kExit, kAltX, kAltX);
  ButtonBarAdd(gKeys, mm::kKeyFiler, kF4, kF4);
  ButtonBarAdd(gKeys, mm::kKeyEditor, kF5, kF5);
  if (!gShell.noDos) ButtonBarAdd(gKeys, mm::kKeyDos, kF6, kF6);
  ButtonBarAdd(gKeys, mc::kMenuKey, kF10, kF10);
}

// --- The menu window ------------------------------------------------------------------

// The first character from the first to the last but one that no earlier entry took;
// blanks never. When all are taken, the last one that is not a blank. 0: none.
int HotPosition(const std::string& title, std::string& taken) {
  const std::string upper = UpperString(title);
  int pos = 0;
  // Titles "Word", "Works" and "Wo" give W at 1, O at 2, and then O at 2 again: the last title
  // offers only its W here, which is taken, so the fallback below picks its last letter. Writing p
  // + 1 < size also keeps an empty title from wrapping below zero.
  for (size_t p = 0; p + 1 < upper.size() && pos == 0; ++p) {
    if (upper[p] != ' ' && taken.find(upper[p]) == std::string::npos) pos = static_cast<int>(p) + 1;
  }
  if (pos == 0) {
    // p runs one ahead of the index, so it already is the position counted from 1. The letter
    // found may repeat one that an earlier entry uses.
    for (size_t p = upper.size(); p > 0 && pos == 0; --p) {
      if (upper[p - 1] != ' ') pos = static_cast<int>(p);
    }
  }
  if (pos > 0 && taken.size() < kTakenMax) taken += upper[static_cast<size_t>(pos - 1)];
  return pos;
}

void DrawDesktop() {
  FillBox(1, 2, 80, static_cast<int16_t>(gScreen.rows - 2), ColourAttr(kRoleWork));
}

// Uses s.data, s.shown and the stack depth, so OpenMenu sets all three first. An entry's index
// fixes its item number, text slot and command together: entry 3 is item 3, slot 2005 and command
// 553.
void BuildWindow(int16_t column, int16_t row, bool restore) {
  Shell& s = gShell;
  MenuInit(s.window, column, row, kPullDown, nullptr, 0, "*X");
  MenuSetTwoClick(s.window, true);
  s.window.title = GetText(s.data.records[0], kTitle);
  std::string taken;
  for (int i = 1; i <= s.shown; ++i) {
    const std::string title = GetText(s.data.records[static_cast<size_t>(i)], kTitle);
    const auto slot = static_cast<int16_t>(kFirstEntrySlot + i);
    const int hot = HotPosition(title, taken);
    // An entry without a title has no hot letter, yet it can be chosen: its blank label
    // gets an enabled position whose character no key matches.
    SetRuntimeMessage(slot, title.empty() ? std::string(" ") : title,
                      static_cast<int16_t>(title.empty() ? 1 : hot));
    MenuAddItem(s.window, static_cast<int16_t>(i), slot, kEnableWhenClear, nullptr, false,
                static_cast<int16_t>(cmdEntry + i));
    MenuItem* item = s.window.Item(i);
    if (item != nullptr && title.empty()) item->hotChar = 0;
  }
  // An empty menu still gets one blank item. Its command is cmdEntry + 0, which ChooseEntry turns
  // away because entry numbers start at 1.
  if (s.shown == 0) {
    SetRuntimeMessage(kFirstEntrySlot, " ", 0);
    MenuAddItem(s.window, 1, kFirstEntrySlot, kEnableWhenClear, nullptr, false, cmdEntry);
  }
  const int16_t selected = s.stack.levels[static_cast<size_t>(s.stack.depth)].selected;
  s.window.highlighted = 1;
  // The saved selection may be -1, or lie beyond the items if the file has become shorter or the
  // screen has fewer rows; the bar then stays on the first item.
  if (restore && selected >= 1 && selected <= s.shown) s.window.highlighted = selected;
}

// --- Choosing -------------------------------------------------------------------------

// The text between the first "%" and the next, asked for; false on Esc.
bool AskParameter(const std::string& prompt, std::string& answer) {
  Form form;
  FormInit(form, kCentred, kCentred, 0, 5, nullptr, 0, "*A1");
  WindowAddOkCancel(form.window, mc::kOk);
  FormAddField(form, kFieldStatic, 0, 2, 2, 0, 0, prompt, kNoLabel, 0);
  FormAddField(form, kFieldText, 1, 2, 4, 40, 0, "", kNoLabel, 0);
  // Field 0 is only the prompt, so input starts in field 1, which is also the one read back. On a
  // cancelled dialog the answer is left untouched.
  form.currentField = 1;
  if (RunDialog(form) != 0) return false;
  answer = form.fields[1].text;
  return true;
}

void ChooseEntry(int i) {
  Shell& s = gShell;
  if (i < 1 || i > s.data.entries) return;
  const Record& entry = s.data.records[static_cast<size_t>(i)];
  // The password comes before the look at the command, so it guards submenus as well as programs.
  if (!PasswordCheck(i)) return;
  const std::string command = GetText(entry, kCommand);
  switch (KindOf(command)) {
    case CommandKind::Empty: return;
    case CommandKind::Submenu:
      // Level 9 is the deepest one the stack can hold; a submenu chosen there is ignored.
      if (s.stack.depth >= kLevels - 1) return;
      // The selection belongs to the level being left, so it is stored before the depth goes up.
      // OpenMenu then writes the new path at the new depth.
      s.stack.levels[static_cast<size_t>(s.stack.depth)].selected = static_cast<int16_t>(i);
      ++s.stack.depth;
      // OpenMenu replaces s.data, and with it the record that entry refers to. The command is held
      // in its own string, and nothing may use entry after this call.
      OpenMenu(SubmenuName(command), false);
      return;
    case CommandKind::DosCommands:
      // Such an entry takes no parameters, so there is nothing to ask for.
      s.paramText.clear();
      break;
    case CommandKind::Program: {
      const std::string params = GetText(entry, kParameters);
      const Prompt p = FindPrompt(params);
      std::string answer;
      if (p.present && !AskParameter(p.text, answer)) {
        DrawDesktop();
        OpenMenu(CurrentPath(), true);
        return;
      }
      s.paramText = ApplyPrompt(params, answer);
      break;
    }
  }
  // Nothing is started here. The positive state ends MainLoop, and WriteRunBatch builds the batch
  // lines from this entry and paramText.
  gProgram.runState = static_cast<int16_t>(i);
}

void GoBack() {
  MenuStack& st = gShell.stack;
  // At the top level, or when the level above has no path, there is nowhere to go back to, and the
  // state asks to leave instead.
  if (st.depth > 0 && !st.levels[static_cast<size_t>(st.depth - 1)].path.empty()) {
    // The level is cleared before the depth drops, so its old path is not written to the stack
    // file later.
    st.levels[static_cast<size_t>(st.depth)] = MenuLevel{};
    --st.depth;
    OpenMenu(st.levels[static_cast<size_t>(st.depth)].path, true);
    return;
  }
  gProgram.runState = kLeaveAsk;
}

void EndCheck() {
  if (gShell.noConfirm) {
    MessageBox("", mm::kEndsNow, kButtonsOk);
  } else {
    ConfirmQuit();
    // A negative state after ConfirmQuit means that the user stays, and MainLoop goes on.
    // Otherwise the state becomes kLeave, the value WriteRunBatch tests for the final clean-up.
    if (gProgram.runState < 0) return;
  }
  gProgram.runState = kLeave;
}

// --- Other commands -------------------------------------------------------------------

int16_t DateTimeDialog() {
  Form form;
  FormInit(form, 999, 999, 0, 5, &gShell.editMenu, 9, "*C5");
  WindowAddOkCancel(form.window, mc::kOk);
  FormAddField(form, kFieldDate, 0, 9, 2, 8, 0, CurrentDateText(), mm::kDateLabel, -7);
  FormAddField(form, kFieldTime, 1, 9, 4, 8, 0, CurrentTimeText(), mm::kTimeLabel, -7);
  const int16_t result = RunDialog(form);
  if (result != 0) return result;
  // Both calls are made before either result is looked at, so a bad date does not keep a good time
  // from being set.
  const bool dateSet = SetSystemDateTime(form.fields[0].text, false);
  const bool timeSet = SetSystemDateTime(form.fields[1].text, true);
  if (!dateSet || !timeSet) MessageBox("", mm::kBadDateTime, kButtonsOk);
  TopLineRedraw();
  return result;
}

void RebuildAfterOptions(bool languageChanged, bool screenChanged) {
  if (languageChanged) {
    // The order matters: the old menus go first, then the bar is set up again, and only then can
    // BuildMenus add to it. The menu window is built anew by OpenMenu below, with the bar on the
    // first entry.
    MenuFreeAll();
    MenuInit(gMenuBar, 2, 1, kMenuBar, nullptr, 0, "");
    BuildMenus();
    BuildKeyBar();
  }
  if (languageChanged || screenChanged) {
    KeyBarShow(gKeys);
    OpenMenu(CurrentPath(), false);
  }
  TopLineRedraw();
}

void Dispatch(int16_t command) {
  CommonCommand();
  // CommonCommand still finds the command pending. It is cleared straight afterwards, or MainLoop
  // would dispatch it again on its next turn.
  gKeyboard.pendingCommand = 0;
  // Commands that open a pull-down or belong to help end here, without reaching MenuBarCloseOnOk.
  if ((command >= cmdOpenPullDown && command < cmdOpenPullDown + 10) ||
      (command >= cmdHelpContents && command <= cmdAbout)) {
    return;
  }
  // Stays 1 unless a branch or EditCommand changes it; 0 is the value a dialog gives when it was
  // accepted.
  int16_t result = 1;
  if (command >= cmdEntry && command <= cmdEntry + kMaxEntries) {
    ChooseEntry(command - cmdEntry);
    result = 0;
  } else if (command == kF8) {
    result = DateTimeDialog();
  } else if (command == kF9) {
    // The menu item is disabled by the same flag, but the F9 command is tested here too.
    if (!gShell.noSystemFiles) StartEditor("C:\\CONFIG.SYS C:\\AUTOEXEC.BAT");
    result = 0;
  } else if (command == cmdDisplayOptions) {
    bool languageChanged = false, screenChanged = false;
    DisplayOptions(languageChanged, screenChanged, &gShell.optionsMenu);
    RebuildAfterOptions(languageChanged, screenChanged);
    result = 0;
  } else {
    EditCommand(command, result);
  }
  // Keys pressed inside a dialog or a message box never come back as commands.
  gKeyboard.pendingCommand = 0;
  MenuBarCloseOnOk(gMenuBar, result);
}

// One turn of the menu window: its own keys, then what it left for the loop.
void RunWindow() {
  Shell& s = gShell;
  MenuRun(s.window, &gMenuBar);
  const int16_t key = gKeyboard.lastKey;
  if (gKeyboard.pendingCommand >= cmdEntry && gKeyboard.pendingCommand <= cmdEntry + kMaxEntries &&
      s.window.result == 0) {
    gKeyboard.pendingCommand = 0;  // a first click only moved the cursor bar
  }
  // A waiting command or a state already set goes first; acting on the key as well would handle
  // one input twice.
  if (gKeyboard.pendingCommand != 0 || gProgram.runState >= 0) return;
  switch (key) {
    case kEsc: GoBack(); break;
    case kTapAlt:
    case kF10:
      // A result of 0 or more makes MainLoop give its next turn to the menu bar, which starts
      // there with no pull-down open.
      gMenuBar.pullDownOpen = false;
      gMenuBar.result = 0;
      break;
    case kF3: gProgram.runState = kLeave; break;
    case kF4:
      ShowLine(SubstitutePercent(MessageText(mc::kStarting), "ZKfiler"));
      // Unlike the editor, which runs as a child of this process, the filer is started by the
      // batch file once the menu has ended.
      gProgram.runState = kRunFiler;
      break;
    case kF5: StartEditor(""); break;
    case kF6:
      if (!s.noDos) gProgram.runState = kRunDosPrompt;
      break;
    default: break;
  }
}

void MainLoop() {
  while (gProgram.runState < 0) {
    // A pending command comes before the menu bar, and the bar before the window, so what one turn
    // leaves behind is handled before new input is taken by the window.
    if (gKeyboard.pendingCommand != 0) {
      Dispatch(gKeyboard.pendingCommand);
    } else if (gMenuBar.result >= 0) {
      MenuBarRun(gMenuBar);
    } else {
      RunWindow();
    }
    // States from kLeave upwards must pass EndCheck, which can set the loop going again. Other
    // states that are not negative end the loop without a question.
    if (gProgram.runState > kLeave - 1) EndCheck();
  }
}

// --- Start and end --------------------------------------------------------------------

std::string ReadWhole(const std::string& path, bool& found) {
  found = false;
  int handle = -1;
  if (dos::OpenFile(path, dos::OpenMode::Read, handle) != dos::kOk) return {};
  found = true;
  std::string bytes;
  char buf[1024];
  size_t got = 0;
  // A read error ends the loop just as the end of the file does, with found still true; a stack
  // file cut short in this way fails DecodeStack's length test. The size limit keeps a huge file
  // from filling memory.
  while (dos::ReadFile(handle, buf, sizeof buf, got) == dos::kOk && got > 0 &&
         bytes.size() < 65536) {
    bytes.append(buf, got);
  }
  dos::CloseFile(handle);
  return bytes;
}

std::string LoadStack() {
  Shell& s = gShell;
  bool found = false;
  const std::string bytes = ReadWhole(s.stackFile, found);
  const StackState state = found ? DecodeStack(bytes, s.stack) : StackState::Unusable;
  // With no stack file this is a plain first start at the root menu, and no notice is given. A
  // file that was there but could not be taken as it stood gives one, with the level now shown.
  if (state == StackState::Unusable) s.stack = NewStack(RootMenuName(), CurrentDir(0));
  if (s.stack.startDir.empty()) s.stack.startDir = CurrentDir(0);
  if (found && state != StackState::Good) {
    return SubstitutePercent(MessageText(mm::kStackDamaged), std::to_string(s.stack.depth));
  }
  return {};
}

void ReadSwitches() {
  Shell& s = gShell;
  s.noEdit = gProgram.startSwitches[0];
  s.noDos = gProgram.startSwitches[1];
  s.noSystemFiles = gProgram.startSwitches[2];
  s.noConfirm = gProgram.startSwitches[3];
  ScrambleKeys keys{};
  // When the text cannot be turned into keys, SetScrambleKeys is not called and the keys in force
  // stay.
  if (ScrambleKeysFromText(GetEnv("ZKMKEYS"), keys)) SetScrambleKeys(keys);
}

void WriteRunBatch() {
  Shell& s = gShell;
  const int16_t state = gProgram.runState;
  std::vector<std::string> lines;
  // A state in this range is an index into s.data, which must still hold the menu the choice was
  // made in.
  if (state >= 1 && state <= kMaxEntries) {
    lines = EntryLines(s.data.records[static_cast<size_t>(state)], s.paramText, gProgram.homeDir,
                       gProgram.workDir);
  } else {
    lines = StateLines(state, gProgram.homeDir);
  }
  const std::string runFile = gProgram.workDir + "ZKMDO.BAT";
  int rc = ReplaceFile(runFile, JoinLines(lines));
  if (rc != 0) {
    // The calling batch file runs whatever ZKMDO.BAT it finds: an old one would run the
    // previous choice again, and again after each failed write. Without one the cycle stops.
    dos::DeleteFile(runFile);
    ReportWriteFailure(runFile, rc);
  }
  if (state == kRunFiler) {
    const std::string endFile = gProgram.workDir + "ZKFEND.BAT";
    // An existing end file is replaced only when FilerEndIsOurs accepts it, so one that it does
    // not recognise keeps its content.
    if (FilerEndIsOurs(endFile)) {
      rc = ReplaceFile(endFile, kFilerEndContent);
      if (rc != 0) ReportWriteFailure(endFile, rc);
    }
  }
  if (state == kLeave) {
    const std::string& start = s.stack.startDir;
    // The drive is selected apart from the directory: for "D:\WORK\" drive D comes first, then the
    // change of directory.
    if (start.size() >= 2 && start[1] == ':') SelectDrive(UpperChar(start[0]));
    bool err = false;
    ChangeDir(start, err);
    // Without a stack file the next start begins at the root menu. The return keeps the code below
    // from writing the file again.
    dos::DeleteFile(s.stackFile);
    return;
  }
  // The next start opens this level with restore set, so the bar returns to the entry just run, or
  // to the highlighted one for other states. An empty menu stores 0, which BuildWindow treats as
  // no selection.
  s.stack.levels[static_cast<size_t>(s.stack.depth)].selected =
      static_cast<int16_t>(state >= 1 && state <= kMaxEntries ? state : CurrentEntry());
  rc = ReplaceFile(s.stackFile, EncodeStack(s.stack));
  if (rc != 0) ReportWriteFailure(s.stackFile, rc);
}

}  // namespace

void ShowLine(const std::string& text) {
  gScreen.messageText = text.substr(0, 80);
  DrawStatusRow();
}

void ReportWriteFailure(const std::string& path, int code) {
  const std::string text = SubstitutePercent(SubstitutePercent(MessageText(mm::kWriteFailed), path),
                                             std::to_string(code));
  MessageBox(text, 0, kButtonsOk);
}

void StartEditor(const std::string& files) {
  ShowLine(SubstitutePercent(MessageText(mc::kStarting), "ZKeditor"));
  SetCursorPos(2, static_cast<int16_t>(gScreen.rows - 1));
  const std::string program = gProgram.homeDir + "ZKERUN.EXE";
  std::string work = gProgram.workDir;
  // "C:\ZK\" becomes "C:\ZK", but a root such as "C:\" keeps its backslash, since "C:" alone means
  // the current directory of that drive.
  if (work.size() > 3 && work.back() == '\\') work.pop_back();
  ScreenImage image;
  SaveScreen(image);
  const int rc = RunChildProgram(program, work + " " + files);
  // Only a child that really ran can have changed the settings or the screen, so both are renewed
  // in that case alone. The saved image goes back afterwards either way.
  if (rc == kChildDone) {
    LoadCommonSettings();
    ResetScreen();
  }
  RestoreScreen(image);
  gScreen.messageText.clear();
  DrawStatusRow();
  // Failures are shown after the screen has been restored; a box drawn earlier would be
  // overwritten by the image.
  if (rc == kChildNoMemory) {
    OutOfMemoryBox();
  } else if (rc != kChildDone) {
    MessageBox(SubstitutePercent(MessageText(mc::kCannotOpen), program), 0, kButtonsOk);
  }
}

int CurrentEntry() { return gShell.shown == 0 ? 0 : gShell.window.highlighted; }

const std::string& CurrentPath() {
  return gShell.stack.levels[static_cast<size_t>(gShell.stack.depth)].path;
}

// The index must be valid, which ChooseEntry checks before calling. Case is ignored, and each call
// allows one try: a wrong password shows a message, a cancelled dialog just returns false.
bool PasswordCheck(int i) {
  const Record& entry = gShell.data.records[static_cast<size_t>(i)];
  if (!HasPassword(entry)) return true;
  Form form;
  FormInit(form, kCentred, kCentred, 0, 5, nullptr, 0, "*A1");
  WindowAddOkCancel(form.window, mc::kOk);
  FormAddField(form, kFieldStatic, 0, 2, 2, 0, 0,
               SubstitutePercent(MessageText(mm::kPasswordFor), GetText(entry, kTitle)), kNoLabel,
               0);
  FormAddField(form, kFieldText, 1, 30, 4, 8, kFieldUpper | kFieldHidden, "", mm::kPassword, -28);
  form.currentField = 1;
  if (RunDialog(form) != 0) return false;
  if (UpperString(form.fields[1].text) == UpperString(ReadPassword(entry))) return true;
  MessageBox("", mm::kWrongPassword, kButtonsOk);
  return false;
}

void OpenMenu(const std::string& name, bool restore) {
  Shell& s = gShell;
  const int depth = s.stack.depth;
  // The name may be a reference to this level's own path, as when CurrentPath() is passed, so the
  // full path is built in a separate string before the level is overwritten.
  const std::string path = MenuPath(name, gProgram.workDir);
  s.stack.levels[static_cast<size_t>(depth)].path = path;
  s.data = ReadMenu(path);
  const Record& header = s.data.records[0];
  int16_t column = 5, row = 4;
  if (s.data.opened) {
    column = WindowColumn(header, depth);
    row = WindowRow(header, depth, gScreen.rows);
  }
  gColours = MenuColours(header);
  SetHeaderColours(s.data.records[0], gColours);
  // The room depends on the window's row, so the row is settled first. With 25 entries and room
  // for 18, only 18 become items.
  s.shown = std::min(s.data.entries, RoomFor(row, gScreen.rows));
  BuildWindow(column, row, restore);
  TopLineRedraw();
  KeyBarShow(gKeys);
  DrawDesktop();
  if (s.data.readError != 0) ShowLine(SubstitutePercent(MessageText(mc::kCannotOpen), path));
}

int MenuMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  ScreenInit();
  UiInit();
  gProgram.displayName = "ZKmenu";
  StartUp(kProgMenu, true);
  Shell& s = gShell;
  // StartUp can already have set a state; the menu is then skipped, and no batch or stack file is
  // written.
  if (gProgram.runState < 0) {
    ReadSwitches();
    s.stackFile = gProgram.workDir + "ZKM.STK";
    s.clipFile = gProgram.workDir + "ZKM.$$$";
    const std::string clipNotice = LoadClipboard();
    BuildMenus();
    BuildKeyBar();
    std::string notice = LoadStack();
    // There is one message line, so a damaged stack is reported in preference to a damaged
    // clipboard. The notice is shown only after OpenMenu has drawn the screen.
    if (notice.empty()) notice = clipNotice;
    OpenMenu(CurrentPath(), true);
    if (!notice.empty()) ShowLine(notice);
    MainLoop();
    WriteRunBatch();
    SaveClipboard();
  }
  MenuInit(s.window, 5, 4, kPullDown, nullptr, 0, "*X");
  ShutDown(nullptr);
  return 0;
}

}  // namespace zk::menu
