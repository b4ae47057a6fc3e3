// The values derived from the attributes: looks, eyesight and hearing by the
// die, throw, mass, life level and consciousness by formula.
#include "app/body/attributes.h"

namespace vg {

namespace {

std::string_view LooksFor(std::int16_t die) {
  if (die <= 1) return looksNames[0];
  if (die <= 3) return looksNames[1];
  if (die <= 7) return looksNames[2];
  if (die <= 9) return looksNames[3];
  return looksNames[4];
}

std::string_view SenseFor(std::int16_t die) {
  if (die <= 1) return senseNames[0];
  if (die <= 7) return senseNames[1];
  if (die <= 9) return senseNames[2];
  return senseNames[3];
}

}  // namespace

void DeriveAttributes(Dice& dice, MainStats& t) {
  // The order below is the order in which the dice are used.
  t.looks = LooksFor(dice.DieTen());
  t.eyeSight = SenseFor(dice.DieTen());
  t.hearing = SenseFor(dice.DieTen());
  const std::int16_t massMod = bodyMods[t.bodyType].mass;
  t.throw_ = static_cast<std::int16_t>(t.strength * 8);
  t.mass = static_cast<std::int16_t>(t.size * 3 + 50 + massMod);
  t.lifeLevel = static_cast<std::int16_t>(t.mass / 10);
  t.consciousness = static_cast<std::int16_t>(t.mass / 20);
  // A woman's mass follows its own formula; life level and consciousness
  // keep the values of the first one.
  if (t.gender == FEMALE) t.mass = static_cast<std::int16_t>(t.size * 2 + 40 + massMod);
  t.encum = static_cast<std::int16_t>((t.size + t.strength) * 2);
  t.coolness = dice.DieSix(1);
  t.age = STARTAGE;
  t.firstCareer.clear();
  t.secondCareer.clear();
  t.firstYears = 0;
  t.firstTerms = 0;
  t.secondYears = 0;
  t.secondTerms = 0;
  t.natLang.clear();
}

}  // namespace vg
