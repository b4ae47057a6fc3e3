// The terms loop: points per term, the two turning-point rules, ageing, the
// question after a term, the switch, the copy into the character's tables
// and the strike damage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/careers/careers.h"
#include "career_fixture.h"
#include "case_names.h"

namespace {

using careertest::InfoRow;
using careertest::Rig;

// Tests the career terms from single rules up to whole runs. Parameterised cases pin
// vg::TermPoints, vg::TurningPointEnds, vg::AskNextStep and vg::StrikeDamage; the DoTerm and
// RunCareers tests then play whole terms with scripted keys, and CopyResults checks the final
// copy. Dice come from a ScriptedSource, so the number of draws can be checked as well as the
// outcome. Entry 0 of a term table picks the rule: with 0 the turning point is rolled for, with 1
// the entered lengths decide, and entries 1 to 6 hold the lengths in years.
struct PointCase {
  int length, intel, det, points;
};

class TermPointCases : public ::testing::TestWithParam<PointCase> {};

TEST_P(TermPointCases, LengthPlusOrMinusTwoAtLeastOne) {
  const PointCase& c = GetParam();
  EXPECT_EQ(vg::TermPoints(c.length, c.intel, c.det), c.points);
}

// The bounds are on intel + det: above 30 adds 2 and below 10 takes 2. Length 3 with 18 + 15 = 33
// gives 5, while length 1 with 1 + 1 would give -1 and is raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Points, TermPointCases,
    ::testing::Values(PointCase{4, 12, 11, 4}, PointCase{3, 18, 15, 5},
                      PointCase{2, 4, 4, 1},     // 2 - 2 = 0, raised to 1
                      PointCase{7, 15, 15, 7},   // 30: no bonus
                      PointCase{7, 15, 16, 9},   // 31: +2
                      PointCase{5, 5, 5, 5},     // 10: no malus
                      PointCase{5, 5, 4, 3},     // 9: -2
                      PointCase{1, 1, 1, 1}, PointCase{3, 1, 1, 1}, PointCase{10, 20, 20, 12}),
    [](const auto& param) {
      const PointCase& c = param.param;
      return "Length" + std::to_string(c.length) + "_Int" + std::to_string(c.intel) + "_Det" +
             std::to_string(c.det);
    });

struct RollCase {
  int turningPoint, face, det;
  bool ends;
};

class RolledTurningPointCases : public ::testing::TestWithParam<RollCase> {};

TEST_P(RolledTurningPointCases, LimitAgainstDieTenPlusDetermination) {
  const RollCase& c = GetParam();
  vg::ScriptedSource src({static_cast<std::uint32_t>(c.face)});
  vg::Dice dice(src);
  vg::MainStats t;
  // Entry 0 is 0, so the die decides; the lengths are all non-zero, so none of them could end the
  // careers instead.
  t.allTerms = {0, 5, 5, 5, 5, 5, 5};
  t.det = static_cast<std::int16_t>(c.det);
  EXPECT_EQ(vg::TurningPointEnds(dice, t, c.turningPoint), c.ends);
  EXPECT_EQ(src.draws(), 1u);
}

// The cases close in on the limits 2, 2, 6, 10 and 14 for turning points 1 to 5: the careers end
// while die + det / 5, rounded down, is below the limit. At turning point 5, 10 + 20 / 5 = 14 goes
// on and 9 + 4 = 13 ends; at turning point 1 with a die of 1, det 4 adds nothing and det 5 adds
// the 1 that is needed.
INSTANTIATE_TEST_SUITE_P(
    Rolled, RolledTurningPointCases,
    ::testing::Values(RollCase{1, 1, 4, true}, RollCase{1, 1, 5, false}, RollCase{2, 1, 0, true},
                      RollCase{2, 2, 0, false}, RollCase{3, 5, 0, true}, RollCase{3, 6, 0, false},
                      RollCase{3, 2, 20, false}, RollCase{4, 9, 0, true}, RollCase{4, 5, 5, true},
                      RollCase{4, 5, 25, false}, RollCase{5, 10, 20, false}, RollCase{5, 9, 20, true},
                      RollCase{5, 9, 19, true}, RollCase{6, 10, 20, true}),
    [](const auto& param) {
      const RollCase& c = param.param;
      return "TurningPoint" + std::to_string(c.turningPoint) + "_Die" + std::to_string(c.face) +
             "_Det" + std::to_string(c.det);
    });

struct EnteredCase {
  vg::TermTable terms;
  int turningPoint;
  bool ends;
};

class EnteredTurningPointCases : public ::testing::TestWithParam<EnteredCase> {};

