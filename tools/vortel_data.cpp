// vortel-data: builds the game's data files from their sources, shows any of
// them as readable text and checks a folder of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/program.h"
#include "base/run_error.h"
#include "base/text_files.h"
#include "tools/data_check.h"
#include "tools/data_dump.h"
#include "tools/data_sources.h"
#include "app/nationality/name_lists.h"
#include "tools/name_sources.h"
#include "tools/sheet_reader.h"
#include "tools/verify.h"
#include "app/sheet/character_json.h"
#include "app/data/data_folder.h"

namespace {

std::string UsageLines(const std::string& prog) {
  return "Usage: " + prog + " build <source folder> [<output folder>]\n"
         "       " + prog + " build --install <source folder>\n"
         "       " + prog + " dump [--as skills|careers|languages|colonies|nations|names] <data file>\n"
         "       " + prog + " check <data folder>\n"
         "       " + prog + " sheets [--json|--summary] <sheet file>\n"
         "       " + prog + " verify [--data DIR] <JSON Lines file> [<sheet file>]\n";
}

int Help(const std::string& prog) {
  std::fputs((UsageLines(prog) +
              "\n"
              "  build  build the game data files from the TOML sources into the\n"
              "         output folder; without one, or with --install, into your\n"
              "         own data folder ($XDG_DATA_HOME/vortelgen, by default\n"
              "         ~/.local/share/vortelgen), where vortelgen finds them from\n"
              "         any folder that holds no data files of its own\n"
              "  dump   show one data file as readable text\n"
              "  check  check a folder of data files against every rule the\n"
              "         generator relies on; one line per fault\n"
              "  sheets read the characters of a saved sheet file (VRTLCHAR.TXT)\n"
              "         and print each as one line of JSON (--json, the default)\n"
              "         or of text (--summary); a page that does not follow the\n"
              "         layout gets one line on standard error naming its page\n"
              "         and row, and the exit status is then 1\n"
              "  verify make every character of a JSON Lines file (vortelgen\n"
              "         --json) again from its character code and compare it with\n"
              "         its line, and with its page in the sheet file when one is\n"
              "         given (the pages in the order of the lines); one line per\n"
              "         character that differs, naming the first row or field, and\n"
              "         the exit status is then 1.  It shows that each page follows\n"
              "         from its seed and its answers, not that the seed was the\n"
              "         first one tried.  The game data is looked for as vortelgen\n"
              "         looks for it (--data DIR names the folder)\n"
              "\n"
              "Exit status: 0 when all went well, 1 for a fault in the sources or\n"
              "the files (or when standard output cannot be written), 2 for a bad\n"
              "command line.\n")
                 .c_str(),
             stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

// For a command line whose shape fits no form: the usage goes to stderr, which keeps a redirected
// stdout free of it, and the status is always 2. UsageProblem is the variant for when a single
// word can be blamed.
int Usage(const std::string& prog) {
  std::fputs((UsageLines(prog) + "Try '" + prog + " --help' for more information.\n").c_str(),
             stderr);
  return 2;
}

// Prints the characters of a sheet file; 1 when a page did not read.
int Sheets(const std::string& prog, const std::string& file, bool summary) {
  int err = 0;
  const std::optional<std::string> bytes = vt::ReadWholeFile(file, &err);
  if (!bytes) {
    std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), file.c_str(),
                 std::strerror(err));
    return 1;
  }
  int faults = 0;
  vd::ReadSheets(
      *bytes,
      [&](int page, const vd::ReadSheet& sheet) {
        if (summary) {
          std::printf("%s\n", vd::SheetSummary(page, sheet.character).c_str());
        } else {
          vg::RunFacts facts;
          facts.date = sheet.date;
          std::fputs(vg::CharacterJsonLine(sheet.character, facts).c_str(), stdout);
        }
      },
      [&](int page, int, const std::string& what) {
        ++faults;
        std::fprintf(stderr, "%s: %s page %d %s\n", prog.c_str(), file.c_str(), page,
                     what.c_str());
      });
  if (!vt::FlushOutput(stdout)) return 1;
  return faults == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prog = vt::BaseName(argc > 0 ? argv[0] : nullptr, "vortel-data");
  vt::SetProgramName(prog);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) return Usage(prog);
  if (args[0] == "--help" || args[0] == "-h") return args.size() == 1 ? Help(prog) : Usage(prog);
  try {
    const bool install = args.size() == 3 && args[0] == "build" && args[1] == "--install";
    if (args[0] == "build" && (args.size() == 2 || args.size() == 3)) {
      const std::string& source = install ? args[2] : args[1];
      std::string out = args.size() == 3 && !install ? args[2] : std::string();
      if (out.empty()) {
        out = vg::UserDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (out.empty()) {
          std::fprintf(stderr, "%s: cannot tell where your data folder is: HOME is not set "
                               "(name an output folder)\n", prog.c_str());
          return 1;
        }
      }
      const vd::Sources src = vd::LoadSources(source);
      const std::vector<vd::SourceNames> names = vd::LoadNameSources(source);
      vd::CheckNameLanguages(names, src.languages);
      vd::NamedFiles files = vd::BuiltFiles(src);
      if (!names.empty()) files.emplace_back(std::string(vg::NAMESFILE), vd::NamesText(names));
      vd::CheckLoadable(files);
      vd::WriteFiles(files, out);
      if (args.size() == 2 || install) {
        std::printf("%s: the game data is in %s\n", prog.c_str(), out.c_str());
        if (!vt::FlushOutput(stdout)) return 1;
      }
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
      return vt::FlushOutput(stdout) ? 0 : 1;
    }
    if (args[0] == "sheets" && (args.size() == 2 || (args.size() == 3 &&
                                                      (args[1] == "--json" ||
                                                       args[1] == "--summary")))) {
      return Sheets(prog, args.back(), args.size() == 3 && args[1] == "--summary");
    }
    if (args[0] == "verify") {
      const int status =
          vd::VerifyCommand(prog, std::vector<std::string>(args.begin() + 1, args.end()));
      return status == 2 ? Usage(prog) : status;
    }
    if (args[0] == "check" && args.size() == 2) {
      std::vector<std::string> faults = vd::CheckFolder(args[1]);
      for (std::string& f : vd::CheckNames(args[1])) faults.push_back(std::move(f));
      for (const std::string& f : faults) std::printf("%s\n", f.c_str());
      if (!vt::FlushOutput(stdout)) return 1;
      if (!faults.empty()) {
        std::fprintf(stderr, "%s: %zu fault%s in %s\n", prog.c_str(), faults.size(),
                     faults.size() == 1 ? "" : "s", args[1].c_str());
        return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    // Faults of the sources, of the files and of the system alike.
    std::fprintf(stderr, "%s: %s\n", prog.c_str(), e.what());
    return 1;
  }
  return Usage(prog);
}
