// vortelgen: one run makes one character on the terminal.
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
#include "app/command_line.h"
#include "app/driver.h"
#include "app/game_data.h"
#include "app/record.h"
#include "console/console.h"
#include "console/program.h"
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

// Prints `text` on standard output; exit status 0, or 1 when it could not
// be written.
int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

void OnTerminate() {
  vt::TerminalBackend::RestoreOpenTerminal();
  std::fprintf(stderr, "%s: internal error: the run was aborted\n",
               vt::ProgramName().c_str());
  std::_Exit(70);
}

}  // namespace

int main(int argc, char** argv) {
  vt::SetBuildWord(VORTEL_BUILD_WORD);
  const std::string prog = vt::BaseName(argc > 0 ? argv[0] : nullptr, "vortelgen");
  vt::SetProgramName(prog);

  const vg::CommandLine cl = vg::ReadCommandLine(argc, argv);
  switch (cl.action) {
    case vg::CommandLine::Action::Help: return Print(vg::HelpText(prog));
    case vg::CommandLine::Action::Version:
      return Print(vg::VersionText(prog, kVersion, VORTEL_BUILD_WORD));
    case vg::CommandLine::Action::UsageError:
      std::fputs(vg::UsageErrorText(prog, cl.problem).c_str(), stderr);
      return 2;
    case vg::CommandLine::Action::Run: break;
  }

  if (cl.options.batch) {
    vg::BatchRun run;
    run.count = *cl.options.batch;
    run.answers.edition = cl.options.edition;
    run.answers.female = cl.options.female;
    run.answers.frontier = cl.options.frontier;
    run.answers.career = cl.options.career;
    run.answers.player = cl.options.player;
    run.seed = cl.options.seed;
    run.jsonFile = cl.options.jsonFile;
    run.dataFolder = cl.options.dataFolder;
    if (!cl.options.outputFile.empty()) run.outputFile = cl.options.outputFile;
    run.version = kVersion;
    run.program = prog;
    return vg::RunBatch(run);
  }

  // Every data file is read and checked before the terminal is touched, so
  // that a fault is reported before the user has answered anything.
  std::unique_ptr<vg::GameData> data;
  try {
    data = vg::LoadGameData(cl.options.dataFolder);
  } catch (const vt::RunError& e) {
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog.c_str(), e.code, e.what());
    return e.code;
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
    vg::SeededSource source(cl.options.seed);
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    // The JSON file is opened first: a name that cannot be written is
    // known before the character is made.
    std::unique_ptr<vg::AppendFile> json;
    if (!cl.options.jsonFile.empty())
      json = std::make_unique<vg::AppendFile>(cl.options.jsonFile);
    const vg::SheetDate date = vg::Generate(con, dice, *character, *data);
    if (json) {
      vg::RunFacts facts;
      facts.date = date;
      facts.edition = character->skillFileName == vg::EXTENDEDSKILLS ? 2 : 1;
      facts.seed = source.lastSeed();
      facts.version = kVersion;
      json->write(vg::CharacterJsonLine(*character, facts));
      json->sync();
    }
  } catch (const vt::Interrupted& e) {
    status = e.status;
  } catch (const vt::RunError& e) {
    status = e.code;
    message = prog + ": runtime error " + std::to_string(e.code) + ": " + e.what();
  } catch (const std::exception& e) {
    status = 70;
    message = prog + ": internal error: " + e.what();
  } catch (...) {
    status = 70;
    message = prog + ": internal error: unknown exception";
  }
  backend->restore();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}
