// vortel-data: builds the game's data files from their sources, shows any of
// them as readable text and checks a folder of them.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/data_check.h"
#include "tools/data_dump.h"
#include "tools/data_sources.h"

namespace {

int Usage() {
  std::fputs(
      "usage: vortel-data build <source folder> <output folder>\n"
      "       vortel-data dump [--as skills|careers|languages|colonies|nations] <data file>\n"
      "       vortel-data check <data folder>\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  try {
    if (args[0] == "build" && args.size() == 3) {
      vd::BuildFiles(vd::LoadSources(args[1]), args[2]);
      return 0;
    }
    if (args[0] == "dump" && (args.size() == 2 || (args.size() == 4 && args[1] == "--as"))) {
      std::string out = args.size() == 2 ? vd::DumpFile(args[1]) : vd::DumpFile(args[3], args[2]);
      std::fputs(out.c_str(), stdout);
      return 0;
    }
    if (args[0] == "check" && args.size() == 2) {
      std::vector<std::string> faults = vd::CheckFolder(args[1]);
      for (const std::string& f : faults) std::printf("%s\n", f.c_str());
      if (!faults.empty()) {
        std::fprintf(stderr, "vortel-data: %zu fault%s in %s\n", faults.size(),
                     faults.size() == 1 ? "" : "s", args[1].c_str());
        return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {  // source faults, refused data, the rest
    std::fprintf(stderr, "vortel-data: %s\n", e.what());
    return 1;
  }
  return Usage();
}
