// The party's tables of vortel-data roster: a character read from its JSON
// line, the lines gathered from several files (the lines that hold no
// character named, a character given twice counted once), the best at each
// skill with its ties, the languages, the columns of the text and its page.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/sheet/character_json.h"
#include "case_names.h"
#include "made_characters.h"
#include "tools/party.h"
#include "tools/sheet_print.h"

namespace {

std::string LineOf(const vg::Character& ch, const std::string& code) {
  vg::RunFacts facts;
  facts.date = {11, 30, 2026};
  facts.seed = 7;
  facts.edition = 1;
  facts.version = "1.0";
  facts.code = code;
  std::string line = vg::CharacterJsonLine(ch, facts);
  line.pop_back();  // its line feed
  return line;
}

vg::Character Named(const char* name, int skills = 3) {
  vg::Character ch = vgtest::HandMade(skills, 2, true);
  ch.traits.name = name;
  return ch;
}

TEST(PartyMember, IsReadFromTheLineAsTheSheetHasIt) {
  vg::Character ch = vgtest::HandMade(3, 2, true);
  ch.traits.name = "Jos\x82 Quist";  // code page 437: é
  vd::PartyMember m;
  std::string fault;
  ASSERT_TRUE(vd::MemberOfLine(LineOf(ch, "K7"), m, fault)) << fault;
  EXPECT_EQ(m.name, "Jos\xc3\xa9 Quist");
  EXPECT_EQ(m.player, "Sam");
  EXPECT_EQ(m.careers, (std::vector<std::pair<std::string, int>>{{"Scout", 3},
                                                                 {"Merchant Spacer", 2}}));
  EXPECT_EQ(m.age, 47);
  // Strength and dexterity at normal gravity, the third of their four.
  EXPECT_EQ(m.attributes, (std::array<int, 8>{9, 15, 8, 21, 4, 17, 1, 12}));
  EXPECT_EQ(m.coolness, 12);
  EXPECT_EQ(m.skills, (std::vector<std::pair<std::string, int>>{
                          {"Skill number 1", 1}, {"Skill number 2", 2}, {"Skill number 3", 3}}));
  EXPECT_EQ(m.languages, (std::vector<std::string>{"Tongue 1", "Tongue 2"}));
}

struct BadLine {
  std::string what;
  std::string line, fault;
};

class PartyLines : public testing::TestWithParam<BadLine> {};

TEST_P(PartyLines, ThatHoldNoCharacterSaySo) {
  vd::PartyMember m;
  std::string fault;
  EXPECT_FALSE(vd::MemberOfLine(GetParam().line, m, fault));
  EXPECT_EQ(fault, GetParam().fault);
}

std::string Replaced(std::string line, const std::string& from, const std::string& to) {
  const std::size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return line.replace(at, from.size(), to);
}

const std::string kGood = LineOf(vgtest::HandMade(3, 2, true), "K7");

INSTANTIATE_TEST_SUITE_P(
    Lines, PartyLines,
    testing::Values(
        BadLine{"blank", "", "a blank line"},
        BadLine{"no JSON", "Ada Quist, 47", "not a line of JSON"},
        BadLine{"cut short", kGood.substr(0, kGood.size() / 2), "not a line of JSON"},
        BadLine{"an array", "[1,2]",
                "a line of JSON that is not a character's (no \"program\":\"vortelgen\")"},
        BadLine{"another program", "{\"program\":\"other\",\"name\":\"x\"}",
                "a line of JSON that is not a character's (no \"program\":\"vortelgen\")"},
        BadLine{"too deep", "{\"a\":[[[[1]]]]}",
                "nested deeper than a character's line can be (more than 4 levels)"},
        BadLine{"brackets in a text are no nesting",
                "{\"program\":\"vortelgen\",\"n\":\"[[[[[[\"}", "not a character's line: no \"name\""},
        BadLine{"no age", Replaced(kGood, "\"age\":47,", ""), "not a character's line: no \"age\""},
        BadLine{"an age of text", Replaced(kGood, "\"age\":47", "\"age\":\"47\""),
                "not a character's line: \"age\" is not a whole number"},
        BadLine{"a skill without a level", Replaced(kGood, ",\"level\":2", ""),
                "not a character's line: no \"skills[].level\""},
        BadLine{"no coolness", Replaced(kGood, "\"coolnessUnderFire\":12,", ""),
                "not a character's line: no \"derived.coolnessUnderFire\""},
        BadLine{"strength by gravity lacking", Replaced(kGood, "\"normalG\"", "\"normal\""),
                "not a character's line: no \"attributes.strength.normalG\""}),
    vgtest::ByWhat());

// Messages as the program prints them: "warning: " before a warning's.
std::vector<std::string> Gather(const std::vector<vd::LinesFile>& files, vd::Gathered& g) {
  std::vector<std::string> said;
  g = vd::GatherParty(files, [&](bool warning, const std::string& message) {
    said.push_back((warning ? "warning: " : "") + message);
  });
  return said;
}

TEST(GatherParty, NamesEachLineThatHoldsNoCharacterAndCountsARepeatOnce) {
  const std::string a = LineOf(Named("Ann Arbor"), "A1"), b = LineOf(Named("Bo Berg"), "B1"),
                    c = LineOf(Named("Cy Cole"), "C1");
  // CR LF ends, one blank line at the end; then a blank line inside, a
  // line of another program, the first file's character again, and a line
  // the file ends inside.
  const std::vector<vd::LinesFile> files{
      {"pat.jsonl", a + "\r\n" + b + "\r\n\r\n"},
      {"sam.jsonl", c + "\n\n{\"rows\":3}\n" + a + "\n" + b.substr(0, 40)}};
  vd::Gathered g;
  const std::vector<std::string> said = Gather(files, g);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "sam.jsonl line 2: a blank line",
                      "sam.jsonl line 3: a line of JSON that is not a character's (no "
                      "\"program\":\"vortelgen\")",
                      "warning: sam.jsonl line 4 (Ann Arbor): the same character code as "
                      "pat.jsonl line 1; counted once",
                      "sam.jsonl line 5: torn: the file ends inside the line"}));
  ASSERT_EQ(g.lines.size(), 3U);
  EXPECT_EQ(g.lines[0].member.name, "Ann Arbor");
  EXPECT_EQ(g.lines[1].member.name, "Bo Berg");
  EXPECT_EQ(g.lines[1].text, b);  // without its CR
  EXPECT_EQ(g.lines[2].member.name, "Cy Cole");
  EXPECT_EQ(std::make_pair(g.lines[2].file, g.lines[2].line), std::make_pair(std::size_t{1}, 1L));
  EXPECT_EQ(g.refused, 3);
  EXPECT_EQ(g.repeated, 1);
}

