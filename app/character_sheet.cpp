#include "app/steps.h"

namespace vg {

// Not built yet.
void MakeSheet(vt::Screen& page, const MainStats&, const MainSkills&, const MainSkills&, SheetDate) { page.Blank(vt::CLEARATOM); }

}  // namespace vg
