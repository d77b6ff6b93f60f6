// Find files (F6): every directory of a drive's tree searched for names matching a mask.
#pragma once

#include "filer/layer.h"

namespace zk::filer {

void FindFiles();

}  // namespace zk::filer
