// The data tool's way from sources to files: the input holds the six source
// texts, cut at vfuzz::kSeparator, in the order skills.toml careers.toml
// languages.toml nations.toml colonies.toml names.toml, taken the way
// `vortel-data build` takes them.  A fault of the sources is the tool's
// answer (vd::SourceError); what it accepts must make files the generator's
// own readers take.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/batch/aptitudes.h"
#include "app/nationality/colony_list.h"
#include "app/nationality/earth_nations.h"
#include "app/data/game_data.h"
#include "app/nationality/name_lists.h"
#include "base/run_error.h"
#include "fuzz/fuzz_input.h"
#include "tools/data_sources.h"
#include "tools/name_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> t = vfuzz::Parts(data, size, 6);
  std::map<std::string, std::string> files;
  try {
    const vd::Sources src = vd::ParseSources(t[0], t[1], t[2], t[3], t[4]);
    const std::vector<vd::SourceNames> names = vd::ParseNameSources(t[5]);
    vd::CheckNameLanguages(names, src.languages);
    vd::NamedFiles built = vd::BuiltFiles(src);
    built.emplace_back(std::string(vg::NAMESFILE), vd::NamesText(names));
    vd::CheckLoadable(built);
    for (const auto& [name, bytes] : built) files[name] = bytes;
  } catch (const vd::SourceError&) {
    return 0;
  }
  try {
    vg::ParseEdition(files["SKILLS.DAT"], files["CAREERS.DAT"]);
    vg::ParseEdition(files["SKILLSX.DAT"], files["CAREERSX.DAT"], vg::EXTENDEDSKILLS,
                     vg::EXTENDEDCAREERS);
    vg::ParseLanguages(files["LANGS.DAT"]);
    vg::ParseColonies(files["CLNYLIST.DAT"]);
    vg::ParseNations(files["EARTHNAT.DAT"]);
    vg::ParseNameLists(files[std::string(vg::NAMESFILE)]);
    vg::ParseAptitudes(files[std::string(vg::APTITUDEFILE)]);
  } catch (const vt::RunError& e) {
    std::fprintf(stderr, "built from accepted sources, refused by the generator: %s\n", e.what());
    std::abort();
  }
  return 0;
}
