// vortelgen: one run makes one character on the terminal.
#include <getopt.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/batch_run.h"
#include "app/character_json.h"
#include "app/dice.h"
#include "app/driver.h"
#include "app/record.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/run_error.h"
#include "console/terminal_backend.h"

#if defined(__SANITIZE_ADDRESS__)
// ncurses keeps a few allocations for the life of the process (and one after
// a failed newterm); they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

constexpr const char* kVersion = "1.3";

std::string ProgramName(const char* argv0) {
  std::string_view s = argv0 ? argv0 : "vortelgen";
  auto slash = s.rfind('/');
  if (slash != std::string_view::npos) s.remove_prefix(slash + 1);
  return s.empty() ? std::string("vortelgen") : std::string(s);
}

void PrintHelp(const std::string& prog) {
  std::printf(
      "Usage: %s [OPTION]...\n"
      "Make one character for the VORTEL science-fiction role-playing game on a\n"
      "full-screen terminal, and append its sheet to VRTLCHAR.TXT in the current\n"
      "directory.  The game data files (SKILLS.DAT, CAREERS.DAT, LANGS.DAT, ...)\n"
      "are read from the current directory.\n"
      "\n"
      "  --seed N         throw the dice from seed N (a whole number) instead of\n"
      "                   the time of day: the same seed and the same keys make\n"
      "                   the same character\n"
      "  --json FILE      also append the character to FILE as one line of JSON\n"
      "  --batch N        make N characters without a screen or a terminal; the\n"
      "                   dice decide what they decide on the screen, a chooser\n"
      "                   the rest; names come from NAMES.DAT\n"
      "  --help           show this help and exit\n"
      "  --version        show the version and exit\n"
      "\n"
      "With --batch (character k is made from seed N+k-1 of --seed N):\n"
      "  --edition rulebook|extended   the career and skill database (rulebook)\n"
      "  --gender male|female          instead of the dice\n"
      "  --homeworld core|frontier     the homeworld category instead of the dice\n"
      "  --career NAME                 the first career\n"
      "  --player NAME                 the sheet's player row (empty)\n"
      "\n"
      "Keys: the arrow keys move the highlight bar, Enter chooses; Ctrl-C ends the\n"
      "run at once without saving.\n"
      "\n"
      "Exit status: 0 after a finished run, 1 when the terminal cannot be used,\n"
      "2 for a bad option or a missing data file, 130 after Ctrl-C, otherwise the\n"
      "number of the run-time error.\n"
      "\n"
      "Report bugs on the vortelgen project's issue tracker.\n",
      prog.c_str());
}

void PrintVersion(const std::string& prog) {
  std::printf(
      "%s (vortelgen) %s %s\n"
      "This is free software: you may copy and give it away unchanged and free\n"
      "of charge.  There is NO WARRANTY, to the extent permitted by law.\n",
      prog.c_str(), kVersion, VORTEL_BUILD_WORD);
}

int Usage(const std::string& prog, const std::string& problem) {
  std::fprintf(stderr,
               "%s: %s\nUsage: %s [--seed N] [--json FILE] [--batch N [--edition E] "
               "[--gender G] [--homeworld H] [--career NAME] [--player NAME]]\n"
               "Try '%s --help' for more information.\n",
               prog.c_str(), problem.c_str(), prog.c_str(), prog.c_str());
  return 2;
}

std::optional<std::uint64_t> ParseSeed(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<std::uint64_t>(v);
}

void OnTerminate() {
  vt::TerminalBackend::RestoreOpenTerminal();
  std::fputs("vortelgen: internal error: the run was aborted\n", stderr);
  std::_Exit(70);
}

}  // namespace

