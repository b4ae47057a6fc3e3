// Characters made without a person: every question the interactive run asks
// is answered here, the dice by the same rules and the rest by a chooser
// that plays like a sensible player.  The answers can be kept as the keys an
// interactive run with the same seed would need to make the same page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/aptitudes.h"
#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/data/game_data.h"
#include "app/data/work_tables.h"
#include "app/nationality/colony_list.h"
#include "app/nationality/earth_nations.h"
#include "app/nationality/name_lists.h"
#include "app/sheet/character_code.h"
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

// The keys of a run, kept as the character code holds them: the answers in
// runs, and the keys after them (which change nothing on the page) apart.
class KeyLog {
 public:
  void enter() { key(vt::key::Enter); }
  void down(int n) { ext(vt::scan::Down, n); }
  void up(int n) { ext(vt::scan::Up, n); }
  void right() { ext(vt::scan::Right, 1); }
  void text(std::string_view s) {
    for (char c : s) key(static_cast<std::uint8_t>(c));
  }
  void byte(std::uint8_t b) { key(b); }
  // The answers end here: what follows (the keys after the sheet's notice)
  // changes nothing on the page, and the character code leaves it out.
  void endAnswers() { answered_ = true; }
  const KeyRuns& answers() const { return answers_; }
  // Every key as DOS key bytes (a zero byte and a scan code for an arrow).
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> all;
    answers_.appendBytes(all);
    after_.appendBytes(all);
    return all;
  }
  void clear() {
    answers_.clear();
    after_.clear();
    answered_ = false;
  }

 private:
  void key(std::uint8_t b) { (answered_ ? after_ : answers_).add(b); }
  void ext(std::uint8_t scan, int n) {
    if (n > 0) (answered_ ? after_ : answers_).add(scan, true, static_cast<std::uint32_t>(n));
  }
  KeyRuns answers_, after_;
  bool answered_ = false;
};

// Everything a batch reads, read once.
struct BatchData {
  std::unique_ptr<GameData> game;
  CareerWork tables;  // the edition's skills, careers and languages, unspent
  NameLists names;
  // The attributes that suit each career of the edition, by career number
  // ([0] unused; none for a career the aptitudes do not name).
  std::vector<CareerAptitude> aptitudes;
  // Different for every load: MakeBatchCharacter keeps a working copy of
  // the tables of the load it was last given.
  std::uint64_t load = 0;
};

// Takes the edition's tables from `game`, with the name lists and the
// careers' aptitudes; refuses (vt::RunError 3) name lists that leave a
// character of `game` and of the gender asked for (`female`, BatchAnswers'
// meaning) without a name.
void LoadBatchData(BatchData& data, std::unique_ptr<GameData> game, int edition, NameLists names,
                   const Aptitudes& aptitudes, std::optional<bool> female = std::nullopt);
// The same with APTITUDE.DAT read from the folder `game` was loaded from
// (throws vt::RunError as ReadAptitudes does), or with no aptitudes for
// game data made in memory.
void LoadBatchData(BatchData& data, std::unique_ptr<GameData> game, int edition, NameLists names,
                   std::optional<bool> female = std::nullopt);

// The 1-based position of the named career, 0 when there is none.
int CareerNumber(const CareerWork& tables, std::string_view name);

// The chooser's random stream for a character whose dice have `diceSeed`:
// a stream of its own, so that the dice stay exactly those of the
// interactive run with the same seed.
std::uint64_t ChooserSeed(std::uint64_t diceSeed);

// Makes `work`, a copy of `tables` that a character has used, `tables`
// again: of the career table the careers in `entered` (0: none, and all
// are 0 afterwards), and the whole of the rest.
void RestoreTables(CareerWork& work, const CareerWork& tables, std::array<int, 2>& entered);

// What the chooser buys on a spending screen: a level at a time of the
// entries of `table` that work.showList shows, as the screen's rules allow
// (CanRaise, RaiseLevel), until it allows none; Primary entries are the
// likeliest, then Related ones.  With `keys`, the keys that buy them (and
// end the screen) are added.
void SpendFreePoints(SkillTable& table, CareerWork& work, RandomSource& chooser, KeyLog* keys);

// Makes one character into `ch`.  `dice` must be seeded already (the
// interactive run seeds after the edition menu; nothing before throws).
// With `keys`, the keys of the whole interactive run are added to it,
// from the first title page to the closing page.
void MakeBatchCharacter(const BatchData& data, const BatchAnswers& answers, Dice& dice,
                        RandomSource& chooser, Character& ch, KeyLog* keys);

}  // namespace vg
