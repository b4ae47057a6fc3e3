// The data tool's way from sources to files: the input holds the six source
// texts, cut at vfuzz::kSeparator, in the order skills.toml careers.toml
// languages.toml nations.toml colonies.toml names.toml, taken the way
// `vortel-data build` takes them.  A fault of the sources is the tool's
// answer (vd::SourceError), the refusal of files the generator's own
// readers would not take included; anything else (a crash, an exception of
// another kind, a sanitizer's finding) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/nationality/name_lists.h"
#include "fuzz/fuzz_input.h"
#include "tools/data_sources.h"
#include "tools/name_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> t = vfuzz::Parts(data, size, 6);
  try {
    const vd::Sources src = vd::ParseSources(t[0], t[1], t[2], t[3], t[4]);
    const std::vector<vd::SourceNames> names = vd::ParseNameSources(t[5]);
    vd::CheckNameLanguages(names, src.languages);
    vd::NamedFiles built = vd::BuiltFiles(src);
    built.emplace_back(std::string(vg::NAMESFILE), vd::NamesText(names));
    // The generator's own readers, as a build runs them last.
    vd::CheckLoadable(built);
  } catch (const vd::SourceError&) {
    return 0;
  }
  return 0;
}
