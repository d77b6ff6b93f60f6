// Test access to the message catalogue's tables.
#pragma once
#include <cstdint>
#include <vector>

#include "base/layer.h"

namespace zk::base::internal {

// Back to the state before any load: tables unloaded, run-time slots empty, locale defaults.
void MessagesResetForTest();

// Loads both tables without ending the program; false when one failed (its line written).
bool LoadMessageTables();

// Installs a block as table 0 (common) or 1 (program) directly, not counted in memory.
void SetMessageBlockForTest(int table, std::vector<uint8_t> block);

// Derives the locale values and run-time slot 2001 from the loaded tables.
void DeriveLocale();

}  // namespace zk::base::internal