TEST_P(EnteredTurningPointCases, EndAtTheZeroEntryOrTheSixthTerm) {
  const EnteredCase& c = GetParam();
  vg::ScriptedSource src;  // no die may be thrown
  vg::Dice dice(src);
  vg::MainStats t;
  t.allTerms = c.terms;
  t.det = 1;
  EXPECT_EQ(vg::TurningPointEnds(dice, t, c.turningPoint), c.ends);
  EXPECT_EQ(src.draws(), 0u);
}

// The entry after the turning point decides: with 5, 6, 0 turning point 1 sees 6 and goes on,
// while turning point 2 sees 0 and ends. A table with six filled entries has no zero to find, so
// the sixth turning point ends by itself.
INSTANTIATE_TEST_SUITE_P(
    Entered, EnteredTurningPointCases,
    ::testing::Values(EnteredCase{{1, 5, 6, 0, 0, 0, 0}, 1, false},
                      EnteredCase{{1, 5, 6, 0, 0, 0, 0}, 2, true},
                      EnteredCase{{1, 7, 0, 0, 0, 0, 0}, 1, true},
                      EnteredCase{{1, 1, 2, 3, 4, 5, 6}, 5, false},
                      EnteredCase{{1, 1, 2, 3, 4, 5, 6}, 6, true}),
    [](const auto& param) {
      const EnteredCase& c = param.param;
      std::string name = "Terms";
      for (std::size_t i = 1; i <= 6; ++i) name += std::to_string(c.terms[i]);
      return name + "_TurningPoint" + std::to_string(c.turningPoint);
    });

// Starts at age 18 with coolness 3, the base for the sums in the tests below, such as 18 + 3 + 1 +
// 4. The callers' intel and det matter twice: both for the points of a term, and det again for the
// die.
vg::MainStats Character(vg::TermTable terms, int intel, int det) {
  vg::MainStats t;
  t.age = 18;
  t.coolness = 3;
  t.intel = static_cast<std::int16_t>(intel);
  t.det = static_cast<std::int16_t>(det);
  t.strength = 9;
  t.edu = 4;
  t.frontierCore = "Core";
  t.allTerms = terms;
  return t;
}

// One term of 4 years: ages the character, pays 4 points spent on the
// screen, adds the career's cool bonus before the question.
TEST(DoTerm, AgesPaysAndAsksWhatNext) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats t = Character({0, 4, 7, 2, 5, 5, 5}, 12, 11);
  t.firstCareer = "Navigator";
  t.branCar = 1;
  vg::ScriptedSource src({5});  // 2 > 5 + 2 fails: the careers go on
  vg::Dice dice(src);
  std::vector<std::string> info, question;
  std::vector<int> bar;  // the question's first line at columns 1, 2, 25, 26
  rig.keys.onWait = [&](vt::Console& con) {
    if (info.empty())
      for (int r : {1, 2, 3, 5, 6}) info.push_back(InfoRow(con, r));
    if (rig.keys.remaining() == 1) {
      for (int y : {1, 2, 3, 4, 5, 6, 7, 8}) question.push_back(con.rowText(y, 1, 60));
      for (int x : {1, 2, 25, 26}) bar.push_back(con.cell(x, 5).attr);
    }
  };
  // Melee (Unrelated: 2 + 2) to level 1, then done; "Continue current career".
  rig.keys.right(2).type("q").type("y").enter();
  vg::TermFlags flags;
  vg::DoTerm(rig.con, dice, *work, t, flags);
  EXPECT_EQ(info, (std::vector<std::string>{"Navigator", "Turning Point:  1",
                                            "Age at end of this term: 22",
                                            "Career Skill Points   =  4",
                                            "Points Remaining Free =  4"}));
  EXPECT_EQ(t.age, 22);
  EXPECT_EQ(t.firstYears, 4);
  EXPECT_EQ(t.firstTerms, 1);
  EXPECT_EQ(t.secondTerms, 0);
  EXPECT_EQ(t.career, "Navigator");
  EXPECT_EQ(t.coolness, 4);
  EXPECT_EQ(work->turningPoint, 1);
  EXPECT_EQ(work->workSkills[1].level, 1);
  EXPECT_EQ(work->workSkills[1].floorLevel, 1);
  EXPECT_EQ(work->freePoints, 0);
  EXPECT_FALSE(flags.allDone);
  EXPECT_FALSE(flags.switched);
  auto pad = [](std::string s) { return s + std::string(60 - s.size(), ' '); };
  ASSERT_EQ(question.size(), 8u);
  EXPECT_EQ(question[0], pad(" Navigator                             Current age: 22"));
  EXPECT_EQ(question[1], pad("                                        Terms done: 1"));
  EXPECT_EQ(question[2], pad(" What do you wish to do"));
  EXPECT_EQ(question[3], pad(""));
  EXPECT_EQ(question[4], pad(" Continue current career"));
  EXPECT_EQ(question[5], pad(" I am done"));
  EXPECT_EQ(question[6], pad(" Switch careers"));
  EXPECT_EQ(question[7], pad(""));
  EXPECT_EQ(bar, (std::vector<int>{0x0F, 0x1F, 0x1F, 0x0F}));  // 24 columns from column 2
  EXPECT_EQ(rig.keys.remaining(), 0u);
}

