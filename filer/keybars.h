// The file manager's key bars, switched by the windows while a quick search runs.
#pragma once

#include "filer/layer.h"

namespace zk::filer {

void ShowMainKeyBar();
void ShowSearchKeyBar();
// Enter and Esc, while a found file waits for the user.
void ShowDialogKeyBar();

}  // namespace zk::filer
