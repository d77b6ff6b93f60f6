// ZKINST's run: presence check, directory dialog, copy screen, copying and generating,
// and the read-me in the editor at the end.
#include "install/install.h"

#include <unistd.h>

#include <cerrno>

#include "base/child.h"
#include "base/colours.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/startup.h"
#include "base/state.h"
#include "base/strings.h"
#include "msg/common.h"
#include "msg/inst.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/replace.h"
#include "platform/term.h"
#include "ui/buttonbar.h"
#include "ui/form.h"
#include "ui/init.h"
#include "ui/msgbox.h"
#include "install/layer.h"

namespace zk::install {

namespace {

namespace im = zk::msg::inst;

// Run status of the installation.
constexpr int kStatusDialog = -1, kStatusOk = 0, kStatusSkipped = 9, kStatusStopped = 99;
// File copy results.
constexpr int kCopyDone = 0, kCopySourceFailed = 2, kCopyTargetFailed = 3;
constexpr uint64_t kFreeNeeded = 614400;  // 600 K
constexpr int16_t kMaxDir = 79;

// Expects dir without a final "\", as FullForm returns it; a root "C:" then gives "C:\" and the
// name.
std::string Join(const std::string& dir, const std::string& name) { return dir + "\\" + name; }

bool TerminalHeld() { return con::ConsoleBackend() == con::Backend::Terminal && con::TermActive(); }

// Waits for Enter on the terminal's own line (or the end of the input).
void WaitForEnterLine() {
  char c = 0;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    // A read interrupted by a signal is repeated. The end of the input or another error ends the
    // wait just as Enter does, so a run without input does not hang here.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n' || c == '\r') break;
  }
}

// Opens each file instead of looking it up, so one that is present but unreadable is listed as
// well. The loop goes through the whole table, and one run names everything that is absent.
bool PresenceCheck() {
  bool missing = false;
  const bool held = TerminalHeld();
  for (const char* name : kCopiedFiles) {
    int handle = -1;
    if (dos::OpenFile(name, dos::OpenMode::Read, handle) == dos::kOk) {
      dos::CloseFile(handle);
      continue;
    }
    // Done once, ahead of the first line written, and only if the terminal was held when the check
    // began.
    if (!missing && held) con::Suspend();
    missing = true;
    WriteConsoleLine(SubstitutePercent(MessageText(msg::common::kCannotOpen), name));
  }
  if (!missing) return true;
  WriteConsoleLine("");
  WriteConsoleLine(MessageText(im::kFilesMissing));
  WriteConsoleLine("");
  WriteConsoleLine("");
  WriteConsoleLine(KeyName(kEnter) + "=" + MessageText(im::kContinue));
  WaitForEnterLine();
  // Enter only lets the user read the list: the answer is still false, and InstallMain goes
  // straight to shut-down.
  return false;
}

Directories Defaults() {
  Directories d;
  d.program = "C:\\ZKU";
  d.work = "C:\\ZKU\\WORK";
  std::string mode = FindOnPath("MODE.COM");
  size_t cut = mode.rfind('\\');
  // The batch directory is the one where MODE.COM was found. cut + 1 keeps the backslash:
  // "C:\MODE.COM" gives "C:\" and so the root, whereas "C:" alone would be taken by FullForm as
  // the current directory of that drive.
  d.batch = cut != std::string::npos ? FullForm(mode.substr(0, cut + 1)) : d.program;
  return d;
}

void ShowBox(int16_t message, const std::string& insert) {
  MessageBox(SubstitutePercent(MessageText(message), insert), 0, kButtonsOk);
}

// The dialog once: kStatusDialog to show it again, kStatusOk, kStatusStopped.
int DirectoryDialog(Directories& d) {
  Form form;
  FormInit(form, kCentred, kCentred, 75, 14, nullptr, 0, "*A");
  WindowAddOkCancel(form.window, msg::common::kOk);
  const int16_t flags = kFieldUpper | kFieldRequired;
  // The three directories are read back below as form.fields[0], [1] and [2], so they must stay
  // the first fields added, in this order.
  FormAddField(form, kFieldText, 0, 25, 2, 40, flags, d.program, im::kProgramDirLabel, -23);
  FormSetLength(form, kMaxDir);
  FormAddField(form, kFieldText, 1, 25, 4, 40, flags, d.work, im::kWorkDirLabel, -23);
  FormSetLength(form, kMaxDir);
  FormAddField(form, kFieldText, 2, 25, 6, 40, flags, d.batch, im::kBatchDirLabel, -23);
  FormSetLength(form, kMaxDir);
  const int16_t lines[4][2] = {
      {im::kIntro, 9}, {im::kWhereLine1, 10}, {im::kWhereLine2, 11}, {im::kWhereLine3, 13}};
  for (const auto& l : lines)
    FormAddField(form, kFieldStatic, 3, 2, l[1], 0, 0, MessageText(l[0]), kNoLabel, 0);
  int16_t result = -1;
  FormDraw(form);
  // The program directory as last seen; comparing it after each step is how a change is noticed.
  std::string program = form.fields[0].text;
  while (result < 0) {
    FormStep(form, result);
    // The work directory follows every change of the program directory.
    if (form.fields[0].text != program) {
      program = form.fields[0].text;
      // Replaces whatever the work field held, typed text included. The cut is needed because a
      // short relative entry can grow into a full path beyond the field's length.
      form.fields[1].text = WorkBelow(program).substr(0, kMaxDir);
      FormDraw(form);
    }
  }
  gKeyboard.pendingCommand = 0;
  // Copied back before the result is looked at. When a check below fails, the caller's loop shows
  // the dialog again with these entries, by then in full form.
  d.program = form.fields[0].text;
  d.work = form.fields[1].text;
  d.batch = form.fields[2].text;
  if (result != 0) return kStatusStopped;
  d.program = FullForm(d.program);
  d.work = FullForm(d.work);
  d.batch = FullForm(d.batch);
  uint64_t freeBytes = 0, total = 0;
  char drive = d.program[0];
  // Only the program directory's drive is measured, as it takes the copied files; work and batch
  // may lie on other drives.
  if (!DriveExists(drive) || dos::DiskFree(drive, freeBytes, total) != dos::kOk) {
    ShowBox(im::kCannotMakeDir, d.program);
    return kStatusDialog;
  }
  if (freeBytes < kFreeNeeded) {
    // The figure in the message is text of its own and must follow kFreeNeeded: 600 * 1024 =
    // 614400.
    ShowBox(im::kTooLittleFree, "600");
    return kStatusDialog;
  }
  for (const std::string* dir : {&d.program, &d.work, &d.batch}) {
    // A true result means failure here. Directories made earlier in the loop are not removed
    // before the dialog comes back.
    if (MakePath(*dir)) {
      ShowBox(im::kCannotMakeDir, *dir);
      return kStatusDialog;
    }
  }
  return kStatusOk;
}

// Where entry i of the file table stands on the copy screen.
void Place(int i, int16_t& column, int16_t& row) {
  // On 25 rows a column holds 18 entries: number 17 stands in row 20 at column 5, number 18 in row
  // 3 at column 44. Two columns take 36 and the tables have 35, so with two more files the list
  // would run on below the second column's last row.
  const int perColumn = gScreen.rows - 4 - 3;
  column = i < perColumn ? 5 : 44;
  row = static_cast<int16_t>(3 + (i < perColumn ? i : i - perColumn));
}

std::string EntryName(int i) {
  // One numbering runs through both tables: 0 to 28 are the copied files, 29 to 34 the generated
  // ones.
  return i < static_cast<int>(kCopiedFiles.size())
             ? kCopiedFiles[static_cast<size_t>(i)]
             : kGeneratedFiles[static_cast<size_t>(i) - kCopiedFiles.size()];
}

constexpr int kEntries = static_cast<int>(kCopiedFiles.size() + kGeneratedFiles.size());

void DrawCopyScreen() {
  ClearScreen();
  const auto bottom = static_cast<int16_t>(gScreen.rows - 2);
  DrawBox(1, 1, 80, bottom, 7, false, true);
  DrawVerticalDivider(40, 1, bottom, 7, false);
  for (int i = 0; i < kEntries; ++i) {
    int16_t column = 0, row = 0;
    Place(i, column, row);
    WriteAt(column, row, EntryName(i), 7);
  }
}

void ShowState(int i, const std::string& text) {
  int16_t column = 0, row = 0;
  Place(i, column, row);
  // Exactly nine characters, so a short state wipes out a longer one before it. They fill columns
  // 31 to 39 or 70 to 78 and stop short of the divider at 40 and the frame at 80.
  WriteAt(static_cast<int16_t>(column + 26), row, PadRight(text, 9).substr(0, 9), 7);
  con::FlushIfDue();
}

// 0 done, 2 the source could not be opened, 3 the target could not be written.
int CopyOne(const std::string& from, const std::string& to, int& dosError) {
  int handle = -1;
  // This open is only a test: it tells a source that cannot be read from a target that cannot be
  // written, which the single result of CopyFile would not.
  int e = dos::OpenFile(from, dos::OpenMode::Read, handle);
  bool readOnlyDance = false;
  // Setting the archive attribute alone takes read-only off, and the open is tried a second time.
  if (e == dos::kErrAccessDenied && dos::SetAttributes(from, dos::kAttrArchive) == dos::kOk) {
    readOnlyDance = true;
    e = dos::OpenFile(from, dos::OpenMode::Read, handle);
  }
  if (e == dos::kOk) dos::CloseFile(handle);
  if (e != dos::kOk) {
    if (readOnlyDance) dos::SetAttributes(from, dos::kAttrReadOnly | dos::kAttrArchive);
    dosError = e;
    return kCopySourceFailed;
  }
  // The copy service writes beside the target and renames it into place: a full disk or
  // a failing write removes the partial file, and data, times and attributes come along.
  e = dos::CopyFile(from, to);
  // Read-only goes back on only once the copy is over, and before the result is examined, so
  // success and failure both restore it.
  if (readOnlyDance) dos::SetAttributes(from, dos::kAttrReadOnly | dos::kAttrArchive);
  if (e != dos::kOk) {
    dosError = e;
    return kCopyTargetFailed;
  }
  return kCopyDone;
}

bool IsMenu(const std::string& name) {
  // The length test keeps size() - 4 from wrapping round on a short name. The comparison is for
  // capitals, as the file tables have them.
  return name.size() > 4 && name.substr(name.size() - 4) == ".MEN";
}

// Written through the safe replace: a failure leaves an existing file whole.
int WriteGenerated(const std::string& name, const std::string& path, const Directories& d,
                   int& dosError) {
  int e = dos::kOk;
  if (name == "ZKM.MEN") {
    e = menufile::WriteMenu(path, MainMenu(), -1, -1, nullptr);
  } else if (name == "GAMES.MEN") {
    e = menufile::WriteMenu(path, GamesMenu(d), -1, -1, nullptr);
  } else {
    // Any name that is not one of the two menus is taken for a batch file.
    e = dos::ReplaceFile(path, BatchText(name, d, gProgram.dosVersion));
  }
  if (e == dos::kOk) return kStatusOk;
  dosError = e;
  // 1 lies in the range 1 to 8 that CopyAndGenerate reports as a file error.
  return 1;
}

bool IsYes(int16_t key) {
  // The range test keeps codes above 255 from being cut to a letter: 345 would become 89, a "Y".
  return key > 0 && key < 256 && UpperChar(static_cast<char>(key)) == UpperChar(gLocale.yesLetter);
}

int CopyAndGenerate(const Directories& d) {
  const bool inProgramDir = FullForm(CurrentDir(0)) == d.program;
  int status = kStatusOk;
  for (int i = 0; i < kEntries && status < kStatusStopped; ++i) {
    const std::string name = EntryName(i);
    // Each file starts afresh, so a skip or an error the user accepted does not carry over. The
    // value returned is therefore that of the last file handled, not a summary; only
    // kStatusStopped speaks for the whole run, as it ends the loop.
    status = kStatusOk;
    int dosError = 0;
    if (i < static_cast<int>(kCopiedFiles.size())) {
      const std::string target = Join(d.program, name);
      // A file must not be copied onto itself. The directory comparison settles it for all files
      // at once, and SameFile is asked for each one when the paths differ.
      if (inProgramDir || dos::SameFile(name, target)) {
        ShowState(i, MessageText(im::kInPlace));
        continue;
      }
      ShowState(i, MessageText(im::kCopying));
      status = CopyOne(name, target, dosError);
    } else {
      const std::string path = Join(IsMenu(name) ? d.work : d.batch, name);
      // An existing file is replaced only after a yes. Esc gives up the whole run, any other key
      // leaves this one file as it is.
      if (FileAttributes(path) >= 0) {
        int16_t key = MessageBox(SubstitutePercent(MessageText(im::kReplaceQuestion), name), 0,
                                 kButtonsYesNo);
        if (key == kEsc) status = kStatusStopped;
        else if (!IsYes(key)) status = kStatusSkipped;
      }
      if (status == kStatusOk) status = WriteGenerated(name, path, d, dosError);
    }
    ShowState(i, MessageText(status == kStatusOk ? msg::common::kOk : im::kNotDone));
    // Takes in the results 1, 2 and 3 but neither a skipped file (9) nor a stop (99), which the
    // user chose and needs no message about.
    if (status >= 1 && status <= 8) {
      std::string text = SubstitutePercent(MessageText(im::kFileError), name);
      if (dosError == dos::kErrAccessDenied) text += " " + MessageText(im::kAccessDenied);
      if (dosError == dos::kErrWriteProtected) text += " " + MessageText(im::kWriteProtected);
      if (!IsYes(MessageBox(text, im::kGoOn, kButtonsYesNo))) status = kStatusStopped;
    }
  }
  return status;
}

// The end key bar: Enter goes on, Esc stops.
int WaitForEnd(int status) {
  ButtonBar bar;
  ButtonBarInit(bar, kStyleTextLine);
  ButtonBarAdd(bar, im::kContinue, kEnter, kEnter);
  ButtonBarAdd(bar, msg::common::kCancel, kEsc, kEsc);
  KeyBarShow(bar);
  do {
    WaitKey();
  } while (gKeyboard.lastKey != kEnter && gKeyboard.lastKey != kEsc);
  // Esc turns even a completed copy into a stopped one, so the read-me is not shown and the
  // closing text says stopped. Enter keeps the status it was given, a stop included.
  return gKeyboard.lastKey == kEsc ? kStatusStopped : status;
}

void ShowReadMe(const Directories& d) {
  const std::string editor = Join(d.program, "ZKERUN.EXE");
  // Uses the editor in the program directory, not the one in the current directory, and passes it
  // the work directory first, then the file.
  int e = RunChildProgram(editor, WorkArgument(d.work) + " " + Join(d.program, "README.ZK"));
  // The editor has had the screen, so the status row is drawn again before a message box can
  // appear.
  DrawStatusRow();
  if (e == kChildNoMemory) {
    OutOfMemoryBox();
  } else if (e != kChildDone) {
    MessageBox(SubstitutePercent(MessageText(msg::common::kCannotOpen), editor), 0, kButtonsOk);
  }
}

}  // namespace

// The exit code is 0 on every path, a stopped installation included; the outcome is told only by
// the closing text.
int InstallMain(int argc, char** argv) {
  SetCommandLine(argc, argv);
  ScreenInit();
  UiInit();
  gProgram.displayName = "ZKINST";
  StartUp(kProgInstall, false);
  gColours = kColourDefault;
  int status = kStatusStopped;
  // A run state of 0 or more after StartUp skips the installation, and the files are not even
  // checked.
  if (gProgram.runState < 0 && PresenceCheck()) {
    Directories d = Defaults();
    status = kStatusDialog;
    while (status == kStatusDialog) status = DirectoryDialog(d);
    if (status == kStatusOk) {
      DrawCopyScreen();
      status = CopyAndGenerate(d);
      status = WaitForEnd(status);
      if (status < kStatusStopped) ShowReadMe(d);
    }
    // The texts go with the message files at shut-down.
    const std::string last = MessageText(status < kStatusStopped ? im::kDone : im::kStopped);
    ShutDown(nullptr);
    WriteConsoleLine("");
    WriteConsoleLine(last);
    return 0;
  }
  // Reached when start-up ended the run or files were absent; no closing text is written then.
  ShutDown(nullptr);
  return 0;
}

}  // namespace zk::install