struct AnswerCase {
  const char* what;
  int downs;
  bool allDone, switched;
};

class AskNextStepCases : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AskNextStepCases, EachAnswerSetsItsFlag) {
  const AnswerCase& c = GetParam();
  Rig rig;
  vg::MainStats t = Character({0, 1, 1, 1, 1, 1, 1}, 10, 10);
  rig.keys.down(c.downs).enter();
  vg::TermFlags flags;
  vg::AskNextStep(rig.con, t, flags);
  EXPECT_EQ(flags.allDone, c.allDone);
  EXPECT_EQ(flags.switched, c.switched);
  EXPECT_EQ(rig.con.rowText(5), std::string(80, ' '));  // cleared after the answer
}

INSTANTIATE_TEST_SUITE_P(Answers, AskNextStepCases,
                         ::testing::Values(AnswerCase{"Continue", 0, false, false},
                                           AnswerCase{"IAmDone", 1, true, false},
                                           AnswerCase{"Switch", 2, false, true},
                                           AnswerCase{"DownWrapsToContinue", 3, false, false}),
                         vgtest::ByWhat());

TEST(AskNextStep, OnceSwitchedOffersTwoEntries) {
  Rig rig;
  vg::MainStats t = Character({0, 1, 1, 1, 1, 1, 1}, 10, 10);
  std::string row7;
  // Row 7 holds the switch entry while a switch is still open; afterwards it has to be blank, with
  // the bar wrapping over rows 5 and 6.
  rig.keys.onWait = [&](vt::Console& con) { row7 = con.rowText(7); };
  rig.keys.down(2).enter();  // wraps back to the first of two
  vg::TermFlags flags;
  flags.switched = true;
  vg::AskNextStep(rig.con, t, flags);
  EXPECT_EQ(row7, std::string(80, ' '));
  EXPECT_FALSE(flags.allDone);
  EXPECT_TRUE(flags.switched);
}

// A term whose turning point ends the careers adds no cool bonus and asks
// nothing (there are no keys for a question).
TEST(DoTerm, TurningPointEndsWithoutQuestionOrBonus) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats t = Character({0, 3, 3, 3, 3, 3, 3}, 10, 4);
  t.firstCareer = "Navigator";
  t.branCar = 1;
  vg::ScriptedSource src({1});  // 2 > 1 + 0
  vg::Dice dice(src);
  rig.keys.type("q").type("y");
  vg::TermFlags flags;
  vg::DoTerm(rig.con, dice, *work, t, flags);
  EXPECT_TRUE(flags.allDone);
  EXPECT_EQ(t.coolness, 3);
  EXPECT_EQ(t.age, 21);
}

