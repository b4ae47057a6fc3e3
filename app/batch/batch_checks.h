// What a batch may ask for, checked against the rules and the data before
// its first character: the names of careers, skills and nations looked up,
// and the filters and name counts that no character could meet refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/batch.h"
#include "app/batch/batch_run.h"
#include "app/core/game_facts.h"
#include "base/text_files.h"

namespace vg {

using vt::SameName;
using vt::Trimmed;

// The careers and skills of the edition, and the nationalities a character
// can have (the country of every nation when some colony is open to every
// nation, and the nationality of each other colony), each once, as named.
struct BatchNames {
  std::vector<std::string> careers, skills, nations;
};
BatchNames NamesOf(const BatchData& data);

// The youngest a character can be (one term at its shortest) and the
// oldest (every term at its longest, and a change of career), and the
// terms served in all.
inline constexpr int YOUNGESTAGE = STARTAGE + SHORTESTTERM;
inline constexpr int OLDESTAGE = STARTAGE + MAXTERMS * LONGESTTERM + CAREERCHANGEYEARS;
inline constexpr int FEWESTTERMS = 1;

// One line for each filter no character of these tables could meet: an age
// range outside YOUNGESTAGE..OLDESTAGE, terms outside FEWESTTERMS..MAXTERMS,
// a skill asked at a level above the highest its table gives it.
std::vector<std::string> ImpossibleFilters(const BatchFilter& filter, const CareerWork& tables);

// The most different full names the characters of `data` can be given: of
// the gender asked for (`female`, BatchAnswers' meaning) and of the
// nationality `nation` (empty: any), from the name lists their native
// languages take.  Given names times family names, list by list: a bound
// (two lists may share a name), never fewer than there are.
long long MostNames(const BatchData& data, std::optional<bool> female, std::string_view nation);

}  // namespace vg
