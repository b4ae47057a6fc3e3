#include "app/body/attributes.h"

namespace vg {

namespace {

std::string_view LooksFor(std::int16_t die) {
  if (die <= 1) return "Unattractive";
  if (die <= 3) return "Plain";
  if (die <= 7) return "Good-Looking";
  if (die <= 9) return "Attractive";
  return "Sensational";
}

std::string_view SenseFor(std::int16_t die) {
  if (die <= 1) return "Poor";
  if (die <= 7) return "Average";
  if (die <= 9) return "Excellent";
  return "Exceptional";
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
  t.age = 18;
  t.firstCareer.clear();
  t.secondCareer.clear();
  t.firstYears = 0;
  t.firstTerms = 0;
  t.secondYears = 0;
  t.secondTerms = 0;
  t.natLang.clear();
}

}  // namespace vg
