// Characters made without a person: every question the interactive run asks
// is answered here, the dice by the same rules and the rest by a chooser
// that plays like a sensible player.  The answers can be kept as the keys an
// interactive run with the same seed would need to make the same page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/nationality/colony_list.h"
#include "app/run/dice.h"
#include "app/nationality/earth_nations.h"
#include "app/data/game_data.h"
#include "app/nationality/name_lists.h"
#include "app/run/record.h"
#include "app/data/work_tables.h"
#include "console/console.h"

namespace vg {

// The questions a user may settle beforehand.
struct BatchAnswers {
  int edition = 1;                  // 1 rulebook, 2 extended
  std::optional<bool> female;       // no value: the dice decide
  std::optional<bool> frontier;     // no value: the dice decide
  std::string career;               // the first career; empty: the chooser's
  String26 player;                  // the sheet's player row
};

// The DOS key bytes of a run (a zero byte and a scan code for an arrow).
class KeyLog {
 public:
  void enter() { bytes_.push_back(vt::key::Enter); }
  void down(int n);
  void up(int n);
  void right() { ext(vt::scan::Right); }
  void text(std::string_view s);
  void byte(std::uint8_t b) { bytes_.push_back(b); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void ext(std::uint8_t scan) {
    bytes_.push_back(0);
    bytes_.push_back(scan);
  }
  std::vector<std::uint8_t> bytes_;
};

// Everything a batch reads, read once.
struct BatchData {
  std::unique_ptr<GameData> game;
  CareerWork tables;  // the edition's skills, careers and languages, unspent
  NameLists names;
  // Different for every load: MakeBatchCharacter keeps a working copy of
  // the tables of the load it was last given.
  std::uint64_t load = 0;
};

// Takes the edition's tables from `game`, with the name lists; refuses
// (vt::RunError 3) name lists that leave a character of `game` and of the
// gender asked for (`female`, BatchAnswers' meaning) without a name.
void LoadBatchData(BatchData& data, std::unique_ptr<GameData> game, int edition, NameLists names,
                   std::optional<bool> female = std::nullopt);

// The 1-based position of the named career, 0 when there is none.
int CareerNumber(const CareerWork& tables, std::string_view name);

// The chooser's random stream for a character whose dice have `diceSeed`:
// a stream of its own, so that the dice stay exactly those of the
// interactive run with the same seed.
std::uint64_t ChooserSeed(std::uint64_t diceSeed);

// Makes one character into `ch`.  `dice` must be seeded already (the
// interactive run seeds after the edition menu; nothing before throws).
// With `keys`, the keys of the whole interactive run are added to it,
// from the first title page to the closing page.
void MakeBatchCharacter(const BatchData& data, const BatchAnswers& answers, Dice& dice,
                        RandomSource& chooser, Character& ch, KeyLog* keys);

}  // namespace vg
