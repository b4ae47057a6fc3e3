// The table of vortel-data sheets --csv and the codes it takes from a JSON
// Lines file: fields quoted as RFC 4180 has them, no text cell a formula,
// the best skills, each page's code from its own character's line.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/sheet/character_json.h"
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

struct Formula {
  std::string what;
  std::string text, field;
};

class TextFields : public testing::TestWithParam<Formula> {};

TEST_P(TextFields, NeverBeginAsAFormula) {
  EXPECT_EQ(vd::TextField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TextFields,
    testing::Values(Formula{"plain", "Ada Quist", "Ada Quist"}, Formula{"empty", "", ""},
                    Formula{"a sum", "=2+3", "'=2+3"},
                    Formula{"a link", "=HYPERLINK(\"http://x/\",\"y\")",
                            "\"'=HYPERLINK(\"\"http://x/\"\",\"\"y\"\")\""},
                    Formula{"a plus", "+1", "'+1"}, Formula{"a minus", "-1+1", "'-1+1"},
                    Formula{"an at", "@SUM(A1)", "'@SUM(A1)"}, Formula{"a tab", "\tx", "'\tx"},
                    Formula{"a carriage return", "\rx", "\"'\rx\""},
                    Formula{"an equals sign inside", "a=b", "a=b"},
                    Formula{"a blank first", " =1", " =1"}),
    vgtest::ByWhat());

// A character whose names and words begin as formulas: each text cell has
// its apostrophe, the numbers none.
TEST(Roster, TextCellsBeginWithAnApostropheWhereAFormulaWouldAndNumbersStayNumbers) {
  const std::vector<std::string> header = Fields(vd::RosterHeader());
  vg::Character ch = vgtest::HandMade(3, 2, true);
  ch.traits.name = "=2+3";
  ch.traits.player = "@me";
  ch.traits.nationality = "+Freeland";
  ch.traits.homeSystem = "-Tau Ceti";
  ch.traits.homeWorld = "=Haven";
  ch.traits.firstCareer = "+Scout";
  ch.traits.secondCareer = "@Merchant";
  ch.skills[1].name = "-Skill";
  ch.langs[1].name = "=Tongue";
  const std::vector<std::string> row = Fields(vd::RosterRow(ch, "=1"));
  ASSERT_EQ(row.size(), header.size());
  std::map<std::string, std::string> by;
  for (std::size_t i = 0; i < header.size(); ++i) by[header[i]] = row[i];
  EXPECT_EQ(by["name"], "'=2+3");
  EXPECT_EQ(by["player"], "'@me");
  EXPECT_EQ(by["nationality"], "'+Freeland");
  EXPECT_EQ(by["home system"], "'-Tau Ceti");
  EXPECT_EQ(by["home planet"], "'=Haven");
  EXPECT_EQ(by["first career"], "'+Scout");
  EXPECT_EQ(by["second career"], "'@Merchant");
  EXPECT_EQ(by["skill 3"], "'-Skill");
  EXPECT_EQ(by["languages"], "'=Tongue; Tongue 2");
  EXPECT_EQ(by["code"], "'=1");
  EXPECT_EQ(by["age"], "47");
  EXPECT_EQ(by["first career terms"], "3");
  EXPECT_EQ(by["skill 3 level"], "1");
}

const vg::SheetDate kDay{11, 30, 2026};

// A character's line as vortelgen --json writes it, with `code`.
std::string LineOf(const vg::Character& ch, const std::optional<std::string>& code,
                   std::uint64_t seed = 7) {
  vg::RunFacts facts;
  facts.date = kDay;
  facts.seed = seed;
  facts.edition = 1;
  facts.version = "1.0";
  facts.code = code;
  return vg::CharacterJsonLine(ch, facts);
}

vg::Character Named(const char* name) {
  vg::Character ch = vgtest::HandMade(12, 3, false);
  ch.traits.name = name;
  return ch;
}

vd::ReadSheet PageOf(const vg::Character& ch) { return {ch, kDay}; }

std::optional<std::string> CodeOf(vd::CodePairing& pairing, const vg::Character& ch) {
  const vd::CharacterLine* line = pairing.pair(PageOf(ch));
  return line ? line->code : std::optional<std::string>("(none)");
}

// Pages before, between and after the lines' own: each of these takes the
// code of its own line, two of the same character in order, the others
// none; a line without its page is left over.
TEST(CodePairing, EachPageTakesTheCodeOfItsOwnCharacter) {
  const vg::Character a = Named("Ann Arbor"), b = Named("Bo Berg"), c = Named("Cy Cole");
  vd::CodePairing pairing(LineOf(b, "code b") + LineOf(a, "code a1") +
                          LineOf(Named("Xu Xi"), "code x") + LineOf(a, "code a2", 8) +
                          LineOf(c, std::nullopt));
  EXPECT_EQ(CodeOf(pairing, Named("Di Dahl")), "(none)");
  EXPECT_EQ(CodeOf(pairing, a), "code a1");
  EXPECT_EQ(CodeOf(pairing, Named("Ed Eck")), "(none)");
  EXPECT_EQ(CodeOf(pairing, b), "code b");
  EXPECT_EQ(CodeOf(pairing, a), "code a2");
  EXPECT_EQ(CodeOf(pairing, a), "(none)");  // its two lines are taken
  EXPECT_EQ(CodeOf(pairing, c), std::nullopt);  // its own line, which has no code
  const auto left = pairing.unpaired();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->line, 3);
  EXPECT_EQ(left[0]->name, "Xu Xi");
}

