// The terms loop (a term's points, its spending screen, the turning points)
// and MakeSkills: the background, the careers, nationality and languages.
#include <memory>
#include <string>

#include "app/careers/career_steps.h"
#include "app/careers/careers.h"
#include "app/careers/spending_screen.h"
#include "app/data/game_data.h"
#include "app/nationality/nationality_steps.h"
#include "console/menu.h"

namespace vg {

// Sums of exactly 10 or 30 change nothing. Length 5 with 16 and 15 gives 7 points; length 1 with 4
// and 5 would give -1 and is raised to 1.
std::int16_t TermPoints(int length, int intel, int det) {
  int points = length;
  if (intel + det > 30) points += 2;
  if (intel + det < 10) points -= 2;
  return static_cast<std::int16_t>(points < 1 ? 1 : points);
}

bool TurningPointEnds(Dice& dice, const MainStats& traits, int turningPoint) {
  if (traits.allTerms[0] == 0)
    return TURNLIMIT[turningPoint] > dice.DieTen() + traits.det / 5;
  return turningPoint >= MAXTERMS || traits.allTerms[turningPoint + 1] == 0;
}

// StartTerm must come first, as it sets the points and the list that the spending screen uses. The
// user is asked what to do next only if the turning point did not end the careers.
void DoTerm(vt::Console& con, Dice& dice, CareerWork& work, MainStats& traits,
            TermFlags& flags) {
  StartTerm(work, traits);
  RunSpendingScreen(con, work.workSkills, work, traits);
  FixSkillLevels(work);
  flags.allDone = EndTerm(dice, work, traits);
  if (!flags.allDone) AskNextStep(con, traits, flags);
}

// The term that ends the careers brings no coolness bonus, because the return comes before it is
// added.
bool EndTerm(Dice& dice, CareerWork& work, MainStats& traits) {
  if (TurningPointEnds(dice, traits, work.turningPoint)) return true;
  traits.coolness =
      static_cast<std::int16_t>(traits.coolness + work.careers[traits.branCar].coolBonus);
  return false;
}

void StartTerm(CareerWork& work, MainStats& traits) {
  // RunCareers starts this at 0, so the first term reads `allTerms[1]`; index 0 holds the marker
  // for the method, not a length. The count runs on through a second career.
  ++work.turningPoint;
  const int length = traits.allTerms[work.turningPoint];
  traits.age = static_cast<std::int16_t>(traits.age + length);
  // An empty second career means the first is still being served. RunCareers fills in that name
  // before the second career's first term.
  if (traits.secondCareer.empty()) {
    traits.firstYears = static_cast<std::int16_t>(traits.firstYears + length);
    ++traits.firstTerms;
    traits.career = traits.firstCareer;
  } else {
    traits.secondYears = static_cast<std::int16_t>(traits.secondYears + length);
    ++traits.secondTerms;
    traits.career = traits.secondCareer;
  }
  work.careerPoints = TermPoints(length, traits.intel, traits.det);
  work.freePoints = work.careerPoints;
  // Unlike the background, a term offers all the skills, with each list position holding its own
  // index; `showCount` limits the list to those loaded.
  for (int i = 1; i <= MAXSKILLS; ++i) work.showList[i] = static_cast<std::uint8_t>(i);
  work.showCount = static_cast<std::uint8_t>(work.skillCount);
}

void AskNextStep(vt::Console& con, const MainStats& traits, TermFlags& flags) {
  con.fullWindow();
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.clrScr();
  con.gotoXY(2, 1);
  con.write(traits.career.view());
  con.gotoXY(40, 1);
  con.write("Current age: " + std::to_string(traits.age));
  con.gotoXY(40, 2);
  con.write(" Terms done: " + std::to_string(traits.firstTerms + traits.secondTerms));
  con.gotoXY(2, 3);
  con.write("What do you wish to do");
  con.gotoXY(2, 5);
  con.write("Continue current career");
  con.gotoXY(2, 6);
  con.write("I am done");
  if (!flags.switched) {
    con.gotoXY(2, 7);
    con.write("Switch careers");
  }
  // After a switch the third line is neither written nor counted, so careers can be switched only
  // once.
  const int choice = vt::ActiveMenu(con, 2, 5, 24, flags.switched ? 2 : 3);
  if (choice == 2) flags.allDone = true;
  if (choice == 3) flags.switched = true;
  con.clrScr();
}

void RunCareers(vt::Console& con, Dice& dice, CareerWork& work, MainStats& traits) {
  work.turningPoint = 0;
  work.langPoints = 0;
  TermFlags flags;
  DoBackground(con, work, traits);
  ChooseCareer(con, work, traits.branCar, traits.firstCareer);
  StartCareer(con, work, traits.branCar);
  do {
    DoTerm(con, dice, work, traits, flags);
  } while (!flags.switched && !flags.allDone);
  if (flags.switched && !flags.allDone) {
    traits.age = static_cast<std::int16_t>(traits.age + CAREERCHANGEYEARS);
    do {
      ChooseCareer(con, work, traits.branCar, traits.secondCareer);
    } while (traits.secondCareer == traits.firstCareer);
    StartCareer(con, work, traits.branCar);
    do {
      DoTerm(con, dice, work, traits, flags);
    } while (!flags.allDone);
  }
}

// All language slots are first cleared to an empty name and -1. The known languages, those at
// level 0, are then packed from slot 1: if only 2 and 7 are known, they land in slots 1 and 2.
void CopyResults(const CareerWork& work, MainSkills& skills, MainSkills& langs) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(MAXSKILLS); ++i) {
    skills.items[i].name = work.workSkills.items[i].name;
    skills.items[i].total = work.workSkills.items[i].level;
    langs.items[i].name.clear();
    langs.items[i].total = -1;
  }
  int next = 0;
  for (int i = 1; i <= work.langCount; ++i) {
    if (work.workLangs[i].level != 0) continue;
    ++next;
    langs[next].name = work.workLangs[i].name;
    langs[next].total = 0;
  }
}

double StrikeDamage(const CareerWork& work, std::int16_t strength) {
  int melee = SkillLevel(work, "Melee");
  if (melee < 0) melee = 0;
  // Melee 3 with strength 8 makes 11, a third of which is 3, so the damage is 0.3.
  const int tenths = (melee + strength) / 3;  // the rule drops the remainder
  return tenths / 10.0;
}

void MakeSkills(vt::Console& con, Dice& dice, MainSkills& skills, MainSkills& langs,
                MainStats& traits, const GameData& data, std::string_view skillFileName,
                std::string_view careerFileName) {
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.setMode(25);
  // The working tables last only for this call, so what is to be kept must be copied out before it
  // returns.
  auto work = std::make_unique<CareerWork>();
  SplitScreen(con);
  const Edition& edition = data.edition(skillFileName, careerFileName);
  ReadDataFiles(*work, edition, data.languages);
  RunCareers(con, dice, *work, traits);
  GetNationalityAndNames(con, traits, data);
  // Comes before CopyResults, so that the languages bought here are copied as well.
  BuyLanguages(con, *work, traits);
  CopyResults(*work, skills, langs);
  con.textColor(vt::color::White);
  con.textBackground(vt::color::Black);
  con.fullWindow();
  traits.bcd = StrikeDamage(*work, traits.strength);
}

}  // namespace vg
