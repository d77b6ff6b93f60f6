// Test access to the settings module.
#pragma once

#include "base/layer.h"

namespace zk::base::internal {

// Forgets the program record given to LoadProgramSettings; common settings to defaults.
void SettingsResetForTest();

}  // namespace zk::base::internal
