// The game data loaded and checked from one folder: both editions' skills and
// careers, the languages, the colonies and the Earth nations.
#include "app/data/game_data.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data/data_fingerprint.h"
#include "app/data/data_formats.h"
#include "app/data/data_records.h"
#include "app/data/list_file.h"
#include "base/run_error.h"

namespace vg {

namespace {

// The first `size` * `count` bytes of the file.
std::string ReadRecordFile(std::string_view folder, std::string_view fileName,
                           std::size_t size, std::size_t count) {
  // Bytes past the last record are not read, so a longer file passes. A shorter one comes back as
  // it is and is refused later by Records.
  return ReadDataFile(folder, fileName, size * count);
}

// The records of a file's bytes; too few bytes for `count` records end the run.
const std::uint8_t* Records(std::string_view bytes, std::string_view fileName,
                            std::size_t size, std::size_t count) {
  // Checked once here, so that callers can step through all the records by plain pointer
  // arithmetic. With 10-byte records and 25 bytes read, 25 / 10 + 1 names record 3 as the first
  // one that is not whole.
  if (bytes.size() < size * count)
    throw vt::RunError(100, "read past end of " + std::string(fileName) + " (record " +
                                std::to_string(bytes.size() / size + 1) + " of " +
                                std::to_string(count) + " is missing or short)");
  return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

[[noreturn]] void Refuse(std::string_view fileName, int record, std::string_view name,
                         const FieldFault& fault) {
  std::string where = std::string(fileName) + " record " + std::to_string(record);
  if (!name.empty()) where += " (" + Quoted(name) + ")";
  throw vt::RunError(3, where + ": " + fault.text());
}

// Records 1..`count` of `table` must hold every name (RecordGap).
template <class Table>
void RefuseGap(std::string_view fileName, const Table& table, int count, std::string_view records) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) names.push_back(table[static_cast<std::size_t>(i)].name.str());
  if (std::optional<std::string> gap = RecordGap(fileName, names, records))
    throw vt::RunError(3, *gap);
}

// Works in two passes: the first decodes every record and counts the names, the second runs
// CheckSkill on the named ones. The count is complete only after the first pass, and the second
// relies on RefuseGap having shown that the names fill 1..skillCount.
void ParseSkills(std::string_view file, std::string_view fileName, Edition& edition) {
  const std::uint8_t* bytes = Records(file, fileName, SKILLRECSIZE, MAXSKILLS);
  // GameData::edition finds an edition by this name together with careerFileName.
  edition.skillFileName = fileName;
  edition.skillCount = 0;
  bool coreBackground = false, frontierBackground = false;
  for (int i = 1; i <= MAXSKILLS; ++i) {
    Faults faults;
    // Record i starts i - 1 records into the bytes, so record 3 follows two whole ones. Unnamed
    // records are decoded too, and a format fault in one still ends the run.
    SkillFileRec rec = DecodeSkill(bytes + (i - 1) * SKILLRECSIZE, &faults);
    if (!faults.empty()) Refuse(fileName, i, rec.name, faults.front());
    if (!rec.name.empty()) edition.skillCount += 1;
    SkillEntry& e = edition.skills[i];
    e = SkillEntry{};
    e.name = rec.name;
    e.category = 3;
    e.floorLevel = -1;
    e.level = -1;
    // This is the SKILLCOST price of level 0 in category 3: an entry not held is at level -1, so 0
    // is the next level to buy.
    e.cost = 2;
    e.maxLevel = rec.maxLevel;
    e.frontierFlag = rec.frontierFlag;
    e.coreFlag = rec.coreFlag;
  }
  // A gap would hide the last skill from the tables (their counts are of
  // names), and the careers' skill indexes would point past it.
  RefuseGap(fileName, edition.skills, MAXSKILLS, "skills");
  for (int i = 1; i <= edition.skillCount; ++i) {
    const SkillEntry& e = edition.skills[i];
    SkillFileRec rec{e.name, e.maxLevel, e.frontierFlag, e.coreFlag};
    Faults faults = CheckSkill(rec);
    if (!faults.empty()) Refuse(fileName, i, e.name, faults.front());
    coreBackground = coreBackground || e.coreFlag != 0;
    frontierBackground = frontierBackground || e.frontierFlag != 0;
  }
  // When both kinds are missing the message names the Core worlds alone, since coreBackground
  // decides the wording.
  if (!coreBackground || !frontierBackground)
    throw vt::RunError(3, std::string(fileName) + ": no background skill for " +
                              (coreBackground ? "Frontier worlds (frontierFlag)"
                                              : "Core worlds (coreFlag)") +
                              " among the " + std::to_string(edition.skillCount) +
                              " loaded skills");
}

// Needs ParseSkills to have run on the same edition first, because CheckCareer is given its
// skillCount.
void ParseCareers(std::string_view file, std::string_view fileName, Edition& edition) {
  const std::uint8_t* bytes = Records(file, fileName, CAREERRECSIZE, MAXCAREERS);
  edition.careerFileName = fileName;
  edition.careerCount = 0;
  for (int i = 1; i <= MAXCAREERS; ++i) {
    Faults faults;
    edition.careers[i] = DecodeCareer(bytes + (i - 1) * CAREERRECSIZE, &faults);
    if (!faults.empty()) Refuse(fileName, i, edition.careers[i].name, faults.front());
    if (!edition.careers[i].name.empty()) edition.careerCount += 1;
  }
  if (edition.careerCount == 0)
    throw vt::RunError(3, std::string(fileName) + ": no career (every name is empty)");
  RefuseGap(fileName, edition.careers, MAXCAREERS, "careers");
  for (int i = 1; i <= edition.careerCount; ++i) {
    Faults faults = CheckCareer(edition.careers[i], edition.skillCount);
    if (!faults.empty()) Refuse(fileName, i, edition.careers[i].name, faults.front());
  }
}

void ReadSkills(std::string_view folder, std::string_view fileName, Edition& edition) {
  // The temporary string lives until the whole call ends, so the pointer that ParseSkills takes
  // into its bytes stays good.
  ParseSkills(ReadRecordFile(folder, fileName, SKILLRECSIZE, MAXSKILLS), fileName, edition);
}

void ReadCareers(std::string_view folder, std::string_view fileName, Edition& edition) {
  ParseCareers(ReadRecordFile(folder, fileName, CAREERRECSIZE, MAXCAREERS), fileName, edition);
}

}  // namespace

