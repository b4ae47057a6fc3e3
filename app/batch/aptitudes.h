// The attributes that suit each career (APTITUDE.DAT), by which the batch's
// chooser weighs a character's careers as a sensible player would.  The
// interactive run never reads them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game_facts.h"
#include "app/core/record.h"

namespace vg {

inline constexpr std::string_view APTITUDEFILE = "APTITUDE.DAT";
// A career names one to this many attributes.
inline constexpr std::size_t MAXAPTITUDES = 3;

// The columns of a data line: the career, then its attributes' names, each
// followed by one blank but the last.
inline constexpr Column APTITUDE_CAREER{1, 26};
inline constexpr Column APTITUDE_ATTRIBUTES{28, 80};

// The attributes by their number, 1..8 as the rolls number them: Size,
// Strength, Dexterity, Endurance, Determination, Intelligence, Eloquence,
// Education.  0 for a name that is none of them.
int AttributeNumber(std::string_view name);
std::string_view AttributeName(int number);
// The character's value of attribute `number` (Strength and Dexterity at
// Normal-G, as the sheet shows them first).
std::int16_t AttributeValue(const MainStats& traits, int number);

// The attributes of each career that names some, by career name.
struct Aptitudes {
  std::map<std::string, std::vector<int>, std::less<>> byCareer;
};

// The data line of one career, as the build writes it.
std::string FormatAptitudeLine(std::string_view career, const std::vector<int>& attributes);
// Every line of the file's bytes (a heading line, then one career a line).
// A line that does not read (no career, no attribute or more than three, a
// name that is no attribute, an attribute twice, a career twice) throws
// vt::RunError(3, "<file> line <n>: ...").
Aptitudes ParseAptitudes(std::string_view bytes, std::string_view fileName = APTITUDEFILE);
// Reads APTITUDE.DAT from `folder` (empty: the current directory); a missing
// file throws vt::RunError(2, ...).
Aptitudes ReadAptitudes(std::string_view folder);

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
