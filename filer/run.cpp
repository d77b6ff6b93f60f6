// The commands that leave the file manager to run something: edit, view, run, backup, and
// the associations they use.
#include "filer/run.h"

#include <array>

#include "base/dosfile.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "filer/commands.h"
#include "filer/dialogs.h"
#include "filer/entries.h"
#include "filer/filer.h"
#include "filer/settings.h"
#include "filer/tree.h"
#include "filer/viewer.h"
#include "filer/windows.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "msg/filer.h"
#include "filer/layer.h"

namespace zk::filer {

// Nothing is started here: a command checks the current window, asks for what it needs, and then
// stores its request in gExit and a run state in gProgram. WriteExitBatch later turns the two into
// the lines of the batch file. Before storing a request each command asks MayLeave, so a file
// manager that does not own the work directory stays where it is. Files that need no outside
// program go to the built-in viewer instead.
ExitRequest gExit;

namespace {

// Measured after the file name has been put into the command; a line of exactly 80 still passes.
constexpr size_t kCommandLineMax = 80;

void NotPossible() { MessageBox("", msg::filer::kNotPossibleHere, kButtonsOk); }

// A second file manager on the same work directory never leaves to run anything.
bool MayLeave() {
  if (OwnsWorkDirectory()) return true;
  ShowWorkDirectoryTaken();
  return false;
}

// Fills only the argument, whose meaning depends on the run state. For kRunProgram the caller must
// set programDir and program as well.
void Leave(int16_t runState, const std::string& argument) {
  gExit.argument = argument;
  gProgram.runState = runState;
}

int16_t ParametersDialog(const std::string& name, std::string& parameters) {
  Form form;
  FormInit(form, kCentred, kFromParent, 72, 7, PullDown(1), 8, "*B1");
  WindowAddOkCancel(form.window, -22);
  std::string line = SubstitutePercent(MessageText(msg::filer::kRunLine), name);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, line.substr(0, 68), kNoLabel, 0);
  FormAddField(form, kFieldText, 2, 20, 4, 50, 0, "", msg::filer::kParameters, -18);
  FormAddField(form, kFieldCheck, 3, 2, 6, 1, 0, CheckText(gSettings.pauseAfterRun),
               msg::filer::kPauseAfterRun, 5);
  // The group value is what is read back after the dialog, while the field's text is set
  // separately, so both must start from the same setting.
  form.groups[3].value = gSettings.pauseAfterRun ? 1 : 0;
  form.currentField = 1;
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  // Blanks are cut at both ends because ExitBatchLines puts its own space before the parameters
  // and adds none when they are empty.
  parameters = TrimRight(form.fields[1].text);
  while (!parameters.empty() && parameters.front() == ' ') parameters.erase(0, 1);
  bool pause = (form.groups[3].value & 1) != 0;
  // The setting is kept as soon as the dialog is confirmed, even if MayLeave then stops the run.
  if (pause != gSettings.pauseAfterRun) {
    gSettings.pauseAfterRun = pause;
    gProgram.settingsChanged = true;
  }
  return result;
}

}  // namespace

// The first association that matches decides, so the order of the table matters. An empty result
// also comes back for a line that is too long; callers must test tooLong before taking it to mean
// that no association applies.
std::string AssociatedCommand(const std::string& name, const std::string& fullName, bool& tooLong) {
  tooLong = false;
  for (const Association& a : gSettings.associations) {
    if (a.masks.empty() || !WildcardMatch(UpperString(a.masks), UpperString(name))) continue;
    // A line cut at 80 would run the command on a shortened name: refused instead.
    std::string literal = BatchLiteral(fullName);
    size_t p = a.command.find('%');
    // The name counts with its percent signs already doubled, and the replaced "%" is taken off.
    // PKUNZIP /V % has 12 characters and C:\DATA\A.ZIP has 13, which makes 12 + 13 - 1 = 24.
    size_t length = a.command.size() + literal.size() - (p == std::string::npos ? 0 : 1);
    if (length > kCommandLineMax) {
      tooLong = true;
      return "";
    }
    return SubstitutePercent(a.command, literal);
  }
  return "";
}

void EditOrView(bool edit) {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (!edit && w.kind == kViewerWin) {
    SwitchViewerMode();
    return;
  }
  if (w.kind != kFileWin) return;
  // The list head is not a file: when current points to it, no entry is selected.
  if (w.current == &w.list.head || w.current->IsDirectory()) {
    NotPossible();
    return;
  }
  std::string name = WindowPath(slot) + w.current->FullName();
  // Only editing is refused for programs; viewing one is allowed.
  if (edit && FileKind(name) == kKindProgram) {
    NotPossible();
    return;
  }
  const std::string& command = edit ? gSettings.editorCommand : gSettings.viewerCommand;
  if (!command.empty()) {
    // A configured command that may not run ends here; the built-in viewer does not step in for
    // it.
    if (MayLeave()) Leave(edit ? kRunEditor : kRunViewer, name);
    return;
  }
  if (edit) {
    MessageBox("", msg::filer::kNoEditorCommand, kButtonsOk);
  } else {
    ViewCurrentFile();
  }
}

