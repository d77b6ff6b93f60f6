// The current colour set.
#include "base/colours.h"
#include "base/layer.h"

namespace zk::base {

ColourSet gColours = kColourDefault;

}  // namespace zk::base