TEST(GatherParty, ALastLineWithoutItsLineFeedIsReadAndTwoBlankLinesAreOneTooMany) {
  const std::string a = LineOf(Named("Ann Arbor"), "A1");
  vd::Gathered g;
  EXPECT_EQ(Gather({{"a.jsonl", a}}, g), std::vector<std::string>{});
  EXPECT_EQ(g.lines.size(), 1U);
  EXPECT_EQ(Gather({{"a.jsonl", a + "\n\n\n"}}, g),
            std::vector<std::string>{"a.jsonl line 2: a blank line"});
  EXPECT_EQ(g.lines.size(), 1U);
}

TEST(GatherParty, LinesWithoutACodeAreTheSameCharacterOnlyWhenTheSameLine) {
  vg::RunFacts facts;  // a line read back from a sheet: no code, no seed
  const std::string a = vg::CharacterJsonLine(Named("Ann Arbor"), facts);
  const std::string a2 = vg::CharacterJsonLine(Named("Ann Arbor", 4), facts);
  vd::Gathered g;
  EXPECT_EQ(Gather({{"x.jsonl", a + a2 + a}}, g),
            std::vector<std::string>{
                "warning: x.jsonl line 3 (Ann Arbor): the same line as x.jsonl line 1; "
                "counted once"});
  EXPECT_EQ(g.lines.size(), 2U);
}

vd::PartyMember Member(const std::string& name,
                       std::vector<std::pair<std::string, int>> skills,
                       std::vector<std::string> languages = {}) {
  vd::PartyMember m;
  m.name = name;
  m.skills = std::move(skills);
  m.languages = std::move(languages);
  return m;
}

