#include "app/steps.h"

namespace vg {

// Not built yet.
void BuyLanguages(vt::Console&, CareerWork&, MainStats&) {}

}  // namespace vg
