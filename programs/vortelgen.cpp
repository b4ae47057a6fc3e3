// vortelgen: one run makes one character on the terminal.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/batch/batch_run.h"
#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/core/table_seed.h"
#include "app/data/data_folder.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "base/file_writes.h"
#include "base/program.h"
#include "base/run_error.h"
#include "console/console.h"
#include "console/prompts.h"
#include "programs/command_line.h"
#include "terminal/terminal_backend.h"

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

#ifdef VORTEL_INSTALLED_DATADIR
constexpr const char* kInstalledData = VORTEL_INSTALLED_DATADIR;
#else
constexpr const char* kInstalledData = "";
#endif

// Prints `text` on standard output; exit status 0, or 1 when it could not
// be written.
int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

// The line after a finished run: who went where, the seed to repeat it and
// the code that makes it again, with how many answers it holds (the most
// --take-back takes back).
std::string Summary(const std::string& prog, const vg::Character& ch, const vg::Filed& filed,
                    const vg::SeededSource& source, const vg::GameData& data) {
  const std::uint64_t seed = source.lastSeed();
  std::string name;
  std::mbstate_t state{};
  for (char c : vt::CEW(ch.traits.name.view())) {
    // The name is code page 437; the terminal's own characters show it.
    const auto byte = static_cast<std::uint8_t>(c);
    char buf[MB_LEN_MAX];
    const std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(vt::Cp437ToUnicode(byte)), &state);
    if (n == static_cast<std::size_t>(-1)) {
      state = std::mbstate_t{};
      name += vt::Cp437ToAscii(byte);
    } else {
      name.append(buf, n);
    }
  }
  if (name.empty()) name = "The character";
  std::error_code ec;
  std::string where = std::filesystem::absolute(filed.file, ec).lexically_normal().string();
  if (ec) where = filed.file;
  std::string line = prog + ": " + name + " appended to " + where + " (";
  if (filed.page) line += "page " + std::to_string(*filed.page) + ", ";
  line += source.table() ? "dice from the table (seed " + std::to_string(seed) + ")"
                         : "dice seed " + std::to_string(seed);
  if (const std::string code = vg::CodeWords(filed); !code.empty()) line += ", " + code;
  if (const std::optional<std::size_t> held = vg::AnswersHeld(filed, data))
    line += ", " + vg::AnswerWords(*held);
  return line + ")\n";
}

