// ZKMRUN, the menu shell: state shared by its modules.
#pragma once
#include <cstdint>
#include <string>

#include "menu/file/menufile.h"
#include "menu/stack.h"
#include "ui/menu.h"

#include "menu/layer.h"

namespace zk::menu {

// Commands without a key; 551..575 choose entry 1..25 of the menu window.
inline constexpr int16_t cmdEntry = 550;
inline constexpr int16_t cmdDisplayOptions = 530;

// The one shell of the process.
struct Shell {
  MenuStack stack;
  menufile::MenuData data;     // every record of the current menu file
  int shown = 0;               // entries the screen has room for (the window's items)
  Menu window;                 // the menu window, a list-form menu in two-click mode
  Menu editMenu, optionsMenu;  // pull-downs "*C" and "*D"
  std::string stackFile, clipFile;
  std::string paramText;  // of the entry to run
  bool noEdit = false, noDos = false, noSystemFiles = false, noConfirm = false;
  menufile::Record clip{};  // the entry clipboard
  bool clipEmpty = true, clipChanged = false;
};
extern Shell gShell;

int MenuMain(int argc, char** argv);

// Opens the menu by name or path at the current level; restore: the level's selection.
void OpenMenu(const std::string& name, bool restore);
// The index of the current entry (the window's highlight), 0 in an empty menu.
int CurrentEntry();
// The current path of the menu file shown.
const std::string& CurrentPath();
// Asks for the entry's password when it has one: true when it may go on.
bool PasswordCheck(int entry);
// A file that could not be written: message 30 with its name and the DOS code.
void ReportWriteFailure(const std::string& path, int code);
// The message line.
void ShowLine(const std::string& text);
// Starts the editor as a child on the file list (may be empty).
void StartEditor(const std::string& files);

// Editing (the menu bar's Edit commands): true when the command was one of them; result
// is the dialog result for closing the bar.
bool EditCommand(int16_t command, int16_t& result);
// A notice for the message line when ZKM.$$$ was damaged (the clipboard is then empty).
std::string LoadClipboard();
void SaveClipboard();

}  // namespace zk::menu
