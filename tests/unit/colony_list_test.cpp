#include "app/colony_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/run_error.h"

namespace vg {
namespace {

const std::string kLists = std::string(VORTEL_TEST_FIXTURES) + "/lists/";

struct ColonyRow {
  int index;
  const char* nationality;
  int founded;
  const char* systemName;
  const char* worldName;
  const char* location;
  const char* colonySize;
  double gravityVal;
  int gravityClass;
};

TEST(ParseColoniesTest, SmallFileRowByRow) {
  ColonyTable colonies;
  std::int16_t count = 0;
  ReadColonies(colonies, count, kLists + "colonies_small.dat");
  const ColonyRow rows[] = {
      {1, "*                  ", 2300, "Alpha Centauri        ", "Prospect          ",
       "C", "Large     ", 1.2, 3},
      // "1.2 " has a trailing blank: not wholly a number.
      {2, "Freeland           ", 2338, "Tau Ceti              ", "Harrow            ",
       "F", "Small     ", 0.0, 4},
      {3, "Tarvonia           ", 2339, "Epsilon Eridani       ", "Nettle Reach      ",
       "c", "Outpost   ", 0.05, 1},
      // A stray letter in the year reads as 0.
      {4, "*Open Charter      ", 0, "Barnard's Star        ", "Ironhold          ",
       "F", "Medium    ", 0.9, 2},
      // The line ends at column 59: the world name is cut, the rest is empty.
      {5, "Ostmark            ", 2310, "Wolf 359              ", "Short World ", "", "",
       0.0, 0},
      {6, "Quellen Union      ", 0, "Lalande               ", "Deepwell          ",
       "C", "Colony    ", 1.05, 0},
      // The empty line after the last colony.
      {7, "", 0, "", "", "", "", 0.0, 0},
  };
  ASSERT_EQ(count, 7);
  for (const ColonyRow& r : rows) {
    const AColony& c = colonies[static_cast<std::size_t>(r.index)];
    SCOPED_TRACE("colony " + std::to_string(r.index));
    EXPECT_EQ(c.nationality.view(), r.nationality);
    EXPECT_EQ(c.founded, r.founded);
    EXPECT_EQ(c.systemName.view(), r.systemName);
    EXPECT_EQ(c.worldName.view(), r.worldName);
    EXPECT_EQ(c.location.view(), r.location);
    EXPECT_EQ(c.colonySize.view(), r.colonySize);
    EXPECT_DOUBLE_EQ(c.gravityVal, r.gravityVal);
    EXPECT_EQ(c.gravityClass, r.gravityClass);
    EXPECT_EQ(c.number, r.index);
  }
}

TEST(ParseColoniesTest, HeadingOnlyGivesOneEmptyColony) {
  std::vector<AColony> c = ParseColonies("NATIONALITY YEAR SYSTEM");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(c[0].nationality.empty());
  EXPECT_TRUE(c[0].location.empty());
  EXPECT_EQ(c[0].founded, 0);
  EXPECT_EQ(c[0].gravityClass, 0);
  EXPECT_EQ(c[0].number, 1);
}

struct NumberCase {
  const char* year;
  const char* gravity;
  const char* cls;
  int founded;
  double gravityVal;
  int gravityClass;
};

TEST(ParseColoniesTest, NumbersAreWholeOrZero) {
  const NumberCase cases[] = {
      {"2417", " 1.2", "4", 2417, 1.2, 4},
      {" 999", "1.2 ", "1", 999, 0.0, 1},
      {"999 ", "  .5", "x", 0, 0.5, 0},
      {"    ", "    ", " ", 0, 0.0, 0},
      {"+201", "0.00", "2", 201, 0.0, 2},
      {"-12 ", "2.5x", "9", 0, 0.0, 9},
  };
  for (const NumberCase& n : cases) {
    std::string line = std::string(19, 'N') + n.year + "  " + std::string(22, 'S') +
                       std::string(18, 'W') + "C " + std::string(10, 'Z') + n.gravity +
                       "   " + n.cls;
    AColony c = ParseColonyLine(line, 1);
    SCOPED_TRACE(std::string("year '") + n.year + "' gravity '" + n.gravity +
                 "' class '" + n.cls + "'");
    EXPECT_EQ(c.founded, n.founded);
    EXPECT_DOUBLE_EQ(c.gravityVal, n.gravityVal);
    EXPECT_EQ(c.gravityClass, n.gravityClass);
    EXPECT_EQ(c.location.view(), "C");
  }
}

std::string ColonyBytes(int count) {
  std::string bytes = "Heading";
  for (int i = 1; i <= count; ++i) bytes += "\r\nColony" + std::to_string(i);
  return bytes;
}

TEST(ParseColoniesTest, AFullTableIsReadAndOneMoreRefused) {
  std::vector<AColony> c = ParseColonies(ColonyBytes(MAXCOLONIES));
  ASSERT_EQ(c.size(), static_cast<std::size_t>(MAXCOLONIES));
  EXPECT_EQ(c.back().number, MAXCOLONIES);
  try {
    ParseColonies(ColonyBytes(MAXCOLONIES + 1));
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_STREQ(e.what(), "CLNYLIST.DAT line 142: more than 140 colonies");
  }
}

TEST(ReadColoniesTest, MissingFileIsErrorTwo) {
  ColonyTable colonies;
  std::int16_t count = 0;
  try {
    ReadColonies(colonies, count, kLists + "NOSUCH.DAT");
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(std::string(e.what()),
              "cannot open " + kLists + "NOSUCH.DAT: No such file or directory");
  }
}

struct FitCase {
  const char* what;
  const char* location;
  int colonyClass;
  int founded;
  const char* frontierCore;
  int gClass;
  int birthYear;
  bool fits;
};

TEST(ColonyFitsTest, CategoryClassAndYear) {
  const FitCase cases[] = {
      {"all agree", "C", 3, 2380, "Core", 3, 2390, true},
      {"founded in the birth year", "C", 3, 2390, "Core", 3, 2390, true},
      {"founded a year later", "C", 3, 2391, "Core", 3, 2390, false},
      {"year read as 0", "F", 2, 0, "Frontier", 2, 2387, true},
      {"frontier world, core character", "F", 3, 2300, "Core", 3, 2390, false},
      {"small letter location", "c", 3, 2300, "Core", 3, 2390, false},
      {"empty location", "", 3, 2300, "Core", 3, 2390, false},
      {"other class", "C", 1, 2300, "Core", 3, 2390, false},
      {"class read as 0", "F", 0, 2300, "Frontier", 0, 2390, true},
  };
  for (const FitCase& f : cases) {
    AColony c;
    c.location = f.location;
    c.gravityClass = static_cast<std::uint8_t>(f.colonyClass);
    c.founded = static_cast<std::int16_t>(f.founded);
    MainStats t;
    t.frontierCore = f.frontierCore;
    t.gClass = static_cast<std::uint8_t>(f.gClass);
    t.birthYear = static_cast<std::int16_t>(f.birthYear);
    EXPECT_EQ(ColonyFits(c, t), f.fits) << f.what;
  }
}

}  // namespace
}  // namespace vg
