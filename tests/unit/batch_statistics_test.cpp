// Over many seeded batch characters: every choice the dice or the chooser
// can make turns up, the rolled attributes follow the dice rule (a
// chi-square test against the exact distribution), every field stays in
// its range, and every page reads back; every name comes from the list of
// its nation's language, in the form of its gender, drawn evenly, and few
// are the same; and careers go to the characters they suit.
//
// 100,000 characters of the rulebook edition and 10,000 of the extended
// one; under the sanitizers a tenth of that, so that the test keeps a
// reasonable time there.  The seeds are fixed, so the test is repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "app/batch/aptitudes.h"
#include "app/batch/batch.h"
#include "app/body/attributes.h"
#include "app/data/game_data.h"
#include "app/nationality/name_lists.h"
#include "app/sheet/character_json.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "console/prompts.h"
#include "console/virtual_screen.h"
#include "tools/sheet_reader.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// One value of 4d6 - 4, thrown again while it is 0: 1..20.
std::array<double, 21> RollOdds() {
  std::array<double, 21> p{};
  for (int a = 1; a <= 6; ++a)
    for (int b = 1; b <= 6; ++b)
      for (int c = 1; c <= 6; ++c)
        for (int d = 1; d <= 6; ++d) p[static_cast<std::size_t>(a + b + c + d - 4)] += 1;
  const double kept = 1296.0 - p[0];
  p[0] = 0;
  for (double& x : p) x /= kept;
  return p;
}

// The odds of each value of attribute `position` (0-based) of a group of
// `size` rolls after the group's reroll: the lowest roll (the first of
// equals) is thrown again and the better of the two kept.
std::array<double, 21> AfterReroll(int size, int position) {
  const auto p = RollOdds();
  std::array<double, 21> out{};
  std::array<int, 4> v{};
  const int total = [&] {
    int t = 1;
    for (int i = 0; i < size; ++i) t *= 20;
    return t;
  }();
  for (int n = 0; n < total; ++n) {
    double odds = 1;
    int k = n;
    for (int i = 0; i < size; ++i) {
      v[static_cast<std::size_t>(i)] = k % 20 + 1;
      k /= 20;
      odds *= p[static_cast<std::size_t>(v[static_cast<std::size_t>(i)])];
    }
    int low = 0;
    for (int i = 1; i < size; ++i)
      if (v[static_cast<std::size_t>(i)] < v[static_cast<std::size_t>(low)]) low = i;
    const int mine = v[static_cast<std::size_t>(position)];
    if (low != position) {
      out[static_cast<std::size_t>(mine)] += odds;
      continue;
    }
    for (int y = 1; y <= 20; ++y)
      out[static_cast<std::size_t>(std::max(mine, y))] += odds * p[static_cast<std::size_t>(y)];
  }
  return out;
}

// Chi-square of the counts against the odds (bins expecting fewer than 5
// are merged into their neighbour), and its degrees of freedom.
std::pair<double, int> ChiSquare(const std::array<long, 21>& counts,
                                 const std::array<double, 21>& odds, long n) {
  double chi = 0, expected = 0, observed = 0;
  int bins = 0;
  for (std::size_t v = 1; v <= 20; ++v) {
    expected += odds[v] * static_cast<double>(n);
    observed += static_cast<double>(counts[v]);
    if (expected < 5 && v < 20) continue;
    chi += (observed - expected) * (observed - expected) / expected;
    ++bins;
    expected = observed = 0;
  }
  return {chi, bins - 1};
}

// Upper 0.1% points of chi-square by degrees of freedom.
double Critical(int df) {
  static const std::map<int, double> kPoints = {
      {15, 37.70}, {16, 39.25}, {17, 40.79}, {18, 42.31}, {19, 43.82}};
  return kPoints.at(df);
}

// The upper 0.1% point of chi-square for many degrees of freedom (the
// Wilson-Hilferty approximation, close to a few parts in a thousand there).
double CriticalOfMany(int df) {
  const double k = df, z = 3.0902;  // the normal's upper 0.1% point
  const double c = 1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k));
  return k * c * c * c;
}

// The attributes' sums, for their means and standard deviations.
struct Moments {
  double n = 0, sum = 0, squares = 0;
  void add(double x) {
    n += 1;
    sum += x;
    squares += x * x;
  }
  double mean() const { return sum / n; }
  double deviation() const { return std::sqrt(squares / n - mean() * mean()); }
};

