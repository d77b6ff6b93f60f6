// Files into documents and back, the unsaved-changes question, windows and the pick list.
#pragma once
#include <cstdint>
#include <string>

#include "editor/layer.h"

namespace zk::ui {
struct Menu;
}

namespace zk::editor {

inline constexpr int16_t cmdNewDocument = 550;
inline constexpr int16_t cmdUserKeys = 552;
inline constexpr int16_t cmdDisplayOptions = 556;
inline constexpr int16_t cmdLeave = 317;
inline constexpr int16_t cmdPickFirst = 580;

// The file-name dialog and its checks: 0 with a full, valid name, 1 when cancelled.
int NameDialog(const std::string& helpKey, int16_t textMessage, std::string& name, Menu* parent,
               int16_t itemId);
// A name the editor refuses (message 77): blanks, the Nordic letters, programs, no file part.
bool NameRefused(const std::string& fullName);

// 0 when the file was read (whole or in part).
int OpenFile(const std::string& name, bool newWindow);
// 0 saved, 1 not saved.
int SaveFile(bool wholeDocument, bool askName);
// -1 when the user cancelled.
int AskSave(int slot);
int AskSaveAll();

void OpenCommand();
void InsertFileCommand();
void DeleteCommand();
void NewDocumentCommand();
void CloseWindowCommand();
void CloseOthersCommand();
void WindowListCommand();
void OpenPickEntry(int index);

void PickAdd(const std::string& name);
void PickRemove(const std::string& name);
void PickStorePosition(const std::string& name);
void PickRestorePosition(const std::string& name);

// Start with the command-line files, or the pick files marked open; the end's pick list.
void OpenStartFiles();
void EnterOpenFilesIntoPick();

}  // namespace zk::editor
