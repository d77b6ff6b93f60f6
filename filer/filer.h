// The file manager program: start-up, main loop, dispatch and shut-down.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::ui {
struct Menu;
}

namespace zk::filer {

// The whole program; returns the exit code.
int FilerMain(int argc, char** argv);

// Pieces the dialogs and tests reach.
void BuildMenus();
void BuildKeyBars();
// The main loop redraws its key bar and position line on its next pass.
void ForceMainRedraw();
std::string DriveList();
std::string LayoutFileName();
std::string ScreenFileName();
std::string ExitBatchFileName();
std::string EndBatchFileName();
// The pull-down under bar item 1 to 4 (parents of the dialogs).
Menu* PullDown(int barItem);
int16_t UserKeyNameMessage(int index);

}  // namespace zk::filer
