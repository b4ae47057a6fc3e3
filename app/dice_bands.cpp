/*
 * Turns one roll of a ten-sided die into a gender, a homeworld category, a gravity class or a body
 * type, by threshold tests and one table.
 */
#include "app/dice_bands.h"

#include <array>

#include "app/record.h"

namespace vg {

namespace {

// By gravity class, then face 1..10.
constexpr std::array<std::array<std::uint8_t, 11>, 5> kBodyByFace = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2},  // Zero-G
    {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3},  // Low-G
    {0, 1, 1, 4, 4, 2, 2, 2, 2, 3, 3},  // Normal-G
    {0, 4, 4, 4, 2, 2, 2, 2, 3, 3, 3},  // High-G
}};

}  // namespace

std::string_view GenderByDie(int face) { return face <= 5 ? MALE : FEMALE; }

std::string_view CategoryByDie(int face) { return face <= 3 ? "Core" : "Frontier"; }

std::uint8_t CoreGravityByDie(int face) { return face <= 2 ? 1 : 3; }

std::uint8_t FrontierGravityByDie(int face) {
  if (face <= 2) return 1;
  if (face <= 5) return 2;
  if (face <= 8) return 3;
  return 4;
}

// Both at() calls check their index, so a class above 4 or a face above 10 throws
// std::out_of_range. Class 2 with face 8 gives 3.
std::uint8_t BodyTypeByDie(std::uint8_t gravityClass, int face) {
  return kBodyByFace.at(gravityClass).at(static_cast<std::size_t>(face));
}

}  // namespace vg
