// The nationality step of a run: the home colony, the Earth nation, the
// names and the birth year.
#pragma once

#include "app/core/record.h"
#include "console/console.h"

namespace vg {

struct GameData;

void GetNationalityAndNames(vt::Console& con, MainStats& traits, const GameData& data);
// The birth year of a character of `traits.age` in the setting's year.
void SetBirthYear(MainStats& traits);

}  // namespace vg