TEST(BestAtSkills, ShowsEveryoneAtTheBestLevelAndNoOneBelowIt) {
  // Two characters of one name are two characters.
  const std::vector<vd::PartyMember> party{
      Member("Ann", {{"Rifle", 2}, {"Pistol", 0}}), Member("Bo", {{"Rifle", 4}, {"Pistol", 0}}),
      Member("Cy", {{"Rifle", 4}, {"Swim", 1}, {"Swim", 1}}), Member("Cy", {{"Pistol", 0}})};
  std::vector<std::string> shown;
  for (const vd::SkillBest& b : vd::BestAtSkills(party)) {
    std::string who;
    for (const std::string& w : b.who) who += " " + w;
    shown.push_back(b.skill + " " + std::to_string(b.level) + ":" + who);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Pistol 0: Ann Bo Cy", "Rifle 4: Bo Cy",
                                             "Swim 1: Cy"}));
}

TEST(LanguagesSpoken, NameEachSpeakerOnce) {
  const std::vector<vd::PartyMember> party{Member("Ann", {}, {"Sward", "Anglic"}),
                                           Member("Bo", {}, {"Anglic", "Anglic"}),
                                           Member("Cy", {}, {})};
  std::vector<std::string> shown;
  for (const vd::Spoken& s : vd::LanguagesSpoken(party)) {
    std::string who;
    for (const std::string& w : s.who) who += " " + w;
    shown.push_back(s.language + ":" + who);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Anglic: Ann Bo", "Sward: Ann"}));
}

TEST(PartyTables, LineUpInColumnsOfCharactersNotBytes) {
  vd::PartyMember ann = Member("Ann \xc3\x89st", {{"Rifle", 10}}, {"Anglic"});
  ann.player = "Pat";
  ann.careers = {{"Scout", 3}, {"Merchant Spacer", 2}};
  ann.age = 47;
  ann.attributes = {9, 15, 8, 21, 4, 17, 1, 12};
  ann.coolness = -1;
  vd::PartyMember bo = Member("Bo", {{"Rifle", 10}, {"Administration", 0}}, {"Anglic"});
  bo.player = "Kim Lee";
  bo.careers = {{"Academic", 1}};
  bo.age = 22;
  bo.attributes = {10, 10, 10, 10, 10, 10, 10, 10};
  bo.coolness = 3;
  EXPECT_EQ(vd::PartyTables({ann, bo}),
            (std::vector<std::string>{
                "The party: 2 characters",
                "",
                "Name     Player   Careers (terms)                 Age  Siz  Str  Dex  End  Det  "
                "Int  Elo  Edu  Cool",
                "Ann \xc3\x89st  Pat      Scout (3), Merchant Spacer (2)   47    9   15    8   21    "
                "4   17    1   12    -1",
                "Bo       Kim Lee  Academic (1)                     22   10   10   10   10   10   "
                "10   10   10     3",
                "",
                "The best in the party at each skill",
                "",
                "Skill           Level  Best",
                "Administration      0  Bo",
                "Rifle              10  Ann \xc3\x89st, Bo",
                "",
                "The languages the party speaks",
                "",
                "Language  Spoken by",
                "Anglic    Ann \xc3\x89st, Bo",
            }));
}

TEST(OnePagePdf, RefusesWhatWouldTakeTypeTooSmallToRead) {
  EXPECT_NO_THROW(vd::OnePagePdf(std::vector<std::string>(100, "x"), vd::Paper::A4, "t"));
  const auto refusal = [](const std::vector<std::string>& lines, vd::Paper paper) {
    try {
      vd::OnePagePdf(lines, paper, "t");
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("printed");
  };
  EXPECT_EQ(refusal(std::vector<std::string>(1000, "x\xc3\xa9"), vd::Paper::A4),
            "1000 lines of up to 2 columns do not fit on one page of paper in type of 4 points "
            "or more");
  EXPECT_EQ(refusal({"x", std::string(1000, 'x')}, vd::Paper::Letter),
            "2 lines of up to 1000 columns do not fit on one page of paper in type of 4 points "
            "or more");
}

}  // namespace
