// A batch character: every answer of the run chosen here, the dice thrown by
// the same rules as the screens throw them.
#include "app/batch/batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <numeric>
#include <span>

#include "app/body/attributes.h"
#include "app/body/body_steps.h"
#include "app/body/dice_bands.h"
#include "app/careers/career_steps.h"
#include "app/careers/careers.h"
#include "app/careers/spending_screen.h"
#include "app/data/data_records.h"
#include "app/nationality/nationality_steps.h"
#include "base/run_error.h"

namespace vg {

void LoadBatchData(BatchData& data, std::unique_ptr<GameData> game, int edition, NameLists names,
                   const Aptitudes& aptitudes, std::optional<bool> female) {
  RefuseMissingNames(names, NativeLanguages(game->colonies, game->nations), female);
  data.game = std::move(game);
  data.tables = CareerWork{};
  ReadDataFiles(data.tables, data.game->editions[edition == 2 ? 1 : 0], data.game->languages);
  data.names = std::move(names);
  data.aptitudes.assign(static_cast<std::size_t>(data.tables.careerCount) + 1, {});
  for (int i = 1; i <= data.tables.careerCount; ++i) {
    const auto it =
        aptitudes.byCareer.find(data.tables.careers[static_cast<std::size_t>(i)].name.view());
    if (it != aptitudes.byCareer.end())
      data.aptitudes[static_cast<std::size_t>(i)] = CareerAptitude::from(it->second);
  }
  static std::atomic<std::uint64_t> loads{0};
  data.load = ++loads;
}

void LoadBatchData(BatchData& data, std::unique_ptr<GameData> game, int edition, NameLists names,
                   std::optional<bool> female) {
  const Aptitudes aptitudes = game->folder ? ReadAptitudes(*game->folder) : Aptitudes{};
  LoadBatchData(data, std::move(game), edition, std::move(names), aptitudes, female);
}

int CareerNumber(const CareerWork& tables, std::string_view name) {
  for (int i = 1; i <= tables.careerCount; ++i)
    if (tables.careers[static_cast<std::size_t>(i)].name.view() == name) return i;
  return 0;
}

std::uint64_t ChooserSeed(std::uint64_t diceSeed) {
  std::uint64_t z = diceSeed + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 33)) * 0xFF51AFD7ED558CCDull;
  z = (z ^ (z >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return z ^ (z >> 33);
}

// A field of CareerWork outside CareerTables would not be put back.
static_assert(sizeof(CareerWork) == sizeof(CareerTables) + sizeof(CareerTable));

void RestoreTables(CareerWork& work, const CareerWork& tables, std::array<int, 2>& entered) {
  for (int& n : entered) {
    if (n > 0) work.careers[static_cast<std::size_t>(n)] = tables.careers[static_cast<std::size_t>(n)];
    n = 0;
  }
  static_cast<CareerTables&>(work) = tables;
}

void SpendFreePoints(SkillTable& table, CareerWork& work, RandomSource& chooser, KeyLog* keys) {
  const int count = work.showCount;
  if (count == 0) return;  // the screen has nothing to buy and asks nothing
  static constexpr int kWeight[4] = {1, 6, 3, 1};
  // The entries still open to a purchase, in list order, each with its
  // weight and its price (RaisePrice, of which CanRaise is made).  A
  // purchase changes only the bought entry and the points only fall, so
  // the list only ever shrinks: it is looked over again only when the
  // points no longer cover the dearest entry in it.  An entry the rule
  // refuses all the same (RaiseLevel) leaves the list, so that every draw
  // either buys a level or shortens the list.
  struct Open {
    int position;  // in the shown list, 1-based
    int weight;
    int price;  // of the next level, RaisePrice's
  };
  std::array<Open, MAXSKILLS> open;
  std::array<int, MAXSKILLS> weightTo;
  // weightTo[j]: the weights of open[0..j] together
  std::size_t openCount = 0;
  int total = 0;
  int dearest = 0;
  // Puts `o` at the end of the list when the points cover its price
  // (written either way: only the count says what the list holds).
  auto keep = [&](Open o, int points) {
    const bool kept = o.price <= points;
    open[openCount] = o;
    total += kept ? o.weight : 0;
    weightTo[openCount] = total;
    dearest = kept ? std::max(dearest, o.price) : dearest;
    openCount += kept ? 1 : 0;
  };
  // The list again, of the entries in it whose price the points cover.
  auto reweigh = [&] {
    const std::size_t was = openCount;
    openCount = 0;
    total = 0;
    dearest = 0;
    for (std::size_t j = 0; j < was; ++j) keep(open[j], work.freePoints);
  };
  const auto shown = static_cast<std::size_t>(std::min(count, MAXSKILLS));
  for (std::size_t i = 0; i < shown; ++i) {
    const SkillEntry& e = table[work.showList.items[i]];
    const int category = static_cast<unsigned>(e.category - 1) < 3u ? e.category : 0;
    keep({static_cast<int>(i) + 1, kWeight[category], RaisePrice(e)}, work.freePoints);
  }
  int at = 1;
  for (;;) {
    if (work.freePoints < dearest) reweigh();
    if (total == 0) break;
    // The roll falls to the first entry whose running weight passes it.
    const int roll = static_cast<int>(chooser.below(static_cast<std::uint32_t>(total)));
    const auto pick = static_cast<std::size_t>(
        std::upper_bound(weightTo.begin(), weightTo.begin() + static_cast<std::ptrdiff_t>(openCount),
                         roll) -
        weightTo.begin());
    Open& bought = open[pick];
    SkillEntry& entry = table[work.showList[bought.position]];
    if (!RaiseLevel(entry, work)) {
      // Refused: out of the list, and no key is pressed for it.
      bought.price = std::numeric_limits<int>::max();
      reweigh();
      continue;
    }
    const int target = bought.position;
    if (keys) {
      if (target > at) keys->down(target - at);
      if (target < at) keys->up(at - target);
      keys->right();
    }
    at = target;
    bought.price = RaisePrice(entry);
    dearest = std::max(dearest, bought.price);
  }
  if (keys) {
    keys->byte('q');
    keys->byte('y');
  }
}

namespace {

// The batch's working copy of the tables.  Copying the whole of them for
// every character would be mostly the career table, of which a run changes
// only the careers it enters (their specialties are taken): those alone are
// put back, and the rest is copied whole.
struct Working {
  void reset(const BatchData& data) {
    if (data.load != load) {
      work = data.tables;
      load = data.load;
      entered = {};
      return;
    }
    RestoreTables(work, data.tables, entered);
  }

  CareerWork work;
  std::uint64_t load = 0;  // of the tables in `work`, 0: none yet
  std::array<int, 2> entered{};  // the careers the last character entered, 0: none
};

// The weight of a career that suits the character d 96ths of a spread less
// well than the career that suits it best (see AptitudeScore): each 96th
// takes a 48th of the weight off (e to the -1/48), so that a career one
// spread better is about e squared, seven times, likelier.  Every career
// keeps a weight of at least 1 (ten spreads and more below the best).
constexpr int kFitSteps = 960;
constexpr std::array<std::uint32_t, kFitSteps + 1> kFitWeights = [] {
  std::array<std::uint32_t, kFitSteps + 1> w{};
  double weight = 1 << 20;
  for (std::uint32_t& x : w) {
    x = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(weight));
    weight *= 0.9793821813312401;  // e to the -1/48
  }
  return w;
}();

// Answers the questions of one run and notes the keys that answer them.
class Player {
 public:
  Player(RandomSource& random, KeyLog* keys) : random_(random), keys_(keys) {}

  // A number in 1..n.
  int pick(std::size_t n) {
    return n <= 1 ? 1 : static_cast<int>(random_.below(static_cast<std::uint32_t>(n))) + 1;
  }
  // A number in 1..weights.size(), each as likely as its weight (not all 0;
  // one for each career, so MAXCAREERS at most).
  int weighted(std::span<const std::uint32_t> weights) {
    std::array<std::uint32_t, MAXCAREERS> weightTo;  // the weights of 1..j together
    const std::size_t n = std::min(weights.size(), weightTo.size());
    std::partial_sum(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(n),
                     weightTo.begin());
    const std::uint32_t roll = random_.below(weightTo[n - 1]);
    // The first whose running weight passes the roll.
    return static_cast<int>(std::upper_bound(weightTo.begin(), weightTo.begin() + n, roll) -
                            weightTo.begin()) +
           1;
  }
  // Item `item` of a menu (or a list) whose bar starts on the first item.
  void menu(int item) {
    if (!keys_) return;
    keys_->down(item - 1);
    keys_->enter();
  }
  void enter() {
    if (keys_) keys_->enter();
  }
  void type(std::string_view text) {
    if (!keys_) return;
    keys_->text(text);
    keys_->enter();
  }

  // The free points spent on the shown entries of `table` (SpendFreePoints).
  void spend(SkillTable& table, CareerWork& work) { SpendFreePoints(table, work, random_, keys_); }

 private:
  RandomSource& random_;
  KeyLog* keys_;
};

void Body(Player& player, const BatchAnswers& answers, Dice& dice, MainStats& t) {
  if (answers.female) {
    player.menu(*answers.female ? 3 : 2);
    t.gender = *answers.female ? FEMALE : MALE;
  } else {
    player.menu(1);
    t.gender = GenderByDie(dice.DieTen());
  }
  bool core = false;
  if (answers.frontier) {
    player.menu(*answers.frontier ? 3 : 2);
    core = !*answers.frontier;
  } else {
    player.menu(1);
    core = CoreByDie(dice.DieTen());
  }
  t.frontierCore = core ? "Core" : "Frontier";
  player.menu(1);
  const std::int16_t gravityDie = dice.DieTen();
  const std::uint8_t gClass = core ? CoreGravityByDie(gravityDie) : FrontierGravityByDie(gravityDie);
  player.menu(1);
  SetBody(t, gClass, BodyByDie(gClass, dice.DieTen()));
}

// The lowest of the rolls `targets` (the first of equals): the one to reroll.
int Lowest(const AttrRolls& rolls, std::initializer_list<std::size_t> targets) {
  int item = 1, best = 1;
  std::int16_t low = 99;
  for (std::size_t i : targets) {
    if (rolls[i] < low) {
      low = rolls[i];
      best = item;
    }
    ++item;
  }
  return best;
}

void Attributes(Player& player, Dice& dice, MainStats& t) {
  player.menu(1);
  AttrRolls rolls{};
  AttrRolls scores{};
  for (std::size_t i = 1; i <= 8; ++i) rolls[i] = RollAttribute(dice);
  ComputeScores(rolls, t.bodyType, scores);
  static constexpr std::size_t kPhysical[3] = {1, 3, 4};
  static constexpr std::size_t kMental[4] = {5, 6, 7, 8};
  int item = Lowest(rolls, {1, 3, 4});
  player.menu(item);
  RerollAttribute(dice, rolls, kPhysical[item - 1]);
  ComputeScores(rolls, t.bodyType, scores);
  item = Lowest(rolls, {5, 6, 7, 8});
  player.menu(item);
  RerollAttribute(dice, rolls, kMental[item - 1]);
  ComputeScores(rolls, t.bodyType, scores);
  player.enter();
  StoreAttributes(rolls, t);
  DeriveAttributes(dice, t);

  player.menu(1);
  t.allTerms[0] = 0;
  for (std::size_t i = 1; i <= MAXTERMS; ++i) t.allTerms[i] = static_cast<std::uint8_t>(dice.DieTen());
}

// Takes career `n` of the table and its specialties.
void Enter(Player& player, CareerWork& work, int n, MainStats& t, String26& careerName) {
  player.menu(n);
  t.branCar = static_cast<std::uint8_t>(n);
  careerName = work.careers[static_cast<std::size_t>(n)].name;
  EnterCareer(work, t.branCar);
  TakeSpecialties(work, t.branCar, [&player](const ACareer&, int, std::span<const int> group) {
    const int choice = player.pick(group.size());
    player.menu(choice);
    return choice;
  });
}

// The terms of the career entered last; returns whether the character
// switches career.
bool Terms(Player& player, Dice& dice, CareerWork& work, MainStats& t, bool mayStillSwitch) {
  for (;;) {
    StartTerm(work, t);
    player.spend(work.workSkills, work);
    FixSkillLevels(work);
    if (EndTerm(dice, work, t)) return false;
    // Go on, stop or switch: the odds give a spread of ages.
    const int roll = player.pick(100);
    if (mayStillSwitch && roll <= 12) {
      player.menu(3);
      return true;
    }
    if (roll > 80) {
      player.menu(2);
      return false;
    }
    player.menu(1);
  }
}

// One of `careers` (numbers of the table), each weighed by how well the
// character suits it, as a sensible player looks at the attributes rolled.
int SuitedCareer(Player& player, const BatchData& data, const MainStats& t,
                 std::span<const int> careers) {
  // Only the first n of each are written and read.
  std::array<int, MAXCAREERS> score;
  std::array<std::uint32_t, MAXCAREERS> weight;
  const std::size_t n = std::min(careers.size(), score.size());
  const AttributeDistances distances = DistancesOf(t);
  int best = std::numeric_limits<int>::min();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::size_t>(careers[i]);
    score[i] = c < data.aptitudes.size() ? AptitudeScore(distances, data.aptitudes[c]) : 0;
    best = std::max(best, score[i]);
  }
  for (std::size_t i = 0; i < n; ++i)
    weight[i] = kFitWeights[static_cast<std::size_t>(std::min(best - score[i], kFitSteps))];
  return careers[static_cast<std::size_t>(player.weighted({weight.data(), n}) - 1)];
}