// Returns 1 when there is no file to run, the dialog's own result when the parameters are
// cancelled, and 0 otherwise, even if the file was only viewed or refused.
int16_t RunCurrentFile() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kFileWin) return 1;
  if (w.current == &w.list.head || w.current->IsDirectory()) {
    NotPossible();
    return 1;
  }
  const std::string name = w.current->FullName();
  const std::string path = WindowPath(slot);
  int kind = FileKind(path + name);
  if (kind == kKindProgram || kind == kKindBatch) {
    std::string parameters;
    int16_t result = ParametersDialog(name, parameters);
    if (result != 0) return result;
    if (!MayLeave()) return 0;
    // The path supplies the drive and CD lines of the batch file, so the program starts in its own
    // directory.
    gExit.programDir = path;
    gExit.program = name;
    Leave(kRunProgram, parameters);
    return 0;
  }
  bool tooLong = false;
  std::string command = AssociatedCommand(name, path + name, tooLong);
  if (tooLong) {
    Beep();
    NotPossible();
    return 0;
  }
  // No association applies, so the file is shown instead of run.
  if (command.empty()) {
    ViewCurrentFile();
    return 0;
  }
  if (MayLeave()) Leave(kRunCommandLine, command);
  return 0;
}

int16_t BackupCommand() {
  int slot = CurrentSlot();
  WinRecord& w = Win(slot);
  if (w.kind != kTreeWin) return 1;
  const std::string drive = WindowPath(slot).substr(0, 2);
  char target = 'A';
  for (;;) {
    // The last choice is offered again after a refusal. The loop ends with 0 for no drive or with
    // a drive other than the source's own.
    target = DriveChooser(MessageText(msg::filer::kBackupDriveTitle), target);
    if (target == 0) return 1;
    if (target != UpperChar(drive[0])) break;
    MessageBox("", msg::filer::kBackupOwnDrive, kButtonsOk);
  }
  const std::string source = TreePath(w, w.current, drive);
  const std::string to(1, target);
  Form form;
  FormInit(form, 999, 999, 0, 7, PullDown(1), 9, "*C2");
  WindowAddOkCancel(form.window, -22);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0,
               SubstitutePercent(MessageText(msg::filer::kBackupSourceLine), source), kNoLabel, 0);
  FormAddField(form, kFieldStatic, 1, 2, 3, 0, 0,
               SubstitutePercent(MessageText(msg::filer::kBackupTargetLine), to), kNoLabel, 0);
  FormAddField(form, kFieldCheck, 2, 2, 5, 1, 0, CheckText(true), msg::filer::kBackupSubdirectories,
               5);
  FormAddField(form, kFieldCheck, 3, 2, 6, 1, 0, CheckText(false), msg::filer::kBackupChangedOnly,
               5);
  form.groups[2].value = 1;
  form.groups[3].value = 0;
  // Fields count from 0 and the first two are fixed text, so 2 is the first check box.
  form.currentField = 2;
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  // For the source C:\DATA, target A and both boxes ticked this gives BACKUP C:\DATA\*.* A: /S/M.
  // The source goes through BatchLiteral because the line is written to the batch file as it
  // stands.
  std::string line = "BACKUP " + BatchLiteral(source) + "\\*.* " + to + ": ";
  if (form.groups[2].value & 1) line += "/S";
  if (form.groups[3].value & 1) line += "/M";
  if (MayLeave()) Leave(kRunCommandLine, line);
  return 0;
}

int16_t AssociationsDialog() {
  Form form;
  FormInit(form, kCentred, kFromParent, 68, 9, PullDown(3), 6, "*D4");
  WindowAddOkCancel(form.window, -22);
  FormAddField(form, kFieldStatic, 1, 2, 2, 0, 0, MessageText(msg::filer::kMasksHeading), kNoLabel,
               0);
  FormAddField(form, kFieldStatic, 1, 35, 2, 0, 0, MessageText(msg::filer::kCommandHeading),
               kNoLabel, 0);
  // Each row adds its masks field and then its command field, after the two headings. The loop
  // that reads them back relies on this order: row 0 is fields 2 and 3, row 1 fields 4 and 5.
  for (int i = 0; i < kAssociations; ++i) {
    const Association& a = gSettings.associations[static_cast<size_t>(i)];
    auto row = static_cast<int16_t>(4 + i);
    FormAddField(form, kFieldText, static_cast<int16_t>(2 + i), 2, row, 30, kFieldUpper, a.masks,
                 kNoLabel, 0);
    FormAddField(form, kFieldText, static_cast<int16_t>(2 + i), 35, row, 30, 0, a.command, kNoLabel,
                 0);
  }
  form.currentField = 2;
  int16_t result = RunDialog(form);
  if (result != 0) return result;
  for (int i = 0; i < kAssociations; ++i) {
    Association& a = gSettings.associations[static_cast<size_t>(i)];
    // Thirty is also the room each string has in the settings block. Masks are stored in upper
    // case, commands as typed.
    a.masks =
        UpperString(TrimRight(form.fields[static_cast<size_t>(2 + 2 * i)].text)).substr(0, 30);
    a.command = TrimRight(form.fields[static_cast<size_t>(3 + 2 * i)].text).substr(0, 30);
  }
  // Set on every confirmation, without comparing old and new values.
  gProgram.settingsChanged = true;
  return result;
}

}  // namespace zk::filer
