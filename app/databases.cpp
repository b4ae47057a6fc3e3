// The working tables of the careers step: look-ups, the price of the next
// level, spending points on one entry, the parts of a langInfo field, and the
// reading of the three database files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data_records.h"
#include "app/work_tables.h"
#include "console/number_reader.h"
#include "console/run_error.h"

namespace vg {

// Names are compared exactly and the first match wins. Absence is skillCount + 1, not 0, so a
// caller must compare the result with skillCount before using it as an index.
int FindSkill(const CareerWork& work, std::string_view name) {
  for (int i = 1; i <= work.skillCount; ++i)
    if (work.workSkills[i].name == name) return i;
  return work.skillCount + 1;
}

std::int16_t SkillLevel(const CareerWork& work, std::string_view name) {
  int i = FindSkill(work, name);
  // With a full table of 128 skills the "not found" index is past the end.
  if (i > work.skillCount || i > MAXSKILLS) return -1;
  return work.workSkills[i].level;
}

// Unlike FindSkill, this gives 0 for absence, an index that no entry of these 1-based tables has.
int FindLang(const CareerWork& work, std::string_view name) {
  for (int i = 1; i <= work.langCount; ++i)
    if (work.workLangs[i].name == name) return i;
  return 0;
}

std::uint8_t NextLang(const CareerWork& work, String80& list) {
  if (list.empty()) return 0;
  std::string_view text = list.view();
  std::size_t star = text.find('*');  // 0-based; position k = star + 1
  String26 name;
  // A star counts as a separator only from the third character on; before that the whole text is
  // taken as one name and the list is emptied. "French*German" has its first star at 6, which
  // gives "French" and leaves "German" in the list.
  if (star != std::string_view::npos && star + 1 >= 3) {
    name = text.substr(0, star);
    list = String80(text.substr(star + 1));
  } else {
    name = text;
    list.clear();
  }
  return static_cast<std::uint8_t>(FindLang(work, name));
}

std::int16_t CostToRaise(int category, const SkillEntry& entry) {
  if (entry.level >= entry.maxLevel) return 0;
  int next = entry.level + 1;
  // An entry not held is at -1, so its next level is 0. Category 2 at level 3 looks up level 4 and
  // gives 4 points. The bounds are tested first because SkillCost indexes SKILLCOST directly.
  if (category < 1 || category > 3 || next < 0 || next > 10)
    throw std::out_of_range("no price for category " + std::to_string(category) +
                            " at level " + std::to_string(next));
  return SkillCost(category, next);
}

void SetCategory(SkillTable& table, int count, int category) {
  for (int i = 1; i <= count; ++i) {
    table[i].category = static_cast<std::int16_t>(category);
    // Entries already at their maximum get cost 0 whatever the category; for the others a category
    // outside 1..3 throws.
    table[i].cost = CostToRaise(category, table[i]);
  }
}

// Buys one level after another while the points last. In category 3 with 5 points from level -1,
// level 0 costs 2 and level 1 costs 2; level 2 costs 3 against the 1 left, so the entry ends at
// level 1, if maxLevel allows that much.
void BuyLevels(SkillTable& table, int index, int points, int category) {
  SkillEntry& entry = table[index];
  do {
    int c = CostToRaise(category, entry);
    // The second test stops an entry at its maximum, where c is 0 and would otherwise keep passing
    // without using up any points.
    if (c <= points && entry.level < entry.maxLevel) {
      points -= c;
      entry.level += 1;
      entry.floorLevel = entry.level;
    } else {
      points = 0;  // what does not pay for a whole level is dropped
    }
  } while (points != 0);
  // The stored price is for the entry's own category, which may differ from the category the
  // points were spent in.
  entry.cost = CostToRaise(entry.category, entry);
}

std::int16_t LangInfoPoints(std::string_view langInfo) {
  return vt::WholeNumberOrZero(langInfo.substr(0, 2));
}

String80 LangInfoList(std::string_view langInfo) {
  // substr throws when asked to start past the end, so a field that stops before character 7 gives
  // an empty list instead.
  if (langInfo.size() <= 6) return String80();
  return String80(langInfo.substr(6));
}

namespace {

// Reads `count` records of `size` bytes from the start of the file.
std::vector<std::uint8_t> ReadRecords(std::string_view folder, std::string_view fileName,
                                      std::size_t size, std::size_t count) {
  std::string path = folder.empty() ? std::string(fileName)
                                    : std::string(folder) + "/" + std::string(fileName);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    int err = errno;
    throw vt::RunError(err == 0 ? 2 : err,
                       "cannot open " + std::string(fileName) + ": " + std::strerror(err));
  }
  std::vector<std::uint8_t> bytes(size * count);
  std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  // The file is closed before this test, so the throw leaves nothing open. With 20-byte records
  // and 50 bytes read, 50 / 20 + 1 reports record 3.
  if (got < bytes.size())
    throw vt::RunError(100, "read past end of " + std::string(fileName) + " (record " +
                                std::to_string(got / size + 1) + " of " +
                                std::to_string(count) + " is missing or short)");
  return bytes;
}

[[noreturn]] void Refuse(std::string_view fileName, int record, std::string_view name,
                         const FieldFault& fault) {
  std::string where = std::string(fileName) + " record " + std::to_string(record);
  if (!name.empty()) where += " (" + Quoted(name) + ")";
  throw vt::RunError(3, where + ": " + fault.text());
}

}  // namespace

