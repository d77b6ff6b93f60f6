// Test access to start-up's state.
#pragma once
#include <cstdint>

#include "base/layer.h"

namespace zk::base::internal {

// Attribute for console output after ShutDown (entry 5 of the colour set).
extern uint8_t gConsoleAttr;

// Back to the state before StartUp: command line, run state, names, switches.
void StartUpResetForTest();

}  // namespace zk::base::internal
