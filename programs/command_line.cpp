// The table of the options, getopt_long over it, and the --help text made
// from it.
#include "programs/command_line.h"

#include <getopt.h>

#include <cstring>
#include <limits>
#include <vector>

#include "app/core/table_seed.h"
#include "base/text_files.h"

// The installed layout of --json; the build names it from the install prefix.
#ifndef VORTEL_SCHEMA_FILE
#define VORTEL_SCHEMA_FILE "docs/character.schema.json"
#endif

namespace vg {

namespace {

// One option of the command line.
struct OptionRow {
  const char* longName;
  char shortName;       // 0 when there is none
  const char* argName;  // nullptr when it takes no argument
  const char* help;     // its text in --help, wrapped there
  // Stores the option in `cl`; returns a problem when the value is refused.
  std::string (*apply)(CommandLine& cl, const char* arg);
};

std::string SetSeed(CommandLine& cl, const char* arg) {
  std::string problem;
  cl.options.seed = ReadSeed(arg, problem);
  return problem;
}

std::string SetData(CommandLine& cl, const char* arg) {
  if (*arg == '\0') return "option '--data' needs a folder";
  cl.options.dataFolder = arg;
  return {};
}

std::string SetOutput(CommandLine& cl, const char* arg) {
  if (*arg == '\0') return "option '--output' needs a file name";
  cl.options.outputFile = arg;
  return {};
}

std::string SetJson(CommandLine& cl, const char* arg) {
  if (*arg == '\0') return "option '--json' needs a file name";
  cl.options.jsonFile = arg;
  return {};
}

std::string SetBatch(CommandLine& cl, const char* arg) {
  std::string problem;
  const auto n = ReadSeed(arg, problem);
  if (!n || *n < 1 || *n > 1000000000000ull)
    return "'" + std::string(arg) + "' is not a count of characters (1 or more) for --batch";
  cl.options.batch = static_cast<long long>(*n);
  return {};
}

std::string SetReplay(CommandLine& cl, const char* arg) {
  cl.options.replay = arg;
  return {};
}

std::string SetTakeBack(CommandLine& cl, const char* arg) {
  std::string problem;
  const auto n = ReadSeed(arg, problem);
  if (!n || *n < 1 || *n > 100000)
    return "'" + std::string(arg) + "' is not a count of answers (1 or more) for --take-back";
  cl.options.takeBack = static_cast<long long>(*n);
  return {};
}

// One of two words for a question of the batch.
std::string OneOf(const char* option, const char* arg, const char* first, const char* second,
                  std::optional<bool>& isSecond) {
  const std::string_view a(arg);
  if (a != first && a != second)
    return std::string("--") + option + " takes " + first + " or " + second + ", not '" +
           std::string(a) + "'";
  isSecond = a == second;
  return {};
}

std::string SetEdition(CommandLine& cl, const char* arg) {
  std::optional<bool> extended;
  std::string problem = OneOf("edition", arg, "rulebook", "extended", extended);
  if (extended) cl.options.edition = *extended ? 2 : 1;
  cl.options.batchAnswers = true;
  return problem;
}

std::string SetGender(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  return OneOf("gender", arg, "male", "female", cl.options.female);
}

std::string SetHomeworld(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  return OneOf("homeworld", arg, "core", "frontier", cl.options.frontier);
}

// A whole number 0..limit, or nothing.
std::optional<long long> Whole(std::string_view text, long long limit) {
  std::string problem;
  const auto n = ReadSeed(text, problem);
  if (!n || *n > static_cast<std::uint64_t>(limit)) return std::nullopt;
  return static_cast<long long>(*n);
}

// "NAME" or "NAME:3,OTHER:1": the first career, or weights among careers.
// Given again, its careers join the weights already given (one name
// without a weight has weight 1); a career named twice is refused.
std::string SetCareer(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  const std::string_view a(arg);
  if (a.empty()) return "option '--career' needs a career name";
  std::vector<std::pair<std::string, long long>> careers;
  if (a.find_first_of(":,") == std::string_view::npos) {
    careers.emplace_back(std::string(a), 1);
  } else {
    std::string bad = "--career takes NAME or NAME:WEIGHT,NAME:WEIGHT,... (weights whole "
                            "numbers 0 to 1000000, not all 0), not '" + std::string(a) + "'";
    long long total = 0;
    std::size_t pos = 0;
    while (pos <= a.size()) {
      std::size_t end = a.find(',', pos);
      if (end == std::string_view::npos) end = a.size();
      const std::string_view item = a.substr(pos, end - pos);
      const std::size_t colon = item.rfind(':');
      if (colon == std::string_view::npos || colon == 0) return bad;
      const auto weight = Whole(item.substr(colon + 1), 1000000);
      if (!weight) return bad;
      total += *weight;
      careers.emplace_back(std::string(item.substr(0, colon)), *weight);
      pos = end + 1;
    }
    if (total == 0) return bad;
  }
  for (const auto& [name, weight] : careers) {
    for (const auto& [earlier, w] : cl.options.careers)
      if (vt::SameName(name, earlier))
        return "--career names the career '" + name + "' twice" +
               (name == earlier ? std::string() : " (as '" + earlier + "')");
    cl.options.careers.emplace_back(name, weight);
  }
  return {};
}

// "A-B" (or "A", one value) for --age and --terms.
std::string SetRange(const char* option, const char* arg, std::optional<std::pair<int, int>>& range) {
  const std::string_view a(arg);
  const std::size_t dash = a.find('-');
  const auto low = Whole(a.substr(0, dash), 10000);
  const auto high = dash == std::string_view::npos ? low : Whole(a.substr(dash + 1), 10000);
  if (!low || !high || *low > *high)
    return std::string("--") + option + " takes a range A-B of whole numbers (A at most B), not '" +
           std::string(a) + "'";
  range.emplace(static_cast<int>(*low), static_cast<int>(*high));
  return {};
}

std::string SetAge(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  return SetRange("age", arg, cl.options.age);
}

std::string SetTerms(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  return SetRange("terms", arg, cl.options.terms);
}

std::string SetSkill(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  const std::string_view a(arg);
  const std::size_t colon = a.rfind(':');
  const auto level = colon == std::string_view::npos ? std::nullopt : Whole(a.substr(colon + 1), 100);
  if (!level || colon == 0)
    return "--skill takes NAME:LEVEL (a level 0 or more), not '" + std::string(a) + "'";
  cl.options.skills.emplace_back(std::string(a.substr(0, colon)), static_cast<int>(*level));
  return {};
}

std::string SetNation(CommandLine& cl, const char* arg) {
  cl.options.batchAnswers = true;
  if (*arg == '\0') return "option '--nation' needs a nation's name";
  cl.options.nation = arg;
  return {};
}

std::string SetPlayer(CommandLine& cl, const char* arg) {
  cl.options.playerGiven = true;
  const std::string_view a(arg);
  // What the name field takes: at most 26 of the characters 32..125.
  bool typeable = a.size() <= 26;
  for (char c : a) typeable = typeable && c >= 32 && c <= 125;
  if (!typeable)
    return "--player takes at most 26 characters that can be typed into the name field "
           "(printable ASCII other than ~)";
  cl.options.player = a;
  return {};
}

std::string SetTable(CommandLine& cl, const char* arg) {
  const std::string problem = PhraseProblem(arg);
  if (!problem.empty()) return "the table's phrase given with --table " + problem;
  cl.options.table = arg;
  return {};
}

std::string SetParty(CommandLine& cl, const char* arg) {
  const auto n = Whole(arg, 1000000);
  if (!n || *n < 1)
    return "'" + std::string(arg) + "' is not a count of characters (1 or more) for --party";
  cl.options.party = *n;
  return {};
}

std::string SetUniqueNames(CommandLine& cl, const char*) {
  cl.options.uniqueNames = true;
  cl.options.batchAnswers = true;
  return {};
}

std::string AskHelp(CommandLine& cl, const char*) {
  cl.action = CommandLine::Action::Help;
  return {};
}

std::string AskVersion(CommandLine& cl, const char*) {
  cl.action = CommandLine::Action::Version;
  return {};
}

const std::vector<OptionRow>& Rows() {
  static const std::vector<OptionRow> rows = {
      {"data", 0, "DIR",
       "read the game data from the folder DIR (see \"Game data\" below)", SetData},
      {"output", 'o', "FILE",
       "append the character to FILE instead of VRTLCHAR.TXT in the current "
       "folder",
       SetOutput},
      {"seed", 's', "N",
       "throw the dice from seed N (a whole number) instead of the time of day: "
       "the same seed and the same keys make the same character",
       SetSeed},
      {"json", 0, "FILE",
       "also append the character to FILE as one line of JSON (JSON Lines; the "
       "layout is " VORTEL_SCHEMA_FILE ")",
       SetJson},
      {"batch", 0, "COUNT",
       "make COUNT characters with no screen and no terminal, appending each page as "
       "a run does; the dice decide what they decide on the screens and a chooser "
       "the rest, names come from NAMES.DAT; character k has the dice of seed "
       "N+k-1 of --seed N (unless a filter, --party or --unique-names draws "
       "further seeds)",
       SetBatch},
      {"replay", 0, "CODE",
       "make the character of the character code CODE again, with no screen and no "
       "terminal (the code is in the line after a run and in its JSON line): the "
       "same page and JSON line, filed as a run files them; the code of a run broken "
       "off goes on from where it stopped, on the terminal",
       SetReplay},
      {"take-back", 0, "N",
       "with --replay, on the terminal: play all but the last N answers of the code "
       "without showing them, then go on from the question of the first of those N "
       "as if it had just been reached",
       SetTakeBack},
      {"edition", 0, "E", "with --batch: rulebook (the default) or extended", SetEdition},
      {"gender", 0, "G", "with --batch: male or female instead of the dice", SetGender},
      {"homeworld", 0, "H", "with --batch: core or frontier instead of the dice",
       SetHomeworld},
      {"career", 0, "NAME",
       "with --batch: the first career; or weights for the first career, as "
       "\"Marine Commando:3,Physician:1\" (names in any case; given again, its "
       "careers join the weights, none named twice)",
       SetCareer},
      {"age", 0, "A-B",
       "with --batch: only characters aged A to B; further seeds are drawn, at "
       "most 10000 for each character, until one fits every filter given "
       "(--age, --terms, --skill, --nation)",
       SetAge},
      {"terms", 0, "A-B", "with --batch: only characters who served A to B terms in all",
       SetTerms},
      {"skill", 0, "NAME:LEVEL",
       "with --batch: only characters with the skill NAME at LEVEL or higher "
       "(again for more skills, all of which must hold)",
       SetSkill},
      {"nation", 0, "NAME", "with --batch: only characters of the nationality NAME",
       SetNation},
      {"table", 0, "PHRASE",
       "throw the dice from the game master's PHRASE and the --player NAME (the "
       "same phrase and name give the same dice; a re-roll repeats them), with NAME "
       "in the Player's Name field to begin with",
       SetTable},
      {"player", 0, "NAME",
       "with --table: the player the dice are made for; with --batch: the sheet's "
       "player row (empty)",
       SetPlayer},
      {"party", 0, "SIZE",
       "make characters for one table, SIZE to a party: first careers all different "
       "while the edition (or --career) has more, names all different, and a table "
       "of each party on standard output as it is filed; alone, a batch of SIZE; with "
       "--batch=COUNT, COUNT characters in parties of SIZE",
       SetParty},
      {"unique-names", 0, nullptr,
       "with --batch or --party: no full name twice in the batch (a character "
       "whose name was taken is drawn again from the next seed)",
       SetUniqueNames},
      {"help", 'h', nullptr, "show this help and exit", AskHelp},
      {"version", 'V', nullptr, "show the version and exit", AskVersion},
  };
  return rows;
}

// Long options report themselves to getopt_long past every character, so
// that a refused one is never taken for a short option.
constexpr int kLongBase = 0x100;

// The long options whose names start with `name` (getopt_long takes any
// unambiguous beginning of a name).
std::vector<const OptionRow*> RowsStartingWith(std::string_view name) {
  std::vector<const OptionRow*> found;
  for (const OptionRow& r : Rows()) {
    if (std::string_view(r.longName) == name) return {&r};
    if (std::string_view(r.longName).substr(0, name.size()) == name) found.push_back(&r);
  }
  return found;
}

// What getopt_long refused, in the words of GNU's own getopt.  `arg` is the
// word a refused long option came in.
std::string Refusal(int optopt, const char* arg, bool missingArgument) {
  if (optopt >= kLongBase) {
    const std::string full =
        std::string("--") + Rows()[static_cast<std::size_t>(optopt - kLongBase)].longName;
    if (missingArgument) return "option '" + full + "' requires an argument";
    return "option '" + full + "' doesn't allow an argument";
  }
  if (optopt == 0) {
    const std::string text = arg != nullptr ? arg : "";
    const std::string name = text.substr(2, text.find('=') - 2);
    if (RowsStartingWith(name).size() > 1) return "option '--" + name + "' is ambiguous";
    return "unrecognized option '--" + name + "'";
  }
  const char c = static_cast<char>(optopt);
  if (missingArgument) return std::string("option requires an argument -- '") + c + "'";
  return std::string("invalid option -- '") + c + "'";
}

// The problem as one line that the terminal shows as it stands: a control
// character of a word quoted in it is written as its C escape (\n, \x1b).
std::string OneLine(std::string_view problem) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : problem) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7f) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    }
  }
  return out;
}

