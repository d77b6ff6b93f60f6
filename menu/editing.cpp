// Editing menus from the shell: entries (insert, edit, delete, cut, copy, paste), the title,
// the window's place and colours, and the one-entry clipboard ZKM.$$$ kept between runs.
#include <algorithm>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "menu/shell.h"
#include "msg/common.h"
#include "msg/menu.h"
#include "platform/dos.h"
#include "ui/colourdlg.h"
#include "ui/filepick.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace zk::menu {

using namespace menufile;
namespace mm = msg::menu;
namespace mc = msg::common;

namespace {

constexpr int16_t kAboveSlot = 2030;  // run-time text of the "above" check box
constexpr int16_t kCheckLabel = 4;    // label column after "[ ]"
constexpr const char* kNewBatchLine = "REM ZKmenu batch file\r\n";

// Item ids of the Edit pull-down that dialogs hang from.
constexpr int16_t kInsertItem = 1, kEditItem = 2, kTitleItem = 4, kPasteItem = 5;

// Form results of the entry form's own buttons.
constexpr int16_t kEditBatch = 2, kChooseCommand = 3;

// Index 0 is the header, so entries start at 1, and the index is not checked here. The reference
// leads into gShell.data itself, which is why Edit takes a copy before the form changes anything.
Record& Entry(int i) { return gShell.data.records[static_cast<size_t>(i)]; }

// Index 0 fails because it is the header, and in a menu without entries every index fails.
bool HasEntry(int i) { return i >= 1 && i <= gShell.data.entries; }

// One more entry fits while there are fewer than kMaxEntries and the window's row plus their
// number is below rows - 4. With 25 screen rows and the window at row 3, 17 entries still pass (20
// < 21) and 18 do not, the same limit of 18 that RoomFor gives.
bool Room() {
  const int n = gShell.data.entries;
  return n < kMaxEntries && gShell.window.y + n < gScreen.rows - 4;
}

// Fills the slot that the insert and paste forms both name as their check box label. Without a
// current entry the title put into the text is empty.
void SetAboveLabel(int current) {
  const std::string title = HasEntry(current) ? GetText(Entry(current), kTitle) : std::string();
  SetRuntimeMessage(kAboveSlot, SubstitutePercent(MessageText(mm::kAboveEntry), title),
                    MessageHotKey(mm::kAboveEntry));
}

// Rewrites the menu file with the change and opens it again; current becomes the entry at
// that index when there is one.
void Apply(int skip, int insertAt, const Record* added, int current) {
  const std::string path = CurrentPath();
  const int rc = WriteMenu(path, gShell.data, skip, insertAt, added);
  if (rc != 0) ReportWriteFailure(path, rc);
  // The menu is opened again even after a failed write, because Title, Move and Colours have by
  // then changed the header in memory.
  OpenMenu(path, false);
  // The highlight is moved after a successful write, and to an index among the entries shown;
  // otherwise it stays where opening the menu left it.
  if (rc == 0 && current >= 1 && current <= gShell.shown) {
    gShell.window.highlighted = static_cast<int16_t>(current);
  }
}

// The file F5 edits: the command's first word when it names a batch file, or the batch file
// a bare name stands for in the entry's directory. Empty when the command names none.
std::string BatchFileOf(const std::string& command, const std::string& directory) {
  // A "MENU " or "*" command starts no program, so it has no file to edit.
  if (KindOf(command) != CommandKind::Program) return {};
  std::string word = command.substr(0, command.find(' '));
  const bool hasPath = word.find_first_of(":\\") != std::string::npos;
  const std::string where = hasPath || directory.empty() ? std::string() : AddBackslash(directory);
  const std::string ext = Extension(word);
  // An extension typed in the command settles the name without a look at the disk, so the result
  // may not exist yet; EditBatchFile then creates it.
  if (ext == "BAT" || ext == "BTM") return ExpandFileSpec(where + word);
  if (!ext.empty()) return {};
  std::string found;
  // The loop does not stop at the first hit, so BTM wins when both files exist, just as in
  // ProgramLine, which builds the line that runs the entry.
  for (const char* e : {"BAT", "BTM"}) {
    const std::string name = ExpandFileSpec(where + UpperString(ChangeExtension(word, e)));
    if (FileAttributes(name) >= 0) found = name;
  }
  // Still empty when neither file exists, so a bare name such as GAME is refused instead of
  // becoming a new file.
  return found;
}

// F5 in the entry form: the batch file in the editor, made with its first line when there
// is none. Anything that is no batch file, or a file that cannot be read, is refused and
// never touched.
void EditBatchFile(const Form& form) {
  // The texts come from the open form, not from the stored record, so changes not yet confirmed
  // count. Indexes 1 and 3 follow the order of defs in EntryForm.
  const std::string command = form.fields[1].text;
  if (command.empty()) {
    ShowLine(MessageText(mc::kRequiredField));
    return;
  }
  // Upper case is needed because KindOf recognises "MENU " in capitals only.
  const std::string path = BatchFileOf(UpperString(command), UpperString(form.fields[3].text));
  bool ok = !path.empty();
  if (ok) {
    int handle = -1;
    // Opening merely tests that the file is there and can be read; the handle is closed before the
    // editor starts.
    if (dos::OpenFile(path, dos::OpenMode::Read, handle) == dos::kOk) {
      dos::CloseFile(handle);
    } else if (dos::CreateNewFile(path, handle) == dos::kOk) {
      size_t written = 0;
      const std::string line = kNewBatchLine;
      // The byte count is checked as well, because DOS reports a write cut short by a full disk as
      // a success with fewer bytes.
      const bool wrote = dos::WriteFile(handle, line.data(), line.size(), written) == dos::kOk &&
                         written == line.size();
      // The close stands first in the condition so that it also happens after a failed write, when
      // && would otherwise skip it.
      ok = dos::CloseFile(handle) == dos::kOk && wrote;
      // Deleted after the close; the file was made a few lines above, so no earlier text goes with
      // it.
      if (!ok) dos::DeleteFile(path);
    } else {
      ok = false;
    }
  }
  if (!ok) {
    ShowLine(SubstitutePercent(MessageText(mm::kCannotCreate), path.empty() ? command : path));
    return;
  }
  StartEditor(path);
}

// F6 in the entry form: the command chosen on the disk; a name longer than the field is
// refused, never cut.
void ChooseCommand(Form& form) {
  std::string fileSpec = ExpandFileSpec("*.*");
  std::string chosen;
  if (FilePick(fileSpec, chosen, 37, 3, gScreen.rows - 12) != 0) return;
  // 72 is still more than the 40 characters the command field holds, so a name shortened here is
  // refused below all the same.
  chosen = chosen.substr(0, 72);
  if (chosen.size() > kCommand.max) {
    ShowLine(SubstitutePercent(MessageText(mm::kCommandTooLong), chosen));
    return;
  }
  form.fields[1].text = chosen;
}

// The entry form over a working copy; true when confirmed. above: the check box's state.
bool EntryForm(Record& work, bool inserting, bool& above) {
  // The record in work stays untouched until the form is confirmed, because cancelling returns
  // before the first field is stored.
  Form form;
  FormInit(form, kCentred, static_cast<int16_t>(inserting ? 4 : 5), 0,
           static_cast<int16_t>(inserting ? 15 : 13), &gShell.editMenu,
           inserting ? kInsertItem : kEditItem, "*C1");
  WindowAddButton(form.window, mc::kEdit, kF5, kEditBatch);
  WindowAddButton(form.window, mm::kChooseCommand, kF6, kChooseCommand);
  WindowAddOkCancel(form.window, mc::kOk);
  // The order here fixes the indexes used elsewhere: EditBatchFile reads fields 1 and 3,
  // ChooseCommand writes field 1, and the check box follows as field 6.
  struct Def {
    Field field;
    int16_t flags, label;
  } defs[] = {
      {kTitle, kFieldRequired, mm::kTitleLabel},
      {kCommand, kFieldRequired | kFieldUpper, mm::kCommandLabel},
      {kParameters, 0, mm::kParametersLabel},
      {kDirectory, kFieldUpper, mm::kDirectoryLabel},
      {kPassword, kFieldUpper | kFieldHidden, mm::kPassword},
      {kLogName, kFieldUpper, mm::kLogName},
  };
  int16_t group = 0;
  for (const Def& d : defs) {
    // The password is stored scrambled, so it needs its own reader here and its own writer below.
    const std::string text =
        d.field.offset == kPassword.offset ? ReadPassword(work) : GetText(work, d.field);
    FormAddField(form, kFieldText, group, 30, static_cast<int16_t>(2 + 2 * group), d.field.max,
                 d.flags, text, d.label, -28);
    ++group;
  }
  if (inserting) {
    SetAboveLabel(CurrentEntry());
    FormAddField(form, kFieldCheck, 6, 2, 14, 1, 0, CheckText(false), kAboveSlot, kCheckLabel);
  }
  // The two extra buttons come back to the same form with its texts kept; result 0 confirms, and
  // any other result cancels.
  for (;;) {
    const int16_t result = RunDialog(form);
    if (result == kEditBatch) {
      EditBatchFile(form);
    } else if (result == kChooseCommand) {
      ChooseCommand(form);
    } else if (result == 0) {
      break;
    } else {
      return false;
    }
  }
  // Six text fields go into the record; the check box is no part of it and is returned through
  // above.
  for (size_t i = 0; i < 6; ++i) {
    const std::string& text = form.fields[i].text;
    if (defs[i].field.offset == kPassword.offset) {
      StorePassword(work, UpperString(text));
    } else {
      SetText(work, defs[i].field, text);
    }
  }
  // The test of inserting comes first because the edit form has no field 6 to read.
  above = inserting && form.fields[6].text == "X";
  return true;
}

// Returns 0 after the change was handed to Apply and 1 when there was no room or the form was
// cancelled.
int16_t Insert() {
  if (!Room()) {
    ShowLine(MessageText(mm::kNoRoom));
    return 1;
  }
  Record work{};
  bool above = false;
  if (!EntryForm(work, true, above)) return 1;
  const int s = CurrentEntry();
  // With entry 3 current the new record goes to 3 (above) or 4 (below). The lower bound of 1 keeps
  // it from being written in front of the header when no entry is current.
  const int at = std::max(1, above ? s : s + 1);
  Apply(-1, at, &work, at);
  return 0;
}

int16_t Paste() {
  if (!Room()) {
    ShowLine(MessageText(mm::kNoRoom));
    return 1;
  }
  // A copy is pasted, so the clipboard can be pasted again.
  Record work = gShell.clipEmpty ? Record{} : gShell.clip;
  Form form;
  FormInit(form, 999, 999, 0, 5, &gShell.editMenu, kPasteItem, "*C3");
  WindowAddOkCancel(form.window, mc::kOk);
  FormAddField(form, kFieldStatic, 0, 2, 2, 0, 0,
               SubstitutePercent(MessageText(mm::kPasteWhat), GetText(work, kTitle)), kNoLabel, 0);
  SetAboveLabel(CurrentEntry());
  // The box starts checked, unlike the one for inserting: after cutting entry 2 of 5 the highlight
  // is on 2 again, and pasting above puts the entry back at 2.
  FormAddField(form, kFieldCheck, 1, 2, 4, 1, 0, CheckText(true), kAboveSlot, kCheckLabel);
  form.currentField = 1;
  const int16_t result = RunDialog(form);
  if (result != 0) return result;
  const int s = CurrentEntry();
  const int at = std::max(1, form.fields[1].text == "X" ? s : s + 1);
  Apply(-1, at, &work, at);
  return 0;
}

int16_t Edit() {
  const int s = CurrentEntry();
  if (!HasEntry(s) || !PasswordCheck(s)) return 1;
  Record work = Entry(s);
  bool above = false;
  if (!EntryForm(work, false, above)) return 1;
  // The same index as skip and insertAt replaces the record in place.
  Apply(s, s, &work, s);
  return 0;
}

// The entry that moves up takes the highlight: removing 3 of 5 stays on 3, while removing 5 of 5
// goes to 4.
void Remove(int s) {
  const int next = s == gShell.data.entries && s > 1 ? s - 1 : s;
  Apply(s, -1, nullptr, next);
}

int16_t Delete() {
  const int s = CurrentEntry();
  if (!HasEntry(s) || !PasswordCheck(s)) return 1;
  const std::string question =
      SubstitutePercent(MessageText(mm::kDeleteQuestion), GetText(Entry(s), kTitle));
  const int16_t answer = MessageBox(question, 0, kButtonsOkCancel);
  // Cleared for either answer, so that no command left over from the message box is acted on
  // afterwards.
  gKeyboard.pendingCommand = 0;
  if (answer != kEnter) return 1;
  Remove(s);
  return 0;
}

// Takes the whole raw record, with the password still scrambled; clipChanged is what makes
// SaveClipboard write it.
void Copy(int s) {
  gShell.clip = Entry(s);
  gShell.clipEmpty = false;
  gShell.clipChanged = true;
}

int16_t Cut() {
  const int s = CurrentEntry();
  if (!HasEntry(s) || !PasswordCheck(s)) return 1;
  // The copy must come first: once Remove has rewritten the menu, index s stands for another
  // entry.
  Copy(s);
  Remove(s);
  return 0;
}

int16_t Title() {
  Record& header = gShell.data.records[0];
  Form form;
  FormInit(form, 999, 999, 0, 3, &gShell.editMenu, kTitleItem, "*C2");
  WindowAddOkCancel(form.window, mc::kOk);
  FormAddField(form, kFieldText, 0, 2, 2, 30, 0, GetText(header, kTitle), kNoLabel, 0);
  FormSetLength(form, kTitle.max);
  const int16_t result = RunDialog(form);
  if (result != 0) return result;
  SetText(header, kTitle, form.fields[0].text);
  // Nothing is skipped or added, so the rewrite changes the header alone; Move and Colours save
  // their changes the same way.
  Apply(-1, -1, nullptr, CurrentEntry());
  return 0;
}

int16_t Move() {
  Menu& w = gShell.window;
  // x and y are copies, so the window keeps its place if the move is cancelled; outcome starts as
  // 1, which counts as cancelled.
  int16_t x = w.x, y = w.y, outcome = 1;
  ScreenImage image;
  SaveScreen(image);
  MoveBox(x, y, static_cast<int16_t>(w.width + 3), static_cast<int16_t>(w.itemCount + 1), outcome);
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  if (outcome != 0) return 1;
  SetHeaderPosition(gShell.data.records[0], x, y);
  Apply(-1, -1, nullptr, CurrentEntry());
  return 0;
}

int16_t Colours() {
  if (ColourDialog(kMenuRoles, &gShell.optionsMenu) != 0) return 1;
  SetHeaderColours(gShell.data.records[0], gColours);
  Apply(-1, -1, nullptr, CurrentEntry());
  return 0;
}

}  // namespace

