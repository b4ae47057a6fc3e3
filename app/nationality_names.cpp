#include "app/steps.h"

namespace vg {

// Not built yet.
void GetNationalityAndNames(vt::Console&, MainStats&) {}

}  // namespace vg
