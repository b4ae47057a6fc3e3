// The dice bands of the menus, face by face: each row is what faces 1..10
// give, one character a face.
#include <gtest/gtest.h>

#include <string>

#include "app/dice_bands.h"

namespace {

template <class Band>
std::string Faces(Band band) {
  std::string out;
  for (int face = 1; face <= 10; ++face) out += band(face);
  return out;
}

char Digit(int n) { return static_cast<char>('0' + n); }

TEST(DiceBands, Gender) {
  EXPECT_EQ(Faces([](int f) { return vg::GenderByDie(f)[0]; }), "MMMMMFFFFF");
  EXPECT_EQ(vg::GenderByDie(1), "Male  ");
  EXPECT_EQ(vg::GenderByDie(10), "Female");
}

TEST(DiceBands, Category) {
  EXPECT_EQ(Faces([](int f) { return vg::CategoryByDie(f)[0]; }), "CCCFFFFFFF");
  EXPECT_EQ(vg::CategoryByDie(3), "Core");
  EXPECT_EQ(vg::CategoryByDie(4), "Frontier");
}

TEST(DiceBands, GravityClasses) {
  EXPECT_EQ(Faces([](int f) { return Digit(vg::CoreGravityByDie(f)); }), "1133333333");
  EXPECT_EQ(Faces([](int f) { return Digit(vg::FrontierGravityByDie(f)); }), "1122233344");
}

struct BodyRow {
  const char* world;
  std::uint8_t gravityClass;
  const char* faces;  // 1 Ectomorph, 2 Normal, 3 Mesomorph, 4 Endomorph
};

class BodyBands : public testing::TestWithParam<BodyRow> {};

TEST_P(BodyBands, EachFace) {
  const BodyRow& row = GetParam();
  EXPECT_EQ(Faces([&](int f) { return Digit(vg::BodyTypeByDie(row.gravityClass, f)); }),
            row.faces);
}

INSTANTIATE_TEST_SUITE_P(ByGravity, BodyBands,
                         testing::Values(BodyRow{"ZeroG", 1, "1111122222"},
                                         BodyRow{"LowG", 2, "1112222333"},
                                         BodyRow{"NormalG", 3, "1144222233"},
                                         BodyRow{"HighG", 4, "4442222333"}),
                         [](const testing::TestParamInfo<BodyRow>& param) {
                           return std::string(param.param.world);
                         });

}  // namespace
