// The whole load of a data folder, as the generator does it before the first
// page: the input holds the seven files, cut at vfuzz::kSeparator, in the
// order SKILLS.DAT SKILLSX.DAT CAREERS.DAT CAREERSX.DAT LANGS.DAT
// CLNYLIST.DAT EARTHNAT.DAT; they are written into a folder of this process
// and loaded from there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/data/game_data.h"
#include "base/run_error.h"
#include "fuzz/fuzz_input.h"

namespace {

const char* const kFiles[] = {"SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
                              "LANGS.DAT",  "CLNYLIST.DAT", "EARTHNAT.DAT"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vfuzz::Folder folder;
  const std::vector<std::string> parts = vfuzz::Parts(data, size, std::size(kFiles));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::ofstream out(folder.path / kFiles[i], std::ios::binary | std::ios::trunc);
    out << parts[i];
  }
  try {
    vg::LoadGameData(folder.path.string());
  } catch (const vt::RunError&) {
  }
  return 0;
}