// What the names and careers of the batch's characters add up to.
struct Named {
  std::map<std::string, long> byLanguage;      // characters named from each list
  std::set<std::string> nations;               // every nation named from a list of its own
  std::map<std::string, long> englishFamilies;  // men's and women's draws of each English name
  long women = 0, womensForms = 0;              // of lists whose family names follow gender
  std::set<std::string> firstNames;             // of the first 10,000 characters
  long firstCount = 0;
  std::array<Moments, 9> attributes;           // over all characters, by number
  // By career: the characters in it, and the mean of their suited
  // attributes' distances from the usual, in spreads.
  std::map<std::string, Moments> intelligence, suited;
  Moments allIntelligence;
};

struct Seen {
  std::set<std::string> genders, categories, gravities, bodies, careers;
  std::array<std::array<long, 21>, 4> rolled{};  // size, det, int, elo
  long count = 0;
};

void Check(const vg::Character& ch, Seen& seen) {
  const vg::MainStats& t = ch.traits;
  SCOPED_TRACE(t.name.str());
  seen.genders.insert(t.gender.str());
  seen.categories.insert(t.frontierCore.str());
  seen.gravities.insert(t.gravity.str());
  seen.bodies.insert(t.body.str());
  seen.careers.insert(t.firstCareer.str());
  if (!t.secondCareer.empty()) seen.careers.insert(t.secondCareer.str());
  const std::int16_t rolled[4] = {t.size, t.det, t.intel, t.elo};
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_GE(rolled[i], 1);
    ASSERT_LE(rolled[i], 20);
    ++seen.rolled[i][static_cast<std::size_t>(rolled[i])];
  }
  ++seen.count;

  ASSERT_TRUE(t.gender == vg::MALE || t.gender == vg::FEMALE);
  ASSERT_GE(t.gClass, 1);
  ASSERT_LE(t.gClass, 4);
  ASSERT_GE(t.bodyType, 1);
  ASSERT_LE(t.bodyType, 4);
  for (std::size_t e = 1; e <= 4; ++e) {
    ASSERT_GE(t.strTable[e], 1);
    ASSERT_GE(t.dexTable[e], 1);
    ASSERT_LE(t.strTable[e], 28);
    ASSERT_LE(t.dexTable[e], 28);
  }
  for (std::int16_t v : {t.strength, t.dex, t.endur, t.edu}) {
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 28);
  }
  ASSERT_GE(t.firstTerms, 1);
  ASSERT_LE(t.firstTerms + t.secondTerms, 6);
  ASSERT_GE(t.firstYears, t.firstTerms);
  ASSERT_LE(t.firstYears, 10 * t.firstTerms);
  ASSERT_LE(t.secondYears, 10 * t.secondTerms);
  ASSERT_EQ(t.secondCareer.empty(), t.secondTerms == 0);
  ASSERT_NE(t.firstCareer, t.secondCareer);
  // 18, the years served, and a year for a change of career.
  ASSERT_EQ(t.age, 18 + t.firstYears + t.secondYears + (t.secondCareer.empty() ? 0 : 1));
  ASSERT_EQ(t.birthYear, 2417 - t.age);
  ASSERT_FALSE(t.nationality.empty());
  ASSERT_NE(t.nationality[0], '*');
  ASSERT_FALSE(t.homeWorld.empty());
  ASSERT_FALSE(t.homeSystem.empty());
  ASSERT_GE(t.gravityVal, 0.0);
  ASSERT_LT(t.gravityVal, 10.0);
  ASSERT_GE(t.lifeLevel, 1);
  ASSERT_EQ(t.consciousness, t.lifeLevel / 2);
  ASSERT_GE(t.mass, 1);
  ASSERT_GE(t.bcd, 0.0);
  // The name: "given family" from the lists, fitting the field.
  ASSERT_TRUE(vg::NameFits(t.name.view(), 26)) << "'" << t.name.str() << "'";
  ASSERT_NE(t.name.view().find(' '), std::string_view::npos);
  ASSERT_TRUE(t.player.empty());
  int held = 0;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    ASSERT_GE(ch.skills[i].total, -1);
    ASSERT_LE(ch.skills[i].total, 10);
    if (ch.skills[i].total >= 0) ++held;
    ASSERT_TRUE(ch.langs[i].total == 0 || ch.langs[i].total == -1);
  }
  ASSERT_GT(held, 0);
}

