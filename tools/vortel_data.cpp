// vortel-data: builds the game's data files from their sources, shows any of
// them as readable text and checks a folder of them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "tools/data_check.h"
#include "tools/data_dump.h"
#include "tools/data_sources.h"
#include "tools/name_sources.h"

namespace {

int Usage() {
  std::fputs(
      "usage: vortel-data build <source folder> <output folder>\n"
      "       vortel-data dump [--as skills|careers|languages|colonies|nations|names] <data file>\n"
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
      const vd::Sources src = vd::LoadSources(args[1]);
      const std::vector<vd::SourceNames> names = vd::LoadNameSources(args[1]);
      vd::CheckNameLanguages(names, src.languages);
      vd::BuildFiles(src, args[2]);
      vd::BuildNames(names, args[2]);
      return 0;
    }
    if (args[0] == "dump" && (args.size() == 2 || (args.size() == 4 && args[1] == "--as"))) {
      const std::string& file = args.size() == 2 ? args[1] : args[3];
      const bool names = args.size() == 2
                             ? std::filesystem::path(file).filename() == "NAMES.DAT"
                             : args[2] == "names";
      std::string out = names ? vd::DumpNamesFile(file)
                              : args.size() == 2 ? vd::DumpFile(args[1])
                                                 : vd::DumpFile(args[3], args[2]);
      std::fputs(out.c_str(), stdout);
      return 0;
    }
    if (args[0] == "check" && args.size() == 2) {
      std::vector<std::string> faults = vd::CheckFolder(args[1]);
      for (std::string& f : vd::CheckNames(args[1])) faults.push_back(std::move(f));
      for (const std::string& f : faults) std::printf("%s\n", f.c_str());
      if (!faults.empty()) {
        std::fprintf(stderr, "vortel-data: %zu fault%s in %s\n", faults.size(),
                     faults.size() == 1 ? "" : "s", args[1].c_str());
        return 1;
      }
      return 0;
    }
  } catch (const vd::SourceError& e) {
    std::fprintf(stderr, "vortel-data: %s\n", e.what());
    return 1;
  } catch (const vt::RunError& e) {
    std::fprintf(stderr, "vortel-data: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortel-data: %s\n", e.what());
    return 1;
  }
  return Usage();
}