// Background, the first career, a switch after term 1 that refuses the first
// career again and costs a year, and the second career to the sixth term.
TEST(RunCareers, SwitchCostsAYearAndTheTermsRunOnToSix) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats t = Character({0, 3, 4, 5, 6, 7, 8}, 10, 20);
  // Six faces of 10 with det 20 give 10 + 4 = 14 each time. That just meets the limit of 14 at
  // turning point 5, so the careers run on, and the sixth turning point ends them.
  vg::ScriptedSource src({10, 10, 10, 10, 10, 10});
  vg::Dice dice(src);
  // What each wait shows, counted once per screen (a screen waits for
  // several keys).
  int tables = 0;
  std::vector<std::string> questionsRow7;
  std::vector<std::string> termAges;
  std::string last;
  rig.keys.onWait = [&](vt::Console& con) {
    std::string now;
    if (con.rowText(1, 1, 33) == "Branch and Career Available Table") {
      // A mark in the corner tells a table already seen from a fresh one.
      now = con.cell(80, 1).ch == '!' ? last : "table " + std::to_string(tables + 1);
      con.setCell(80, 1, vt::Cell{'!', 0x07});
    } else if (con.rowText(3, 2, 23) == "What do you wish to do") {
      // Columns 2 to 15 are the 14 characters of the third entry, which are blank once the switch
      // has been made.
      now = "question " + con.rowText(7, 2, 15);
    } else if (InfoRow(con, 2).rfind("Turning Point:", 0) == 0) {
      now = InfoRow(con, 3);
    }
    // Same screen as at the wait before, so nothing is counted. The questions after terms 2 to 5
    // read the same but are counted singly, because a term's screen comes between them.
    if (now == last) return;
    last = now;
    if (now.rfind("table", 0) == 0) ++tables;
    else if (now.rfind("question ", 0) == 0) questionsRow7.push_back(now.substr(9));
    else if (!now.empty()) termAges.push_back(now);
  };
  rig.keys.type("q").type("y");                         // background
  rig.keys.enter();                                     // Navigator
  // The Right buys one level of Melee, from -1 to 0, which the last check looks for after the
  // switch; the two Downs reach Switch careers.
  rig.keys.right().type("q").type("y").down(2).enter();  // term 1, then switch
  rig.keys.enter();                                     // Navigator again: refused
  rig.keys.down().enter();                              // Sentry
  for (int term = 2; term <= 5; ++term) rig.keys.type("q").type("y").enter();
  rig.keys.type("q").type("y");                         // term 6 ends by the rule
  vg::RunCareers(rig.con, dice, *work, t);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(src.remaining(), 0u);
  // The first choice, the choice after the switch, and the table again once Navigator is refused.
  EXPECT_EQ(tables, 3);
  EXPECT_EQ(t.firstCareer, "Navigator");
  EXPECT_EQ(t.secondCareer, "Sentry");
  EXPECT_EQ(t.branCar, 2);
  EXPECT_EQ(t.firstTerms, 1);
  EXPECT_EQ(t.firstYears, 3);
  EXPECT_EQ(t.secondTerms, 5);
  EXPECT_EQ(t.secondYears, 4 + 5 + 6 + 7 + 8);
  // The lone 1 is the year lost by switching; it counts towards the age but in neither career's
  // years.
  EXPECT_EQ(t.age, 18 + 3 + 1 + 4 + 5 + 6 + 7 + 8);
  // Navigator gives 1 after term 1 and Sentry 2 after each of terms 2 to 5; the sixth term ends
  // the careers before a bonus is given.
  EXPECT_EQ(t.coolness, 3 + 1 + 4 * 2);
  EXPECT_EQ(work->turningPoint, 6);
  EXPECT_EQ(t.career, "Sentry");
  EXPECT_EQ(questionsRow7, (std::vector<std::string>{"Switch careers", "              ",
                                                     "              ", "              ",
                                                     "              "}));
  // The second career's first term is term 2 and starts a year later.
  EXPECT_EQ(termAges, (std::vector<std::string>{
                          "Age at end of this term: 18", "Age at end of this term: 21",
                          "Age at end of this term: 26", "Age at end of this term: 31",
                          "Age at end of this term: 37", "Age at end of this term: 44",
                          "Age at end of this term: 52"}));
  EXPECT_EQ(work->workSkills[1].level, 0);  // Melee bought in term 1 stays
}

// Entered lengths 5, 6, 0 and "Continue" after term 1: the careers end after
// term 2 without the question.
TEST(RunCareers, EnteredLengthsEndOnTheZeroEntry) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats t = Character({1, 5, 6, 0, 0, 0, 0}, 10, 10);
  vg::ScriptedSource src;
  vg::Dice dice(src);
  rig.keys.type("q").type("y").down(2).enter();  // background, Broker
  rig.keys.type("q").type("y").enter();          // term 1, continue
  rig.keys.type("q").type("y");                  // term 2
  vg::RunCareers(rig.con, dice, *work, t);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(t.firstCareer, "Broker");
  EXPECT_EQ(t.firstTerms, 2);
  EXPECT_EQ(t.firstYears, 11);
  EXPECT_EQ(t.age, 29);
  EXPECT_EQ(t.coolness, 3 - 1);  // one question, Broker's bonus -1
  EXPECT_TRUE(t.secondCareer.empty());
  EXPECT_EQ(t.secondTerms, 0);
  EXPECT_EQ(src.draws(), 0u);
}

TEST(RunCareers, IAmDoneEndsAfterTheFirstTerm) {
  Rig rig;
  auto work = careertest::SmallWork();
  vg::MainStats t = Character({0, 2, 2, 2, 2, 2, 2}, 10, 10);
  // One face is enough: 2 > 10 + 2 fails, so the question comes, and a second term would have no
  // die left.
  vg::ScriptedSource src({10});
  vg::Dice dice(src);
  rig.keys.type("q").type("y").enter().type("q").type("y").down().enter();
  vg::RunCareers(rig.con, dice, *work, t);
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(t.firstTerms, 1);
  EXPECT_EQ(t.age, 20);
  EXPECT_EQ(t.coolness, 4);  // the bonus comes before the answer
}

