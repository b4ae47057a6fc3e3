// The game data: both editions' skill and career tables, the languages, the
// colonies and the Earth nations, loaded and checked from one folder before
// the terminal is touched.  The steps take what they need from it and open
// no file themselves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/colony_records.h"
#include "app/data/nation_records.h"
#include "app/data/work_tables.h"

namespace vg {

// The file names of the two editions, as the edition menu records them.
inline constexpr std::string_view RULEBOOKSKILLS = "SKILLS.DAT";
inline constexpr std::string_view RULEBOOKCAREERS = "CAREERS.DAT";
inline constexpr std::string_view EXTENDEDSKILLS = "SKILLSX.DAT";
inline constexpr std::string_view EXTENDEDCAREERS = "CAREERSX.DAT";

// One edition's skills (ready as a working table: every entry Unrelated, not
// held) and careers.
struct Edition {
  String26 skillFileName;
  String26 careerFileName;
  SkillTable skills;
  std::int16_t skillCount = 0;
  CareerTable careers;
  std::int16_t careerCount = 0;
};

// The languages, ready as a working table (every entry Primary, not held).
struct LanguageList {
  SkillTable langs;
  std::int16_t count = 0;
};

struct GameData {
  std::array<Edition, 2> editions;  // the rulebook edition, the extended one
  LanguageList languages;
  ColonyList colonies;
  NationList nations;
  // The folder the data was loaded from ("": the current directory); none
  // for data made in memory.
  std::optional<std::string> folder;
  // The seven files' DataFingerprint (0 for data made in memory).
  std::uint32_t fingerprint = 0;

  // The edition read from these two files; throws std::logic_error when
  // neither is.
  const Edition& edition(std::string_view skillFileName,
                         std::string_view careerFileName) const;
};

// Each part checked from the bytes of its files, as the loaders below do.
Edition ParseEdition(std::string_view skillBytes, std::string_view careerBytes,
                     std::string_view skillFileName = RULEBOOKSKILLS,
                     std::string_view careerFileName = RULEBOOKCAREERS);
LanguageList ParseLanguages(std::string_view bytes);

// Each part read and checked from `folder` (empty: the current directory);
// messages name the bare file names.  Throws vt::RunError: 2 for a missing
// file, 100 for a file too short for its records, 3 for a value refused.
Edition LoadEdition(std::string_view folder, std::string_view skillFileName,
                    std::string_view careerFileName);
LanguageList LoadLanguages(std::string_view folder);

// The whole of the game data from `folder`, every file checked: the rulebook
// edition, the languages, the extended edition, the colonies, the nations.
std::unique_ptr<GameData> LoadGameData(std::string_view folder);

// Fills the working tables of the careers step from one edition and the
// languages.
void ReadDataFiles(CareerWork& work, const Edition& edition, const LanguageList& languages);

}  // namespace vg
