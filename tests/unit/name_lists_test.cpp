// The name lists of the batch: which list names a nation's characters; a
// file without a name, and lists that would leave one of the batch's
// characters without a name, are refused before the first character; the
// women's forms of family names from their source to NAMES.DAT and back,
// and the faults of both.
#include "app/nationality/name_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "base/run_error.h"
#include "case_names.h"
#include "game_data_fixture.h"
#include "thrown.h"
#include "tools/data_sources.h"
#include "tools/name_sources.h"

namespace vg {
namespace {

// The text of the refusal, empty when there is none.
template <class Call>
std::string Refusal(Call call) {
  // Only vt::RunError is caught; any other exception leaves the helper and fails the test. The
  // code is checked here, so the callers need to compare only the text.
  try {
    call();
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3) << e.what();
    return e.what();
  }
  return "";
}

TEST(ParseNameLists, AFileWithoutANameIsRefused) {
  // The empty file, the bare heading and the heading with its line end all hold no record, and
  // must give the same message.
  for (const char* bytes : {"", "Kind Language Name", "Kind Language Name\r\n"})
    EXPECT_EQ(Refusal([&] { ParseNameLists(bytes); }), "NAMES.DAT: no name after the heading line")
        << '"' << bytes << '"';
  // One name of one kind is enough for the parser. Whether the kinds cover the characters is a
  // separate check, made by RefuseMissingNames.
  EXPECT_EQ(Refusal([] { ParseNameLists("H\r\n" + FormatNameLine('S', "*", "Vance")); }), "");
}

// The colonies of the fixture are open to every nation ("*"); the nations
// are Vell (French*Lunar Creole) and Kaeso (English).
TEST(NativeLanguages, AreThoseOfTheNationsACharacterCanComeFrom) {
  vgtest::DataFiles files;
  // A nation with several languages gives one entry, joined with "*", and not one for each
  // language. The order inside it matters later, when a list is chosen for it.
  EXPECT_EQ(NativeLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{"English", "French*Lunar Creole"}));
  // A colony of one nation: only its language; of no nation of the list,
  // or of a nation without languages: none.
  files.colonies =
      "Heading\r\n"
      "Kaeso              2290  Tau Ceti              Haven             C Large     1.05   3\r\n"
      "Atlantis           2290  Tau Ceti              Deep              C Large     1.05   3";
  // Kaeso's colony gives "English". Atlantis is not among the nations, so its characters have no
  // native language, which is the entry "" and not a missing one.
  EXPECT_EQ(NativeLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{"", "English"}));
  // Now Kaeso has no languages either, and both colonies fall together into the single entry "".
  files.nations = "Heading\r\n  As  Kaeso";
  EXPECT_EQ(NativeLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{""}));
}

// A list of one name of each kind for each language given, "-" for a kind
// left out: "English:MF-" has given names of men and women, no family names.
std::string Lists(std::initializer_list<const char*> lists) {
  std::string text = "Kind Language Name";
  for (std::string_view list : lists) {
    // The part before the colon is the language, "*" for the mixed list, and each letter behind it
    // is a kind. "English:M-S" writes two lines, M and S.
    const std::size_t colon = list.find(':');
    const std::string language(list.substr(0, colon));
    for (char kind : list.substr(colon + 1))
      if (kind != '-') text += "\r\n" + FormatNameLine(kind, language, "Ann");
  }
  return text;
}

struct CoverCase {
  const char* what;
  std::string lists;
  // Native languages as NativeLanguages returns them: several joined with "*", or "" for
  // characters without one.
  std::set<std::string> languages;
  // Empty when both men and women are made, true for women only, false for men only.
  std::optional<bool> female;
  std::string refusal;  // empty: taken
};

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.what; }

class NamesCover : public testing::TestWithParam<CoverCase> {};

TEST_P(NamesCover, EveryCharacterTheBatchCanMake) {
  const CoverCase& c = GetParam();
  const NameLists lists = ParseNameLists(c.lists);
  EXPECT_EQ(Refusal([&] { RefuseMissingNames(lists, c.languages, c.female); }), c.refusal);
}

