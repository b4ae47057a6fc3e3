// A character's JSON line is the object nlohmann::json itself would write:
// parsed and written again by the library it comes out the same, byte for
// byte, and it holds the character's own values.  The words it remembers
// stay within their bound, however many different names go through.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run/steps.h"
#include "app/sheet/character_json.h"
#include "app/sheet/json_texts.h"
#include "case_names.h"
#include "made_characters.h"

namespace {

using nlohmann::ordered_json;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 300;
#else
constexpr int kSeeds = 3000;
#endif

// The library's own rendering of the object the line holds.
std::string Rewritten(const std::string& line) {
  return ordered_json::parse(line).dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
         "\n";
}

// `text` as nlohmann::json writes it as a string, quotes included.
std::string LibraryQuoted(const std::string& utf8) {
  return ordered_json(utf8).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

const vg::SheetDate kDay{12, 24, 2026};

// A character made by hand, with two skills and one language.
vg::Character Plain() { return vgtest::HandMade(2, 1, false); }

struct Awkward {
  const char* what;
  std::string name;  // code page 437, as the record holds it
  std::string player;
  std::string gender;  // bytes that go as they stand
  double gravity, strike;
  std::int16_t firstSize;  // the size attribute (its modifier is value / 4)
  bool facts;              // version, edition and seed known
  // What the line must hold.
  std::string nameOut, playerOut, genderOut;
  double gravityOut, strikeOut;
  int modifierOut;
};

std::vector<Awkward> AwkwardCases() {
  return {
      {"plain texts", "Ada Quist", "Sam", "Female", 1.5, 1.7, 9, true, "Ada Quist", "Sam", "Female",
       1.5, 1.7, 2},
      {"quotes and backslashes", "Jo \"Ace\" O\\Neil", "\\\\\"", "Male  ", 1.09, 0.0, 3, false,
       "Jo \"Ace\" O\\Neil", "\\\\\"", "Male", 1.09, 0.0, 0},
      {"code page 437 letters", "J\x81rgen M\x94\xE1ler", "\x9B\xAB \xB0\xDB", "Female", 0.0, 2.0,
       -5, true, "J\u00FCrgen M\u00F6\u00DFler", "\u00A2\u00BD \u2591\u2588", "Female", 0.0, 2.0,
       -1},
      {"control bytes of the code page", "\x01\x7F\x0A", std::string("A\0B\0", 4), "Female", 0.25,
       1.25, 0, false, "\u263A\u2302\u25D9", "A B ", "Female", 0.25, 1.2, 0},
      {"empty fields", "", "", "", 1.0, 1.0, 0, false, "", "", "", 1.0, 1.0, 0},
      {"attribute values far out", "Ada", "Sam", "Male  ", 1.0, 1.0, -1000, false, "Ada", "Sam",
       "Male", 1.0, 1.0, -250},
      {"attribute value just past the usual", "Ada", "Sam", "Male  ", 1.0, 1.0, 128, false, "Ada",
       "Sam", "Male", 1.0, 1.0, 32},
      {"blanks before between and after", "  Ada   Quist  ", "     ", "Male  ", 0.7, 1.5, 4, true,
       "  Ada   Quist", "", "Male", 0.7, 1.5, 1},
      {"bytes that are no UTF-8 in a plain field", "Ada", "Sam", "F\xFF\x01", 1.005, 0.05, 7, true,
       "Ada", "Sam", "F\uFFFD\u0001", 1.0, 0.1, 1},
      // Far past the sheet's columns: the number as printed, every digit of it.
      {"reals of three hundred digits", "Ada", "Sam", "Female", 1e300, 3.5e307, 9, false, "Ada",
       "Sam", "Female", 1e300, 3.5e307, 2},
      {"the largest and the smallest real", "Ada", "Sam", "Female", 1.7976931348623157e308,
       -1.7976931348623157e308, 9, false, "Ada", "Sam", "Female", 1.7976931348623157e308,
       -1.7976931348623157e308, 2},
  };
}

void PrintTo(const Awkward& c, std::ostream* os) { *os << c.what; }

class AwkwardTexts : public testing::TestWithParam<Awkward> {};

TEST_P(AwkwardTexts, LineIsTheLibrarysOwnAndHoldsTheValues) {
  const Awkward& c = GetParam();
  vg::Character ch = Plain();
  vg::MainStats& t = ch.traits;
  t.name = c.name;
  t.player = c.player;
  t.gender = c.gender;
  t.gravityVal = c.gravity;
  t.bcd = c.strike;
  t.size = c.firstSize;
  t.nationality = c.name;  // a text of the game data, not a name
  t.looks = c.player;
  if (c.name.empty()) {
    t.firstCareer = "";
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
      ch.skills[i] = {{}, -1};
      ch.langs[i] = {{}, -1};
    }
  }
  vg::RunFacts facts;
  facts.date = kDay;
  if (c.facts) {
    facts.edition = 2;
    facts.seed = 18446744073709551615ULL;
    facts.version = "2.1 \"beta\" ";  // a version goes whole, blanks and all
  }
  const std::string line = vg::CharacterJsonLine(ch, facts);
  ASSERT_EQ(line, Rewritten(line));
  // Once more, now from what the first line left remembered.
  EXPECT_EQ(vg::CharacterJsonLine(ch, facts), line);
  std::string appended = "before";
  vg::AppendCharacterJsonLine(ch, facts, appended);
  EXPECT_EQ(appended, "before" + line);

  ordered_json j = ordered_json::parse(line);
  EXPECT_EQ(j["name"], c.nameOut);
  EXPECT_EQ(j["player"], c.playerOut);
  EXPECT_EQ(j["gender"], c.genderOut);
  EXPECT_EQ(j["nationality"], c.nameOut);
  EXPECT_EQ(j["appearance"], c.playerOut);
  EXPECT_EQ(j["gravity"]["g"].get<double>(), c.gravityOut);
  EXPECT_EQ(j["derived"]["strikeDamage"].get<double>(), c.strikeOut);
  EXPECT_EQ(j["attributes"]["size"]["value"], c.firstSize);
  EXPECT_EQ(j["attributes"]["size"]["modifier"], c.modifierOut);
  EXPECT_EQ(j["attributes"]["dexterity"]["highG"]["value"], 4);
  EXPECT_EQ(j["date"]["month"], 12);
  if (c.facts) {
    EXPECT_EQ(j["edition"], "extended");
    EXPECT_EQ(j["seed"].get<std::uint64_t>(), 18446744073709551615ULL);
    EXPECT_EQ(j["version"], "2.1 \"beta\" ");
  } else {
    EXPECT_TRUE(j["edition"].is_null());
    EXPECT_TRUE(j["seed"].is_null());
    EXPECT_TRUE(j["version"].is_null());
  }
  if (c.name.empty()) {
    EXPECT_EQ(j["careers"], ordered_json::array());
    EXPECT_EQ(j["skills"], ordered_json::array());
    EXPECT_EQ(j["languages"], ordered_json::array());
  } else {
    EXPECT_EQ(j["careers"].size(), 1u);
    EXPECT_EQ(j["careers"][0]["years"], 14);
    EXPECT_EQ(j["skills"][1]["name"], "Skill number 2");
    EXPECT_EQ(j["skills"][1]["level"], 2);
    EXPECT_EQ(j["languages"][0]["name"], "Tongue 1");
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, AwkwardTexts, testing::ValuesIn(AwkwardCases()),
                         vgtest::ByWhat());

// The keys, in the order the schema's documentation gives them.
TEST(CharacterJson, KeysComeInTheirOrder) {
  const vg::Character ch = vgtest::HandMade(2, 1, true);
  vg::RunFacts facts;
  facts.date = kDay;
  ordered_json j = ordered_json::parse(vg::CharacterJsonLine(ch, facts));
  std::vector<std::string> keys;
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "schemaVersion", "program",     "version",    "edition",    "seed",
                "code",          "date",        "name",       "player",     "gender",
                "age",           "birthYear",   "nationality", "homeSystem", "homePlanet",
                "homeworldCategory", "colonySize", "gravity", "body",       "attributes",
                "derived",       "appearance",  "eyesight",   "hearing",    "careers",
                "skills",        "languages"}));
  EXPECT_EQ(j["date"].dump(), R"({"year":2026,"month":12,"day":24})");
  EXPECT_EQ(j["gravity"].dump(), R"({"class":"High-G","g":1.5})");
  EXPECT_EQ(j["attributes"]["strength"].dump(),
            R"({"zeroG":{"value":7,"modifier":1},"lowG":{"value":11,"modifier":2},)"
            R"("normalG":{"value":15,"modifier":3},"highG":{"value":19,"modifier":4}})");
  EXPECT_EQ(j["derived"].dump(),
            R"({"consciousness":3,"lifeLevel":7,"coolnessUnderFire":12,"massKg":78,)"
            R"("encumbranceKg":40,"throwM":120,"strikeDamage":1.7})");
  EXPECT_EQ(
      j["careers"].dump(),
      R"([{"name":"Scout","terms":3,"years":14},{"name":"Merchant Spacer","terms":2,"years":9}])");
  EXPECT_EQ(j["skills"].dump(),
            R"([{"name":"Skill number 1","level":1},{"name":"Skill number 2","level":2}])");
}

