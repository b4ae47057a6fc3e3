// What each face of the ten-sided die gives on the menus' "Determine
// Randomly" lines.
#include "app/body/dice_bands.h"

#include <array>

namespace vg {

namespace {

// By gravity class, then die 1..10.
constexpr std::array<std::array<std::uint8_t, 11>, 5> kBodyByDie = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2},  // Zero-G
    {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3},  // Low-G
    {0, 1, 1, 4, 4, 2, 2, 2, 2, 3, 3},  // Normal-G
    {0, 4, 4, 4, 2, 2, 2, 2, 3, 3, 3},  // High-G
}};

}  // namespace

String8 GenderByDie(std::int16_t die) { return String8(die <= 5 ? MALE : FEMALE); }

bool CoreByDie(std::int16_t die) { return die <= 3; }

std::uint8_t CoreGravityByDie(std::int16_t die) { return die <= 2 ? 1 : 3; }

std::uint8_t FrontierGravityByDie(std::int16_t die) {
  if (die <= 2) return 1;
  if (die <= 5) return 2;
  if (die <= 8) return 3;
  return 4;
}

std::uint8_t BodyByDie(std::uint8_t gClass, std::int16_t die) {
  return kBodyByDie.at(gClass).at(static_cast<std::size_t>(die));
}

}  // namespace vg
