// The attribute step: the rolls and their modifiers, the rerolls, the scores,
// the typed rolls read and the roll table shown.
#include "app/body/attributes.h"
#include "app/body/roll_method_menu.h"

#include <string>

#include "app/body/body_steps.h"
#include "base/number_reader.h"
#include "console/menu.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"

namespace vg {

// DieSix(4) - 4 spans 0 to 20 and a zero is thrown again, so the result is 1 to 20. The number of
// dice used therefore varies from call to call.
std::int16_t RollAttribute(Dice& dice) {
  std::int16_t r = 0;
  do {
    r = static_cast<std::int16_t>(dice.DieSix(4) - 4);
  } while (r == 0);
  return r;
}

// The steps are uneven: no value gives -1 or 3. A value of 8 gives -2 but 9 gives 0, and 14 gives
// 2 but 15 gives 4.
std::int16_t AttrModifier(std::int16_t v) {
  if (v <= 4) return -4;
  if (v <= 6) return -3;
  if (v <= 8) return -2;
  if (v <= 10) return 0;
  if (v <= 12) return 1;
  if (v <= 14) return 2;
  return 4;
}

// The dice are used even when the old roll stays; a tie changes nothing.
void RerollAttribute(Dice& dice, AttrRolls& rolls, std::size_t target) {
  const std::int16_t fresh = RollAttribute(dice);
  if (fresh > rolls[target]) rolls[target] = fresh;
}

void AtLeastOne(std::int16_t& x) {
  if (x < 1) x = 1;
}

// Modifiers go into the scores and never back into the rolls, so this can run again after each
// reroll without adding them twice. Gravity plays no part here; it enters in StoreAttributes.
void ComputeScores(AttrRolls& rolls, std::uint8_t bodyType, AttrRolls& scores) {
  const BodyMod& m = bodyMods[bodyType];
  // Overwrites any separate Strength roll, so a better Size also raises Strength.
  rolls[2] = rolls[1];
  for (std::size_t i = 1; i <= 8; ++i) scores[i] = rolls[i];
  scores[2] = static_cast<std::int16_t>(rolls[1] + m.str);
  scores[3] = static_cast<std::int16_t>(rolls[3] + m.dex);
  scores[4] = static_cast<std::int16_t>(rolls[4] + m.end);
  // With an Education roll of 3, Determination 15 and Intelligence 8, this gives 3 + 4 - 2 = 5.
  // Two low values can push it below zero, hence the floor below.
  scores[8] = static_cast<std::int16_t>(rolls[8] + AttrModifier(rolls[5]) +
                                        AttrModifier(rolls[6]));
  AtLeastOne(scores[2]);
  AtLeastOne(scores[3]);
  AtLeastOne(scores[4]);
  AtLeastOne(scores[8]);
}

// Works from the rolls, not the preview scores, and needs gClass and bodyType already set. For
// home class 2, a Mesomorph with Size 10 gets strTable 15, 14, 13, 12.
void StoreAttributes(const AttrRolls& rolls, MainStats& t) {
  const BodyMod& m = bodyMods[t.bodyType];
  t.size = rolls[1];
  for (std::size_t e = 1; e <= 4; ++e) {
    t.strTable[e] = static_cast<std::int16_t>(strGravMods[t.gClass][e] + m.str + rolls[1]);
    t.dexTable[e] = static_cast<std::int16_t>(dexGravMods[t.gClass][e] + m.dex + rolls[3]);
    AtLeastOne(t.strTable[e]);
    AtLeastOne(t.dexTable[e]);
  }
  // Column 3 supplies the main value; for home class 3 its gravity modifier is 0, so it matches
  // the preview.
  t.strength = t.strTable[3];
  t.dex = t.dexTable[3];
  t.endur = static_cast<std::int16_t>(m.end + rolls[4]);
  t.det = rolls[5];
  t.intel = rolls[6];
  t.elo = rolls[7];
  // Reads t.det and t.intel, so both must be stored first.
  t.edu = static_cast<std::int16_t>(rolls[8] + AttrModifier(t.det) + AttrModifier(t.intel));
  AtLeastOne(t.edu);
  AtLeastOne(t.strength);
  AtLeastOne(t.dex);
  AtLeastOne(t.endur);
}

std::int16_t ReadAttributeEntry(std::string_view text) {
  // 99 lies outside the 1 to 20 that GetBasicStats passes as limits.
  if (!text.empty() && text[0] == '-') text = "99";
  return vt::WholeNumberOrZero(text.substr(0, 4));
}

namespace {

void ShowRollTable(vt::Console& con, const AttrRolls& rolls, const AttrRolls& scores) {
  vt::Header(con);
  con.writeln("                    Roll    Score");
  for (std::size_t i = 1; i <= 8; ++i) {
    std::string line = "      ";
    line += attrNames[i];
    line += vt::IntStr(rolls[i], 3).view();
    line += vt::IntStr(scores[i], 8).view();
    con.writeln(line);
  }
  con.writeln();
}

// One of the two compulsory rerolls: the menu of `targets`, then the new
// roll, kept only when it is better.
void Reroll(vt::Console& con, Dice& dice, std::string_view question,
            std::initializer_list<std::size_t> targets, AttrRolls& rolls) {
  con.writeln(question);
  for (std::size_t i : targets) {
    std::string line = "      ";
    line += attrNames[i];
    line += vt::IntStr(rolls[i], 3).view();
    con.writeln(line);
  }
  const int count = static_cast<int>(targets.size());
  const std::uint8_t item = vt::ActiveMenu(con, 7, 14, 17, count);
  // The menu item counts from 1: item 2 of {1, 3, 4} is attribute 3.
  RerollAttribute(dice, rolls, *(targets.begin() + (item - 1)));
}

}  // namespace

void GetBasicStats(vt::Console& con, Dice& dice, MainStats& traits) {
  AttrRolls rolls{};
  AttrRolls scores{};

  const std::uint8_t method = AskRollMethod(con, " Select how to generate character attributes");
  traits.attributesTyped = method != 1;

  if (method == 1) {
    for (std::size_t i = 1; i <= 8; ++i) rolls[i] = RollAttribute(dice);
    ComputeScores(rolls, traits.bodyType, scores);
    ShowRollTable(con, rolls, scores);
    Reroll(con, dice, " Reroll which physical attribute", {1, 3, 4}, rolls);
    ComputeScores(rolls, traits.bodyType, scores);
    ShowRollTable(con, rolls, scores);
    Reroll(con, dice, " Reroll which psychological attribute", {5, 6, 7, 8}, rolls);
    ComputeScores(rolls, traits.bodyType, scores);
  } else {
    for (std::size_t i : {1, 3, 4, 5, 6, 7, 8}) {
      rolls[i] = AskRolledNumber(con, "Roll 4d6-4 ( reroll if zero) for each below:",
                                 static_cast<int>(i) + 8, std::string(attrNames[i]) + " 1-20 ",
                                 21, ReadAttributeEntry, 1, 20);
    }
    ComputeScores(rolls, traits.bodyType, scores);
  }

  ShowRollTable(con, rolls, scores);
  con.write("      ");
  vt::ReturnKey(con, "", true);

  StoreAttributes(rolls, traits);
  DeriveAttributes(dice, traits);
}

}  // namespace vg