// Fills work in place in a fixed order: skills, languages, careers. The skills must come before
// the careers, whose check takes skillCount. A refusal throws at once, so work may then hold new
// entries beside old ones and is not ready for use.
void ReadDataFilesIn(CareerWork& work, std::string_view folder, std::string_view skillFileName,
                     std::string_view careerFileName) {
  // The skills.
  std::vector<std::uint8_t> bytes = ReadRecords(folder, skillFileName, SKILLRECSIZE, MAXSKILLS);
  work.skillCount = 0;
  bool coreBackground = false, frontierBackground = false;
  for (int i = 1; i <= MAXSKILLS; ++i) {
    Faults faults;
    SkillFileRec rec = DecodeSkill(bytes.data() + (i - 1) * SKILLRECSIZE, &faults);
    if (!faults.empty()) Refuse(skillFileName, i, rec.name, faults.front());
    if (!rec.name.empty()) work.skillCount += 1;
    SkillEntry& e = work.workSkills[i];
    // work may still hold the entries of an earlier run, so each one is reset even when its record
    // has no name.
    e = SkillEntry{};
    e.name = rec.name;
    e.category = 3;
    e.floorLevel = -1;
    e.level = -1;
    e.cost = 2;
    e.maxLevel = rec.maxLevel;
    e.frontierFlag = rec.frontierFlag;
    e.coreFlag = rec.coreFlag;
  }
  for (int i = 1; i <= work.skillCount; ++i) {
    const SkillEntry& e = work.workSkills[i];
    SkillFileRec rec{e.name, e.maxLevel, e.frontierFlag, e.coreFlag};
    Faults faults = CheckSkill(rec);
    if (!faults.empty()) Refuse(skillFileName, i, e.name, faults.front());
    coreBackground = coreBackground || e.coreFlag != 0;
    frontierBackground = frontierBackground || e.frontierFlag != 0;
  }
  if (!coreBackground || !frontierBackground)
    throw vt::RunError(3, std::string(skillFileName) + ": no background skill for " +
                              (coreBackground ? "Frontier worlds (frontierFlag)"
                                              : "Core worlds (coreFlag)") +
                              " among the " + std::to_string(work.skillCount) +
                              " loaded skills");

  // The languages.
  for (int i = 1; i <= MAXSKILLS; ++i) {
    // Set up before the names are read, as the loop over the language records fills in the name
    // alone.
    SkillEntry& e = work.workLangs[i];
    e = SkillEntry{};
    e.category = 1;
    e.floorLevel = -1;
    e.level = -1;
    e.cost = 1;
    e.maxLevel = 0;
    e.frontierFlag = 1;
    e.coreFlag = 1;
  }
  bytes = ReadRecords(folder, LANGFILENAME, LANGRECSIZE, MAXLANGS);
  work.langCount = 0;
  for (int i = 1; i <= MAXLANGS; ++i) {
    Faults faults;
    work.workLangs[i].name = DecodeLang(bytes.data() + (i - 1) * LANGRECSIZE, &faults);
    // A language record is refused by its number alone; the empty name drops the bracketed part of
    // the message.
    if (!faults.empty()) Refuse(LANGFILENAME, i, "", faults.front());
    if (!work.workLangs[i].name.empty()) work.langCount += 1;
  }

  // The careers.
  bytes = ReadRecords(folder, careerFileName, CAREERRECSIZE, MAXCAREERS);
  work.careerCount = 0;
  for (int i = 1; i <= MAXCAREERS; ++i) {
    Faults faults;
    work.careers[i] = DecodeCareer(bytes.data() + (i - 1) * CAREERRECSIZE, &faults);
    if (!faults.empty()) Refuse(careerFileName, i, work.careers[i].name, faults.front());
    if (!work.careers[i].name.empty()) work.careerCount += 1;
  }
  if (work.careerCount == 0)
    throw vt::RunError(3, std::string(careerFileName) + ": no career (every name is empty)");
  for (int i = 1; i <= work.careerCount; ++i) {
    Faults faults = CheckCareer(work.careers[i], work.skillCount);
    if (!faults.empty()) Refuse(careerFileName, i, work.careers[i].name, faults.front());
  }
}

void ReadDataFiles(CareerWork& work, std::string_view skillFileName,
                   std::string_view careerFileName) {
  // An empty folder makes the path the bare file name, which is opened from the current directory.
  ReadDataFilesIn(work, "", skillFileName, careerFileName);
}

}  // namespace vg
