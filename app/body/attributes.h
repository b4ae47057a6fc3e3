// The rules of the attribute step: the modifier tables, the rolls and scores,
// storing the attributes, the derived values and the reading of typed rolls.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/core/dice.h"
#include "app/core/record.h"

namespace vg {

// One roll per attribute, numbered 1..8: Size, Strength, Dexterity,
// Endurance, Determination, Intelligence, Eloquence, Education.
using AttrRolls = Array1<std::int16_t, 8>;

inline constexpr std::string_view attrNames[9] = {
    "",
    "Size         ",
    "Strength     ",
    "Dexterity    ",
    "Endurance    ",
    "Determination",
    "Intelligence ",
    "Eloquence    ",
    "Education    ",
};

struct BodyMod {
  std::int16_t str, dex, end, mass;
};

// By body type: 1 Ectomorph, 2 Normal, 3 Mesomorph, 4 Endomorph.
inline constexpr BodyMod bodyMods[5] = {
    {0, 0, 0, 0},
    {-2, 3, 0, -20},
    {0, 0, 0, 0},
    {4, -2, 2, 35},
    {1, -1, 3, 20},
};

// Row: home gravity class; column: the gravity class of the environment.
inline constexpr std::int16_t strGravMods[5][5] = {
    {0, 0, 0, 0, 0},
    {0, 0, -1, -2, -4},
    {0, 1, 0, -1, -2},
    {0, 2, 1, 0, -1},
    {0, 4, 2, 1, 0},
};
inline constexpr std::int16_t dexGravMods[5][5] = {
    {0, 0, 0, 0, 0},
    {0, 0, 1, 2, 4},
    {0, -1, 0, 1, 2},
    {0, -2, -1, 0, 1},
    {0, -4, -2, -1, 0},
};

inline constexpr std::string_view bodyNames[5] = {"", "Ectomorph", "Normal",
                                                  "Mesomorph", "Endomorph"};

// The appearance by a d10 of 1, 2-3, 4-7, 8-9 and 10; a sense (eyesight,
// hearing) by a d10 of 1, 2-7, 8-9 and 10.
inline constexpr std::string_view looksNames[5] = {"Unattractive", "Plain", "Good-Looking",
                                                   "Attractive", "Sensational"};
inline constexpr std::string_view senseNames[4] = {"Poor", "Average", "Excellent",
                                                   "Exceptional"};

// 4d6 less 4, rolled again while it comes out 0: 1..20.
std::int16_t RollAttribute(Dice& dice);
// The Education modifier of a Determination or Intelligence value.
std::int16_t AttrModifier(std::int16_t v);
void AtLeastOne(std::int16_t& x);
// A fresh roll for attribute `target`, kept only when it is better.
void RerollAttribute(Dice& dice, AttrRolls& rolls, std::size_t target);
// The preview scores from the rolls; also makes the Strength roll the Size roll.
void ComputeScores(AttrRolls& rolls, std::uint8_t bodyType, AttrRolls& scores);
// Stores the attributes and the Strength and Dexterity tables by gravity class.
void StoreAttributes(const AttrRolls& rolls, MainStats& traits);
// Appearance, senses, mass, life level, throw, encumbrance, coolness and the
// starting values of age, careers and native languages.
void DeriveAttributes(Dice& dice, MainStats& traits);

// What a typed attribute roll reads as (0 when it is no whole number).
std::int16_t ReadAttributeEntry(std::string_view text);
// What a typed term length reads as (99 for an entry with a point or a minus).
std::int16_t ReadTermEntry(std::string_view text);

}  // namespace vg
