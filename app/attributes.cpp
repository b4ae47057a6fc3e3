#include "app/steps.h"

namespace vg {

// Not built yet.
void GetBasicStats(vt::Console&, Dice&, MainStats&) {}

}  // namespace vg
