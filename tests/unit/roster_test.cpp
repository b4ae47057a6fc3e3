// The table of vortel-data sheets --csv and the codes it takes from a JSON
// Lines file: fields quoted as RFC 4180 has them, the best skills, the
// codes line by line.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"
#include "made_characters.h"
#include "tools/roster.h"
#include "tools/sheet_codes.h"

namespace {

// Checks the CSV roster and the code reader only through what they return or throw. Tables of
// cases drive the quoting and the faults, while the two row tests build a character, split header
// and row with the same simple splitter and look fields up by column name. The columns may
// therefore change their order, so long as header and row change together.
struct Quoted {
  std::string what;
  std::string text, field;
};

class CsvFields : public testing::TestWithParam<Quoted> {};

TEST_P(CsvFields, AreQuotedOnlyWhenTheyMustBe) {
  EXPECT_EQ(vd::CsvField(GetParam().text), GetParam().field);
}

// Quotes inside a field are doubled and the field is then wrapped, so a quote alone becomes four.
// An empty text stays empty rather than becoming a pair of quotes, and bytes above 0x7F do not
// call for quoting.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvFields,
    testing::Values(Quoted{"plain", "Ada Quist", "Ada Quist"}, Quoted{"empty", "", ""},
                    Quoted{"a comma", "Smith, Jr", "\"Smith, Jr\""},
                    Quoted{"quotes", "Jo \"GM\"", "\"Jo \"\"GM\"\"\""},
                    Quoted{"a quote alone", "\"", "\"\"\"\""},
                    Quoted{"a line end", "a\r\nb", "\"a\r\nb\""},
                    Quoted{"a line feed", "a\nb", "\"a\nb\""},
                    Quoted{"UTF-8", "Jos\xc3\xa9", "Jos\xc3\xa9"}),
    vgtest::ByWhat());

// The fields of one CSV row without quotes (none of these need them).
std::vector<std::string> Fields(const std::string& row) {
  EXPECT_EQ(row.substr(row.size() - 2), "\r\n");
  // Starting with one empty field makes the count one more than the commas: "a,,b" gives three
  // fields and a comma at the end gives an empty last one.
  std::vector<std::string> out(1);
  for (char c : row.substr(0, row.size() - 2)) {
    if (c == ',')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

TEST(Roster, RowsMatchTheHeaderAndNameTheBestFiveSkills) {
  const std::vector<std::string> header = Fields(vd::RosterHeader());
  vg::Character ch = vgtest::HandMade(12, 3, true);
  // Levels 1..10, 0, 1 in order; two at 10 and 9 would tie with none.
  ch.skills[4].total = 9;  // ties with skill 9, and comes first on the sheet
  // The literal is split because a hex escape takes every hex digit that follows, and the "e" of
  // "eland" is one.
  ch.traits.nationality = "Fr\x82" "eland";  // code page 437: é
  const std::vector<std::string> row = Fields(vd::RosterRow(ch, "K7-23"));
  // Fatal, because the lookup below indexes the row by the header's positions.
  ASSERT_EQ(row.size(), header.size());
  const auto at = [&](const std::string& column) {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == column) return row[i];
    // A non-fatal failure lets the lambda go on to return a value; a fatal one would need a void
    // function.
    ADD_FAILURE() << "no column " << column;
    return std::string();
  };
  EXPECT_EQ(at("name"), "Ada Quist");
  EXPECT_EQ(at("gender"), "Female");
  EXPECT_EQ(at("nationality"), "Fr\xc3\xa9" "eland");
  EXPECT_EQ(at("first career") + "/" + at("first career terms"), "Scout/3");
  EXPECT_EQ(at("second career") + "/" + at("second career terms"), "Merchant Spacer/2");
  EXPECT_EQ(at("strength") + "/" + at("dexterity"), "15/8");  // the normal-G column
  EXPECT_EQ(at("coolness under fire"), "12");
  std::vector<std::string> best;
  for (int i = 1; i <= vd::ROSTERSKILLS; ++i)
    best.push_back(at("skill " + std::to_string(i)) + " " +
                   at("skill " + std::to_string(i) + " level"));
  // Skills 1 to 10 have their own number as level, but skill 4 was raised to 9, so it stands
  // before skill 9 and skill 6 drops out of the five.
  EXPECT_EQ(best, (std::vector<std::string>{"Skill number 10 10", "Skill number 4 9",
                                            "Skill number 9 9", "Skill number 8 8",
                                            "Skill number 7 7"}));
  EXPECT_EQ(at("languages"), "Tongue 1; Tongue 2; Tongue 3");
  EXPECT_EQ(at("code"), "K7-23");
}

TEST(Roster, FewSkillsOneCareerAndNoCodeLeaveTheirColumnsEmpty) {
  const std::vector<std::string> header = Fields(vd::RosterHeader());
  const std::vector<std::string> row =
      Fields(vd::RosterRow(vgtest::HandMade(2, 0, false), std::nullopt));
  ASSERT_EQ(row.size(), header.size());
  std::map<std::string, std::string> by;
  for (std::size_t i = 0; i < header.size(); ++i) by[header[i]] = row[i];
  EXPECT_EQ(by["skill 1"] + " " + by["skill 1 level"], "Skill number 2 2");
  EXPECT_EQ(by["skill 2"] + " " + by["skill 2 level"], "Skill number 1 1");
  for (const char* column : {"second career", "second career terms", "skill 3", "skill 3 level",
                             "skill 4", "skill 4 level", "skill 5", "skill 5 level", "languages",
                             "code"})
    EXPECT_EQ(by[column], "") << column;
}

TEST(SheetCodes, EachLineGivesItsCodeOrNone) {
  // The lines cover LF, CR LF and no line end at all. A missing code and a null one both give no
  // value, and a number comes back as its digits.
  const auto codes = vd::CodesOfJsonLines(
      "{\"name\":\"A\",\"code\":\"K7-23\"}\n{\"name\":\"B\"}\r\n{\"code\":null}\n"
      "{\"code\":4711}\n{\"code\":\"\xc3\x85sa\"}");
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[0], "K7-23");
  EXPECT_FALSE(codes[1]);
  EXPECT_FALSE(codes[2]);
  EXPECT_EQ(codes[3], "4711");
  EXPECT_EQ(codes[4], "\xc3\x85sa");
  // An empty text has no lines, whereas an empty line between others is a fault.
  EXPECT_TRUE(vd::CodesOfJsonLines("").empty());
}

struct BadCodes {
  std::string what;
  std::string text, fault;
};

class BadCodeLines : public testing::TestWithParam<BadCodes> {};

TEST_P(BadCodeLines, NameTheLine) {
  try {
    vd::CodesOfJsonLines(GetParam().text);
    ADD_FAILURE() << "no fault";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), GetParam().fault);
  }
}

// Lines count from 1, and good lines before the bad one count too. The line feed at the end of the
// text opens no further line.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadCodeLines,
    testing::Values(
        BadCodes{"not JSON", "{}\n{\"code\":\n", "line 2: not a JSON object"},
        BadCodes{"an array", "[1]\n", "line 1: not a JSON object"},
        BadCodes{"an empty line", "{}\n\n{}\n", "line 2: not a JSON object"},
        BadCodes{"a code of an object", "{\"code\":{}}\n",
                 "line 1: \"code\" is neither a text nor a number"},
        BadCodes{"bytes that are no UTF-8", "{\"code\":\"\xff\"}\n", "line 1: not a JSON object"}),
    vgtest::ByWhat());

}  // namespace
