// The seeded random source, the scripted one for tests, and the two dice.
#include "app/core/dice.h"

#include <sys/time.h>
#include <ctime>
#include <stdexcept>
#include <string>

namespace vg {

namespace {
// Advances x as well as mixing it, so repeated calls with the same variable give different words.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// k must be 1 to 63: at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

SeededSource::SeededSource(std::optional<std::uint64_t> fixedSeed)
    : fixedSeed_(fixedSeed) {
  // Gives the generator a valid state before seed() is called; left all zero, it would return 0
  // for ever.
  seedWith(0);
}

void SeededSource::seedWith(std::uint64_t value) {
  lastSeed_ = value;
  std::uint64_t x = value;
  for (auto& s : s_) s = splitmix(x);
}

void SeededSource::seed() {
  seeded_ = true;
  seedWith(fixedSeed_ ? *fixedSeed_ : timeOfDaySeed());
}

std::uint64_t SeededSource::timeOfDaySeed() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm local{};
  localtime_r(&t, &local);
  std::uint64_t hundredths = static_cast<std::uint64_t>(tv.tv_usec / 10000);
  // For example 01:02:03.45 is 3723 seconds and gives 372345; the date plays no part.
  return ((static_cast<std::uint64_t>(local.tm_hour) * 60 + local.tm_min) * 60 +
          local.tm_sec) * 100 + hundredths;
}

std::uint64_t SeededSource::next() {
  // The result comes from the state before this step changes it.
  std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

// For m = 6 the limit is 2^64 - 4, a multiple of 6, so just the top four values are refused.
bool FairDraw(std::uint64_t v, std::uint32_t m) {
  // The limit, UINT64_MAX - UINT64_MAX % m, is at least UINT64_MAX - m + 1:
  // it is worked out (a division) only for the rare value above that.
  return v <= UINT64_MAX - m || v < UINT64_MAX - (UINT64_MAX % m);
}

std::uint32_t SeededSource::below(std::uint32_t m) {
  // Uses up no random bits, and keeps m = 0 away from the remainder below.
  if (m <= 1) return 0;
  // Rejection sampling keeps every value equally likely.
  std::uint64_t v = next();
  while (!FairDraw(v, m)) v = next();
  return static_cast<std::uint32_t>(v % m);
}

ScriptedSource::ScriptedSource(std::vector<std::uint32_t> faces)
    : faces_(std::move(faces)) {}

std::uint32_t ScriptedSource::below(std::uint32_t m) {
  if (pos_ >= faces_.size()) throw std::logic_error("dice script exhausted");
  std::uint32_t face = faces_[pos_++];
  // The script holds faces from 1, callers expect draws from 0: a scripted 6 returns 5. A face
  // that doesn't fit has already been consumed when this throws.
  if (face < 1 || face > m)
    throw std::logic_error("scripted face " + std::to_string(face) +
                           " does not fit a die of " + std::to_string(m));
  return face - 1;
}

// Draws once per die; a count of 0 or less returns 0 without touching the source.
std::int16_t Dice::DieSix(std::int16_t count) {
  std::int16_t sum = 0;
  for (std::int16_t i = 0; i < count; ++i)
    sum = static_cast<std::int16_t>(sum + source_->below(6) + 1);
  return sum;
}

std::int16_t Dice::DieTen() {
  return static_cast<std::int16_t>(source_->below(10) + 1);
}

}  // namespace vg
