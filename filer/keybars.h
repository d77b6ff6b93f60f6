// The file manager's key bars, switched by the windows while a quick search runs.
#pragma once

#include "filer/layer.h"

namespace zk::filer {

void ShowMainKeyBar();
void ShowSearchKeyBar();

}  // namespace zk::filer
