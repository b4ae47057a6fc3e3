// The dice: scripted faces, the range of each die, fair draws, and the seed
// (the same seed throws the same dice; the day's hundredths when none is given).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <vector>

#include "app/core/dice.h"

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

// Hundredths of a second since local midnight, read from the system clock.
std::uint64_t HundredthsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      now.time_since_epoch()).count() % 1000;
  return static_cast<std::uint64_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) *
             100 + static_cast<std::uint64_t>(ms / 10);
}

// The seed is the time of day in hundredths: it lies between two readings of
// the clock taken around it (tried again should the day turn in between).
// The quick test of a draw must accept exactly the draws below the largest
// multiple of the die that fits in 64 bits, at the very edge too.
TEST(Dice, AFairDrawIsBelowTheLargestMultipleOfTheDie) {
  for (std::uint32_t m : {1u, 2u, 3u, 6u, 7u, 10u, 100u, 1000003u, 4294967295u}) {
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % m;
    for (std::uint64_t v :
         {std::uint64_t{0}, UINT64_MAX - m - 1, UINT64_MAX - m, UINT64_MAX - m + 1, limit - 1,
          limit, limit + 1, UINT64_MAX - 1, UINT64_MAX}) {
      EXPECT_EQ(vg::FairDraw(v, m), v < limit) << "die " << m << " draw " << v;
    }
  }
}

TEST(Dice, TimeOfDaySeedIsTheHundredthsOfTheDay) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::uint64_t before = HundredthsSinceMidnight();
    const std::uint64_t seed = vg::SeededSource::timeOfDaySeed();
    const std::uint64_t after = HundredthsSinceMidnight();
    if (after < before) continue;  // midnight
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
    EXPECT_LT(seed, 24ull * 60 * 60 * 100);
    return;
  }
  FAIL() << "the clock went back three times";
}

}  // namespace
