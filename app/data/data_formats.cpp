// The checks of every data file's format: a record or line's faults as
// "<field> <value> <why>".
#include "app/data/data_formats.h"

#include <cctype>

#include "app/data/list_file.h"
#include "app/data/nation_records.h"
#include "base/number_reader.h"

namespace vg {

// Judges skill and career records already decoded into structs, and list lines still in raw text,
// which are cut here with ListField. A check adds a fault for a value out of format and goes on to
// the next field, so one call can report several; an empty result means nothing was found.
// RecordGap works across the names of a whole file instead and gives at most one message.
Faults CheckSkill(const SkillFileRec& rec) {
  Faults f;
  if (rec.maxLevel < 0 || rec.maxLevel > 10)
    f.push_back({"maxLevel", std::to_string(rec.maxLevel), "is outside 0..10"});
  return f;
}

Faults CheckCareer(const ACareer& rec, int skillCount) {
  Faults f;
  // The limits work out at -200 and 1998. Five terms at -200 on a die roll of 1 give -999, and
  // five at 1998 on a roll of 6 give 9996; a bonus of 1999 could reach 10001, one column too wide.
  if (rec.coolBonus < COOLBONUSLOWEST || rec.coolBonus > COOLBONUSHIGHEST)
    f.push_back({"coolBonus", std::to_string(rec.coolBonus),
                 "is outside " + std::to_string(COOLBONUSLOWEST) + ".." +
                     std::to_string(COOLBONUSHIGHEST) +
                     " (the coolness the sheet can show after five terms)"});
  // Types beyond the loaded skills are not judged. The second bound keeps the index inside the
  // table even if skillCount is larger than MAXSKILLS.
  for (int j = 1; j <= skillCount && j <= MAXSKILLS; ++j) {
    int t = rec.skillType[j];
    if (t < 1 || t > 3)
      f.push_back({"skillType[" + std::to_string(j) + "]", std::to_string(t), "is not 1, 2 or 3"});
  }
  for (int k = 1; k <= 8; ++k) {
    std::vector<int> members = GroupMembers(rec, k);
    // A group without skills needs neither a kind letter nor points, so its characters may hold
    // anything or be absent.
    if (members.empty()) continue;
    const std::size_t at = static_cast<std::size_t>(k);
    std::string group = "specKinds[" + std::to_string(k) + "]";
    // Group k has its letter at character k, index k - 1, so the length is tested before the
    // character is read: group 3 needs a text of at least three characters.
    if (rec.specKinds.size() < at) {
      f.push_back({group, "(missing)", "for a group that has skills"});
    } else {
      // Lower-case letters pass as well. The cast matters because toupper is undefined for a
      // negative char, which a byte above 127 can be.
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(rec.specKinds[k - 1])));
      if (c != 'P' && c != 'R' && c != 'U' && c != 'T')
        f.push_back({group, Quoted(std::string(1, rec.specKinds[k - 1])), "is not P, R, U or T"});
    }
    // The points the group grants: one digit.
    const std::string points = "specPoints[" + std::to_string(k) + "]";
    if (rec.specPoints.size() < at) {
      f.push_back({points, "(missing)", "for a group that has skills"});
    } else {
      const char p = rec.specPoints[k - 1];
      if (p < '0' || p > '9') f.push_back({points, Quoted(std::string(1, p)), "is not a digit"});
    }
    if (members.size() > static_cast<std::size_t>(MAXSPECGROUP))
      f.push_back({"specialty group " + std::to_string(k),
                   std::to_string(members.size()) + " skills",
                   "is more than " + std::to_string(MAXSPECGROUP)});
    // GroupMembers goes through the whole mask table, not just the loaded skills, so a member can
    // have an index above skillCount.
    for (int i : members)
      if (i > skillCount)
        f.push_back({"specMask[" + std::to_string(i) + "]", std::to_string(rec.specMask[i]),
                     "puts a skill beyond the last loaded skill (" + std::to_string(skillCount) +
                         ") in group " + std::to_string(k)});
  }
  // The language points: characters 1-2, a number of their own.
  const std::string_view points = rec.langInfo.view().substr(0, 2);
  // LangInfoPoints reads the same two characters but turns unreadable text into 0, so the mistake
  // has to be caught here. A shorter langInfo simply gives a shorter text, since substr from 0
  // cannot throw.
  if (vt::ReadInt(points).code != 0)
    f.push_back({"langInfo points", Quoted(points), "is not a number"});
  return f;
}

