#include "app/earth_nations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/run_error.h"

namespace vg {
namespace {

const std::string kLists = std::string(VORTEL_TEST_FIXTURES) + "/lists/";

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class ListLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ListLinesTest, SplitsAfterTheHeading) {
  EXPECT_EQ(ListLines(GetParam().bytes), GetParam().lines) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLinesTest,
    ::testing::Values(
        LinesCase{"heading only", "Heading", {""}},
        LinesCase{"empty file", "", {""}},
        LinesCase{"heading with its line end", "Heading\r\n", {""}},
        LinesCase{"no line end after the last", "H\r\nA\r\nB", {"A", "B"}},
        LinesCase{"line end after the last", "H\r\nA\r\nB\r\n", {"A", "B", ""}},
        LinesCase{"CR alone ends a line", "H\rA\rB", {"A", "B"}},
        LinesCase{"LF alone is a character", "H\r\nA\nB", {"A\nB"}},
        LinesCase{"only one LF is skipped", "H\r\n\nA", {"\nA"}},
        LinesCase{"empty line inside", "H\r\nA\r\n\r\nB", {"A", "", "B"}},
        LinesCase{"Ctrl-Z ends the data", std::string("H\r\nA\r\nB\x1a\r\nC\r\n"), {"A", "B"}},
        LinesCase{"Ctrl-Z right after a line end", std::string("H\r\nA\r\n\x1aZ"), {"A", ""}},
        LinesCase{"Ctrl-Z inside the heading", std::string("He\x1a" "ad\r\nA"), {""}},
        LinesCase{"long line keeps 255", "H\r\n" + std::string(300, 'x') + "\r\nB",
                  {std::string(255, 'x'), "B"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ListFieldTest, CutsAsFarAsTheLineReaches) {
  EXPECT_EQ(ListField("abcdefgh", 3, 3), "cde");
  EXPECT_EQ(ListField("abcdefgh", 7, 5), "gh");
  EXPECT_EQ(ListField("abcdefgh", 9, 2), "");
  EXPECT_EQ(ListField("", 1, 1), "");
}

struct NationRow {
  int index;
  bool hasColony;
  const char* region;
  const char* country;
  const char* languages;
};

TEST(ParseNationsTest, SmallFileRowByRow) {
  NationTable nations;
  std::int16_t count = 0;
  ReadNations(nations, count, kLists + "nations_small.dat");
  const NationRow rows[] = {
      {1, true, "Eur", "Freeland", "Freelandic*Norren"},
      {2, true, "As ", "Tarvonia", "Tarvonic"},  // "s" counts like "S"
      {3, false, "NA ", "  Ostmark", "Ostic"},   // leading blanks stay
      {4, false, "Xyz", "Quellen Union", "Quellish*Freelandic*Ostic"},
      {5, true, "Aus", " Short", ""},            // line ends inside the name
      {6, true, "eur", "Freeland", "Second Freeland"},
      {7, false, "PAC", "A Twenty-Six Letter Nation", "Abcdefghijklmnopqrstuvwxyz"},
      {8, false, "", "", ""},                    // the empty line after the last
  };
  ASSERT_EQ(count, 8);
  for (const NationRow& r : rows) {
    const ANation& n = nations[static_cast<std::size_t>(r.index)];
    SCOPED_TRACE("nation " + std::to_string(r.index));
    EXPECT_EQ(n.hasColony, r.hasColony);
    EXPECT_EQ(n.region.view(), r.region);
    EXPECT_EQ(n.country.view(), r.country);
    EXPECT_EQ(n.languages.view(), r.languages);
    EXPECT_EQ(n.number, r.index);
  }
}

TEST(ParseNationsTest, HeadingOnlyGivesOneEmptyNation) {
  NationTable nations;
  std::int16_t count = 0;
  ReadNations(nations, count, kLists + "nations_heading_only.dat");
  ASSERT_EQ(count, 1);
  EXPECT_FALSE(nations[1].hasColony);
  EXPECT_TRUE(nations[1].region.empty());
  EXPECT_TRUE(nations[1].country.empty());
  EXPECT_TRUE(nations[1].languages.empty());
  EXPECT_EQ(nations[1].number, 1);
}

TEST(ParseNationsTest, OnlyTrailingBlanksAreRemoved) {
  std::string line = "S Eur " + std::string("  Two  Words").append(14, ' ') +
                     "Alpha*Beta" + std::string(16, ' ') + "rest";
  std::vector<ANation> n = ParseNations("H\r\n" + line);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].country.view(), "  Two  Words");
  EXPECT_EQ(n[0].languages.view(), "Alpha*Beta");
}

std::string NationBytes(int count) {
  std::string bytes = "Heading";
  for (int i = 1; i <= count; ++i) bytes += "\r\nS Eur Nation" + std::to_string(i);
  return bytes;
}

TEST(ParseNationsTest, AFullTableIsRead) {
  std::vector<ANation> n = ParseNations(NationBytes(MAXNATIONS));
  ASSERT_EQ(n.size(), static_cast<std::size_t>(MAXNATIONS));
  EXPECT_EQ(n.back().country.view(), "Nation128");
  EXPECT_EQ(n.back().number, MAXNATIONS);
}

TEST(ParseNationsTest, OneNationTooManyIsRefused) {
  try {
    ParseNations(NationBytes(MAXNATIONS + 1), "NATIONS.TXT");
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_STREQ(e.what(), "NATIONS.TXT line 130: more than 128 nations");
  }
  // A full table followed by a line end has one (empty) nation too many.
  EXPECT_THROW(ParseNations(NationBytes(MAXNATIONS) + "\r\n"), vt::RunError);
}

TEST(ReadNationsTest, MissingFileIsErrorTwo) {
  NationTable nations;
  std::int16_t count = 0;
  try {
    ReadNations(nations, count, kLists + "NOSUCH.DAT");
    FAIL() << "no error";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(std::string(e.what()),
              "cannot open " + kLists + "NOSUCH.DAT: No such file or directory");
  }
}

TEST(RegionNameTest, ExactCodesOnly) {
  const std::pair<const char*, const char*> rows[] = {
      {"Afr", "Africa"},       {"As ", "Asia"},          {"Aus", "Australia"},
      {"Eur", "Europe"},       {"FrE", "French Empire"}, {"Ind", "India"},
      {"ME ", "Middle East"},  {"NA ", "North America"}, {"NAf", "North Africa"},
      {"PAC", "Pacific"},      {"SA ", "South America"}, {"As", "Unknown"},
      {"eur", "Unknown"},      {"Pac", "Unknown"},       {"", "Unknown"},
  };
  for (const auto& [code, name] : rows) EXPECT_EQ(RegionName(code), name) << code;
}

TEST(FindNationTest, FirstExactMatchElseCountPlusOne) {
  std::vector<ANation> read = ParseNations(
      "H\r\nS Eur Freeland\r\n  Eur Tarvonia\r\n  Eur Freeland\r\n"
      "  Eur A Twenty-Six Letter Nation");
  NationTable nations;
  std::int16_t count = 0;
  for (const ANation& n : read) nations[static_cast<std::size_t>(++count)] = n;
  ASSERT_EQ(count, 4);
  EXPECT_EQ(FindNation(nations, count, "Freeland"), 1);
  EXPECT_EQ(FindNation(nations, count, "Tarvonia"), 2);
  EXPECT_EQ(FindNation(nations, count, "freeland"), 5);
  EXPECT_EQ(FindNation(nations, count, "Freeland "), 5);
  EXPECT_EQ(FindNation(nations, count, ""), 5);
  // The name is cut to 26 characters before it is compared.
  EXPECT_EQ(FindNation(nations, count, "A Twenty-Six Letter NationXYZ"), 4);
}

}  // namespace
}  // namespace vg