// The careers entered (0: none) are noted in `entered`.
void Careers(Player& player, const BatchData& data, const BatchAnswers& answers, Dice& dice,
             CareerWork& work, MainStats& t, std::array<int, 2>& entered) {
  work.turningPoint = 0;
  work.langPoints = 0;
  StartBackground(work, t);
  player.spend(work.workSkills, work);
  FixSkillLevels(work);

  const int count = work.careerCount;
  if (count < 1) throw vt::RunError(3, "no career in the career database");
  int first = answers.career.empty() ? 0 : CareerNumber(work, answers.career);
  if (first == 0) {
    std::array<int, MAXCAREERS> all{};
    const int shown = std::min(count, MAXCAREERS);
    for (int i = 0; i < shown; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    first = SuitedCareer(player, data, t, {all.data(), static_cast<std::size_t>(shown)});
  }
  entered[0] = first;
  Enter(player, work, first, t, t.firstCareer);

  std::vector<int> others;
  for (int i = 1; i <= count; ++i)
    if (work.careers[static_cast<std::size_t>(i)].name != t.firstCareer) others.push_back(i);
  if (!Terms(player, dice, work, t, !others.empty())) return;
  t.age = static_cast<std::int16_t>(t.age + CAREERCHANGEYEARS);
  const int second = SuitedCareer(player, data, t, others);
  entered[1] = second;
  Enter(player, work, second, t, t.secondCareer);
  Terms(player, dice, work, t, false);
}

void Home(Player& player, const BatchData& data, MainStats& t) {
  SetBirthYear(t);
  const ColonyList& colonies = data.game->colonies;
  const NationList& nations = data.game->nations;
  if (colonies.count < 1) throw vt::RunError(3, "no colony in the colony list");
  std::vector<std::int16_t> list = FittingColonies(colonies, t);
  if (list.empty()) {
    player.enter();  // the notice that every colony will be shown
    for (std::int16_t i = 1; i <= colonies.count; ++i) list.push_back(i);
  }
  int at = player.pick(list.size());
  player.menu(at);
  SetHome(t, colonies.rows[static_cast<std::size_t>(list[static_cast<std::size_t>(at - 1)])]);

  if (NeedsNation(t)) {
    if (nations.count < 1) throw vt::RunError(3, "no nation in the nations list");
    at = player.pick(static_cast<std::size_t>(nations.count));
    player.menu(at);
    SetNation(t, nations.rows[static_cast<std::size_t>(at)]);
  } else {
    LookUpNation(t, nations);
  }
}

void Names(Player& player, const BatchData& data, const BatchAnswers& answers, MainStats& t) {
  t.player = answers.player;
  player.type(t.player.view());
  const bool female = t.gender == FEMALE;
  const NameSet& set = data.names.forLanguages(t.natLang.view());
  const std::vector<std::string>& given = female ? set.female : set.male;
  std::string name;
  if (!given.empty()) name = given[static_cast<std::size_t>(player.pick(given.size()) - 1)];
  if (!set.family.empty()) {
    if (!name.empty()) name += ' ';
    const auto family = static_cast<std::size_t>(player.pick(set.family.size()) - 1);
    name += set.familyName(family, female);
  }
  t.name = name;
  player.type(t.name.view());
}

}  // namespace

