// How well a character suits each career: the attributes APTITUDE.DAT names
// for it (app/data/aptitude_records.h) against where the character's attributes fall,
// by which the batch's chooser weighs the careers as a sensible player would.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/core/record.h"
#include "app/data/aptitude_records.h"

namespace vg {

// The character's value of attribute `number` (Strength and Dexterity at
// Normal-G, as the sheet shows them first).
std::int16_t AttributeValue(const MainStats& traits, int number);

// One career's attributes, as the chooser weighs them.
struct CareerAptitude {
  // The first `count`, the rest 0 (whose distance is always 0).
  std::array<std::uint8_t, MAXAPTITUDES> attributes{};
  std::uint8_t count = 0;
  static CareerAptitude from(const std::vector<int>& attributes);  // at most 3 of them
  friend bool operator==(const CareerAptitude&, const CareerAptitude&) = default;
};

// How far each of the character's attributes lies above where it usually
// falls, in sixteenths of its spread, by number ([0] always 0).
using AttributeDistances = std::array<int, 9>;
AttributeDistances DistancesOf(const MainStats& traits);
// How well a character suits a career, in 96ths of a spread: six times the
// mean distance of the career's attributes (sixfold, so that the mean of
// one, two or three is whole without a division).  0 for a career that
// names none.
inline int AptitudeScore(const AttributeDistances& distances, const CareerAptitude& career) {
  static_assert(MAXAPTITUDES == 3);
  constexpr int kSixths[MAXAPTITUDES + 1] = {0, 6, 3, 2};
  const auto& a = career.attributes;
  return (distances[a[0]] + distances[a[1]] + distances[a[2]]) * kSixths[career.count];
}
int AptitudeScore(const MainStats& traits, const std::vector<int>& attributes);

// Where each attribute usually falls over the characters the dice make: its
// mean and its standard deviation, in tenths, by number ([0] unused).
// Strength and Dexterity (at Normal-G) move with body and gravity, and
// Education takes the modifiers of Determination and Intelligence, so they
// differ from the rest.  A test holds them to the batch's own characters.
struct UsualValue {
  int mean10;
  int spread10;
};
inline constexpr std::array<UsualValue, 9> USUALATTRIBUTES = {{
    {0, 10},
    {113, 28},  // Size
    {112, 38},  // Strength
    {119, 37},  // Dexterity
    {119, 31},  // Endurance
    {111, 29},  // Determination
    {110, 29},  // Intelligence
    {110, 29},  // Eloquence
    {123, 42},  // Education
}};

}  // namespace vg