// For each entry of languages, the first language with a list of its own is used, and the mixed
// list "*" only when none has one. The list so chosen must hold all kinds needed:
// "Ukrainian*Russian" picks Russian, and its lack of women's names is refused although "*" is
// complete. Given names are needed only for the genders being made, family names in either case. A
// list that no entry leads to is not checked, which is why "Norn:M--" passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamesCover,
    testing::Values(
        CoverCase{"own lists", Lists({"English:MFS", "French:MFS"}), {"English", "French"}, {}, ""},
        CoverCase{"the mixed list for the rest",
                  Lists({"English:MFS", "*:MFS"}),
                  {"English", "French", ""},
                  {},
                  ""},
        CoverCase{"no list and no mixed one",
                  Lists({"English:MFS"}),
                  {"English", "French"},
                  {},
                  "NAMES.DAT: no mixed list (\"*\") to name the characters whose native "
                  "language is \"French\" (it has no list of its own)"},
        CoverCase{"the second language's list", Lists({"Russian:MFS"}), {"Ukrainian*Russian"}, {}, ""},
        CoverCase{"no list for any language and no mixed one",
                  Lists({"English:MFS"}),
                  {"Urdu*Hindi"},
                  {},
                  "NAMES.DAT: no mixed list (\"*\") to name the characters whose native "
                  "languages are \"Urdu*Hindi\" (none of them has a list of its own)"},
        CoverCase{"the second language's list lacking a kind",
                  Lists({"Russian:M-S", "*:MFS"}),
                  {"Ukrainian*Russian"},
                  {},
                  "NAMES.DAT: the list \"Russian\" has no given names of women"},
        CoverCase{"characters with no native language",
                  Lists({"English:MFS"}),
                  {"", "English"},
                  {},
                  "NAMES.DAT: no mixed list (\"*\") to name the characters with no native "
                  "language"},
        CoverCase{"no women's names",
                  Lists({"English:M-S"}),
                  {"English"},
                  {},
                  "NAMES.DAT: the list \"English\" has no given names of women"},
        CoverCase{"no women's names, men only", Lists({"English:M-S"}), {"English"}, false, ""},
        CoverCase{"no men's names, women only", Lists({"English:-FS"}), {"English"}, true, ""},
        CoverCase{"no men's names, men only",
                  Lists({"English:-FS"}),
                  {"English"},
                  false,
                  "NAMES.DAT: the list \"English\" has no given names of men"},
        CoverCase{"no family names",
                  Lists({"English:MF-"}),
                  {"English"},
                  true,
                  "NAMES.DAT: the list \"English\" has no family names"},
        CoverCase{"an own list lacking a kind is not made up from the mixed one",
                  Lists({"English:M-S", "*:MFS"}),
                  {"English"},
                  {},
                  "NAMES.DAT: the list \"English\" has no given names of women"},
        CoverCase{"a mixed list lacking a kind",
                  Lists({"*:MF-"}),
                  {"Hindi"},
                  {},
                  "NAMES.DAT: the mixed list \"*\" has no family names, and names the "
                  "characters whose native language is \"Hindi\""},
        CoverCase{
            "a list no character needs", Lists({"English:MFS", "Norn:M--"}), {"English"}, {}, ""}),
    vgtest::ByWhat());

// The batch's load refuses such lists before it takes the data.
TEST(LoadBatchData, RefusesNameListsThatLeaveACharacterUnnamed) {
  const vgtest::DataFiles files;
  BatchData data;
  // French has no women's names, so this text is refused when both genders are made and accepted
  // for men only.
  const std::string lists = Lists({"English:MFS", "French:M-S"});
  EXPECT_EQ(Refusal([&] { LoadBatchData(data, files.data(), 1, ParseNameLists(lists)); }),
            "NAMES.DAT: the list \"French\" has no given names of women");
  // The refusal must come before the game data is taken over, so a failed load leaves data.game
  // null. The same object is then loaded with success below.
  EXPECT_EQ(data.game, nullptr);
  // The last argument limits the batch to men, and the gap in the French list no longer matters.
  EXPECT_EQ(Refusal([&] { LoadBatchData(data, files.data(), 1, ParseNameLists(lists), false); }),
            "");
  EXPECT_NE(data.game, nullptr);
}

}  // namespace
}  // namespace vg