// The return value tells whether the key belongs to editing at all; result is 0 when the command
// was carried out and nonzero when it was refused or cancelled.
bool EditCommand(int16_t command, int16_t& result) {
  Shell& s = gShell;
  result = 1;
  // Copying is handled before the noEdit test, so it also works where the menu may not be changed.
  if (command == kCtrlIns) {
    if (HasEntry(CurrentEntry())) Copy(CurrentEntry());
    result = 0;
    return true;
  }
  // The list must match the switch below, whose default is Colours: a key added here without its
  // own case would open the colour dialog.
  const int16_t all[] = {kIns, kShiftIns, kAltF8, kDel, kShiftDel, kCtrlF8, kAltF7, kShiftF7};
  if (std::find(std::begin(all), std::end(all), command) == std::end(all)) return false;
  // An empty clipboard has nothing to paste: the key does what its disabled item does.
  if (s.noEdit || (command == kShiftIns && s.clipEmpty)) return true;
  switch (command) {
    case kIns: result = Insert(); break;
    case kShiftIns: result = Paste(); break;
    case kAltF8: result = Edit(); break;
    case kDel: result = Delete(); break;
    case kShiftDel: result = Cut(); break;
    case kCtrlF8: result = Title(); break;
    case kAltF7: result = Move(); break;
    default: result = Colours(); break;
  }
  return true;
}

std::string LoadClipboard() {
  Shell& s = gShell;
  s.clipEmpty = true;
  s.clipChanged = false;
  int handle = -1;
  if (dos::OpenFile(s.clipFile, dos::OpenMode::Read, handle) != dos::kOk) return {};
  // One byte more than a record, so that a file that is too long shows up as 183 bytes read and is
  // refused like one that is too short.
  std::string bytes(kRecordSize + 1, '\0');
  size_t got = 0;
  const int rc = dos::ReadFile(handle, bytes.data(), bytes.size(), got);
  dos::CloseFile(handle);
  if (rc != dos::kOk || got != kRecordSize) return MessageText(mm::kClipboardDamaged);
  std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()), kRecordSize, s.clip.begin());
  s.clipEmpty = false;
  return {};
}

void SaveClipboard() {
  Shell& s = gShell;
  if (!s.clipChanged) return;
  const int rc = ReplaceFile(
      s.clipFile, std::string(reinterpret_cast<const char*>(s.clip.data()), s.clip.size()));
  if (rc != 0) ReportWriteFailure(s.clipFile, rc);
  // Cleared after a failed write too, so the failure is not reported again until something new is
  // copied.
  s.clipChanged = false;
}

}  // namespace zk::menu
