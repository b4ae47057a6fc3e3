// The careers step of a run: the skills, the careers and their terms, and
// the languages bought with their points.
#pragma once

#include <string_view>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/data/work_tables.h"
#include "console/console.h"

namespace vg {

struct GameData;

void MakeSkills(vt::Console& con, Dice& dice, MainSkills& skills,
                MainSkills& langs, MainStats& traits, const GameData& data,
                std::string_view skillFileName, std::string_view careerFileName);
void BuyLanguages(vt::Console& con, CareerWork& work, MainStats& traits);
// Marks the native languages and sets the language points; false when there
// is nothing to spend them on.
bool StartLanguages(CareerWork& work, MainStats& traits);
// Languages held at the end of a spending round can no longer be sold back.
void FixKnownLanguages(CareerWork& work);

}  // namespace vg
