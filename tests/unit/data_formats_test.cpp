// The format of the data files, checked in one place: the load refuses the
// first fault, and vortel-data check lists that very line among its own.
#include "app/data/data_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/game_data.h"
#include "base/run_error.h"
#include "case_names.h"
#include "game_data_fixture.h"
#include "temp_dir.h"
#include "tools/data_check.h"

namespace vg {
namespace {

// Writes `value` over the columns of line `number` (the heading is line 1)
// of a CR LF text, lengthening the line with blanks when it is too short.
void Put(std::string& text, int number, Column column, std::string_view value) {
  std::size_t start = 0;
  for (int n = 1; n < number; ++n) start = text.find("\r\n", start) + 2;
  // The last line may have no CR LF; find then gives npos, and the minimum turns that into the end
  // of the text.
  std::size_t end = std::min(text.find("\r\n", start), text.size());
  // Columns count from 1 and string positions from 0, so column 1 is the line's first byte.
  const std::size_t at = start + static_cast<std::size_t>(column.first - 1);
  if (at + value.size() > end) {
    // Pads just enough for the value to fit. For a line from 0 to 5 and a two-byte value at 8,
    // that is 8 + 2 - 5 = 5 blanks, put before the line break so that the following lines stay
    // whole.
    text.insert(end, at + value.size() - end, ' ');
    end = at + value.size();
  }
  // Replaces as many bytes as it writes, so the columns after the value keep their places. A value
  // shorter than its column leaves the rest of the old one standing.
  text.replace(at, value.size(), value);
}

// A heading, one CR LF, then printable bytes the dice chose: a file that is
// not the list at all.
std::string Garbage(std::uint32_t seed) {
  // The standard fixes what mt19937 yields for a given seed, so the garbage is the same on each
  // platform and the messages below can quote it. The standard's distributions have no such
  // promise, which is why the remainder is used further down.
  std::mt19937 gen(seed);
  std::string text;
  for (int i = 0; i < 400; ++i) {
    if (i == 80) text += "\r\n";
    // The remainder is 0 to 94, which added to the blank (32) gives 32 to 126, the printable ASCII
    // characters. No stray CR or LF can split the text further.
    text += static_cast<char>(' ' + gen() % 95);
  }
  return text;
}

// One fault: how to put it into good files, and the line that both the load and the check must
// give for it.
struct FormatCase {
  // Serves as the row's label in gtest's output and, through ByWhat, as the source of the test's
  // name.
  const char* what;
  std::function<void(vgtest::DataFiles&)> spoil;
  // Compared in full, not as a prefix, so a change to the wording in the format code has to be
  // made here too.
  std::string message;
};

// gtest finds this by its name and signature; without it a failing row would be shown as raw
// bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.what; }

class FormatFault : public testing::TestWithParam<FormatCase> {};

// Puts the same spoilt folder through both readers. The load must end at exactly this message,
// while the check may list others beside it, as it does not stop at the first fault.
TEST_P(FormatFault, EndsTheLoadAndIsAmongTheChecksFaults) {
  const FormatCase& c = GetParam();
  vgtest::DataFiles files;
  // Changes the fixture in memory, so it has to run before the files are written.
  c.spoil(files);
  vgtest::TempDir dir;
  files.write(dir);
  try {
    LoadGameData(dir.dir().string());
    // Records the failure without leaving the test, so that the check below still gets its turn.
    ADD_FAILURE() << "the load took it";
  } catch (const vt::RunError& e) {
    // The code for data that could be read but not accepted; a file that cannot be opened ends
    // with 2 instead.
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.what(), c.message);
  }
  // The check hands its faults back as a list where the load throws, so no try is needed here.
  const std::vector<std::string> faults = vd::CheckFolder(dir.dir().string()).faults;
  EXPECT_NE(std::find(faults.begin(), faults.end(), c.message), faults.end())
      << "vortel-data check does not list it";
}

// The data lines of the fixture: line 2 is Haven, line 3 Newworld; line 2
// of the nations Vell, line 3 Kaeso.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFault,
    testing::Values(
        FormatCase{"a year with a letter",
                   [](auto& f) { Put(f.colonies, 2, COLONY_FOUNDED, "22o0"); },
                   "CLNYLIST.DAT line 2: year founded \"22o0\" is not a year (a whole number "
                   "above 0)"},
        FormatCase{"a year with a blank after it",
                   [](auto& f) { Put(f.colonies, 3, COLONY_FOUNDED, "240 "); },
                   "CLNYLIST.DAT line 3: year founded \"240 \" is not a year (a whole number "
                   "above 0)"},
        FormatCase{"year 0", [](auto& f) { Put(f.colonies, 2, COLONY_FOUNDED, "   0"); },
                   "CLNYLIST.DAT line 2: year founded \"   0\" is not a year (a whole number "
                   "above 0)"},
        FormatCase{"a small location letter",
                   [](auto& f) { Put(f.colonies, 2, COLONY_LOCATION, "c"); },
                   "CLNYLIST.DAT line 2: location \"c\" is neither C nor F"},
        FormatCase{"a decimal comma in the gravity",
                   [](auto& f) { Put(f.colonies, 3, COLONY_GRAVITY, "1,00"); },
                   "CLNYLIST.DAT line 3: gravity \"1,00\" is not a number"},
        FormatCase{"a gravity with a blank after it",
                   [](auto& f) { Put(f.colonies, 2, COLONY_GRAVITY, "1.0 "); },
                   "CLNYLIST.DAT line 2: gravity \"1.0 \" is not a number"},
        FormatCase{"a gravity below 0", [](auto& f) { Put(f.colonies, 2, COLONY_GRAVITY, "-0.5"); },
                   "CLNYLIST.DAT line 2: gravity \"-0.5\" is below 0"},
        FormatCase{"gravity class 0", [](auto& f) { Put(f.colonies, 2, COLONY_CLASS, "0"); },
                   "CLNYLIST.DAT line 2: gravity class \"0\" is not 1, 2, 3 or 4"},
        FormatCase{"gravity class 5", [](auto& f) { Put(f.colonies, 3, COLONY_CLASS, "5"); },
                   "CLNYLIST.DAT line 3: gravity class \"5\" is not 1, 2, 3 or 4"},
        FormatCase{"a line that stops before the class",
                   [](auto& f) { f.colonies.resize(f.colonies.size() - 4); },
                   "CLNYLIST.DAT line 3: gravity class \"\" is not 1, 2, 3 or 4"},
        // The first fault of the line, in column order.
        FormatCase{"a line of several faults",
                   [](auto& f) {
                     // The class is spoilt before the location, yet the location is reported: what
                     // counts is the order of the columns in the line, not the order of these two
                     // calls.
                     Put(f.colonies, 2, COLONY_CLASS, "7");
                     Put(f.colonies, 2, COLONY_LOCATION, "X");
                   },
                   "CLNYLIST.DAT line 2: location \"X\" is neither C nor F"},
        FormatCase{"a colony list of printable garbage", [](auto& f) { f.colonies = Garbage(1); },
                   "CLNYLIST.DAT line 2: year founded \"^d<x\" is not a year (a whole number "
                   "above 0)"},
        FormatCase{"a region code outside the table",
                   [](auto& f) { Put(f.nations, 2, NATION_REGION, "Eu "); },
                   "EARTHNAT.DAT line 2: region code \"Eu \" is not in the region table"},
        FormatCase{"a region code in small letters",
                   [](auto& f) { Put(f.nations, 3, NATION_REGION, "as "); },
                   "EARTHNAT.DAT line 3: region code \"as \" is not in the region table"},
        FormatCase{"an empty line among the nations",
                   [](auto& f) { f.nations.insert(f.nations.find("\r\n") + 2, "\r\n"); },
                   "EARTHNAT.DAT line 2: region code \"\" is not in the region table"},
        FormatCase{"a nations list of printable garbage", [](auto& f) { f.nations = Garbage(3); },
                   "EARTHNAT.DAT line 2: region code \"sxY\" is not in the region table"},
        FormatCase{"specialty points that are no digit",
                   [](auto& f) {
                     // Bit 1 puts skill 2 into specialty group 1. The group needs a member for
                     // this fault to be seen, because the points of a group without skills are not
                     // checked.
                     f.careers[0].specMask[2] = 1;
                     f.careers[0].specPoints = "?0000000";
                   },
                   "CAREERS.DAT record 1 (\"Courier\"): specPoints[1] \"?\" is not a digit"},
        FormatCase{"language points that are no number",
                   [](auto& f) { f.careers[0].langInfo = " x 00 English"; },
                   "CAREERS.DAT record 1 (\"Courier\"): langInfo points \" x\" is not a number"},
        FormatCase{"a gap among the careers",
                   [](auto& f) { f.careers.insert(f.careers.begin(), ACareer{}); },
                   "CAREERS.DAT record 1: an empty name before the named record 2 "
                   "(\"Courier\"); the careers must fill the first records without a gap"},
        FormatCase{"a gap among the languages", [](auto& f) { f.langs[1] = ""; },
                   "LANGS.DAT record 2: an empty name before the named record 3 (\"Lunar "
                   "Creole\"); the languages must fill the first records without a gap"}),
    vgtest::ByWhat());

