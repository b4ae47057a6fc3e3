// The checks a batch's options pass before its first character.
#include "app/batch/batch_checks.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "app/nationality/colony_list.h"
#include "app/nationality/earth_nations.h"

namespace vg {

namespace {

// "A-B", or "A" for a range of one value, as the option takes it.
std::string RangeText(const std::pair<int, int>& range) {
  if (range.first == range.second) return std::to_string(range.first);
  return std::to_string(range.first) + "-" + std::to_string(range.second);
}

bool Outside(const std::pair<int, int>& range, int lowest, int highest) {
  return range.second < lowest || range.first > highest;
}

// The native languages of the characters of nationality `nation` (empty:
// of every character), as NativeLanguages finds them.
std::set<std::string> LanguagesOf(const GameData& game, std::string_view nation) {
  if (nation.empty()) return NativeLanguages(game.colonies, game.nations);
  std::set<std::string> languages;
  bool open = false;
  for (std::int16_t i = 1; i <= game.colonies.count; ++i) {
    MainStats home;
    SetHome(home, game.colonies.rows[static_cast<std::size_t>(i)]);
    if (NeedsNation(home)) {
      open = true;
    } else if (SameName(home.nationality.view(), nation)) {
      LookUpNation(home, game.nations);
      languages.emplace(home.natLang.view());
    }
  }
  if (open)
    for (std::int16_t i = 1; i <= game.nations.count; ++i) {
      const ANation& n = game.nations.rows[static_cast<std::size_t>(i)];
      if (SameName(n.country.view(), nation)) languages.emplace(n.languages.view());
    }
  return languages;
}

}  // namespace

BatchNames NamesOf(const BatchData& data) {
  BatchNames n;
  for (int i = 1; i <= data.tables.careerCount; ++i)
    n.careers.emplace_back(Trimmed(data.tables.careers[static_cast<std::size_t>(i)].name.view()));
  for (int i = 1; i <= data.tables.skillCount; ++i)
    n.skills.emplace_back(Trimmed(data.tables.workSkills[static_cast<std::size_t>(i)].name.view()));
  std::set<std::string, std::less<>> seen;
  auto nation = [&](std::string_view name) {
    name = Trimmed(name);
    if (!name.empty() && seen.emplace(name).second) n.nations.emplace_back(name);
  };
  const NationList& nations = data.game->nations;
  const ColonyList& colonies = data.game->colonies;
  bool open = false;
  for (std::int16_t i = 1; i <= colonies.count; ++i)
    open = open ||
           OpenNationality(Trimmed(colonies.rows[static_cast<std::size_t>(i)].nationality.view()));
  if (open)
    for (std::int16_t i = 1; i <= nations.count; ++i)
      nation(nations.rows[static_cast<std::size_t>(i)].country.view());
  for (std::int16_t i = 1; i <= colonies.count; ++i) {
    const std::string_view name = colonies.rows[static_cast<std::size_t>(i)].nationality.view();
    if (!OpenNationality(Trimmed(name))) nation(name);
  }
  return n;
}

std::vector<std::string> ImpossibleFilters(const BatchFilter& filter, const CareerWork& tables) {
  std::vector<std::string> problems;
  if (filter.age && Outside(*filter.age, YOUNGESTAGE, OLDESTAGE))
    problems.push_back("--age " + RangeText(*filter.age) +
                       ": no character is that age (a character is " + std::to_string(YOUNGESTAGE) +
                       " to " + std::to_string(OLDESTAGE) + " years old)");
  if (filter.terms && Outside(*filter.terms, FEWESTTERMS, MAXTERMS))
    problems.push_back("--terms " + RangeText(*filter.terms) +
                       ": no character serves that many terms (a character serves " +
                       std::to_string(FEWESTTERMS) + " to " + std::to_string(MAXTERMS) +
                       " in all)");
  for (const auto& [name, level] : filter.skills) {
    int top = -1;  // the highest level the table gives the skill, -1: none
    for (int i = 1; i <= tables.skillCount; ++i) {
      const SkillEntry& e = tables.workSkills[static_cast<std::size_t>(i)];
      if (SameName(e.name.view(), name)) top = std::max(top, int{e.maxLevel});
    }
    if (top >= 0 && level > top)
      problems.push_back("--skill " + name + ":" + std::to_string(level) + ": no character has " +
                         name + " above level " + std::to_string(top) + " in this edition");
  }
  return problems;
}

long long MostNames(const BatchData& data, std::optional<bool> female, std::string_view nation) {
  std::set<const NameSet*> lists;
  for (const std::string& languages : LanguagesOf(*data.game, nation))
    lists.insert(&data.names.forLanguages(languages));
  long long most = 0;
  for (const NameSet* set : lists) {
    const auto family = static_cast<long long>(std::max<std::size_t>(1, set->family.size()));
    for (const bool woman : {false, true}) {
      if (female && *female != woman) continue;
      const std::size_t given = (woman ? set->female : set->male).size();
      most += static_cast<long long>(std::max<std::size_t>(1, given)) * family;
    }
  }
  return most;
}

}  // namespace vg
