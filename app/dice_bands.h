// The dice bands of the menus' "Determine Randomly" lines: what each face of
// the ten-sided die gives for the gender, the homeworld's category, its
// gravity class and the body type.
#pragma once

#include <cstdint>
#include <string_view>

namespace vg {

// 1-5 male, 6-10 female (as the record holds it, 6 characters).
std::string_view GenderByDie(int face);
// 1-3 "Core", 4-10 "Frontier".
std::string_view CategoryByDie(int face);
// Gravity classes: 1-2 Zero-G, 3-10 Normal-G.
std::uint8_t CoreGravityByDie(int face);
// 1-2 Zero-G, 3-5 Low-G, 6-8 Normal-G, 9-10 High-G.
std::uint8_t FrontierGravityByDie(int face);
// The body type (1 Ectomorph, 2 Normal, 3 Mesomorph, 4 Endomorph) a face
// gives on a world of gravity class 1..4.
std::uint8_t BodyTypeByDie(std::uint8_t gravityClass, int face);

}  // namespace vg
