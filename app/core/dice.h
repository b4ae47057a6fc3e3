// The two dice of the game, drawing from one random source.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/core/table_seed.h"

namespace vg {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform draw in 0..m-1 (m >= 1).
  virtual std::uint32_t below(std::uint32_t m) = 0;
  // Seed from the time of day (or from a fixed seed given beforehand).
  virtual void seed() = 0;
};

// Whether a draw `v` of 64 random bits lies below the largest multiple of m
// (m >= 1) that fits, so that v % m favours no value.
bool FairDraw(std::uint64_t v, std::uint32_t m);

// xoshiro256** seeded through splitmix64: the same seed throws the same
// dice on every machine.
class SeededSource : public RandomSource {
 public:
  explicit SeededSource(std::optional<std::uint64_t> fixedSeed = std::nullopt);
  std::uint32_t below(std::uint32_t m) override;
  void seed() override;
  void seedWith(std::uint64_t value);
  // The seed of the last seeding (the --seed that throws the same dice).
  std::uint64_t lastSeed() const { return lastSeed_; }
  // Whether seed() was called yet, and the fixed seed it takes.
  bool seeded() const { return seeded_; }
  const std::optional<std::uint64_t>& fixedSeed() const { return fixedSeed_; }
  // Folds hours, minutes, seconds and hundredths of the local time of day.
  static std::uint64_t timeOfDaySeed();
  // With the fixed seed of a table's phrase (table_seed.h): where it came
  // from, for the character code and the JSON line.
  void setTable(std::optional<TableOrigin> table) { table_ = std::move(table); }
  const std::optional<TableOrigin>& table() const { return table_; }

 private:
  std::uint64_t next();
  std::optional<std::uint64_t> fixedSeed_;
  std::optional<TableOrigin> table_;
  std::uint64_t lastSeed_ = 0;
  bool seeded_ = false;
  std::uint64_t s_[4]{};
};

// Test source: each entry is the face of the die to come up (1-based), so a
// script reads like the dice on the table.  Running out throws.
class ScriptedSource : public RandomSource {
 public:
  ScriptedSource() = default;
  explicit ScriptedSource(std::vector<std::uint32_t> faces);
  void push(std::uint32_t face) { faces_.push_back(face); }
  std::uint32_t below(std::uint32_t m) override;
  void seed() override { ++seeds_; }
  std::size_t remaining() const { return faces_.size() - pos_; }
  std::size_t draws() const { return pos_; }
  int seeds() const { return seeds_; }

 private:
  std::vector<std::uint32_t> faces_;
  std::size_t pos_ = 0;
  int seeds_ = 0;
};

class Dice {
 public:
  explicit Dice(RandomSource& source) : source_(&source) {}
  std::int16_t DieSix(std::int16_t count);
  std::int16_t DieTen();
  void seed() { source_->seed(); }

 private:
  RandomSource* source_;
};

}  // namespace vg
