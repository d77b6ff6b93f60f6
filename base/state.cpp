// Definitions of the program-wide start-up values.
#include "base/state.h"
#include "base/layer.h"

namespace zk::base {

CommonSettings gCommon;
ProgramState gProgram;

}  // namespace zk::base