// A code is a text or a number as JSON writes it; null or none is no code.
TEST(CodePairing, CodesAreTextsOrNumbers) {
  const vg::Character ch = Named("Ann Arbor");
  const std::string line = LineOf(ch, "K");
  for (const auto& [code, expected] :
       std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"4711", "4711"}, {"null", std::nullopt}, {"\"\xc3\x85sa\"", "\xc3\x85sa"}}) {
    std::string changed = line;
    changed.replace(changed.find("\"K\""), 3, code);
    changed.insert(changed.size() - 1, "\r");  // a CR LF line end
    vd::CodePairing pairing(changed);
    const vd::CharacterLine* paired = pairing.pair(PageOf(ch));
    ASSERT_NE(paired, nullptr) << code;
    EXPECT_EQ(paired->code, expected) << code;
  }
  EXPECT_TRUE(vd::CodePairing("").unpaired().empty());
}

// The lines end in LF or CR LF, and one blank line at the end is no line,
// as verify reads them; a blank line before that is no JSON object.
TEST(CodePairing, CrLfLinesAndOneBlankLineAtTheEndAreRead) {
  const vg::Character a = Named("Ann Arbor"), b = Named("Bo Berg");
  const std::string lf = LineOf(a, "code a") + LineOf(b, "code b");
  std::string crlf = lf;
  for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
    crlf.insert(at, "\r");
  for (const std::string& text : {lf, lf + "\n", crlf, crlf + "\r\n"}) {
    vd::CodePairing pairing(text);
    EXPECT_EQ(CodeOf(pairing, b), "code b") << text;
    EXPECT_EQ(CodeOf(pairing, a), "code a") << text;
    EXPECT_TRUE(pairing.unpaired().empty()) << text;
  }
  for (const std::string& text : {lf + "\n\n", crlf + "\r\n\r\n"}) {
    try {
      vd::CodePairing pairing(text);
      ADD_FAILURE() << "no fault";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "line 3: not a JSON object");
    }
  }
}

// Lines laid out as vortelgen writes them are paired by their bytes, others
// by their fields read as JSON; either way a page takes the first line of
// its character, in the file's order.
TEST(CodePairing, LinesOfEveryLayoutTakeTheirTurnInOrder) {
  const vg::Character a = Named("Ann Arbor");
  const std::string written = LineOf(a, "code 2");
  std::string spaced = LineOf(a, "code 1");
  spaced.replace(spaced.find("\"age\":47"), 8, "\"age\": 47.0");
  std::string moved = LineOf(a, "code 3");  // the party after the date
  moved.replace(moved.find(",\"name\""), 0, ",\"party\":2");
  vd::CodePairing pairing(spaced + written + moved + written);
  EXPECT_EQ(CodeOf(pairing, a), "code 1");
  EXPECT_EQ(CodeOf(pairing, a), "code 2");
  EXPECT_EQ(CodeOf(pairing, a), "code 3");
  EXPECT_EQ(CodeOf(pairing, a), "code 2");
  EXPECT_EQ(CodeOf(pairing, a), "(none)");
  EXPECT_EQ(CodeOf(pairing, Named("Bo Berg")), "(none)");
}

struct Changed {
  std::string what;
  std::string from, to;  // a text of the line replaced
  bool pairs;
};

class ChangedLines : public testing::TestWithParam<Changed> {};

// A line that differs from the page in any field the page shows is not its
// line; one that differs only in what the run alone knows is.
TEST_P(ChangedLines, PairOnlyWhenEveryFieldThePageShowsAgrees) {
  const Changed& c = GetParam();
  const vg::Character ch = Named("Ann Arbor");
  std::string line = LineOf(ch, "K");
  const std::size_t at = line.find(c.from);
  ASSERT_NE(at, std::string::npos) << line;
  line.replace(at, c.from.size(), c.to);
  vd::CodePairing pairing(line);
  EXPECT_EQ(pairing.pair(PageOf(ch)) != nullptr, c.pairs) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ChangedLines,
    testing::Values(Changed{"the same line", "\"name\"", "\"name\"", true},
                    Changed{"another seed", "\"seed\":7", "\"seed\":99", true},
                    Changed{"another code", "\"code\":\"K\"", "\"code\":\"Q\"", true},
                    Changed{"another edition", "\"rulebook\"", "\"extended\"", true},
                    Changed{"a party and a field of its own", "\"name\"",
                            "\"party\":3,\"notes\":\"x\",\"name\"", true},
                    Changed{"a number written as a real", "\"age\":47", "\"age\":47.0",
                            true},
                    Changed{"another name", "Ann Arbor", "Ann Arbour", false},
                    Changed{"a blank after the name", "Ann Arbor", "Ann Arbor ", false},
                    Changed{"another day", "\"day\":30", "\"day\":29", false},
                    Changed{"another age", "\"age\":47", "\"age\":48", false},
                    Changed{"another player", "\"player\":\"Sam\"", "\"player\":\"Pat\"", false},
                    Changed{"another skill level", "{\"name\":\"Skill number 3\",\"level\":3}",
                            "{\"name\":\"Skill number 3\",\"level\":4}", false},
                    Changed{"a language less", ",{\"name\":\"Tongue 3\",\"level\":0}", "",
                            false},
                    Changed{"no careers", "\"careers\":", "\"jobs\":", false}),
    vgtest::ByWhat());

struct BadCodes {
  std::string what;
  std::string text, fault;
};

class BadCodeLines : public testing::TestWithParam<BadCodes> {};

TEST_P(BadCodeLines, NameTheLine) {
  try {
    vd::CodePairing pairing(GetParam().text);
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
