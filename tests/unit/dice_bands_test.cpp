// The dice bands of the menus, die by die: each row is what dice 1..10
// give, one character a die.
#include <gtest/gtest.h>

#include <string>

#include "app/body/dice_bands.h"

namespace {

// Runs a band over dice 1 to 10 and joins the results, so character n of the string belongs to die
// n. The callable must return a char; numeric classes go through Digit first, or they would be
// appended as raw character codes.
template <class Band>
std::string Dice(Band band) {
  std::string out;
  for (std::int16_t die = 1; die <= 10; ++die) out += band(die);
  return out;
}

// Gives a readable digit only for 0 to 9.
char Digit(int n) { return static_cast<char>('0' + n); }

TEST(DiceBands, Gender) {
  EXPECT_EQ(Dice([](std::int16_t d) { return vg::GenderByDie(d).view()[0]; }), "MMMMMFFFFF");
  // Padded with two blanks to the six characters of "Female"; the first-letter check above would
  // not notice a lost blank.
  EXPECT_EQ(vg::GenderByDie(5).view(), "Male  ");
  EXPECT_EQ(vg::GenderByDie(6).view(), "Female");
}

TEST(DiceBands, CategoryAndGravityClasses) {
  EXPECT_EQ(Dice([](std::int16_t d) { return vg::CoreByDie(d) ? 'C' : 'F'; }), "CCCFFFFFFF");
  EXPECT_EQ(Dice([](std::int16_t d) { return Digit(vg::CoreGravityByDie(d)); }), "1133333333");
  EXPECT_EQ(Dice([](std::int16_t d) { return Digit(vg::FrontierGravityByDie(d)); }),
            "1122233344");
}

struct BodyRow {
  const char* world;
  std::uint8_t gClass;
  const char* bodies;  // 1 Ectomorph, 2 Normal, 3 Mesomorph, 4 Endomorph
};

// Each BodyRow becomes a test of its own, so a wrong band is reported under its world.
class BodyBands : public testing::TestWithParam<BodyRow> {};

TEST_P(BodyBands, EachDie) {
  const BodyRow& row = GetParam();
  EXPECT_EQ(Dice([&](std::int16_t d) { return Digit(vg::BodyByDie(row.gClass, d)); }),
            row.bodies);
}

// The codes need not rise with the die: for NormalG, dice 3 and 4 give 4, then 5 to 8 give 2.
INSTANTIATE_TEST_SUITE_P(ByGravity, BodyBands,
                         testing::Values(BodyRow{"ZeroG", 1, "1111122222"},
                                         BodyRow{"LowG", 2, "1112222333"},
                                         BodyRow{"NormalG", 3, "1144222233"},
                                         BodyRow{"HighG", 4, "4442222333"}),
                         [](const testing::TestParamInfo<BodyRow>& param) {
                           // Used as the test name suffix, so world must be unique and free of
                           // blanks and punctuation.
                           return std::string(param.param.world);
                         });

}  // namespace
