// The score of a career for a character's attributes.
#include "app/batch/aptitudes.h"

namespace vg {

std::int16_t AttributeValue(const MainStats& t, int number) {
  // The null pointer in slot 0 is not followed, because the range check below returns first.
  static constexpr std::int16_t MainStats::*kFields[9] = {
      nullptr,         &MainStats::size,  &MainStats::strength, &MainStats::dex, &MainStats::endur,
      &MainStats::det, &MainStats::intel, &MainStats::elo,      &MainStats::edu};
  if (number < 1 || number > 8) return 0;
  return t.*kFields[static_cast<std::size_t>(number)];
}

AttributeDistances DistancesOf(const MainStats& traits) {
  AttributeDistances d{};
  // d[0] stays 0: AptitudeScore adds it for the unused slots of a career with fewer than three
  // attributes.
  for (std::size_t a = 1; a < d.size(); ++a) {
    const UsualValue usual = USUALATTRIBUTES[a];
    // Multiplying before dividing keeps the sixteenths, and the division drops the rest toward
    // zero. Size 14 gives (140 - 113) * 16 / 28 = 15; Size 9 gives -13.
    d[a] = (10 * AttributeValue(traits, static_cast<int>(a)) - usual.mean10) * 16 / usual.spread10;
  }
  return d;
}

CareerAptitude CareerAptitude::from(const std::vector<int>& attributes) {
  CareerAptitude c;
  // Attributes past the third are dropped, which keeps the index inside the array.
  for (int a : attributes)
    if (c.count < MAXAPTITUDES) c.attributes[c.count++] = static_cast<std::uint8_t>(a);
  return c;
}

int AptitudeScore(const MainStats& traits, const std::vector<int>& attributes) {
  // A single attribute at distance 15 scores 15 * 6 = 90; two at 15 and -13 score 2 * 3 = 6.
  return AptitudeScore(DistancesOf(traits), CareerAptitude::from(attributes));
}

}  // namespace vg
