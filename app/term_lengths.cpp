#include "app/steps.h"

namespace vg {

// Not built yet.
void GetTermLengths(vt::Console&, Dice&, MainStats&) {}

}  // namespace vg
