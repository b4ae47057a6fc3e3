#include <gtest/gtest.h>

#include <map>

#include "app/dice.h"

namespace {

TEST(Dice, DieSixOfNothingDrawsNothing) {
  vg::ScriptedSource src;  // empty: any draw would throw
  vg::Dice dice(src);
  EXPECT_EQ(dice.DieSix(0), 0);
  EXPECT_EQ(dice.DieSix(-3), 0);
  EXPECT_EQ(src.draws(), 0u);
}

TEST(Dice, ScriptedFacesComeUpInOrder) {
  vg::ScriptedSource src({6, 6, 1, 2, 10});
  vg::Dice dice(src);
  EXPECT_EQ(dice.DieSix(4), 15);
  EXPECT_EQ(dice.DieTen(), 10);
  EXPECT_THROW(dice.DieSix(1), std::logic_error) << "the script has run out";
}

TEST(Dice, SeededDiceStayInRangeAndCoverEveryFace) {
  vg::SeededSource src(12345);
  src.seed();
  vg::Dice dice(src);
  std::map<int, int> ten, six4;
  for (int i = 0; i < 20000; ++i) {
    ++ten[dice.DieTen()];
    ++six4[dice.DieSix(4)];
  }
  EXPECT_EQ(ten.size(), 10u);
  EXPECT_EQ(ten.begin()->first, 1);
  EXPECT_EQ(ten.rbegin()->first, 10);
  for (auto [face, n] : ten) EXPECT_GT(n, 1700) << face;  // about 2000 each
  EXPECT_EQ(six4.begin()->first, 4);
  EXPECT_EQ(six4.rbegin()->first, 24);
}

TEST(Dice, TheSameSeedThrowsTheSameDice) {
  vg::SeededSource a(99), b(99), c(100);
  a.seed();
  b.seed();
  c.seed();
  vg::Dice da(a), db(b), dc(c);
  std::vector<int> ra, rb, rc;
  for (int i = 0; i < 50; ++i) {
    ra.push_back(da.DieTen());
    rb.push_back(db.DieTen());
    rc.push_back(dc.DieTen());
  }
  EXPECT_EQ(ra, rb);
  EXPECT_NE(ra, rc);
}

TEST(Dice, TimeOfDaySeedFoldsHundredthsOfTheDay) {
  auto s = vg::SeededSource::timeOfDaySeed();
  EXPECT_LT(s, 24ull * 60 * 60 * 100);
}

}  // namespace
