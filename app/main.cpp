// vortelgen: one run makes one character on the terminal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
      "  --seed N     throw the dice from seed N (a whole number) instead of the\n"
      "               time of day: the same seed and the same keys make the same\n"
      "               character\n"
      "  --help       show this help and exit\n"
      "  --version    show the version and exit\n"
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
  std::fprintf(stderr, "%s: %s\nUsage: %s [--seed N] [--help] [--version]\n",
               prog.c_str(), problem.c_str(), prog.c_str());
  return 2;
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
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      PrintHelp(prog);
      return 0;
    }
    if (arg == "--version") {
      PrintVersion(prog);
      return 0;
    }
    std::string value;
    bool isSeed = false;
    if (arg == "--seed") {
      if (i + 1 >= argc) return Usage(prog, "option '--seed' needs a number");
      value = argv[++i];
      isSeed = true;
    } else if (arg.rfind("--seed=", 0) == 0) {
      value = arg.substr(7);
      isSeed = true;
    }
    if (!isSeed) return Usage(prog, "unrecognised argument '" + arg + "'");
    seed = vg::ParseSeed(value);
    if (!seed) return Usage(prog, "'" + value + "' is not a whole number for --seed");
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
    vg::Generate(con, dice, *character);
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
