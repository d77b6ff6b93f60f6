// The current colour set.
#include "base/colours.h"

namespace zk {

ColourSet gColours = kColourDefault;

}  // namespace zk
