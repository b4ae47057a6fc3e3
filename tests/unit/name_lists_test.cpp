// The name lists of the batch: a file without a name, and lists that would
// leave one of the batch's characters without a name, are refused before
// the first character.
#include "app/nationality/name_lists.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "app/batch/batch.h"
#include "base/run_error.h"
#include "case_names.h"
#include "game_data_fixture.h"

namespace vg {
namespace {

// The text of the refusal, empty when there is none.
template <class Call>
std::string Refusal(Call call) {
  try {
    call();
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3) << e.what();
    return e.what();
  }
  return "";
}

TEST(ParseNameLists, AFileWithoutANameIsRefused) {
  for (const char* bytes : {"", "Kind Language Name", "Kind Language Name\r\n"})
    EXPECT_EQ(Refusal([&] { ParseNameLists(bytes); }), "NAMES.DAT: no name after the heading line")
        << '"' << bytes << '"';
  EXPECT_EQ(Refusal([] { ParseNameLists("H\r\n" + FormatNameLine('S', "*", "Vance")); }), "");
}

// The colonies of the fixture are open to every nation ("*"); the nations
// are Vell (French*Lunar Creole) and Kaeso (English).
TEST(FirstLanguages, AreThoseOfTheNationsACharacterCanComeFrom) {
  vgtest::DataFiles files;
  EXPECT_EQ(FirstLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{"English", "French"}));
  // A colony of one nation: only its language; of no nation of the list,
  // or of a nation without languages: none.
  files.colonies =
      "Heading\r\n"
      "Kaeso              2290  Tau Ceti              Haven             C Large     1.05   3\r\n"
      "Atlantis           2290  Tau Ceti              Deep              C Large     1.05   3";
  EXPECT_EQ(FirstLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{"", "English"}));
  files.nations = "Heading\r\n  As  Kaeso";
  EXPECT_EQ(FirstLanguages(files.data()->colonies, files.data()->nations),
            (std::set<std::string>{""}));
}

// A list of one name of each kind for each language given, "-" for a kind
// left out: "English:MF-" has given names of men and women, no family names.
std::string Lists(std::initializer_list<const char*> lists) {
  std::string text = "Kind Language Name";
  for (std::string_view list : lists) {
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
  std::set<std::string> languages;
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
                  "NAMES.DAT: no mixed list (\"*\") to name the characters whose first language "
                  "is \"French\" (it has no list of its own)"},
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
                  "characters whose first language is \"Hindi\""},
        CoverCase{
            "a list no character needs", Lists({"English:MFS", "Norn:M--"}), {"English"}, {}, ""}),
    vgtest::ByWhat());

// The batch's load refuses such lists before it takes the data.
TEST(LoadBatchData, RefusesNameListsThatLeaveACharacterUnnamed) {
  const vgtest::DataFiles files;
  BatchData data;
  const std::string lists = Lists({"English:MFS", "French:M-S"});
  EXPECT_EQ(Refusal([&] { LoadBatchData(data, files.data(), 1, ParseNameLists(lists)); }),
            "NAMES.DAT: the list \"French\" has no given names of women");
  EXPECT_EQ(data.game, nullptr);
  EXPECT_EQ(Refusal([&] { LoadBatchData(data, files.data(), 1, ParseNameLists(lists), false); }),
            "");
  EXPECT_NE(data.game, nullptr);
}

}  // namespace
}  // namespace vg