namespace {

// Lists whose one male given name says which list they are.
vg::NameLists ListsOf(const std::vector<std::string>& languages) {
  // Only the male names are filled. That is enough here because forLanguages picks a list by its
  // language and does not look at whether it is complete.
  vg::NameLists lists;
  for (const std::string& l : languages) lists.byLanguage[l].male = {"From " + l};
  return lists;
}

struct ListCase {
  const char* what;
  const char* natLang;
  const char* named;  // the language whose list names the character
};

class NameListFor : public testing::TestWithParam<ListCase> {};

TEST_P(NameListFor, TheFirstNativeLanguageWithAList) {
  // Urdu, Hindi and Ukrainian are left out on purpose, so the cases can pass over them on the way
  // to a later language or to "*".
  const vg::NameLists lists = ListsOf({"Russian", "French", "*"});
  EXPECT_EQ(lists.forLanguages(GetParam().natLang).male.at(0), std::string("From ") + GetParam().named);
}

// The languages are tried from left to right and must match in full: "Urdu*Hindi*French" passes
// two without a list and takes French, while "Frenc" matches nothing and falls back to "*". In
// "*Russian" the empty piece before the separator is skipped and does not select the mixed list.
INSTANTIATE_TEST_SUITE_P(
    Languages, NameListFor,
    testing::Values(ListCase{"one language with a list", "French", "French"},
                    ListCase{"the second of two has the list", "Ukrainian*Russian", "Russian"},
                    ListCase{"the third of three has it", "Urdu*Hindi*French", "French"},
                    ListCase{"both have lists: the first", "French*Russian", "French"},
                    ListCase{"none has a list", "Urdu*Hindi", "*"},
                    ListCase{"no language at all", "", "*"},
                    ListCase{"a stray separator", "*Russian", "Russian"},
                    ListCase{"a name cut short is no match", "Frenc", "*"}),
    vgtest::ByWhat());

// The lookup itself does not fail; it hands back a set without names. Taking a name from it needs
// a check first, which RefuseMissingNames does for a whole batch.
TEST(NameLists, WithoutAMixedListALanguageWithNoneHasNoNames) {
  const vg::NameLists lists = ListsOf({"Russian"});
  EXPECT_TRUE(lists.forLanguages("Urdu").male.empty());
}

std::string File(const std::vector<std::string>& lines) {
  std::string bytes = vg::FormatNameLine('K', "Language", "Name");
  for (const std::string& l : lines) bytes += "\r\n" + l;
  return bytes;
}

TEST(NameLists, AWomansFormPairsWithTheFamilyNameBeforeIt) {
  const vg::NameLists lists = vg::ParseNameLists(File({
      vg::FormatNameLine('S', "Polish", "Nowak"),
      vg::FormatNameLine('S', "Polish", "Kowalski"),
      vg::FormatNameLine('W', "Polish", "Kowalska"),
      vg::FormatNameLine('S', "Polish", "Wojcik"),
  }));
  const vg::NameSet& set = lists.byLanguage.at("Polish");
  // The two vectors run in parallel, one women's entry for each family name. A W line replaces the
  // entry of the S line before it, and a name without a W line is repeated unchanged. Index 1 is
  // therefore Kowalski or Kowalska, and index 0 is Nowak for both.
  ASSERT_EQ(set.family, (std::vector<std::string>{"Nowak", "Kowalski", "Wojcik"}));
  EXPECT_EQ(set.familyOfWomen, (std::vector<std::string>{"Nowak", "Kowalska", "Wojcik"}));
  EXPECT_EQ(set.familyName(1, false), "Kowalski");
  EXPECT_EQ(set.familyName(1, true), "Kowalska");
  EXPECT_EQ(set.familyName(0, true), "Nowak");
}

struct LineCase {
  const char* what;
  std::vector<std::string> lines;
  // Only a part of the message; the rest may be worded freely.
  const char* message;
};

class NameFileFault : public testing::TestWithParam<LineCase> {};

TEST_P(NameFileFault, IsRefusedWithItsLine) {
  // GetParam is a static member, so the lambda can call it without a capture.
  vgtest::ExpectHas(vgtest::Thrown<vt::RunError>([] { vg::ParseNameLists(File(GetParam().lines)); }), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, NameFileFault,
    testing::Values(
        LineCase{"a womans form first",
                 {vg::FormatNameLine('W', "Polish", "Kowalska")},
                 "NAMES.DAT line 2: a woman's form (W) must follow"},
        LineCase{"a womans form after a given name",
                 {vg::FormatNameLine('S', "Polish", "Kowalski"),
                  vg::FormatNameLine('M', "Polish", "Jan"),
                  vg::FormatNameLine('W', "Polish", "Kowalska")},
                 "NAMES.DAT line 4: a woman's form (W) must follow"},
        LineCase{"two womans forms of one name",
                 {vg::FormatNameLine('S', "Polish", "Kowalski"),
                  vg::FormatNameLine('W', "Polish", "Kowalska"),
                  vg::FormatNameLine('W', "Polish", "Kowalsky")},
                 "NAMES.DAT line 4: a woman's form (W) must follow"},
        LineCase{"a womans form of another languages name",
                 {vg::FormatNameLine('S', "Russian", "Petrov"),
                  vg::FormatNameLine('W', "Polish", "Petrova")},
                 "NAMES.DAT line 3: a woman's form (W) must follow"},
        LineCase{"a womans form too long",
                 {vg::FormatNameLine('S', "Russian", "Petrov"),
                  vg::FormatNameLine('W', "Russian", "Petrovaskayaaa")},
                 "longer than 13"},
        LineCase{"an unknown kind",
                 {vg::FormatNameLine('X', "Russian", "Petrov")},
                 "kind must be M, F, S or W"}),
    vgtest::ByWhat());

// A source of one Russian list with the given extra keys.
std::string Source(const std::string& family, const std::string& more) {
  return "[[names]]\nlanguage = \"Russian\"\nmale = [\"Ivan\"]\nfemale = [\"Vera\"]\n"
         "family = [" + family + "]\n" + more;
}

// An ending is cut off and its replacement put on: Kovalevsky loses "sky" and gets "skaya".
// Tolstoy ends in "oy" but not in "skoy", so it becomes Tolstaya. Sedykh fits no ending and keeps
// its form. The ending "in" fits only Ilyin, whose form is given by hand, and still does not count
// as an ending that no name has.
TEST(NameSources, TheLongestEndingMakesTheWomansFormAndAGivenFormComesFirst) {
  const std::vector<vd::SourceNames> names = vd::ParseNameSources(Source(
      "\"Petrov\", \"Kovalevsky\", \"Donskoy\", \"Sedykh\", \"Tolstoy\", \"Ilyin\"",
      "female_endings = { \"ov\" = \"ova\", \"sky\" = \"skaya\", \"skoy\" = \"skaya\", "
      "\"oy\" = \"aya\", \"in\" = \"ina\" }\n"
      "female_family = { \"Ilyin\" = \"Ilyina\" }\n"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].familyOfWomen,
            (std::vector<std::string>{"Petrova", "Kovalevskaya", "Donskaya", "Sedykh",
                                      "Tolstaya", "Ilyina"}));
}

// The empty ending fits each name but is the shortest, so it is used last. Cerny takes "y" and
// becomes Cerna, Svoboda takes "a" and becomes Svobodova, and only Novak is left for the plain
// "ova".
TEST(NameSources, AnEmptyEndingTakesEveryNameWithoutALongerOne) {
  const std::vector<vd::SourceNames> names = vd::ParseNameSources(
      Source("\"Novak\", \"Cerny\", \"Svoboda\"",
             "female_endings = { \"\" = \"ova\", \"y\" = \"a\", \"a\" = \"ova\" }\n"));
  EXPECT_EQ(names.at(0).familyOfWomen,
            (std::vector<std::string>{"Novakova", "Cerna", "Svobodova"}));
}

TEST(NameSources, NamesTextWritesAWomansFormOnlyWhereItDiffers) {
  const std::vector<vd::SourceNames> names = vd::ParseNameSources(
      Source("\"Petrov\", \"Sedykh\"", "female_endings = { \"ov\" = \"ova\" }\n"));
  const std::string text = vd::NamesText(names);
  // The three lines are searched as one piece, because the W line has a meaning only directly
  // behind its own S line. Sedykh has the same form for women and follows at once.
  EXPECT_NE(text.find(vg::FormatNameLine('S', "Russian", "Petrov") + "\r\n" +
                      vg::FormatNameLine('W', "Russian", "Petrova") + "\r\n" +
                      vg::FormatNameLine('S', "Russian", "Sedykh")),
            std::string::npos)
      << text;
  // Reading the text back fills in the form that was not written: Sedykh is again in the women's
  // list, at its own index.
  const vg::NameLists lists = vg::ParseNameLists(text);
  EXPECT_EQ(lists.byLanguage.at("Russian").familyOfWomen, (std::vector<std::string>{"Petrova", "Sedykh"}));
}

struct SourceCase {
  const char* what;
  std::string family;
  std::string more;
  const char* message;
};

class NameSourceFault : public testing::TestWithParam<SourceCase> {};

TEST_P(NameSourceFault, IsRefusedWithItsFileAndLine) {
  vgtest::ExpectHas(vgtest::Thrown<vd::SourceError>(
                  [] { vd::ParseNameSources(Source(GetParam().family, GetParam().more)); }), GetParam().message);
}

// Each ending must fit at least one family name, and each form given by hand must belong to a
// listed one. The length is checked on the finished form: Belozerovsky has 12 letters and is
// allowed, but Belozerovskaya has 14 and is over the limit of 13. A form made by an ending must
// also hold only characters that the name field takes, which "~" is not.
INSTANTIATE_TEST_SUITE_P(
    Sources, NameSourceFault,
    testing::Values(
        SourceCase{"an ending no name has", "\"Petrov\"",
                   "female_endings = { \"ov\" = \"ova\", \"ski\" = \"ska\" }\n",
                   "names.toml:6: no family name takes the ending \"ski\""},
        SourceCase{"a form of a name not in the list", "\"Petrov\"",
                   "female_family = { \"Ivanov\" = \"Ivanova\" }\n",
                   "\"female_family\" gives a form of \"Ivanov\", which is not in"},
        SourceCase{"a womans form too long", "\"Belozerovsky\"",
                   "female_endings = { \"sky\" = \"skaya\" }\n",
                   "the woman's form \"Belozerovskaya\" of \"Belozerovsky\" is longer than 13"},
        SourceCase{"a womans form the name field refuses", "\"Petrov\"",
                   "female_endings = { \"ov\" = \"ov~a\" }\n",
                   "the woman's form \"Petrov~a\" of \"Petrov\""},
        SourceCase{"an ending that is not a text", "\"Petrov\"",
                   "female_endings = { \"ov\" = 1 }\n", "must hold texts only"},
        SourceCase{"endings that are not a table", "\"Petrov\"",
                   "female_endings = [\"ov\", \"ova\"]\n", "must be a table of texts"},
        SourceCase{"a name twice", "\"Petrov\", \"Petrov\"", "",
                   "\"Petrov\" is listed twice in \"family\""}),
    vgtest::ByWhat());

}  // namespace
