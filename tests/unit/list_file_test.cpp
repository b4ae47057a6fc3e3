// The list-file reader that the colony and nation lists share.
#include "app/data/list_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/data/colony_records.h"
#include "app/data/nation_records.h"
#include "base/run_error.h"
#include "case_names.h"

namespace vg {
namespace {

// Feeds literal bytes to the list reader and compares what comes back, going from the raw text up
// to whole lists. ListLines splits the bytes into lines, ListField cuts a column range out of one
// line, and ParseColonies and ParseNations build on the same format and refuse bad lists with a
// RunError. The tables of cases hold the rules for line ends, lengths and control bytes, so a new
// rule is best added there as a row.
struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// GoogleTest finds this overload by the argument's type and prints the short label in place of a
// dump of the struct's bytes.
void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.what; }

class ListLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ListLinesTest, SplitsAfterTheHeading) {
  EXPECT_EQ(ListLines(GetParam().bytes), GetParam().lines) << GetParam().what;
}

// The first line is dropped as the heading, and the result has at least one entry: with nothing
// behind the heading it is one empty line. CR LF counts as one line end, CR or LF alone as one
// too, but LF CR as two. A line end after the last line starts no further line, so
// "H\r\nA\r\n\r\n" gives A and one empty line. The literal "He\x1a" "ad" is in two pieces because
// the hex escape would otherwise swallow the letters a and d.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListLinesTest,
    ::testing::Values(
        LinesCase{"heading only", "Heading", {""}},
        LinesCase{"empty file", "", {""}},
        LinesCase{"heading with its line end", "Heading\r\n", {""}},
        LinesCase{"no line end after the last", "H\r\nA\r\nB", {"A", "B"}},
        LinesCase{"line end after the last", "H\r\nA\r\nB\r\n", {"A", "B"}},
        LinesCase{"empty line after the last", "H\r\nA\r\n\r\n", {"A", ""}},
        LinesCase{"empty line, no line end", "H\r\nA\r\n\r\n\r\nB", {"A", "", "", "B"}},
        LinesCase{"CR alone ends a line", "H\rA\rB", {"A", "B"}},
        LinesCase{"LF alone ends a line", "H\r\nA\nB", {"A", "B"}},
        LinesCase{"LF line ends throughout", "H\nA\nB\n", {"A", "B"}},
        LinesCase{"LF after CR LF is an empty line", "H\r\n\nA", {"", "A"}},
        LinesCase{"LF CR is two line ends", "H\nA\n\rB", {"A", "", "B"}},
        LinesCase{"empty line inside", "H\r\nA\r\n\r\nB", {"A", "", "B"}},
        LinesCase{"Ctrl-Z ends the data", std::string("H\r\nA\r\nB\x1a\r\nC\r\n"), {"A", "B"}},
        LinesCase{"Ctrl-Z right after a line end", std::string("H\r\nA\r\n\x1aZ"), {"A"}},
        LinesCase{"Ctrl-Z after an empty line", std::string("H\r\nA\r\n\r\n\x1a"), {"A", ""}},
        LinesCase{"Ctrl-Z inside the heading", std::string("He\x1a" "ad\r\nA"), {""}},
        LinesCase{"long line keeps 255", "H\r\n" + std::string(300, 'x') + "\r\nB",
                  {std::string(255, 'x'), "B"}}),
    vgtest::ByWhat());

// The pair is a start column counted from 1 and a length. {7, 5} on eight letters reaches only
// columns 7 and 8, and a start behind the end gives an empty field instead of an error.
TEST(ListFieldTest, CutsAsFarAsTheLineReaches) {
  EXPECT_EQ(ListField("abcdefgh", {3, 3}), "cde");
  EXPECT_EQ(ListField("abcdefgh", {7, 5}), "gh");
  EXPECT_EQ(ListField("abcdefgh", {9, 2}), "");
  EXPECT_EQ(ListField("", {1, 1}), "");
}

