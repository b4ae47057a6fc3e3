#include "app/steps.h"

namespace vg {

// Not built yet.
void MakeSkills(vt::Console&, Dice&, MainSkills&, MainSkills&, MainStats&, std::string_view, std::string_view) {}

}  // namespace vg
