#include "app/steps.h"

namespace vg {

// Not built yet.
String8 PickGender(vt::Console&, Dice&) { return String8(MALE); }
void GetZeroBody(vt::Console&, Dice&, std::uint8_t& b) { b = 2; }
void GetLowBody(vt::Console&, Dice&, std::uint8_t& b) { b = 2; }
void GetNormalBody(vt::Console&, Dice&, std::uint8_t& b) { b = 2; }
void GetHighBody(vt::Console&, Dice&, std::uint8_t& b) { b = 2; }

}  // namespace vg
