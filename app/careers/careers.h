// The careers step: background skills, the career table, entering a career
// with its specialties, and the terms loop.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/data/work_tables.h"
#include "console/console.h"

namespace vg {

using ShowList = Array1<std::uint8_t, MAXSKILLS>;

// After a rolled term, the careers end when this number, by term number 1..6
// (index 0 unused), beats 1d10 + Determination div 5.
inline constexpr std::int16_t TURNLIMIT[MAXTERMS + 1] = {0, 2, 2, 6, 10, 14, 18};

// --- background skills ------------------------------------------------------
// Every skill becomes Primary; `list` holds the indexes of the skills flagged
// for a Core (respectively Frontier) world, in index order.
void ListCoreSkills(SkillTable& table, int skillCount, ShowList& list,
                    std::uint8_t& count);
void ListFrontierSkills(SkillTable& table, int skillCount, ShowList& list,
                        std::uint8_t& count);
// Background points are (edu + 1) div 2.
std::int16_t BackgroundPoints(std::int16_t edu);
void DoBackground(vt::Console& con, CareerWork& work, MainStats& traits);
// The background points and the list of the skills of the character's origin.
void StartBackground(CareerWork& work, MainStats& traits);
// Levels bought in a finished round can no longer be sold back.
void FixSkillLevels(CareerWork& work);

// --- the Branch and Career Available Table ---------------------------------
void ChooseCareer(vt::Console& con, const CareerWork& work, std::uint8_t& branCar,
                  String26& careerName);

// --- entering a career ------------------------------------------------------
void StartCareer(vt::Console& con, CareerWork& work, std::uint8_t branCar);
// What entering a career does before its specialties are chosen: skill
// categories, given points, language points and granted languages.
void EnterCareer(CareerWork& work, std::uint8_t branCar);
// Takes one specialty of each group of the career, as `choose` says: it is
// given the career, the group number k (1..8) and the group's skills, and
// returns the position (1-based) of the choice.
using SpecialtyChooser = std::function<int(const ACareer& c, int k, std::span<const int> group)>;
void TakeSpecialties(CareerWork& work, std::uint8_t branCar, const SpecialtyChooser& choose);
// Takes `skill` as the specialty of group k.
void TakeSpecialty(CareerWork& work, ACareer& c, int k, int skill);
void ChooseSpecialties(vt::Console& con, CareerWork& work, std::uint8_t branCar);

// --- the terms --------------------------------------------------------------
struct TermFlags {
  bool allDone = false;
  bool switched = false;
};

// Skill points of a term: its length, +2 when intel + det > 30, -2 when it is
// below 10, at least 1.
std::int16_t TermPoints(int length, int intel, int det);
// Whether the careers end after term `turningPoint` (1..6); draws one DieTen
// when the lengths were rolled.
bool TurningPointEnds(Dice& dice, const MainStats& traits, int turningPoint);
void DoTerm(vt::Console& con, Dice& dice, CareerWork& work, MainStats& traits,
            TermFlags& flags);
void AskNextStep(vt::Console& con, const MainStats& traits, TermFlags& flags);
// The start of a term: age, years and terms served, its points and the list.
void StartTerm(CareerWork& work, MainStats& traits);
// The end of a spent term: whether the careers end (the turning point's
// die), else the career's coolness bonus.
bool EndTerm(Dice& dice, CareerWork& work, MainStats& traits);

// Background, the first career and its terms, and the optional second
// career with its terms, on tables already read.
void RunCareers(vt::Console& con, Dice& dice, CareerWork& work, MainStats& traits);

// The working tables copied into the character's skills and languages.
void CopyResults(const CareerWork& work, MainSkills& skills, MainSkills& langs);
// Strike damage: ((Melee level, 0 when not held) + strength) div 3, over 10.
double StrikeDamage(const CareerWork& work, std::int16_t strength);

}  // namespace vg