// The writer's lines are the reader's: each text at its column, cut to
// its width, and a colony line made of cells reads back as those cells.
TEST(ListLineTest, PutsEachTextAtItsColumnAndReadsBack) {
  EXPECT_EQ(ListLine({{{1, 3}, "ab"}, {{5, 2}, "xyz"}, {{9, 4}, ""}}), "ab  xy  ");
  EXPECT_EQ(ListLine({{{2, 1}, "S"}}), " S");
  const std::string line = ListLine({{COLONY_NATIONALITY, "*Independent"},
                                     {COLONY_FOUNDED, "2290"},
                                     {COLONY_SYSTEM, "Keleno"},
                                     {COLONY_WORLD, "Vashti"},
                                     {COLONY_LOCATION, "F"},
                                     {COLONY_SIZE, "Outpost"},
                                     {COLONY_GRAVITY, "0.85"},
                                     {COLONY_CLASS, "2"}});
  EXPECT_TRUE(COLONYLIST.faults(line).empty()) << line;
  const AColony c = COLONYLIST.parse(line, 7);
  // The colony's texts keep their columns' blanks.
  EXPECT_EQ(std::string(c.nationality.view()), "*Independent       ");
  EXPECT_EQ(c.founded, 2290);
  EXPECT_EQ(std::string(c.worldName.view()), "Vashti            ");
  EXPECT_EQ(std::string(c.colonySize.view()), "Outpost   ");
  EXPECT_DOUBLE_EQ(c.gravityVal, 0.85);
  EXPECT_EQ(c.gravityClass, 2);
  EXPECT_EQ(c.number, 7);
}

// Lists that cannot give a character a home, and control characters, which
// would reach the screen and the saved page raw.
struct ListFaultCase {
  const char* what;
  bool colonies;  // else the nations
  std::string bytes;
  const char* message;
};

void PrintTo(const ListFaultCase& c, std::ostream* out) { *out << c.what; }

class ListFaults : public testing::TestWithParam<ListFaultCase> {};

TEST_P(ListFaults, AreRefusedWithOneLine) {
  const ListFaultCase& c = GetParam();
  // Caught by hand because both the exit code and the exact message are compared.
  try {
    if (c.colonies)
      ParseColonies(c.bytes);
    else
      ParseNations(c.bytes);
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_STREQ(e.what(), c.message);
  }
}

// A valid colony line in fixed columns, from which the cases make faulty ones by cutting at a
// position. The world name starts at column 48, so the byte put at index 50 is its character 4.
const std::string kColony =
    "*                  2290  Tau Ceti              Haven             C Large     1.05   3";

INSTANTIATE_TEST_SUITE_P(
    Cases, ListFaults,
    testing::Values(
        ListFaultCase{"colonies heading only", true, "Nationality Year System",
                      "CLNYLIST.DAT: no colony after the heading line"},
        ListFaultCase{"colonies heading and empty lines", true, "H\r\n\r\n\n",
                      "CLNYLIST.DAT: no colony after the heading line"},
        ListFaultCase{"empty nations file", false, "",
                      "EARTHNAT.DAT: no nation after the heading line"},
        ListFaultCase{"nations heading with its line end", false, "F Reg Country\r\n",
                      "EARTHNAT.DAT: no nation after the heading line"},
        ListFaultCase{"BS in a world name", true,
                      "H\r\n" + kColony + "\r\n" + kColony.substr(0, 50) + "\b" +
                          kColony.substr(51),
                      "CLNYLIST.DAT line 3: worldName character 4 is the control byte 8"},
        ListFaultCase{"tab in a nationality", true, "H\r\nFree\tland" + kColony.substr(10),
                      "CLNYLIST.DAT line 2: nationality character 5 is the control byte 9"},
        ListFaultCase{"ESC in a colony size", true,
                      "H\r\n" + kColony.substr(0, 68) + "\x1b" + kColony.substr(68),
                      "CLNYLIST.DAT line 2: colonySize character 2 is the control byte 27"},
        ListFaultCase{"DEL in a country", false, "H\r\nS Eur Vel\x7fl",
                      "EARTHNAT.DAT line 2: country character 4 is the control byte 127"},
        ListFaultCase{"VT in the languages", false,
                      "H\r\n  As  Kaeso                     Eng\vlish",
                      "EARTHNAT.DAT line 2: languages character 4 is the control byte 11"}),
    vgtest::ByWhat());

}  // namespace
}  // namespace vg
