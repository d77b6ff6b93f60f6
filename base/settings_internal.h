// Test access to the settings module.
#pragma once

namespace zk::internal {

// Forgets the program record given to LoadProgramSettings; common settings to defaults.
void SettingsResetForTest();

}  // namespace zk::internal