void Refuse(CommandLine& cl, std::string_view problem) {
  cl.action = CommandLine::Action::UsageError;
  cl.problem = OneLine(problem);
}

}  // namespace

std::optional<std::uint64_t> ReadSeed(std::string_view text, std::string& problem) {
  const std::string shown = "'" + std::string(text) + "'";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    problem = shown + " is not a whole number for --seed";
    return std::nullopt;
  }
  const auto first = text.find_first_not_of('0');
  const std::string_view digits =
      first == std::string_view::npos ? std::string_view("0") : text.substr(first);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char d : digits) {
    const auto digit = static_cast<std::uint64_t>(d - '0');
    if (value > (kMax - digit) / 10) {
      problem = shown + " is out of range for --seed (0 to " + std::to_string(kMax) + ")";
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  problem.clear();
  return value;
}

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine cl;
  std::string shortOptions = ":";  // ':' reports a missing argument apart
  std::vector<option> longOptions;
  for (const OptionRow& r : Rows()) {
    if (r.shortName != 0) {
      shortOptions += r.shortName;
      if (r.argName != nullptr) shortOptions += ':';
    }
    longOptions.push_back({r.longName, r.argName != nullptr ? required_argument : no_argument,
                           nullptr, kLongBase + static_cast<int>(longOptions.size())});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;
  optind = 0;  // a fresh start, also when called more than once
  for (;;) {
    const int c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
    if (c == -1) break;
    if (c == '?' || c == ':') {
      Refuse(cl, Refusal(optopt, argv[optind - 1], c == ':'));
      return cl;
    }
    const OptionRow* row = nullptr;
    if (c >= kLongBase) {
      row = &Rows()[static_cast<std::size_t>(c - kLongBase)];
    } else {
      for (const OptionRow& r : Rows())
        if (r.shortName == c) row = &r;
    }
    if (row == nullptr) continue;
    std::string problem = row->apply(cl, optarg != nullptr ? optarg : "");
    if (!problem.empty()) {
      Refuse(cl, problem);
      return cl;
    }
    if (cl.action != CommandLine::Action::Run) return cl;
  }
  if (optind < argc) {
    Refuse(cl, std::string("extra operand '") + argv[optind] + "'");
  } else if (cl.options.batchAnswers && !cl.options.batch && !cl.options.party) {
    Refuse(cl,
           "--edition, --gender, --homeworld, --career, --age, --terms, --skill, "
           "--nation and --unique-names go with --batch");
  } else if (cl.options.table && cl.options.seed) {
    Refuse(cl, "--table takes the seed from its phrase: --seed cannot go with it");
  } else if (cl.options.table && cl.options.replay) {
    Refuse(cl, "--replay takes the seed from its code: --table cannot go with it");
  } else if (cl.options.table && (cl.options.batch || cl.options.party)) {
    Refuse(cl, cl.options.batch ? "--table makes one character: --batch cannot go with it"
                                : "--table makes one character: --party cannot go with it");
  } else if (cl.options.table && !cl.options.playerGiven) {
    Refuse(cl, "--table needs --player NAME: the dice follow from the phrase and the name");
  } else if (cl.options.table && !PlayerNameProblem(cl.options.player).empty()) {
    Refuse(cl, "the player's name given with --player " + PlayerNameProblem(cl.options.player));
  } else if (cl.options.playerGiven && !cl.options.table && !cl.options.batch &&
             !cl.options.party) {
    Refuse(cl, "--player goes with --table or --batch");
  } else if (cl.options.replay && (cl.options.batch || cl.options.party)) {
    Refuse(cl, cl.options.batch ? "--replay and --batch cannot go together"
                                : "--replay and --party cannot go together");
  } else if (cl.options.party && cl.options.outputFile == "-") {
    Refuse(cl, "--party shows its table on standard output: the pages cannot go there (-o -)");
  } else if (cl.options.takeBack && !cl.options.replay) {
    Refuse(cl, "--take-back goes with --replay");
  } else if (cl.options.replay && cl.options.seed) {
    Refuse(cl, "--replay takes the seed from its code: --seed cannot go with it");
  }
  return cl;
}

namespace {

// `text` wrapped to lines of at most `width` columns, each after `indent`
// blanks but the first, which goes on where the caller left off.
std::string Wrap(std::string_view text, std::size_t firstColumn, std::size_t indent,
                 std::size_t width) {
  std::string out;
  std::size_t column = firstColumn;
  bool lineStart = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    if (!lineStart && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStart = false;
    pos = end + 1;
  }
  return out + "\n";
}

}  // namespace

std::string HelpText(const std::string& prog) {
  constexpr std::size_t kWidth = 79, kHelpColumn = 22;
  std::string out = "Usage: " + prog + " [OPTION]...\n";
  out += Wrap(
      "Make one character for the VORTEL science-fiction role-playing game on a "
      "full-screen terminal, and append its sheet (66 lines of plain text) to "
      "VRTLCHAR.TXT in the current folder.",
      0, 0, kWidth);
  out += "\nOptions:\n";
  for (const OptionRow& r : Rows()) {
    std::string names = "  ";
    names += r.shortName != 0 ? std::string("-") + r.shortName + ", " : std::string("    ");
    names += std::string("--") + r.longName;
    if (r.argName != nullptr) names += std::string("=") + r.argName;
    if (names.size() + 2 > kHelpColumn) {
      out += names + "\n" + std::string(kHelpColumn, ' ');
    } else {
      names.resize(kHelpColumn, ' ');
      out += names;
    }
    out += Wrap(r.help, kHelpColumn, kHelpColumn, kWidth);
  }
  out += "\nGame data:\n";
  out += Wrap(
      "The seven data files (SKILLS.DAT, SKILLSX.DAT, CAREERS.DAT, CAREERSX.DAT, "
      "LANGS.DAT, CLNYLIST.DAT, EARTHNAT.DAT) are read from the first of these "
      "folders that holds all seven: the folder given with --data; $VORTEL_DATA; "
      "the current folder; $XDG_DATA_HOME/vortelgen (~/.local/share/vortelgen when "
      "XDG_DATA_HOME is not set); vortelgen in each folder of $XDG_DATA_DIRS "
      "(/usr/local/share:/usr/share when not set); the installed share/vortelgen. "
      "A folder named with --data or $VORTEL_DATA must hold all seven. "
      "'vortel-data build SRC' puts house rules into ~/.local/share/vortelgen.",
      0, 0, kWidth);
  out += "\nKeys:\n";
  out += Wrap(
      "the arrow keys move the highlight bar, Enter chooses; on a terminal of fewer "
      "than 50 rows Up, Down, PgUp, PgDn, Home and End scroll the character sheet "
      "and any other key goes on from it; Ctrl-C ends the run "
      "at once without saving.",
      0, 0, kWidth);
  out += "\nExit status:\n";
  static constexpr struct {
    const char* code;
    const char* meaning;
  } kStatuses[] = {
      {"0", "a finished run (the character is saved), or --help and --version"},
      {"1", "the terminal cannot be used, or standard output cannot be written"},
      {"2", "a bad option, or a missing data file (no folder holds all seven), or a "
            "character code --replay refuses (damaged, of a newer format, or made with "
            "other game data)"},
      {"3", "a data file holds a value the generator cannot use"},
      {"70", "an internal error"},
      {"100", "a data file is shorter than it should be"},
      {"129", "the terminal hung up (SIGHUP)"},
      {"130", "Ctrl-C or SIGINT"},
      {"143", "a terminate signal (SIGTERM): after any of these three a run saves "
              "nothing, and a batch keeps every character it made and says how many"},
      {"other",
       "the system's error number when a data file cannot be read or the output "
       "file cannot be written; after a failed save the character's page follows "
       "the error line on standard error"},
  };
  for (const auto& s : kStatuses) {
    std::string code = std::string("  ") + s.code;
    code.resize(9, ' ');
    out += code + Wrap(s.meaning, 9, 9, kWidth);
  }
  out += "\nReport bugs on the vortelgen project's issue tracker.\n";
  return out;
}

std::string VersionText(const std::string& prog, std::string_view version,
                        std::string_view buildWord) {
  return prog + " (vortelgen) " + std::string(version) + " " + std::string(buildWord) +
         "\n"
         "Copyright (C) 2026 the vortelgen developers.\n"
         "This is free software under the MIT (Expat) licence: you may copy, change\n"
         "and share it.  There is NO WARRANTY, to the extent permitted by law.\n"
         "The VORTEL game and its material belong to their owners; this program is\n"
         "not an official product.\n";
}

std::string UsageErrorText(const std::string& prog, const std::string& problem) {
  return prog + ": " + problem + "\nTry '" + prog + " --help' for more information.\n";
}

}  // namespace vg
