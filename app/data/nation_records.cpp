// The Earth-nations list's lines read as nations, and the names of the
// regions.
#include "app/data/nation_records.h"

#include "app/data/data_formats.h"
#include "base/text_files.h"

namespace vg {

ANation ParseNationLine(std::string_view line, std::int16_t number) {
  ANation n;
  std::string_view flag = ListField(line, NATION_FLAG);
  // A line too short to reach the column gives an empty flag, and so no colony.
  n.hasColony = flag == "S" || flag == "s";
  n.region = ListField(line, NATION_REGION);
  n.country = vt::CEW(ListField(line, NATION_COUNTRY));
  n.languages = vt::CEW(ListField(line, NATION_LANGUAGES));
  n.number = number;
  return n;
}

std::vector<ANation> ParseNations(std::string_view bytes, std::string_view fileName,
                                  LineFaults* faults) {
  // With faults null the first badly formed line throws; otherwise its faults are collected and
  // the line still becomes a nation.
  return ParseRecords<ANation>(bytes, fileName, MAXNATIONS, "nation", "nations", ParseNationLine,
                               NationLineFaults, faults);
}

NationList ParseNationList(std::string_view bytes, std::string_view fileName) {
  // Too many lines already throw in ParseNations, so no nation is dropped here.
  return NationList::from(ParseNations(bytes, fileName));
}

NationList ReadNations(std::string_view folder, std::string_view fileName) {
  return ParseNationList(ReadDataFile(folder, fileName), fileName);
}

std::string_view RegionName(std::string_view code) {
  for (const Region& r : REGIONS) {
    if (r.code == code) return r.name;
  }
  return UNKNOWNREGION;
}

}  // namespace vg