TEST(CharacterJson, BatchCharactersAreTheLibrarysOwnLines) {
  for (int edition : {1, 2}) {
    vgtest::BatchCharacters batch(edition);
    vg::RunFacts facts;
    facts.date = kDay;
    facts.edition = edition;
    facts.version = "1.0";
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
      const vg::Character& ch = batch.make(seed);
      facts.seed = seed;
      const std::string line = vg::CharacterJsonLine(ch, facts);
      ASSERT_EQ(line, Rewritten(line)) << "edition " << edition << ", seed " << seed;
      if (seed % 500 == 1) {
        ordered_json j = ordered_json::parse(line);
        EXPECT_EQ(j["name"], vg::Utf8FromCp437(ch.traits.name.view()));
        EXPECT_EQ(j["age"], ch.traits.age);
        EXPECT_EQ(j["seed"], seed);
      }
    }
  }
}

// Texts with quotes, backslashes and code page 437 letters, every one new.
std::string NewName(int i) {
  std::string name = "\x8E" + std::to_string(i) + "\"";
  name += ' ';
  name += "O\\" + std::to_string(i * 7) + "\x82";
  return name;
}

TEST(JsonTexts, StopRememberingAtTheBoundAndStillWriteRight) {
  vg::JsonTexts texts(vg::JsonTexts::Source::kCp437, 50);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 400; ++i) {
      std::string out;
      texts.appendQuotedByWord(NewName(i), out);
      ASSERT_EQ(out, LibraryQuoted(vg::Utf8FromCp437(NewName(i)))) << "name " << i;
      out.clear();
      texts.appendQuoted(NewName(i), out);
      ASSERT_EQ(out, LibraryQuoted(vg::Utf8FromCp437(NewName(i)))) << "whole name " << i;
    }
    EXPECT_EQ(texts.size(), 50u);
  }
}

