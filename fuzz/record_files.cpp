// Each reader of the game data on its own, with the checks it makes when the
// generator loads the file: one file's bytes from the input, the others as
// shipped.  Refusals (vt::RunError) are the readers' answer; anything else
// (a crash, a sanitizer report, another exception) is a finding.
//
// Built once per reader, with VORTEL_FUZZ_READER naming it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/data/aptitude_records.h"
#include "app/data/colony_records.h"
#include "app/data/game_data.h"
#include "app/data/nation_records.h"
#include "app/nationality/name_lists.h"
#include "base/run_error.h"
#include "fuzz/fuzz_input.h"

namespace {

void Read(std::string_view bytes) {
  using vfuzz::Shipped;
  const std::string_view reader = VORTEL_FUZZ_READER;
  if (reader == "skills") {
    vg::ParseEdition(bytes, Shipped("CAREERS.DAT"));
  } else if (reader == "careers") {
    vg::ParseEdition(Shipped("SKILLSX.DAT"), bytes, vg::EXTENDEDSKILLS, vg::EXTENDEDCAREERS);
  } else if (reader == "languages") {
    vg::ParseLanguages(bytes);
  } else if (reader == "colonies") {
    vg::ParseColonies(bytes);
  } else if (reader == "nations") {
    vg::ParseNations(bytes);
  } else if (reader == "names") {
    vg::ParseNameLists(bytes);
  } else if (reader == "aptitudes") {
    vg::ParseAptitudes(bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Read(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vt::RunError&) {
  }
  return 0;
}