void MakeBatchCharacter(const BatchData& data, const BatchAnswers& answers, Dice& dice,
                        RandomSource& chooser, Character& ch, KeyLog* keys) {
  Player player(chooser, keys);
  player.enter();  // the two title pages
  player.enter();
  player.menu(answers.edition);

  ch.traits = MainStats{};
  for (int n = 1; n <= MAXSKILLS; ++n) {
    ch.skills[static_cast<std::size_t>(n)].name.clear();
    ch.skills[static_cast<std::size_t>(n)].total = -1;
  }
  MainStats& t = ch.traits;
  Body(player, answers, dice, t);
  Attributes(player, dice, t);

  // One working copy of the tables, reused from character to character.
  thread_local std::unique_ptr<Working> working;
  if (!working) working = std::make_unique<Working>();
  working->reset(data);
  CareerWork* const work = &working->work;
  Careers(player, data, answers, dice, *work, t, working->entered);
  Home(player, data, t);
  Names(player, data, answers, t);
  if (StartLanguages(*work, t)) {
    player.spend(work->workLangs, *work);
    FixKnownLanguages(*work);
  }
  CopyResults(*work, ch.skills, ch.langs);
  t.bcd = StrikeDamage(*work, t.strength);

  if (keys != nullptr) keys->endAnswers();
  player.enter();  // the notice before the sheet
  player.enter();  // any key after the sheet
  player.enter();  // the closing page
}

}  // namespace vg