// Texts are found by their length and their first and last eight bytes;
// texts alike in those and different between must never be mistaken.
TEST(JsonTexts, TextsAlikeAtBothEndsStayApart) {
  vg::JsonTexts texts(vg::JsonTexts::Source::kCp437, 100);
  const std::string alike[] = {
      "Alpha Centauri \"Prime\" Station", "Alpha Centauri \\Prime\\ Station",
      "Alpha Ce\x82tauri Prime   Station", "Alpha CentauriXXPrimeXX Station"};
  for (int round = 0; round < 3; ++round)
    for (const std::string& text : alike) {
      std::string out;
      texts.appendQuoted(text, out);
      ASSERT_EQ(out, LibraryQuoted(vg::Utf8FromCp437(text))) << text << " round " << round;
    }
  EXPECT_EQ(texts.size(), 4u);
}

TEST(JsonTexts, WholeTextsThatGoAsTheyStand) {
  vg::JsonTexts texts(vg::JsonTexts::Source::kUtf8, 2);
  for (const std::string text :
       {"", "a  \"b\"", "\xC3\xA9t\xC3", "\x01\x1F\\", "x", "\xE2\x94 \x80", "a  \"b\""}) {
    std::string out = "[";
    texts.appendQuoted(text, out);
    EXPECT_EQ(out, "[" + LibraryQuoted(text));
    out.clear();
    texts.appendQuotedByWord(text, out);  // not cut: the blank may split a character
    EXPECT_EQ(out, LibraryQuoted(text));
  }
  EXPECT_EQ(texts.size(), 2u);
}

// This thread's remembered words of JSON lines, put back as they were when
// the guard goes, however the test that filled them ends: the tests after it
// in the same process meet the words they would meet alone.
class KeptLineWords {
 public:
  KeptLineWords() : saved_(vg::LineWords()) {}
  ~KeptLineWords() { vg::LineWords() = saved_; }
  KeptLineWords(const KeptLineWords&) = delete;
  KeptLineWords& operator=(const KeptLineWords&) = delete;

 private:
  vg::JsonTexts saved_;
};

TEST(CharacterJson, ManyNewNamesKeepTheWordsWithinTheirBound) {
  const KeptLineWords kept;
  vg::Character ch = Plain();
  vg::RunFacts facts;
  facts.date = kDay;
  const std::size_t limit = vg::LineWords().limit();
  for (int i = 0; i < static_cast<int>(limit); ++i) {
    ch.traits.name = NewName(i);
    const std::string line = vg::CharacterJsonLine(ch, facts);
    if (i % 97 == 0) {
      ASSERT_EQ(line, Rewritten(line));
      EXPECT_EQ(ordered_json::parse(line)["name"], vg::Utf8FromCp437(NewName(i)));
    }
  }
  EXPECT_EQ(vg::LineWords().size(), limit);
  ch.traits.name = NewName(-3);
  EXPECT_EQ(ordered_json::parse(vg::CharacterJsonLine(ch, facts))["name"],
            vg::Utf8FromCp437(NewName(-3)));
  EXPECT_EQ(vg::LineWords().size(), limit);
}

}  // namespace
