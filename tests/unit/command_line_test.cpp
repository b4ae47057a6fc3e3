// The generator's command line, read the GNU way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "programs/command_line.h"

namespace {

using Action = vg::CommandLine::Action;

// Builds the argument count and vector that main would get: the program's name first, then args,
// then a null. The pointers lead into args, this call's own copy, which is gone once Read returns,
// so a test may look only at what the returned CommandLine itself holds.
vg::CommandLine Read(std::vector<std::string> args) {
  // Has to come before the pointers are taken: an insert moves the strings, and a pointer into one
  // of them would no longer hold.
  args.insert(args.begin(), "vortelgen");
  std::vector<char*> argv;
  // Taken by reference, because a pointer into a loop copy would dangle after its turn. The string
  // must also not be const, or data() would give a const char*, which argv cannot take.
  for (std::string& a : args) argv.push_back(a.data());
  // C and C++ promise a null at argv[argc]. It is pushed to argv only, so args.size() stays the
  // right count: {"-s", "7"} gives 3 with the program's name, and argv[3] is the null.
  argv.push_back(nullptr);
  return vg::ReadCommandLine(static_cast<int>(args.size()), argv.data());
}

// One row of the table: the words after the program's name and what reading them must give.
struct Case {
  const char* name;
  std::vector<std::string> args;
  Action action;
  // No value means that no seed was given, which is not the same as seed 0. Rows whose action is
  // not Run put nullopt here merely to fill the place, as the test does not compare it for them.
  std::optional<std::uint64_t> seed;
  // The exact refusal, without the program's name or a line break, which UsageErrorText adds. It
  // is empty where nothing is refused, and the test compares it for those rows too.
  std::string problem;
};

// Cases are named by their name, never by their bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the gtest base; it exists so that TEST_P can hand a Case to the test.
class CommandLineCases : public ::testing::TestWithParam<Case> {};

// Reads one row's words afresh and compares action and problem for all rows, so a Help or Run row
// also proves that no refusal text was left behind.
TEST_P(CommandLineCases, ReadsAsGnuProgramsDo) {
  const Case& c = GetParam();
  const vg::CommandLine cl = Read(c.args);
  EXPECT_EQ(cl.action, c.action);
  EXPECT_EQ(cl.problem, c.problem);
  // After Help, Version or a refusal the options are left open: "--seed=1 -Vx" has read a seed
  // before -V decides, and the test says nothing of that seed.
  if (c.action == Action::Run) {
    // Both sides are optionals, so an absent seed differs from 0: the row Nothing expects nullopt,
    // while "--seed=000" expects a seed that is present and 0.
    EXPECT_EQ(cl.options.seed, c.seed);
  }
}

// The refusal shared by the rows with bad career weights. It quotes the whole argument rather than
// the faulty part: for "Scout:1,Physician" the text ends in that entire list, though just the
// second entry lacks its weight.
std::string WeightsRefused(const std::string& arg) {
  return "--career takes NAME or NAME:WEIGHT,NAME:WEIGHT,... (weights whole numbers 0 to "
         "1000000, not all 0), not '" + arg + "'";
}

const Case kCases[] = {
    {"Nothing", {}, Action::Run, std::nullopt, ""},
    {"SeedSeparate", {"--seed", "42"}, Action::Run, 42, ""},
    {"SeedJoined", {"--seed=42"}, Action::Run, 42, ""},
    {"SeedShort", {"-s", "7"}, Action::Run, 7, ""},
    {"SeedShortJoined", {"-s7"}, Action::Run, 7, ""},
    {"SeedAbbreviated", {"--se=9"}, Action::Run, 9, ""},
    {"SeedLeadingZeros", {"--seed", "00000000000000000000001"}, Action::Run, 1, ""},
    {"SeedAllZeros", {"--seed=000"}, Action::Run, 0, ""},
    {"SeedLargest", {"--seed=18446744073709551615"}, Action::Run, 18446744073709551615ull, ""},
    {"LastSeedWins", {"-s", "1", "--seed", "2"}, Action::Run, 2, ""},
    {"DoubleDashEndsOptions", {"-s", "3", "--"}, Action::Run, 3, ""},
    {"Help", {"--help"}, Action::Help, std::nullopt, ""},
    {"HelpShort", {"-h"}, Action::Help, std::nullopt, ""},
    {"HelpBeforeAFault", {"-h", "--nope"}, Action::Help, std::nullopt, ""},
    {"Version", {"--version"}, Action::Version, std::nullopt, ""},
    {"VersionShort", {"-V"}, Action::Version, std::nullopt, ""},
    {"VersionAbbreviated", {"--vers"}, Action::Version, std::nullopt, ""},
    {"FaultBeforeHelp", {"--nope", "--help"}, Action::UsageError, std::nullopt,
     "unrecognized option '--nope'"},
    {"UnknownShort", {"-x"}, Action::UsageError, std::nullopt, "invalid option -- 'x'"},
    {"VersionFirstInACluster", {"--seed=1", "-Vx"}, Action::Version, std::nullopt, ""},
    {"UnknownFirstInACluster", {"--seed=1", "-xV"}, Action::UsageError, std::nullopt,
     "invalid option -- 'x'"},
    {"UnknownShortAfterALongOption", {"--seed=1", "-x"}, Action::UsageError, std::nullopt,
     "invalid option -- 'x'"},
    {"Operand", {"extra"}, Action::UsageError, std::nullopt, "extra operand 'extra'"},
    {"OptionAfterDoubleDash", {"--", "--seed=1"}, Action::UsageError, std::nullopt,
     "extra operand '--seed=1'"},
    {"SeedMissing", {"--seed"}, Action::UsageError, std::nullopt,
     "option '--seed' requires an argument"},
    {"SeedShortMissing", {"-s"}, Action::UsageError, std::nullopt,
     "option requires an argument -- 's'"},
    {"HelpWithValue", {"--help=yes"}, Action::UsageError, std::nullopt,
     "option '--help' doesn't allow an argument"},
    {"SeedNotANumber", {"--seed", "abc"}, Action::UsageError, std::nullopt,
     "'abc' is not a whole number for --seed"},
    {"SeedNegative", {"--seed", "-4"}, Action::UsageError, std::nullopt,
     "'-4' is not a whole number for --seed"},
    {"SeedPlus", {"--seed=+4"}, Action::UsageError, std::nullopt,
     "'+4' is not a whole number for --seed"},
    {"SeedEmpty", {"--seed="}, Action::UsageError, std::nullopt,
     "'' is not a whole number for --seed"},
    {"SeedTrailing", {"--seed=1x"}, Action::UsageError, std::nullopt,
     "'1x' is not a whole number for --seed"},
    {"SeedOneTooLarge", {"--seed=18446744073709551616"}, Action::UsageError, std::nullopt,
     "'18446744073709551616' is out of range for --seed (0 to 18446744073709551615)"},
    {"SeedFarTooLarge", {"--seed", "99999999999999999999"}, Action::UsageError, std::nullopt,
     "'99999999999999999999' is out of range for --seed (0 to 18446744073709551615)"},
    // A refusal stays on one line, whatever the words quoted in it hold.
    {"LineBreakAsAShortOption", {"-\n"}, Action::UsageError, std::nullopt,
     "invalid option -- '\\n'"},
    {"LineBreakInAnOperand", {"a\nb"}, Action::UsageError, std::nullopt,
     "extra operand 'a\\nb'"},
    {"CarriageReturnInASeed", {"--seed=1\r"}, Action::UsageError, std::nullopt,
     "'1\\r' is not a whole number for --seed"},
    {"TabAndEscapeInAnUnknownOption", {"--x\t\x1b[2J"}, Action::UsageError, std::nullopt,
     "unrecognized option '--x\\t\\x1b[2J'"},
    {"DeleteInAnAnswer", {"--batch=1", "--gender", "f\x7f"}, Action::UsageError, std::nullopt,
     "--gender takes male or female, not 'f\\x7f'"},
    {"CareerWeightMissing", {"--batch=1", "--career", "Scout:1,Physician"}, Action::UsageError,
     std::nullopt, WeightsRefused("Scout:1,Physician")},
    {"CareerWeightTooLarge", {"--batch=1", "--career", "Scout:1000001"}, Action::UsageError,
     std::nullopt, WeightsRefused("Scout:1000001")},
    {"CareerWeightsAllZero", {"--batch=1", "--career", "Scout:0,Physician:0"},
     Action::UsageError, std::nullopt, WeightsRefused("Scout:0,Physician:0")},
    {"CareerNamedTwice", {"--batch=1", "--career", "Scout:1,Physician:2,scout:2"},
     Action::UsageError, std::nullopt, "--career names the career 'scout' twice (as 'Scout')"},
    {"CareerNamedAgainInALaterCareer", {"--batch=1", "--career", "Scout", "--career=Physician:1, SCOUT :2"},
     Action::UsageError, std::nullopt, "--career names the career ' SCOUT ' twice (as 'Scout')"},
    {"CareerTheSameTwice", {"--batch=1", "--career", "Scout", "--career", "Scout"},
     Action::UsageError, std::nullopt, "--career names the career 'Scout' twice"},
    {"PartyAloneTakesBatchAnswers", {"--party", "1", "--career", "Scout", "--unique-names"},
     Action::Run, std::nullopt, ""},
    {"AgeBackwards", {"--batch=1", "--age", "40-30"}, Action::UsageError, std::nullopt,
     "--age takes a range A-B of whole numbers (A at most B), not '40-30'"},
    {"TermsOpenEnded", {"--batch=1", "--terms", "2-"}, Action::UsageError, std::nullopt,
     "--terms takes a range A-B of whole numbers (A at most B), not '2-'"},
    {"SkillWithoutName", {"--batch=1", "--skill", ":2"}, Action::UsageError, std::nullopt,
     "--skill takes NAME:LEVEL (a level 0 or more), not ':2'"},
    {"FilterWithoutBatch", {"--nation", "Korea"}, Action::UsageError, std::nullopt,
     "--edition, --gender, --homeworld, --career, --age, --terms, --skill, "
     "--nation and --unique-names go with --batch"},
    {"TableWithPlayer", {"--table", "night of the long dice", "--player", "Pat"}, Action::Run,
     std::nullopt, ""},
    {"TableWithSeed", {"--table", "x", "--player", "Pat", "--seed", "4"}, Action::UsageError,
     4, "--table takes the seed from its phrase: --seed cannot go with it"},
    {"TableWithBatch", {"--batch=2", "--table", "x", "--player", "Pat"}, Action::UsageError,
     std::nullopt, "--table makes one character: --batch cannot go with it"},
    {"TableWithParty", {"--party=2", "--table", "x", "--player", "Pat"}, Action::UsageError,
     std::nullopt, "--table makes one character: --party cannot go with it"},
    {"TableWithReplay", {"--replay", "BBxx", "--table", "x", "--player", "Pat"},
     Action::UsageError, std::nullopt,
     "--replay takes the seed from its code: --table cannot go with it"},
    {"TableWithoutPlayer", {"--table", "x"}, Action::UsageError, std::nullopt,
     "--table needs --player NAME: the dice follow from the phrase and the name"},
    {"PlayerWithoutTable", {"--player", "Pat"}, Action::UsageError, std::nullopt,
     "--player goes with --table or --batch"},
    {"TableEmptyPhrase", {"--table=", "--player", "Pat"}, Action::UsageError, std::nullopt,
     "the table's phrase given with --table is empty"},
    {"TablePhraseWithControl", {"--table", "a\tb", "--player", "Pat"}, Action::UsageError,
     std::nullopt, "the table's phrase given with --table holds a control character"},
    {"TableBlankPlayer", {"--table", "x", "--player", "   "}, Action::UsageError, std::nullopt,
     "the player's name given with --player is empty"},
    {"TablePlayerTooLong", {"--table", "x", "--player", "abcdefghijklmnopqrstuvwxyz0"},
     Action::UsageError, std::nullopt,
     "--player takes at most 26 characters that can be typed into the name field "
     "(printable ASCII other than ~)"},
    {"PartyPagesOnStandardOutput", {"--party=4", "-o", "-"}, Action::UsageError, std::nullopt,
     "--party shows its table on standard output: the pages cannot go there (-o -)"},
    {"PartyWithReplay", {"--party=4", "--replay", "BBxx"}, Action::UsageError, std::nullopt,
     "--replay and --party cannot go together"},
};

// The lambda turns a row's name into the test's name. gtest takes only letters, digits and
// underscores there and refuses duplicates, so a new row needs a unique name without blanks or
// hyphens.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineCases, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Checks the values that --batch lets through, including the two options that collect several
// entries and must keep them in the order given.
TEST(CommandLine, FiltersAndCareerWeightsAreKeptAsGiven) {
  // Mixes the forms on purpose: values as separate words and joined with =, a career name with a
  // blank in it, and --skill given twice.
  const vg::CommandLine cl =
      Read({"--batch=3", "--career", "Marine Commando:3,Physician:0", "--age", "20-30",
            "--terms", "4", "--skill", "Pistol:2", "--skill=Melee:0", "--nation", "Korea"});
  // Stops here if the line was refused, printing the refusal, since the options would then say
  // nothing useful.
  ASSERT_EQ(cl.action, Action::Run) << cl.problem;
  using Weights = std::vector<std::pair<std::string, long long>>;
  // A weight of 0 stays in the list instead of being dropped. It is allowed here because Marine
  // Commando has 3; a list of nothing but zeros is refused.
  EXPECT_EQ(cl.options.careers, (Weights{{"Marine Commando", 3}, {"Physician", 0}}));
  EXPECT_EQ(cl.options.age, std::make_pair(20, 30));
  // A single number stands for both ends of the range, so "4" becomes 4 to 4.
  EXPECT_EQ(cl.options.terms, std::make_pair(4, 4));
  using Skills = std::vector<std::pair<std::string, int>>;
  // Repeated --skill options add up, unlike --seed, where the last one replaces the others. Level
  // 0 is a valid level and is kept.
  EXPECT_EQ(cl.options.skills, (Skills{{"Pistol", 2}, {"Melee", 0}}));
  EXPECT_EQ(cl.options.nation, "Korea");
  // One name is the one career, with a weight of its own.
  EXPECT_EQ(Read({"--batch=1", "--career", "Scout"}).options.careers, (Weights{{"Scout", 1}}));
}

TEST(CommandLine, ALaterCareerJoinsTheWeightsGivenBefore) {
  const vg::CommandLine cl = Read({"--batch=3", "--career", "Scout:3", "--career",
                                   "Physician:1,Diplomat:0", "--career=Medic"});
  ASSERT_EQ(cl.action, Action::Run) << cl.problem;
  using Weights = std::vector<std::pair<std::string, long long>>;
  EXPECT_EQ(cl.options.careers,
            (Weights{{"Scout", 3}, {"Physician", 1}, {"Diplomat", 0}, {"Medic", 1}}));
}

// Guards against state carried from one call to the next: a reading that stopped at a fault must
// not shift or spoil the one after it.
TEST(CommandLine, ReadingTwiceStartsAfresh) {
  EXPECT_EQ(Read({"--seed", "abc"}).action, Action::UsageError);
  const vg::CommandLine again = Read({"-s", "5"});
  EXPECT_EQ(again.action, Action::Run);
  // Compares an optional with a plain number, so a missing seed fails as well as a wrong one.
  EXPECT_EQ(again.options.seed, 5u);
}

// The name is an argument, not a constant, so each program built on this reader is named as it was
// called. Both lines end in a line break.
TEST(CommandLine, UsageErrorNamesTheProgramTwice) {
  EXPECT_EQ(vg::UsageErrorText("vortelgen-slow", "invalid option -- 'x'"),
            "vortelgen-slow: invalid option -- 'x'\n"
            "Try 'vortelgen-slow --help' for more information.\n");
}

TEST(CommandLine, HelpFitsSeventyNineColumnsAndListsEveryExitStatus) {
  const std::string help = vg::HelpText("vortelgen-fast");
  // rfind with position 0 can match only at the very start, so this is a test for a prefix that
  // does not search the rest of the text.
  EXPECT_EQ(help.rfind("Usage: vortelgen-fast [OPTION]...\n", 0), 0u);
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // The last line needs its line break too. The loop depends on this stop: with npos as the end,
    // end + 1 would wrap to 0 and the walk would begin again without ever finishing.
    ASSERT_NE(end, std::string::npos);
    // The difference is the line's length in bytes without its line break.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
  for (const char* option : {"-s, --seed=N", "-h, --help", "-V, --version"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
  // The line break and two blanks before the number and the blank after it make the match exact;
  // without them "1" would be found inside "100" and "0" inside "70".
  for (const char* status : {"0", "1", "2", "3", "70", "100", "129", "130", "143", "other"})
    EXPECT_NE(help.find(std::string("\n  ") + status + " "), std::string::npos) << status;
}

}  // namespace