// The list the character's name was drawn from, by its own reading of the
// nationality's languages: the first with a list of its own.
std::string ListLanguage(const vg::NameLists& lists, std::string_view natLang) {
  for (std::size_t at = 0; at <= natLang.size();) {
    const std::size_t star = std::min(natLang.find('*', at), natLang.size());
    const std::string language(natLang.substr(at, star - at));
    if (lists.byLanguage.count(language)) return language;
    at = star + 1;
  }
  return std::string(vg::MIXEDNAMES);
}

// The name is "given family", the given name from the list of its gender
// and the family name in the form of its gender, from the list of the first
// language of the nation that has one.
void CheckName(const vg::BatchData& data, const vg::MainStats& t, Named& named) {
  const std::string language = ListLanguage(data.names, t.natLang.view());
  ++named.byLanguage[language];
  if (language != vg::MIXEDNAMES) named.nations.insert(t.nationality.str());
  const vg::NameSet& set = data.names.byLanguage.at(language);
  const bool woman = t.gender == vg::FEMALE;
  const std::string name = t.name.str();
  bool found = false;
  for (const std::string& given : woman ? set.female : set.male) {
    if (name.rfind(given + " ", 0) != 0) continue;
    const std::string family = name.substr(given.size() + 1);
    for (std::size_t i = 0; i < set.family.size() && !found; ++i) {
      if (set.familyName(i, woman) != family) continue;
      found = true;
      if (language == "English") ++named.englishFamilies[set.family[i]];
      if (woman && set.familyName(i, true) != set.family[i]) ++named.womensForms;
    }
    if (found) break;
  }
  EXPECT_TRUE(found) << t.gender.str() << " of " << t.nationality.str() << " (" << language
                     << "): \"" << name << "\" is not a name of that list and gender";
  bool gendered = false;
  for (std::size_t i = 0; i < set.family.size(); ++i)
    gendered = gendered || set.familyName(i, true) != set.family[i];
  if (woman && gendered) ++named.women;
  if (named.firstCount < 10000) {
    named.firstNames.insert(name);
    ++named.firstCount;
  }
}

void CountCareers(const vg::BatchData& data, const vg::MainStats& t, Named& named) {
  for (int a = 1; a <= 8; ++a) named.attributes[static_cast<std::size_t>(a)].add(vg::AttributeValue(t, a));
  named.allIntelligence.add(t.intel);
  for (const vg::String26& career : {t.firstCareer, t.secondCareer}) {
    if (career.empty()) continue;
    const int n = vg::CareerNumber(data.tables, career.view());
    double distance = 0;
    const vg::CareerAptitude& suits = data.aptitudes.at(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < suits.count; ++i) {
      const int a = suits.attributes[i];
      const vg::UsualValue usual = vg::USUALATTRIBUTES[static_cast<std::size_t>(a)];
      distance += (vg::AttributeValue(t, a) - usual.mean10 / 10.0) / (usual.spread10 / 10.0);
    }
    named.suited[career.str()].add(suits.count == 0 ? 0 : distance / suits.count);
    named.intelligence[career.str()].add(t.intel);
  }
}