int main(int argc, char** argv) {
  vt::SetBuildWord(VORTEL_BUILD_WORD);
  const std::string prog = ProgramName(argc > 0 ? argv[0] : nullptr);

  std::optional<std::uint64_t> seed;
  std::optional<long long> batch;
  std::string jsonFile;
  vg::BatchAnswers answers;
  bool batchOnly = false;
  const std::string batchOnlyNames = "--edition, --gender, --homeworld, --career and --player";
  enum { kSeed = 256, kJson, kBatch, kEdition, kGender, kHomeworld, kCareer, kPlayer };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"seed", required_argument, nullptr, kSeed},
      {"json", required_argument, nullptr, kJson},
      {"batch", required_argument, nullptr, kBatch},
      {"edition", required_argument, nullptr, kEdition},
      {"gender", required_argument, nullptr, kGender},
      {"homeworld", required_argument, nullptr, kHomeworld},
      {"career", required_argument, nullptr, kCareer},
      {"player", required_argument, nullptr, kPlayer},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  for (;;) {
    const int opt = getopt_long(argc, argv, "+", kOptions, nullptr);
    if (opt == -1) break;
    const std::string value = optarg ? optarg : "";
    switch (opt) {
      case 'h':
        PrintHelp(prog);
        return 0;
      case 'V':
        PrintVersion(prog);
        return 0;
      case kSeed:
        seed = ParseSeed(value);
        if (!seed) return Usage(prog, "'" + value + "' is not a whole number for --seed");
        break;
      case kJson:
        if (value.empty()) return Usage(prog, "option '--json' needs a file name");
        jsonFile = value;
        break;
      case kBatch: {
        const auto n = ParseSeed(value);
        if (!n || *n < 1 || *n > 1000000000000ull)
          return Usage(prog, "'" + value + "' is not a count of characters for --batch");
        batch = static_cast<long long>(*n);
        break;
      }
      case kEdition:
        batchOnly = true;
        if (value != "rulebook" && value != "extended")
          return Usage(prog, "--edition takes rulebook or extended, not '" + value + "'");
        answers.edition = value == "extended" ? 2 : 1;
        break;
      case kGender:
        batchOnly = true;
        if (value != "male" && value != "female")
          return Usage(prog, "--gender takes male or female, not '" + value + "'");
        answers.female = value == "female";
        break;
      case kHomeworld:
        batchOnly = true;
        if (value != "core" && value != "frontier")
          return Usage(prog, "--homeworld takes core or frontier, not '" + value + "'");
        answers.frontier = value == "frontier";
        break;
      case kCareer:
        batchOnly = true;
        if (value.empty()) return Usage(prog, "option '--career' needs a career name");
        answers.career = value;
        break;
      case kPlayer:
        batchOnly = true;
        if (value.size() > 26 || value.find_first_not_of(
                                     " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}") != std::string::npos)
          return Usage(prog, "--player takes at most 26 characters that the name field "
                             "accepts (printable ASCII other than ~)");
        answers.player = value;
        break;
      default: {
        const std::string bad = argv[optind - 1] ? argv[optind - 1] : "";
        if (optopt != 0 && optopt != '?')
          return Usage(prog, "option '" + bad + "' needs a value");
        return Usage(prog, "unrecognised argument '" + bad + "'");
      }
    }
  }
  if (optind < argc) return Usage(prog, std::string("unrecognised argument '") + argv[optind] + "'");
  if (batchOnly && !batch) return Usage(prog, batchOnlyNames + " go with --batch");

  if (batch) {
    vg::BatchRun run;
    run.count = *batch;
    run.answers = answers;
    run.seed = seed;
    run.jsonFile = jsonFile;
    run.version = kVersion;
    run.program = prog;
    return vg::RunBatch(run);
  }

  std::string error;
  auto backend = vt::TerminalBackend::Open(error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::set_terminate(OnTerminate);

  int status = 0;
  std::string message;
  try {
    vt::Console con(backend.get());
    vg::SeededSource source(seed);
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    // The JSON file is opened first: a name that cannot be written is
    // known before the character is made.
    std::unique_ptr<vg::AppendFile> json;
    if (!jsonFile.empty()) json = std::make_unique<vg::AppendFile>(jsonFile);
    const vg::SheetDate date = vg::Generate(con, dice, *character);
    if (json) {
      vg::RunFacts facts;
      facts.date = date;
      facts.edition = character->skillFileName == "SKILLSX.DAT" ? 2 : 1;
      facts.seed = source.lastSeed();
      facts.version = kVersion;
      json->write(vg::CharacterJsonLine(*character, facts));
      json->sync();
    }
  } catch (const vt::Interrupted& e) {
    status = e.status;
  } catch (const vt::RunError& e) {
    status = e.code;
    message = "vortelgen: runtime error " + std::to_string(e.code) + ": " + e.what();
  } catch (const std::exception& e) {
    status = 70;
    message = std::string("vortelgen: internal error: ") + e.what();
  } catch (...) {
    status = 70;
    message = "vortelgen: internal error: unknown exception";
  }
  backend->restore();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}
