// The body steps of a run: gender, homeworld category and gravity, body
// type, the attributes and the term lengths.
#pragma once

#include <cstdint>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "console/console.h"

namespace vg {

String8 PickGender(vt::Console& con, Dice& dice);
void GetZeroBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetLowBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetNormalBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetHighBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void SelectCategory(vt::Console& con, Dice& dice, MainStats& traits);
// The gravity class and body type with their labels.
void SetBody(MainStats& traits, std::uint8_t gClass, std::uint8_t bodyType);
void GetBasicStats(vt::Console& con, Dice& dice, MainStats& traits);
void GetTermLengths(vt::Console& con, Dice& dice, MainStats& traits);

}  // namespace vg