void MakeMany(int edition, int count, std::uint64_t firstSeed, Seen& seen, Named& named) {
  auto data = std::make_unique<vg::BatchData>();
  vg::LoadBatchData(*data, vg::LoadGameData(VORTEL_GAME_DATA), edition,
                    vg::ReadNameLists(VORTEL_GAME_DATA));
  vg::SeededSource diceSource, chooser;
  vg::Dice dice(diceSource);
  auto ch = std::make_unique<vg::Character>();
  vt::Screen page;
  const vg::SheetDate day{2, 29, 2028};
  for (int i = 0; i < count; ++i) {
    const std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(i);
    diceSource.seedWith(seed);
    chooser.seedWith(vg::ChooserSeed(seed));
    vg::MakeBatchCharacter(*data, vg::BatchAnswers{edition, {}, {}, "", {}}, dice, chooser, *ch,
                           nullptr);
    ASSERT_NO_FATAL_FAILURE(Check(*ch, seen)) << "seed " << seed;
    CheckName(*data, ch->traits, named);
    CountCareers(*data, ch->traits, named);
    vg::MakeSheet(page, ch->traits, ch->skills, ch->langs, day);
    const std::string text = vg::SheetText(page);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    vd::ReadSheet back;
    try {
      back = vd::ReadPage(lines);
    } catch (const vd::SheetFault& e) {
      FAIL() << "seed " << seed << ": " << e.what();
    }
    if (i % 97 == 0) {
      vg::RunFacts facts;
      facts.date = day;
      ASSERT_EQ(vg::CharacterJsonLine(back.character, facts),
                vg::CharacterJsonLine(*ch, facts))
          << "seed " << seed;
    } else {
      ASSERT_EQ(back.character.traits.name, ch->traits.name) << "seed " << seed;
      ASSERT_EQ(back.character.traits.age, ch->traits.age) << "seed " << seed;
    }
  }
  // Every career of the edition turns up.
  for (int c = 1; c <= data->tables.careerCount; ++c)
    EXPECT_TRUE(seen.careers.count(data->tables.careers[static_cast<std::size_t>(c)].name.str()))
        << data->tables.careers[static_cast<std::size_t>(c)].name.str();
}

// The characters of both editions, made once for every test below.
struct Made {
  Seen rule, extended;
  Named ruleNamed, extendedNamed;
  std::unique_ptr<vg::BatchData> ruleData, extendedData;
};

const Made& Characters() {
  static const Made made = [] {
    Made m;
    MakeMany(1, 100000 / kScale, 1, m.rule, m.ruleNamed);
    MakeMany(2, 10000 / kScale, 900000, m.extended, m.extendedNamed);
    for (auto [edition, data] : {std::pair{1, &m.ruleData}, std::pair{2, &m.extendedData}}) {
      *data = std::make_unique<vg::BatchData>();
      vg::LoadBatchData(**data, vg::LoadGameData(VORTEL_GAME_DATA), edition,
                        vg::ReadNameLists(VORTEL_GAME_DATA));
    }
    return m;
  }();
  return made;
}

TEST(BatchStatistics, EveryChoiceAppearsRollsFollowTheDiceAndPagesReadBack) {
  const Seen& rule = Characters().rule;
  EXPECT_EQ(rule.genders, (std::set<std::string>{"Male  ", "Female"}));
  EXPECT_EQ(rule.categories, (std::set<std::string>{"Core", "Frontier"}));
  EXPECT_EQ(rule.gravities,
            (std::set<std::string>{"Zero-G  ", "Low-G   ", "Normal-G", "High-G  "}));
  EXPECT_EQ(rule.bodies, (std::set<std::string>{"Ectomorph", "Normal", "Mesomorph", "Endomorph"}));

  // Size is the first of the three physical rolls, Determination,
  // Intelligence and Eloquence the first three of the four psychological
  // ones; each group has its lowest roll thrown again.
  const std::array<std::array<double, 21>, 4> odds = {AfterReroll(3, 0), AfterReroll(4, 0),
                                                     AfterReroll(4, 1), AfterReroll(4, 2)};
  const char* names[4] = {"Size", "Determination", "Intelligence", "Eloquence"};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto [chi, df] = ChiSquare(rule.rolled[i], odds[i], rule.count);
    EXPECT_LT(chi, Critical(df)) << names[i] << ": chi-square " << chi << " with " << df
                                 << " degrees of freedom";
  }
  // The test would see a wrong rule: the bare dice rule, without the
  // reroll, is far off for the rerolled groups.
  const auto [bare, bareDf] = ChiSquare(rule.rolled[1], RollOdds(), rule.count);
  EXPECT_GT(bare, Critical(bareDf));

  EXPECT_GT(Characters().extended.count, 0);
}

TEST(BatchStatistics, EveryNationIsNamedFromAListOfItsOwnLanguages) {
  const Made& made = Characters();
  for (const Named* named : {&made.ruleNamed, &made.extendedNamed})
    EXPECT_EQ(named->byLanguage.count(std::string(vg::MIXEDNAMES)), 0u)
        << "the mixed list named " << named->byLanguage.at(std::string(vg::MIXEDNAMES));
  // Every nation turns up (all of them over the rulebook's characters).
  const vg::NationList& nations = made.ruleData->game->nations;
  for (std::int16_t i = 1; i <= nations.count; ++i)
    EXPECT_TRUE(made.ruleNamed.nations.count(nations.rows[static_cast<std::size_t>(i)].country.str()))
        << nations.rows[static_cast<std::size_t>(i)].country.str();
  // A nation whose first language has no list of its own, named from its
  // second: the test's own reading agrees with the batch's (CheckName).
  vg::NameLists lists = made.ruleData->names;
  lists.byLanguage.erase("Ukrainian");
  EXPECT_EQ(ListLanguage(lists, "Ukrainian*Russian"), "Russian");
}