std::optional<std::string> RecordGap(std::string_view fileName,
                                     const std::vector<std::string>& names,
                                     std::string_view records) {
  // The first scan stops at the first empty name, the second at the next name after it that is
  // filled. For the names A, empty, empty, B the indexes are 1 and 3, reported as records 2 and 4.
  std::size_t empty = 0;
  while (empty < names.size() && !names[empty].empty()) ++empty;
  std::size_t named = empty;
  while (named < names.size() && names[named].empty()) ++named;
  // Empty names at the end are no gap: the second scan then runs off the end, as it does when
  // every name is filled or the list is empty.
  if (named == names.size()) return std::nullopt;
  return std::string(fileName) + " record " + std::to_string(empty + 1) +
         ": an empty name before the named record " + std::to_string(named + 1) + " (" +
         Quoted(names[named]) + "); the " + std::string(records) +
         " must fill the first records without a gap";
}

namespace {

// A control character in the text of a column.
void TextField(Faults& f, std::string_view line, const char* field, Column column) {
  // At most one fault comes from a column, for its first control character.
  if (std::optional<FieldFault> fault = ControlByteFault(field, ListField(line, column)))
    f.push_back(*fault);
}

}  // namespace

Faults ColonyLineFaults(std::string_view line) {
  Faults f;
  TextField(f, line, "nationality", COLONY_NATIONALITY);
  const std::string_view year = ListField(line, COLONY_FOUNDED);
  const vt::IntRead founded = vt::ReadInt(year);
  // Zero is refused too, which is also what ParseColonyLine stores for a year it cannot read.
  if (founded.code != 0 || founded.value <= 0)
    f.push_back({"year founded", Quoted(year), "is not a year (a whole number above 0)"});
  TextField(f, line, "systemName", COLONY_SYSTEM);
  TextField(f, line, "worldName", COLONY_WORLD);
  // A control character there is neither letter, so this covers it too.
  const std::string_view location = ListField(line, COLONY_LOCATION);
  if (location != "C" && location != "F")
    f.push_back({"location", Quoted(location), "is neither C nor F"});
  TextField(f, line, "colonySize", COLONY_SIZE);
  const std::string_view gravity = ListField(line, COLONY_GRAVITY);
  const vt::RealRead g = vt::ReadReal(gravity);
  // The value is compared only once the text has read as a number, so a bad gravity gives one
  // fault, not two. Zero itself passes.
  if (g.code != 0)
    f.push_back({"gravity", Quoted(gravity), "is not a number"});
  else if (g.value < 0)
    f.push_back({"gravity", Quoted(gravity), "is below 0"});
  const std::string_view cls = ListField(line, COLONY_CLASS);
  const vt::IntRead gravityClass = vt::ReadInt(cls);
  if (gravityClass.code != 0 || gravityClass.value < 1 || gravityClass.value > 4)
    f.push_back({"gravity class", Quoted(cls), "is not 1, 2, 3 or 4"});
  return f;
}

Faults NationLineFaults(std::string_view line) {
  Faults f;
  // A control character there is in no code of the table, so this covers
  // it too.
  const std::string_view region = ListField(line, NATION_REGION);
  if (RegionName(region) == UNKNOWNREGION)
    f.push_back({"region code", Quoted(region), "is not in the region table"});
  TextField(f, line, "country", NATION_COUNTRY);
  TextField(f, line, "languages", NATION_LANGUAGES);
  return f;
}

}  // namespace vg