Edition ParseEdition(std::string_view skillBytes, std::string_view careerBytes,
                     std::string_view skillFileName, std::string_view careerFileName) {
  Edition edition;
  ParseSkills(skillBytes, skillFileName, edition);
  ParseCareers(careerBytes, careerFileName, edition);
  return edition;
}

LanguageList ParseLanguages(std::string_view file) {
  LanguageList list;
  // The table is a SkillTable, so all MAXSKILLS entries get the language defaults, whether or not
  // a language is loaded into them.
  for (int i = 1; i <= MAXSKILLS; ++i) {
    SkillEntry& e = list.langs[i];
    e = SkillEntry{};
    e.category = 1;
    e.floorLevel = -1;
    e.level = -1;
    e.cost = 1;
    // With level at -1 and a top level of 0, one level can be bought, for the 1 point SKILLCOST
    // asks in category 1.
    e.maxLevel = 0;
    e.frontierFlag = 1;
    e.coreFlag = 1;
  }
  const std::uint8_t* bytes = Records(file, LANGFILENAME, LANGRECSIZE, MAXLANGS);
  for (int i = 1; i <= MAXLANGS; ++i) {
    Faults faults;
    // Only the name is set here, so the defaults must already be in place; resetting the entries
    // afterwards would wipe the names.
    list.langs[i].name = DecodeLang(bytes + (i - 1) * LANGRECSIZE, &faults);
    if (!faults.empty()) Refuse(LANGFILENAME, i, "", faults.front());
    if (!list.langs[i].name.empty()) list.count += 1;
  }
  RefuseGap(LANGFILENAME, list.langs, MAXLANGS, "languages");
  return list;
}

Edition LoadEdition(std::string_view folder, std::string_view skillFileName,
                    std::string_view careerFileName) {
  Edition edition;
  ReadSkills(folder, skillFileName, edition);
  ReadCareers(folder, careerFileName, edition);
  return edition;
}

LanguageList LoadLanguages(std::string_view folder) {
  return ParseLanguages(ReadRecordFile(folder, LANGFILENAME, LANGRECSIZE, MAXLANGS));
}

std::unique_ptr<GameData> LoadGameData(std::string_view folder) {
  auto data = std::make_unique<GameData>();
  // The rulebook edition is read in two steps with the languages between them, so LoadEdition is
  // not used for it. The order decides which file is reported when several are bad, as the first
  // fault throws.
  ReadSkills(folder, RULEBOOKSKILLS, data->editions[0]);
  data->languages = LoadLanguages(folder);
  ReadCareers(folder, RULEBOOKCAREERS, data->editions[0]);
  data->editions[1] = LoadEdition(folder, EXTENDEDSKILLS, EXTENDEDCAREERS);
  data->colonies = ReadColonies(folder);
  data->nations = ReadNations(folder);
  data->folder = std::string(folder);
  // Reached only when every part above has loaded; an earlier throw frees the half-filled data
  // through its unique_ptr.
  data->fingerprint = DataFingerprint(folder);
  return data;
}

const Edition& GameData::edition(std::string_view skillFileName,
                                 std::string_view careerFileName) const {
  // Both names must belong to the same edition: SKILLS.DAT with CAREERSX.DAT matches neither and
  // throws. The reference returned points into this GameData and is good only as long as it lives.
  for (const Edition& e : editions)
    if (e.skillFileName == skillFileName && e.careerFileName == careerFileName) return e;
  throw std::logic_error("no edition of " + std::string(skillFileName) + " and " +
                         std::string(careerFileName) + " was loaded");
}

void ReadDataFiles(CareerWork& work, const Edition& edition, const LanguageList& languages) {
  // The tables and their counts are replaced together, as the look-ups use the counts as their
  // bounds. The spending screen's values in work, such as careerPoints, are left as they were.
  work.workSkills = edition.skills;
  work.skillCount = edition.skillCount;
  work.workLangs = languages.langs;
  work.langCount = languages.count;
  work.careers = edition.careers;
  work.careerCount = edition.careerCount;
}

}  // namespace vg