TEST(BatchStatistics, WomenCarryTheWomansFormOfAFamilyNameThatFollowsGender) {
  const Named& named = Characters().ruleNamed;
  // Of the women of the lists with women's forms (Russian, Ukrainian,
  // Polish, Greek), most draw a name that has one; CheckName saw every one
  // of them carry the woman's form and every man the man's.
  ASSERT_GT(named.women, 0);
  EXPECT_GT(named.womensForms, named.women / 2) << named.womensForms << " of " << named.women;
}

TEST(BatchStatistics, FamilyNamesAreDrawnEvenlyFromTheList) {
  // Over the English list, the largest: chi-square of the draws of each
  // family name against the same odds for all.
  const Named& named = Characters().ruleNamed;
  const vg::NameSet& english = Characters().ruleData->names.byLanguage.at("English");
  double n = 0;
  for (const auto& [name, count] : named.englishFamilies) n += static_cast<double>(count);
  const double expected = n / static_cast<double>(english.family.size());
  ASSERT_GE(expected, 5);
  double chi = 0;
  for (const std::string& name : english.family) {
    const auto it = named.englishFamilies.find(name);
    const double seen = it == named.englishFamilies.end() ? 0 : static_cast<double>(it->second);
    chi += (seen - expected) * (seen - expected) / expected;
  }
  const int df = static_cast<int>(english.family.size()) - 1;
  EXPECT_LT(chi, CriticalOfMany(df)) << "chi-square " << chi << " with " << df
                                     << " degrees of freedom";
}

TEST(BatchStatistics, AtLeast95PerCentOf10000CharactersHaveANameOfTheirOwn) {
  const Named& named = Characters().ruleNamed;
  const double share =
      static_cast<double>(named.firstNames.size()) / static_cast<double>(named.firstCount);
  EXPECT_GE(share, 0.95) << named.firstNames.size() << " names for " << named.firstCount;
}

TEST(BatchStatistics, CareersGoToTheCharactersWhoseAttributesSuitThem) {
  const Made& made = Characters();
  for (const Named* named : {&made.ruleNamed, &made.extendedNamed}) {
    // Over 10,000 characters or more (under the sanitizers, the extended
    // edition's thousand are too few for a career's few dozen).
    if (named->allIntelligence.n < 10000) continue;
    // Scientists are cleverer than most: by more than four standard errors.
    const Moments& scientists = named->intelligence.at("Research Scientist");
    const double error = named->allIntelligence.deviation() / std::sqrt(scientists.n);
    EXPECT_GT(scientists.mean(), named->allIntelligence.mean() + 4 * error)
        << scientists.mean() << " against " << named->allIntelligence.mean();
    // Every career's characters lie above the usual in its attributes
    // (their mean distance, in spreads, by more than three standard errors).
    for (const auto& [career, suited] : named->suited) {
      const double spread = suited.deviation() / std::sqrt(suited.n);
      EXPECT_GT(suited.mean(), 3 * spread) << career << ": " << suited.mean() << " over "
                                           << suited.n << " characters";
    }
  }
}

TEST(BatchStatistics, AttributesFallWhereTheChooserTakesThemToUsuallyFall) {
  // The chooser's table of the usual values, against the batch's own
  // characters: within two tenths.
  const Named& named = Characters().ruleNamed;
  for (int a = 1; a <= 8; ++a) {
    const Moments& m = named.attributes[static_cast<std::size_t>(a)];
    const vg::UsualValue usual = vg::USUALATTRIBUTES[static_cast<std::size_t>(a)];
    EXPECT_NEAR(m.mean() * 10, usual.mean10, 2) << vg::AttributeName(a);
    EXPECT_NEAR(m.deviation() * 10, usual.spread10, 2) << vg::AttributeName(a);
  }
}

}  // namespace