struct StrikeCase {
  int melee;  // -2: no such skill in the table
  int strength;
  double bcd;
};

class StrikeDamageCases : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(StrikeDamageCases, MeleePlusStrengthDivThreeOverTen) {
  const StrikeCase& c = GetParam();
  auto work = careertest::EmptyWork();
  // Piloting at level 7 is a decoy in the first slot, as Melee has to be found by name. Were 7
  // taken for it, strength 8 would give (7 + 8) / 3 = 5 and so 0.5 in place of 0.2.
  careertest::AddSkill(*work, careertest::Skill("Piloting", 10, 1, 1));
  work->workSkills[1].level = 7;
  if (c.melee != -2) {
    careertest::AddSkill(*work, careertest::Skill("Melee", 10, 1, 1));
    work->workSkills[2].level = static_cast<std::int16_t>(c.melee);
  }
  EXPECT_DOUBLE_EQ(vg::StrikeDamage(*work, static_cast<std::int16_t>(c.strength)), c.bcd);
}

// Melee and strength are added first, then divided by 3 with the rest dropped, then by 10: 3 + 10
// = 13 gives 4 and 0.4, and 2 + 9 = 11 gives 3 and 0.3. A missing Melee gives the same as level 0,
// 8 / 3 = 2 and 0.2.
INSTANTIATE_TEST_SUITE_P(
    Bcd, StrikeDamageCases,
    ::testing::Values(StrikeCase{3, 10, 0.4}, StrikeCase{-2, 8, 0.2}, StrikeCase{-1, 8, 0.2},
                      StrikeCase{0, 8, 0.2}, StrikeCase{1, 8, 0.3}, StrikeCase{-1, 2, 0.0},
                      StrikeCase{10, 20, 1.0}, StrikeCase{2, 9, 0.3}),
    [](const auto& param) {
      const StrikeCase& c = param.param;
      // A level of -1 has to become Minus1, since gtest names take no minus sign.
      const std::string melee =
          c.melee == -2 ? "NoMelee" : "Melee" + vgtest::CaseName(std::to_string(c.melee));
      return melee + "_Strength" + std::to_string(c.strength);
    });

TEST(CopyResults, SkillsByIndexAndKnownLanguagesPacked) {
  auto work = careertest::SmallWork();
  // Belan is left unknown between two known languages, so the packing has a gap to close.
  for (const char* n : {"Belan", "Corric"}) careertest::AddLang(*work, n);  // languages 4, 5
  work->workSkills[2].level = 0;
  work->workSkills[4].level = 6;
  work->workLangs[2].level = 0;
  work->workLangs[5].level = 0;
  vg::MainSkills skills, langs;
  // Old contents in each row show that the copy also overwrites rows it has nothing for. The
  // languages get total 0, which would pass for a known language if a row were left alone.
  for (int i = 1; i <= vg::MAXSKILLS; ++i) {
    skills[i] = {"junk", 5};
    langs[i] = {"junk", 0};
  }
  vg::CopyResults(*work, skills, langs);
  const std::vector<std::pair<std::string, int>> wantSkills = {
      {"Melee", -1}, {"Piloting", 0}, {"Survival", -1}, {"Computers", 6},
      {"Linguistics", -1}, {"Tracking", -1}, {"", -1}};
  // wantSkills counts from 0 and the tables from 1; the seventh pair is the first row after the
  // six skills and must come out empty.
  for (std::size_t i = 0; i < wantSkills.size(); ++i) {
    EXPECT_EQ(skills[i + 1].name.str(), wantSkills[i].first);
    EXPECT_EQ(skills[i + 1].total, wantSkills[i].second);
  }
  EXPECT_EQ(skills[128].name.str(), "");
  EXPECT_EQ(skills[128].total, -1);
  EXPECT_EQ(langs[1].name.str(), "Tessan");
  EXPECT_EQ(langs[1].total, 0);
  EXPECT_EQ(langs[2].name.str(), "Corric");
  EXPECT_EQ(langs[2].total, 0);
  for (int i = 3; i <= vg::MAXSKILLS; ++i) {
    EXPECT_EQ(langs[i].name.str(), "") << i;
    EXPECT_EQ(langs[i].total, -1) << i;
  }
}

}  // namespace
