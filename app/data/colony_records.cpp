// The colony list's lines read as colonies.
#include "app/data/colony_records.h"

#include "app/data/data_formats.h"
#include "base/number_reader.h"

namespace vg {

// Cuts a line into its fields by column and converts the number fields, reporting nothing itself:
// ParseRecords is handed ColonyLineFaults beside this function, and the format is judged there.
// ReadColonies fetches the bytes, ParseColonies turns them into records, and ParseColonyList puts
// those into the fixed-size table.
AColony ParseColonyLine(std::string_view line, std::int16_t number) {
  AColony c;
  c.nationality = ListField(line, COLONY_NATIONALITY);
  c.founded = vt::WholeNumberOrZero(ListField(line, COLONY_FOUNDED));
  c.systemName = ListField(line, COLONY_SYSTEM);
  c.worldName = ListField(line, COLONY_WORLD);
  c.location = ListField(line, COLONY_LOCATION);
  c.colonySize = ListField(line, COLONY_SIZE);
  vt::RealRead gravity = vt::ReadReal(ListField(line, COLONY_GRAVITY));
  // When the text did not read as a number, whatever value came with the code is ignored.
  c.gravityVal = gravity.code == 0 ? gravity.value : 0.0;
  c.gravityClass =
      static_cast<std::uint8_t>(vt::WholeNumberOrZero(ListField(line, COLONY_CLASS)));
  c.number = number;
  return c;
}

const ListFormat<AColony, MAXCOLONIES> COLONYLIST{COLONYFILE, "colony", "colonies",
                                                   ParseColonyLine, ColonyLineFaults};

std::vector<AColony> ParseColonies(std::string_view bytes, std::string_view fileName,
                                   LineFaults* faults) {
  return COLONYLIST.rows(bytes, fileName, faults);
}

ColonyList ParseColonyList(std::string_view bytes, std::string_view fileName) {
  return COLONYLIST.table(bytes, fileName);
}

ColonyList ReadColonies(std::string_view folder, std::string_view fileName) {
  return COLONYLIST.read(folder, fileName);
}

}  // namespace vg
