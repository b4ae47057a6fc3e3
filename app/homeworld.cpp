#include "app/steps.h"

namespace vg {

// Not built yet.
void SelectCategory(vt::Console&, Dice&, MainStats&) {}

}  // namespace vg
