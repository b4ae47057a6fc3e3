// The dice bands of the menus' "Determine Randomly" lines: what each face of
// the ten-sided die gives for the gender, the homeworld's category, its
// gravity class and the body type.
#pragma once

#include <cstdint>

#include "app/core/record.h"

namespace vg {

// 1-5 male, 6-10 female.
String8 GenderByDie(std::int16_t die);
// 1-3 a Core world, 4-10 a Frontier world.
bool CoreByDie(std::int16_t die);
// Gravity classes: 1-2 Zero-G, 3-10 Normal-G.
std::uint8_t CoreGravityByDie(std::int16_t die);
// 1-2 Zero-G, 3-5 Low-G, 6-8 Normal-G, 9-10 High-G.
std::uint8_t FrontierGravityByDie(std::int16_t die);
// The body type (1 Ectomorph, 2 Normal, 3 Mesomorph, 4 Endomorph) a die
// gives on a world of gravity class 1..4.
std::uint8_t BodyByDie(std::uint8_t gClass, std::int16_t die);

}  // namespace vg