// What the format leaves to the data: the load takes it, whatever check says
// of it.
TEST(FormatFault, ContentIsNoFaultOfFormat) {
  // Each value below looks wrong to a reader but has the right form for its column. The load is
  // called without a try, so a refusal would throw out of the test and fail it.
  vgtest::DataFiles files;
  Put(files.colonies, 2, COLONY_FOUNDED, "2500");         // after the setting's year
  Put(files.colonies, 3, COLONY_GRAVITY, "3.00");         // far outside class 3
  Put(files.colonies, 3, COLONY_NATIONALITY, "Nowhere");  // no Earth nation
  Put(files.colonies, 3, COLONY_FOUNDED, "+229");         // a sign is allowed
  Put(files.colonies, 2, COLONY_GRAVITY, "  .5");         // so are leading blanks
  Put(files.nations, 2, NATION_FLAG, "x");                // any flag but S means none
  Put(files.nations, 3, NATION_LANGUAGES, "Klingish");    // not in LANGS.DAT
  files.careers[0].langInfo = "-1 00 Gibberish";          // a language LANGS.DAT lacks
  vgtest::TempDir dir;
  files.write(dir);
  const std::unique_ptr<GameData> data = LoadGameData(dir.dir().string());
  EXPECT_EQ(data->colonies.rows[1].founded, 2500);
  // The sign is read as part of the number and leaves no trace in it: "+229" is 229.
  EXPECT_EQ(data->colonies.rows[2].founded, 229);
  EXPECT_DOUBLE_EQ(data->colonies.rows[1].gravityVal, 0.5);
}

TEST(RecordGap, NamesTheFirstEmptyRecordBeforeANamedOne) {
  // Empty names after the last named one are simply unused records. A list with no names at all
  // has no gap either; refusing a file without careers is a separate rule.
  EXPECT_EQ(RecordGap("X.DAT", {"a", "b", "", ""}, "things"), std::nullopt);
  EXPECT_EQ(RecordGap("X.DAT", {"", "", ""}, "things"), std::nullopt);
  EXPECT_EQ(RecordGap("X.DAT", {}, "things"), std::nullopt);
  // Record 2 is the first empty one and record 4 the first named one after it, so these two are
  // reported. Record 3 is part of the same gap, and the second gap, at record 5, is not mentioned.
  EXPECT_EQ(RecordGap("X.DAT", {"a", "", "", "d", "", "f"}, "things"),
            "X.DAT record 2: an empty name before the named record 4 (\"d\"); the things must "
            "fill the first records without a gap");
}

}  // namespace
}  // namespace vg