// `text` as one word of a POSIX shell: as it is when nothing in it means
// anything to a shell, else in single quotes.
std::string ShellWord(const std::string& text) {
  if (!text.empty() &&
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                             "0123456789-_./=+,:@%") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// A file's name made whole, so that a command naming it may be given in
// any folder.
std::string WholePath(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path whole = std::filesystem::absolute(name, ec);
  return ec ? name : whole.lexically_normal().string();
}

// How a run ended: its summary line, or its exit status with the line
// that says why and the record a failed save could not keep; and for a
// run that ended before its character was filed, the line that says how to
// go on.
struct Outcome {
  enum class Ending { Filed, BrokenOff, SaveFailed, Other };
  Ending ending = Ending::Filed;
  int status = 0;
  std::string summary, message, unsaved, goOn;
};

// The line after a run that ended before its character was filed: the
// code of the keys read so far (marked unfinished when the run was broken
// off before its sheet), and the command that goes on from there, with the
// run's own -o, --json and --data, their files named whole.
std::string GoOnLine(const std::string& prog, const Outcome& o, const vg::RunProgress& progress,
                     std::size_t answers, const vg::SeededSource& source,
                     const vg::GameData& data, const vg::RunOptions& options) {
  vg::CodeHead head;
  // A run broken off before its dice were thrown throws them from the
  // seed it would have had.
  head.seed = source.seeded() ? source.lastSeed()
                              : source.fixedSeed().value_or(vg::SeededSource::timeOfDaySeed());
  head.day = progress.date.value_or(vg::Today());
  head.data = data.fingerprint;
  head.slowBuild = vt::BuildWord() == "SLOW";
  head.table = source.table();
  head.unfinished = !progress.answered;
  std::string line = prog + ": ";
  line += o.ending == Outcome::Ending::BrokenOff ? "broken off after " : "nothing filed after ";
  line += std::to_string(answers) + (answers == 1 ? " answer" : " answers");
  if (o.ending == Outcome::Ending::BrokenOff) line += ", nothing filed";
  if (const std::string refusal = vg::CodeRefusalOf(head, progress.keys.size());
      !refusal.empty())
    return line + "; no character code holds them: " + refusal;
  line += "; go on with: " + prog + " --replay " + vg::MakeCharacterCode(head, progress.keys);
  if (!options.outputFile.empty()) line += " -o " + ShellWord(WholePath(options.outputFile));
  if (!options.jsonFile.empty()) line += " --json " + ShellWord(WholePath(options.jsonFile));
  if (!options.dataFolder.empty()) line += " --data " + ShellWord(WholePath(options.dataFolder));
  return line;
}

// Runs `make` (which returns the summary line), catching what ends a run.
template <class Make>
Outcome Caught(const std::string& prog, Make&& make) {
  Outcome o;
  try {
    o.summary = make();
  } catch (const vt::Interrupted& e) {
    o.ending = Outcome::Ending::BrokenOff;
    o.status = e.status;
  } catch (const vg::CodeRefused& e) {
    o.ending = Outcome::Ending::Other;
    o.status = e.code;
    o.message = prog + ": " + e.what();
  } catch (const vg::SaveError& e) {
    o.ending = Outcome::Ending::SaveFailed;
    o.status = e.code;
    o.message = prog + ": runtime error " + std::to_string(e.code) + ": " + e.what();
    o.unsaved = e.page + e.line;
  } catch (const vt::RunError& e) {
    o.ending = Outcome::Ending::Other;
    o.status = e.code;
    o.message = prog + ": runtime error " + std::to_string(e.code) + ": " + e.what();
  } catch (const std::exception& e) {
    o.ending = Outcome::Ending::Other;
    o.status = 70;
    o.message = prog + ": internal error: " + e.what();
  } catch (...) {
    o.ending = Outcome::Ending::Other;
    o.status = 70;
    o.message = prog + ": internal error: unknown exception";
  }
  return o;
}

// Reports how the run ended; returns the exit status.
int Report(const Outcome& o) {
  if (!o.message.empty() || !o.unsaved.empty() || !o.goOn.empty()) {
    // Standard error may be a file at its size limit too: a failed echo
    // shows in the status, never as the signal.
    const vt::FileSizeSignalIgnored sizeSignal;
    if (!o.message.empty()) std::fprintf(stderr, "%s\n", o.message.c_str());
    // The character is not lost: its page and its JSON line, to be copied
    // by hand.
    if (!o.unsaved.empty() &&
        std::fwrite(o.unsaved.data(), 1, o.unsaved.size(), stderr) != o.unsaved.size())
      return errno != 0 ? errno : 1;
    if (!o.goOn.empty()) std::fprintf(stderr, "%s\n", o.goOn.c_str());
    // A run broken off keeps the status of what broke it off, whatever
    // became of its line.
    if (std::fflush(stderr) != 0 && o.ending != Outcome::Ending::BrokenOff)
      return errno != 0 ? errno : 1;
  }
  if (!o.summary.empty()) return Print(o.summary);
  return o.status;
}

// --replay: the character of `code` made again on `data` and filed.
int ReplayRun(const std::string& prog, const vg::CodeContent& code, const vg::GameData& data,
              const std::string& dataFolder, const vg::Outputs& outputs) {
  const std::string refusal = vg::ReplayRefusal(code, data, dataFolder);
  if (!refusal.empty()) {
    std::fprintf(stderr, "%s: %s\n", prog.c_str(), refusal.c_str());
    return 2;
  }
  return Report(Caught(prog, [&] {
    vg::SeededSource source(code.seed);
    vg::RunFiling filing(outputs, kVersion, &source);
    auto character = std::make_unique<vg::Character>();
    // Nobody sees the screens of a replay: they are gone through undrawn.
    const vg::RunEnd end = vg::Replay(code, data, source, filing, *character, vt::Cells::NotDrawn);
    return Summary(prog, *character, end.filed, source, data);
  }));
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

  // A code is read before anything else: a damaged one needs no data.
  std::optional<vg::CodeContent> replay;
  if (cl.options.replay) {
    replay.emplace();
    const vg::CodeFault fault = vg::ReadCharacterCode(*cl.options.replay, *replay);
    if (fault != vg::CodeFault::None) {
      std::fprintf(stderr, "%s: %s\n", prog.c_str(), vg::CodeFaultText(fault).c_str());
      return 2;
    }
  }

  // The data folder and the output file are settled before the terminal is
  // taken, and every data file is read and checked, so that a fault is
  // reported before the user has answered anything.
  const std::string outputFile =
      cl.options.outputFile.empty() ? std::string(vg::OUTPUTFILE) : cl.options.outputFile;
  std::string dataFolder;
  try {
    const vg::DataSearchResult found = vg::FindDataFolder(
        vg::DataSearchHere(cl.options.dataFolder, kInstalledData), vg::DataFolderLacks);
    if (found.folder.empty()) throw vt::RunError(2, found.problem);
    dataFolder = found.folder;
  } catch (const vt::RunError& e) {
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog.c_str(), e.code, e.what());
    return e.code;
  }

  if (cl.options.batch || cl.options.party) {
    vg::BatchRun run;
    run.count = cl.options.batch ? *cl.options.batch : *cl.options.party;
    run.party = cl.options.party.value_or(0);
    run.uniqueNames = cl.options.uniqueNames;
    run.answers.edition = cl.options.edition;
    run.answers.female = cl.options.female;
    run.answers.frontier = cl.options.frontier;
    run.careers = cl.options.careers;
    run.filter.age = cl.options.age;
    run.filter.terms = cl.options.terms;
    run.filter.skills = cl.options.skills;
    run.filter.nation = cl.options.nation;
    run.answers.player = cl.options.player;
    run.seed = cl.options.seed;
    run.jsonFile = cl.options.jsonFile;
    run.dataFolder = dataFolder;
    if (!cl.options.outputFile.empty()) run.outputFile = cl.options.outputFile;
    run.version = kVersion;
    run.program = prog;
    return vg::RunBatch(run);
  }

  // A run's screen is on standard output: "-" for a file is for a batch.
  if (outputFile == "-" || cl.options.jsonFile == "-") {
    std::fprintf(stderr, "%s: runtime error 2: standard output shows the run; '-' for a file "
                 "goes with --batch\n", prog.c_str());
    return 2;
  }
  std::unique_ptr<vg::GameData> data;
  const vg::Outputs outputs{outputFile, cl.options.jsonFile};
  try {
    data = vg::LoadGameData(dataFolder);
    vg::CheckOutputs(outputs);
  } catch (const vt::RunError& e) {
    std::fprintf(stderr, "%s: runtime error %d: %s\n", prog.c_str(), e.code, e.what());
    return e.code;
  }
  // --take-back, and the code of a run broken off: the answers to play
  // before the terminal takes over.
  std::optional<std::vector<std::uint8_t>> played;
  if (replay && (cl.options.takeBack || replay->unfinished)) {
    std::string refusal = vg::ReplayRefusal(*replay, *data, dataFolder);
    if (refusal.empty() && replay->unfinished &&
        (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0))
      refusal = "the character code is of a run broken off before its end: going on with it "
                "needs a terminal";
    try {
      if (refusal.empty() && !cl.options.takeBack) {
        played.emplace(replay->keys);  // the whole run so far
      } else if (refusal.empty()) {
        const std::vector<std::size_t> starts = vg::AnswerStarts(*replay, *data);
        const auto back = static_cast<std::size_t>(*cl.options.takeBack);
        if (back > starts.size())
          refusal = "the character code holds " + std::to_string(starts.size()) +
                    " answers: --take-back " + std::to_string(back) + " is more than that";
        else
          played.emplace(replay->keys.begin(),
                         replay->keys.begin() +
                             static_cast<std::ptrdiff_t>(starts[starts.size() - back]));
      }
    } catch (const vg::CodeRefused& e) {
      refusal = e.what();
    }
    if (!refusal.empty()) {
      std::fprintf(stderr, "%s: %s\n", prog.c_str(), refusal.c_str());
      return 2;
    }
  } else if (replay) {
    return ReplayRun(prog, *replay, *data, dataFolder, outputs);
  }

  std::string error;
  auto backend = vt::TerminalBackend::Open(error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::set_terminate(OnTerminate);

  // What the run had, should it end before filing.
  vg::RunProgress progress;
  std::vector<std::size_t> answers;
  std::optional<vg::SeededSource> runSource;
  Outcome outcome = Caught(prog, [&] {
    std::optional<vg::TakeBackBackend> takeBack;
    if (played) takeBack.emplace(*played, *backend);
    vt::Console con(takeBack ? static_cast<vt::Backend*>(&*takeBack) : backend.get());
    con.recordAnswers(&answers);
    std::optional<std::uint64_t> seed = cl.options.seed;
    if (replay) seed = replay->seed;
    if (cl.options.table) seed = vg::TableSeed(*cl.options.table, cl.options.player);
    vg::SeededSource& source = runSource.emplace(seed);
    vg::Dice dice(source);
    auto character = std::make_unique<vg::Character>();
    if (replay) {
      vg::StartFromCode(*replay, source, *character);
    } else if (cl.options.table) {
      // The dice of the table; the name field starts with the player's name.
      source.setTable(vg::TableOrigin{cl.options.player, vg::PhraseMark(*cl.options.table)});
      character->traits.player = cl.options.player;
    }
    vg::RunFiling filing(outputs, kVersion, &source);
    const vg::RunEnd end = vg::Generate(con, dice, *character, *data, filing, vg::Today, &progress);
    return Summary(prog, *character, end.filed, source, *data);
  });
  backend->restore();
  if ((outcome.ending == Outcome::Ending::BrokenOff ||
       outcome.ending == Outcome::Ending::SaveFailed) &&
      !progress.filed && runSource)
    outcome.goOn = GoOnLine(prog, outcome, progress, answers.size(), *runSource, *data, cl.options);
  return Report(outcome);
}
