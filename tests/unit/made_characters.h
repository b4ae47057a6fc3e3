// Characters for the tests: one made by hand, field by field, and the
// batch's own, made from the game data by seed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/batch/batch.h"
#include "app/core/record.h"
#include "app/data/game_data.h"
#include "app/nationality/name_lists.h"

namespace vgtest {

// A character made by hand: `skills` held skills ("Skill number 1", ...),
// `langs` languages ("Tongue 1", ...), and a second career when `second`.
inline vg::Character HandMade(int skills, int langs, bool second) {
  vg::Character ch;
  vg::MainStats& t = ch.traits;
  t.name = "Ada Quist";
  t.player = "Sam";
  t.gender = vg::FEMALE;
  t.nationality = "Freeland";
  t.homeSystem = "Tau Ceti";
  t.homeWorld = "Haven";
  t.frontierCore = "Frontier";
  t.homeSize = "Large";
  t.gravity = "High-G  ";
  t.gravityVal = 1.5;
  t.body = "Endomorph";
  t.looks = "Plain";
  t.eyeSight = "Poor";
  t.hearing = "Exceptional";
  t.size = 9;
  t.endur = 21;
  t.det = 4;
  t.intel = 17;
  t.elo = 1;
  t.edu = 12;
  for (std::size_t e = 1; e <= 4; ++e) {
    t.strTable[e] = static_cast<std::int16_t>(3 + 4 * e);
    t.dexTable[e] = static_cast<std::int16_t>(20 - 4 * e);
  }
  t.strength = t.strTable[3];
  t.dex = t.dexTable[3];
  t.consciousness = 3;
  t.lifeLevel = 7;
  t.coolness = 12;
  t.mass = 78;
  t.encum = 40;
  t.throw_ = 120;
  t.bcd = 1.7;
  t.age = 47;
  t.birthYear = 2370;
  t.firstCareer = "Scout";
  t.firstTerms = 3;
  t.firstYears = 14;
  if (second) {
    t.secondCareer = "Merchant Spacer";
    t.secondTerms = 2;
    t.secondYears = 9;
  }
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    ch.skills[i] = {{}, -1};
    ch.langs[i] = {{}, -1};
  }
  for (int i = 1; i <= skills; ++i)
    ch.skills[static_cast<std::size_t>(i)] = {vg::String26("Skill number " + std::to_string(i)),
                                              static_cast<std::int16_t>(i % 11)};
  for (int i = 1; i <= langs; ++i)
    ch.langs[static_cast<std::size_t>(i)] = {vg::String26("Tongue " + std::to_string(i)), 0};
  return ch;
}

// The batch's characters of one edition, as `--batch` makes them.
class BatchCharacters {
 public:
  explicit BatchCharacters(int edition) : edition_(edition), dice_(diceSource_) {
    vg::LoadBatchData(*data_, vg::LoadGameData(VORTEL_GAME_DATA), edition,
                      vg::ReadNameLists(VORTEL_GAME_DATA));
  }

  // The character of `seed`; it stays until the next one is made.  With
  // `keys`, they are the keys of its interactive run.
  const vg::Character& make(std::uint64_t seed, vg::KeyLog* keys = nullptr) {
    diceSource_.seedWith(seed);
    chooser_.seedWith(vg::ChooserSeed(seed));
    if (keys != nullptr) keys->clear();
    vg::MakeBatchCharacter(*data_, vg::BatchAnswers{edition_, {}, {}, "", {}}, dice_, chooser_,
                           *ch_, keys);
    return *ch_;
  }
  const vg::BatchData& data() const { return *data_; }

 private:
  int edition_;
  std::unique_ptr<vg::BatchData> data_ = std::make_unique<vg::BatchData>();
  vg::SeededSource diceSource_, chooser_;
  vg::Dice dice_;
  std::unique_ptr<vg::Character> ch_ = std::make_unique<vg::Character>();
};

}  // namespace vgtest
