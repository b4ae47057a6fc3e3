// The data tool: sources to files and back, and the check of a data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/colony_records.h"
#include "app/data/data_records.h"
#include "app/data/game_data.h"
#include "app/data/nation_records.h"
#include "app/data/work_tables.h"
#include "temp_dir.h"
#include "tools/data_check.h"
#include "tools/data_dump.h"
#include "tools/data_sources.h"

namespace {

// The working tables of one edition read from `folder` as the load reads
// them: the edition's files, then the languages.
void ReadTablesIn(vg::CareerWork& work, const std::string& folder, std::string_view skillFileName,
                  std::string_view careerFileName) {
  // One LANGS.DAT serves both editions, so the languages are loaded by folder alone, while the
  // skill and career files are chosen by name.
  const vg::Edition edition = vg::LoadEdition(folder, skillFileName, careerFileName);
  vg::ReadDataFiles(work, edition, vg::LoadLanguages(folder));
}

namespace fs = std::filesystem;

// Both roots hang on the fixture folder given at build time, so the tests do not depend on the
// working directory. The shipped sources lie two levels above the fixtures.
const std::string kSources = std::string(VORTEL_TEST_FIXTURES) + "/../../data";
const std::string kFixtures = std::string(VORTEL_TEST_FIXTURES) + "/data";

// The static inside the function is loaded on the first call and shared by every test after it, so
// the sources are parsed once. It is returned as const: a test that wants to spoil the content
// takes a copy first, as ExpectReported does.
const vd::Sources& Shipped() {
  static const vd::Sources src = vd::LoadSources(kSources);
  return src;
}


// Three skills (one more in the extended edition), two careers, two
// languages, one nation and one colony.
const vd::Sources& Tiny() {
  static const vd::Sources src = vd::LoadSources(kFixtures + "/tiny");
  return src;
}

// Binary mode keeps the CR LF pairs and the record bytes exactly as they are on disk. A file that
// cannot be opened gives an empty string, not an exception.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The truncation matters when the patched bytes are fewer than the old
// ones, because a leftover tail would hide a shortened file from the check.
void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The faults, then the warnings.
std::vector<std::string> Everything(const vd::Findings& found) {
  std::vector<std::string> lines = found.faults;
  lines.insert(lines.end(), found.warnings.begin(), found.warnings.end());
  return lines;
}

// A plain substring search, so an expected text may leave out the file name or the end of a line.
// An empty list gives false.
bool AnyLineHas(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Names keep their source order, which is also the record order of the built skill file, so a
// name's position plus one is its record number in that edition. Extended skills may stand between
// the others, so the same skill can have different numbers in the two editions.
std::vector<std::string> Edition(const vd::Sources& s, bool extended) {
  std::vector<std::string> names;
  for (const vd::SourceSkill& k : s.skills)
    if (extended || !k.extended) names.push_back(k.name);
  return names;
}

TEST(DataSources, ShippedContentMeetsItsSizes) {
  const vd::Sources& s = Shipped();
  // The extended edition holds all the skills, the rulebook only those not marked extended. The
  // lower limits below are the ones the folder check words as "fewer than 60" skills, "plus 10"
  // and "fewer than 24" careers.
  std::size_t ruleSkills = Edition(s, false).size(), allSkills = s.skills.size();
  std::size_t ruleCareers = std::count_if(s.careers.begin(), s.careers.end(),
                                          [](const vd::SourceCareer& c) { return !c.extended; });
  EXPECT_GE(ruleSkills, 60u);
  EXPECT_GE(allSkills, ruleSkills + 10);
  EXPECT_LE(allSkills, 128u);
  EXPECT_GE(ruleCareers, 24u);
  EXPECT_GE(s.careers.size(), ruleCareers + 12);
  EXPECT_LE(s.careers.size(), 50u);
}

// Takes the sources through the whole round trip: build the files, load them with the generator's
// own reader, and compare the working tables with the sources. It runs once per edition because
// skipping extended entries renumbers the skills and careers that follow them.
TEST(DataSources, BuiltFilesReadBackAsTheSourcesSay) {
  const vd::Sources& src = Shipped();
  vgtest::TempDir builtDir;
  const fs::path& dir = builtDir.dir();
  vd::WriteFiles(vd::BuiltFiles(src), dir.string());
  for (bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "extended" : "rulebook");
    vg::CareerWork w;
    ReadTablesIn(w, dir.string(), extended ? "SKILLSX.DAT" : "SKILLS.DAT",
                        extended ? "CAREERSX.DAT" : "CAREERS.DAT");
    std::vector<std::string> names = Edition(src, extended);
    // This has to stop the test on a mismatch: what follows indexes the skill tables up to
    // skillCount and would otherwise compare unrelated entries.
    ASSERT_EQ(w.skillCount, static_cast<int>(names.size()));
    for (const vd::SourceSkill& k : src.skills) {
      if (k.extended && !extended) {
        // FindSkill answers skillCount + 1 for a name it does not find, so this proves that an
        // extended skill is absent from the rulebook tables. The tests on given points and group
        // members below rely on the same answer.
        EXPECT_EQ(vg::FindSkill(w, k.name), w.skillCount + 1) << k.name;
        continue;
      }
      const vg::SkillEntry& e = w.workSkills[vg::FindSkill(w, k.name)];
      EXPECT_EQ(e.maxLevel, k.maxLevel) << k.name;
      EXPECT_EQ(e.coreFlag != 0, k.core) << k.name;
      EXPECT_EQ(e.frontierFlag != 0, k.frontier) << k.name;
    }
    EXPECT_EQ(w.langCount, static_cast<int>(src.languages.size()));
    // Counts the careers of this edition only. The loaded careers are numbered from 1 without
    // gaps, so a skipped extended career must not advance the count, and at the end it must equal
    // careerCount.
    int c = 0;
    for (const vd::SourceCareer& sc : src.careers) {
      if (sc.extended && !extended) continue;
      const vg::ACareer& k = w.careers[++c];
      SCOPED_TRACE(sc.name);
      EXPECT_EQ(k.name.view(), sc.name);
      EXPECT_EQ(k.branch.view(), sc.branch);
      EXPECT_EQ(k.coolBonus, sc.coolBonus);
      EXPECT_EQ(vg::LangInfoPoints(k.langInfo), sc.langPoints);
      vg::String80 list = vg::LangInfoList(k.langInfo);
      // NextLang gives the number of the next granted language, and 0 ends the loop. A name
      // missing from the language table would end the grants early, so comparing the full list
      // also proves that each name was found.
      std::vector<std::string> granted;
      while (int i = vg::NextLang(w, list)) granted.push_back(w.workLangs[i].name.str());
      EXPECT_EQ(granted, sc.languages);
      std::set<std::string> primary(sc.primary.begin(), sc.primary.end()),
          related(sc.related.begin(), sc.related.end());
      for (int j = 1; j <= w.skillCount; ++j) {
        std::string n = w.workSkills[j].name.str();
        // The expected type is 1 for a Primary skill, 2 for a Related one and 3 for the rest. The
        // loop covers loaded skills only, so an extended skill named by a career plays no part in
        // the rulebook pass.
        int want = primary.count(n) ? 1 : related.count(n) ? 2 : 3;
        EXPECT_EQ(k.skillType[j], want) << n;
      }
      int givenTotal = 0;
      // Sums all the slots, including those beyond the loaded skills, so that points written to a
      // skill the source does not mention make the totals differ. Checking the named skills alone
      // would miss that.
      for (int j = 1; j <= vg::MAXSKILLS; ++j) givenTotal += k.givenPoints[j];
      int sourceTotal = 0;
      for (const auto& [n, p] : sc.given) {
        int i = vg::FindSkill(w, n);
        // In the rulebook pass a career may give points to an extended skill. That skill has no
        // slot there, so its points count neither in the comparison nor in the total.
        if (i > w.skillCount) continue;
        EXPECT_EQ(k.givenPoints[i], p) << n;
        sourceTotal += p;
      }
      EXPECT_EQ(givenTotal, sourceTotal);
      // A career record has eight group places. Here g counts from 0 while GroupMembers counts
      // from 1, and places the source leaves unused must hold the digit 0 and have no members.
      for (std::size_t g = 0; g < 8; ++g) {
        std::vector<std::string> members;
        for (int i : vg::GroupMembers(k, static_cast<int>(g + 1)))
          members.push_back(w.workSkills[i].name.str());
        std::vector<std::string> want;
        if (g < sc.groups.size()) {
          // A rulebook group drops its extended members and keeps the others, just as the build is
          // expected to do.
          for (const std::string& n : sc.groups[g].skills)
            if (vg::FindSkill(w, n) <= w.skillCount) want.push_back(n);
          // Points are stored as one digit character: 2 points become '0' + 2, the character '2'.
          // This is why the sources may give a group no more than 9.
          EXPECT_EQ(k.specPoints[g], '0' + sc.groups[g].points);
          EXPECT_EQ(k.specKinds[g], sc.groups[g].kind);
        } else {
          EXPECT_EQ(k.specPoints[g], '0');
        }
        // The source lists members in any order the writer chose, while the record keeps only
        // which skills belong, so both sides are sorted and compared as sets.
        std::sort(members.begin(), members.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(members, want) << "group " << g + 1;
      }
    }
    EXPECT_EQ(w.careerCount, c);
  }

  std::vector<vg::ANation> nations = vg::ParseNations(Slurp(dir / "EARTHNAT.DAT"));
  ASSERT_EQ(nations.size(), src.nations.size());
  for (std::size_t i = 0; i < nations.size(); ++i) {
    const vd::SourceNation& n = src.nations[i];
    EXPECT_EQ(nations[i].country.view(), n.name);
    EXPECT_EQ(nations[i].region.view(), n.region);
    EXPECT_EQ(nations[i].hasColony, n.colonies);
    std::string list;
    // The file joins a nation's languages with stars, so Hindi and English become "Hindi*English".
    // This is why a star inside a language name is refused in the sources.
    for (const std::string& l : n.languages) list += (list.empty() ? "" : "*") + l;
    EXPECT_EQ(nations[i].languages.view(), list);
  }
  std::vector<vg::AColony> colonies = vg::ParseColonies(Slurp(dir / "CLNYLIST.DAT"));
  ASSERT_EQ(colonies.size(), src.colonies.size());
  for (std::size_t i = 0; i < colonies.size(); ++i) {
    const vd::SourceColony& c = src.colonies[i];
    const vg::AColony& got = colonies[i];
    std::string nat = got.nationality.str();
    // Only as many characters as the source text has are compared, because a fixed-width column
    // may carry blanks after the text. The system and world names below are treated the same way.
    EXPECT_EQ(nat.substr(0, c.nationality.size()), c.nationality);
    EXPECT_EQ(got.founded, c.founded);
    EXPECT_EQ(got.systemName.str().substr(0, c.system.size()), c.system);
    EXPECT_EQ(got.worldName.str().substr(0, c.world.size()), c.world);
    EXPECT_EQ(got.location.view(), std::string(1, c.location));
    // The file holds gravity as decimal text, so the value read back can differ from the source's
    // double by a rounding error and is compared with a tolerance.
    EXPECT_NEAR(got.gravityVal, c.gravity, 0.001);
    EXPECT_EQ(got.gravityClass, vd::GravityClass(c.gravity));
  }
}

TEST(DataSources, TextListsEndTheirLinesWithCrLfAndHaveAHeading) {
  std::string nations = vd::NationsText(Shipped());
  std::string colonies = vd::ColoniesText(Shipped());
  for (const std::string* text : {&nations, &colonies}) {
    // The first LF must directly follow a CR. A text with no line end at all fails too: both
    // searches give npos, and npos + 1 wraps to 0.
    EXPECT_EQ(text->find('\n'), text->find("\r\n") + 1);
    EXPECT_NE(text->substr(text->size() - 2), "\r\n");  // the last line has no line end
    // The last line has no line end, so the count of LF plus one is the number of lines: one
    // heading and one line for each entry.
    std::size_t lines = std::count(text->begin(), text->end(), '\n') + 1;
    EXPECT_EQ(lines, (text == &nations ? Shipped().nations.size() : Shipped().colonies.size()) + 1);
  }
  // Every colony line puts the class digit in column 85.
  std::istringstream in(colonies);
  std::string line;
  // Drops the heading, which does not follow the column layout.
  std::getline(in, line);
  while (std::getline(in, line)) {
    // getline splits at the LF and leaves the CR on each line but the last, so it is removed
    // before the length is measured.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The length has to be settled before line[84] is read below, since a shorter line has no such
    // character. Column 85 counted from 1 is index 84.
    ASSERT_EQ(line.size(), 85u) << line;
    EXPECT_TRUE(line[84] >= '1' && line[84] <= '4') << line;
  }
}

TEST(GravityClass, BandsByHundredths) {
  // The pairs stand on both sides of each border: 0.39 and 0.40, 0.80 and 0.81, 1.39 and 1.40. A
  // border moved by one hundredth, or one made inclusive on the wrong side, changes the class of
  // one of them.
  struct Case {
    double g;
    int cls;
  } cases[] = {{0.00, 1}, {0.39, 1}, {0.40, 2}, {0.80, 2}, {0.81, 3},
               {1.00, 3}, {1.39, 3}, {1.40, 4}, {2.35, 4}};
  for (const Case& c : cases) EXPECT_EQ(vd::GravityClass(c.g), c.cls) << c.g;
}

TEST(DataSources, RefusesFaultySourcesNamingFileAndLine) {
  const std::string skills = "[[skill]]\nname = \"Melee\"\n\n[[skill]]\nname = \"Pilot\"\nedition = \"extended\"\n";
  const std::string langs = "languages = [\"English\", \"Hindi\"]\n";
  const std::string nations = "[[nation]]\nname = \"India\"\nregion = \"Ind\"\nlanguages = [\"Hindi\", \"English\"]\n";
  const std::string career = "[[career]]\nname = \"Scout\"\nbranch = \"Field\"\n";
  // Each case spoils one rule and leaves the other sources valid or empty, so the first fault met
  // is the one meant. The length cases go one past the limit: A to Z and a digit make 27
  // characters against 26, and two languages of 13 letters with the star between them also make
  // 27. The world name has 19 letters against 18.
  struct Case {
    const char* what;
    std::string skills, careers, languages, nations, colonies;
    // Only part of the message need match. A fault in a key is expected at that key's line, while
    // a fault of a whole entry is expected at the line where its table begins.
    std::string message;
  } cases[] = {
      {"syntax", "[[skill]\nname = 1\n", "", langs, "", "", "skills.toml:1:"},
      {"unknown key", "[[skill]]\nname = \"Melee\"\nmaxlevel = 3\n", "", langs, "", "",
       "skills.toml:3: unknown key \"maxlevel\""},
      {"max above 10", "[[skill]]\nname = \"Melee\"\nmax = 11\n", "", langs, "", "",
       "skills.toml:3: \"max\" 11 is outside 0..10"},
      {"skill twice", skills + "[[skill]]\nname = \"Melee\"\n", "", langs, "", "",
       "skills.toml:7: skill \"Melee\" is listed twice"},
      {"edition", "[[skill]]\nname = \"Melee\"\nedition = \"deluxe\"\n", "", langs, "", "",
       "edition \"deluxe\" is neither"},
      {"long name", "[[skill]]\nname = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ1\"\n", "", langs, "", "",
       "is longer than 26 characters"},
      {"unknown skill", skills, career + "primary = [\"Meele\"]\n", langs, "", "",
       "career \"Scout\": no skill is named \"Meele\""},
      {"primary and related", skills, career + "primary = [\"Melee\"]\nrelated = [\"Melee\"]\n", langs, "", "",
       "\"Melee\" is both Primary and Related"},
      {"unknown language", skills, career + "languages = [\"Hindy\"]\n", langs, "", "",
       "language \"Hindy\" is not in languages.toml"},
      {"kind", skills, career + "[[career.specialty]]\nkind = \"Q\"\npoints = 1\nskills = [\"Melee\"]\n", langs, "", "",
       "careers.toml:4: career \"Scout\": specialty kind \"Q\" is not P, R, U or T"},
      {"points", skills, career + "[[career.specialty]]\nkind = \"P\"\npoints = 10\nskills = [\"Melee\"]\n", langs, "", "",
       "\"points\" 10 is outside 0..9"},
      {"given", skills, career + "given = { \"Melee\" = 0 }\n", langs, "", "",
       "points given to \"Melee\" must be 1..255"},
      {"star in a language", skills, "", "languages = [\"A*B\"]\n", "", "", "holds a \"*\""},
      {"region", skills, "", langs, "[[nation]]\nname = \"X\"\nregion = \"Eu\"\n", "",
       "nations.toml:1: nation \"X\": region \"Eu \" is not a region code"},
      {"nation languages too long", skills, "", "languages = [\"Abcdefghijklm\", \"Nopqrstuvwxyz\"]\n",
       "[[nation]]\nname = \"X\"\nregion = \"Eur\"\nlanguages = [\"Abcdefghijklm\", \"Nopqrstuvwxyz\"]\n", "",
       "is longer than 26 characters"},
      {"colony nationality", skills, "", langs, nations,
       "[[colony]]\nnationality = \"Indya\"\nfounded = 2200\nsystem = \"S\"\nworld = \"W\"\nlocation = \"Core\"\nsize = \"Small\"\ngravity = 1.0\n",
       "colonies.toml:1: colony nationality \"Indya\" neither begins with \"*\" nor is a nation"},
      {"colony location", skills, "", langs, nations,
       "[[colony]]\nnationality = \"*Open\"\nfounded = 2200\nsystem = \"S\"\nworld = \"W\"\nlocation = \"Rim\"\nsize = \"Small\"\ngravity = 1.0\n",
       "location \"Rim\" is neither Core nor Frontier"},
      {"colony world too long", skills, "", langs, nations,
       "[[colony]]\nnationality = \"*Open\"\nfounded = 2200\nsystem = \"S\"\nworld = \"ABCDEFGHIJKLMNOPQRS\"\nlocation = \"Core\"\nsize = \"Small\"\ngravity = 1.0\n",
       "is longer than 18 characters"},
  };
  for (const Case& c : cases) {
    try {
      vd::ParseSources(c.skills, c.careers, c.languages, c.nations, c.colonies);
      // Reached only if the sources were accepted. It records a failure without leaving the loop,
      // so the remaining cases still run and one run shows every case that fails.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const vd::SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// Any bytes at all as a source: a fault with the file's name, never a crash.
TEST(DataSources, MalformedSourcesAreFaultsNotCrashes) {
  // Each text is passed as the skills source with the other four empty, so the fault must name
  // skills.toml. The NUL case gives its length, 13, because a string built from a plain literal
  // would stop at the NUL and lose the byte being tested.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a table header of a stray character", "[~"},
      {"a letter beyond ASCII outside a text", "name = \xc3\xa9\n"},
      {"bytes that are not UTF-8", "name = \"\xff\"\n"},
      {"lists nested deeper than any source needs", "x = " + std::string(5000, '[')},
      {"inline tables nested deeply", [] {
         // Opens 2000 inline tables and closes none of them. The parser has to give up with a
         // fault rather than follow the nesting until the stack runs out.
         std::string t = "x = ";
         for (int i = 0; i < 2000; ++i) t += "{a=";
         return t;
       }()},
      {"a NUL byte", std::string("name = \"a\"\n\0\n", 13)},
      // The parser read past its buffer on this one (found by fuzz_data_sources).
      {"bytes that are not UTF-8 in a literal key", "'0\xd0\xcf\xcf'= 1\n"},
      {"bytes that are not UTF-8 in a comment", "# \xff\n"},
  };
  for (const Case& c : cases) {
    try {
      vd::ParseSources(c.text, "", "", "", "");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const vd::SourceError& e) {
      // rfind with position 0 can only match at the start, so the message must begin with the file
      // name, not merely contain it.
      EXPECT_EQ(std::string(e.what()).rfind("skills.toml:", 0), 0u) << c.what << ": " << e.what();
    }
  }
}

// Texts are written in the code page of the data files; a character it
// lacks, or a control character, is refused with the file and line.
TEST(DataSources, TextsBecomeCodePage437) {
  // The input is UTF-8 spelled as bytes. A hex escape swallows every hex digit after it, so the
  // literal is broken before the "e", and the "a" after the cedilla is written as \x61. Joined up,
  // the escapes would run into those letters and mean other values.
  vd::Sources s = vd::ParseSources(
      "[[skill]]\nname = \"M\xc3\xa9l\xc3\xa9" "e \xe2\x96\x91\xc2\xbd\"\n", "",
      "languages = [\"Fran\xc3\xa7\x61is\"]\n", "", "");
  // Each character becomes one byte: the e with acute is 82 hex, the light shade B0 and the one
  // half AB. On the next line the c with cedilla is 87.
  EXPECT_EQ(s.skills[0].name, "M\x82l\x82" "e \xb0\xab");
  EXPECT_EQ(s.languages[0], "Fran\x87" "ais");
  // Length is counted in the file's characters, not in UTF-8 bytes.
  EXPECT_NO_THROW(vd::ParseSources("[[skill]]\nname = \"" + std::string(13, 'a') +
                                       [] { std::string e; for (int i = 0; i < 13; ++i) e += "\xc3\xa9"; return e; }() + "\"\n",
                                   "", "", "", ""));
  // The doubled backslashes leave an escape for the TOML parser to resolve, so the control
  // character first appears in the parsed value. A raw line feed inside the quotes would be a
  // syntax error instead and never reach this rule. U+0085 gets the message for a character
  // without a form in the code page, not the one for control characters.
  struct Case {
    const char* what;
    std::string skills;
    std::string message;
  } cases[] = {
      {"no form in the code page", "[[skill]]\n\nname = \"Euro \xe2\x82\xac\"\n",
       "skills.toml:3: \"name\" holds U+20AC, which the data files' code page 437 lacks"},
      {"a line feed", "[[skill]]\nname = \"A\\nB\"\n",
       "skills.toml:2: \"name\" holds the control character U+000A"},
      {"a backspace", "[[skill]]\nname = \"A\\bB\"\n",
       "skills.toml:2: \"name\" holds the control character U+0008"},
      {"a delete", "[[skill]]\nname = \"A\\u007fB\"\n",
       "skills.toml:2: \"name\" holds the control character U+007F"},
      {"a C1 control", "[[skill]]\nname = \"A\\u0085B\"\n",
       "skills.toml:2: \"name\" holds U+0085, which the data files' code page 437 lacks"},
  };
  for (const Case& c : cases) {
    try {
      vd::ParseSources(c.skills, "", "", "", "");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const vd::SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  // A control character in a list of names is refused as well.
  EXPECT_THROW(vd::ParseSources("", "", "languages = [\"A\\tB\"]\n", "", ""), vd::SourceError);
}

// A build that fails leaves the output folder as it was.
TEST(DataSources, AFailedBuildLeavesTheOutputFolderUntouched) {
  vgtest::TempDir out;
  // A good build of the tiny set first fills the folder, so that there is something the failing
  // build could damage.
  vd::WriteFiles(vd::BuiltFiles(Tiny()), out.dir().string());
  const std::string before = vgtest::ReadBytes(out.dir() / "SKILLS.DAT");
  vd::Sources s = Shipped();
  // Copies the last career until there is one more than MAXCAREERS. Each copy's name gains a plus
  // sign, so the names stay distinct and the number of careers is what makes the build fail.
  while (s.careers.size() <= static_cast<std::size_t>(vg::MAXCAREERS)) {
    s.careers.push_back(s.careers.back());
    s.careers.back().name += "+";
  }
  // BuiltFiles is the argument of WriteFiles, so it finishes before any writing starts. A build
  // that throws therefore cannot leave half of a set in the folder.
  EXPECT_THROW(vd::WriteFiles(vd::BuiltFiles(s), out.dir().string()), vd::SourceError);
  EXPECT_EQ(vgtest::ReadBytes(out.dir() / "SKILLS.DAT"), before);
  std::vector<std::string> names;
  // Lists the whole folder and not just the known names, so a partial or temporary file left
  // behind would show. The order of a directory listing is unspecified, hence the sort before
  // comparing.
  for (const auto& e : fs::directory_iterator(out.dir())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"APTITUDE.DAT", "CAREERS.DAT", "CAREERSX.DAT",
                                             "CLNYLIST.DAT", "EARTHNAT.DAT", "LANGS.DAT",
                                             "SKILLS.DAT", "SKILLSX.DAT"}));
  // Into a folder that is not there yet, a failed build creates nothing.
  fs::path fresh = out.dir() / "new";
  EXPECT_THROW(vd::WriteFiles(vd::BuiltFiles(s), fresh.string()), vd::SourceError);
  EXPECT_FALSE(fs::exists(fresh));
}

TEST(DataSources, ARulebookCareerLeavesOutExtendedSkills) {
  // Drones stands between Melee and Rifle on purpose. The rulebook numbers are Melee 1 and Rifle
  // 2; the extended ones are Melee 1, Drones 2 and Rifle 3. Anything stored under extended numbers
  // would land on the wrong rulebook skill.
  vd::Sources s = vd::ParseSources(
      "[[skill]]\nname = \"Melee\"\n[[skill]]\nname = \"Drones\"\nedition = \"extended\"\n"
      "[[skill]]\nname = \"Rifle\"\n",
      "[[career]]\nname = \"Soldier\"\nbranch = \"Army\"\nprimary = [\"Drones\", \"Rifle\"]\n"
      "given = { \"Drones\" = 2 }\n"
      "[[career.specialty]]\nkind = \"R\"\npoints = 2\nskills = [\"Drones\", \"Melee\"]\n",
      "languages = [\"English\"]\n", "", "");
  std::vector<vg::ACareer> rule = vd::EditionCareers(s, false), ext = vd::EditionCareers(s, true);
  ASSERT_EQ(rule.size(), 1u);
  EXPECT_EQ(rule[0].skillType[1], 3);
  EXPECT_EQ(rule[0].skillType[2], 1);  // Rifle is skill 2 without Drones
  // With two rulebook skills the third slot belongs to no skill and stays 0, which is different
  // from 3, the type of an Unrelated skill.
  EXPECT_EQ(rule[0].skillType[3], 0);
  // Slot 2 is Rifle in this edition, so the 2 points given to Drones must vanish rather than pass
  // to Rifle. In the extended edition slot 2 is Drones and holds them.
  EXPECT_EQ(rule[0].givenPoints[2], 0);
  EXPECT_EQ(vg::GroupMembers(rule[0], 1), std::vector<int>{1});
  EXPECT_EQ(ext[0].skillType[2], 1);
  EXPECT_EQ(ext[0].skillType[3], 1);
  EXPECT_EQ(ext[0].givenPoints[2], 2);
  EXPECT_EQ(vg::GroupMembers(ext[0], 1), (std::vector<int>{1, 2}));
  // One character for each of the eight group places: the first group grants 2 points, and unused
  // places hold 0 here and a dash in the kinds.
  EXPECT_EQ(ext[0].specPoints, "20000000");
  EXPECT_EQ(ext[0].specKinds, "R-------");
  // The career grants no language, so the text holds zero points and ends with an empty list.
  EXPECT_EQ(ext[0].langInfo, " 0 00 ");
}

TEST(DataCheck, PassesTheShippedData) {
  vgtest::TempDir shippedDir;
  const fs::path& dir = shippedDir.dir();
  vd::WriteFiles(vd::BuiltFiles(Shipped()), dir.string());
  // Warnings must be absent as well as faults. The tests that spoil the shipped set rely on this:
  // a line they find then comes from their own change.
  const vd::Findings found = vd::CheckFolder(dir.string());
  EXPECT_TRUE(found.faults.empty()) << Joined(found.faults);
  EXPECT_TRUE(found.warnings.empty()) << Joined(found.warnings);
}

// Patches the bytes of one built file.
using Patch = std::function<void(std::string&)>;

// Gives the end iterator when no career has the name. Its callers dereference the result at once,
// so they may only ask for careers the shipped sources contain.
std::vector<vd::SourceCareer>::iterator CareerNamed(vd::Sources& s, const std::string& name) {
  return std::find_if(s.careers.begin(), s.careers.end(),
                      [&](const vd::SourceCareer& c) { return c.name == name; });
}

// Renames skill record `number` of a skill file.
Patch Rename(int number, std::string name) {
  // Captures by copy, because the patch runs long after Rename has returned. The record is
  // decoded, renamed and encoded again, so the length byte and the name agree and the other fields
  // are kept. Record 3 starts at byte 2 * SKILLRECSIZE.
  return [=](std::string& b) {
    vg::SkillFileRec rec = vg::DecodeSkill(
        reinterpret_cast<const std::uint8_t*>(b.data()) + (number - 1) * vg::SKILLRECSIZE);
    rec.name = name;
    vg::SkillBytes bytes = vg::EncodeSkill(rec);
    b.replace((number - 1) * vg::SKILLRECSIZE, vg::SKILLRECSIZE,
              reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
}

// The number is the one in the extended edition, so it fits SKILLSX.DAT and not SKILLS.DAT, where
// extended skills are left out. A name that is not found gives one past the last record, so the
// name must exist.
int SkillNumber(const std::string& name) {
  std::vector<std::string> names = Edition(Shipped(), true);
  return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
}

// Replaces one line (1-based, the heading is line 1) of a CR LF text file.
Patch Line(int number, std::function<void(std::string&)> edit) {
  // Walks over number - 1 line ends to find the start, then hands the edit the line without its CR
  // LF, which stays in place. The last line has no line end, so npos stands for the end of the
  // text. The line must exist: a failed search would wrap npos + 2 round to 1.
  return [=](std::string& text) {
    std::size_t start = 0;
    for (int n = 1; n < number; ++n) start = text.find("\r\n", start) + 2;
    std::size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    edit(line);
    text.replace(start, end == std::string::npos ? std::string::npos : end - start, line);
  };
}

// One way of spoiling a data set: in its sources before the build, or in the
// bytes of one built file after it, and a line the check must then print.
struct Spoil {
  const char* what;
  // May be null when the case only patches a built file.
  std::function<void(vd::Sources&)> spoil;
  // Null when the case only spoils the sources; otherwise it names the file that the patch below
  // is applied to, and the patch must then be set.
  const char* file;
  Patch patch;
  // Any part of the reported line that is enough to tell it from the lines the base set already
  // draws.
  std::string expected;
  bool warning = false;  // a content rule, not a fault of the files
};

// A departure the generator runs correctly with.
constexpr bool kWarning = true;

void ExpectReported(const vd::Sources& base, const Spoil& c) {
  // The base is shared by other tests, so the spoiling works on a copy. The copy goes straight to
  // the build without ParseSources, which is how values the parser refuses, such as a maxLevel of
  // 11, still reach the files.
  vd::Sources s = base;
  if (c.spoil) c.spoil(s);
  vgtest::TempDir tmp;
  const fs::path& dir = tmp.dir();
  vd::WriteFiles(vd::BuiltFiles(s), dir.string());
  if (c.file) {
    std::string bytes = Slurp(dir / c.file);
    c.patch(bytes);
    // A patch cannot delete a file, so it asks for that by replacing the content with this marker.
    if (bytes == "<remove>")
      fs::remove(dir / c.file);
    else
      Spit(dir / c.file, bytes);
  }
  const vd::Findings found = vd::CheckFolder(dir.string());
  // The line is sought only in the list it belongs to, so a warning reported as a fault, or the
  // other way round, fails the case. Other lines are allowed, and both lists are printed on
  // failure.
  const std::vector<std::string>& lines = c.warning ? found.warnings : found.faults;
  EXPECT_TRUE(AnyLineHas(lines, c.expected))
      << c.what << ": expected a " << (c.warning ? "warning" : "fault") << " with\n  " << c.expected
      << "\ngot faults\n"
      << Joined(found.faults) << "and warnings\n"
      << Joined(found.warnings);
}

// Faults of one record or line, shown on the tiny set (skills Melee, Rifle,
// Linguistics; careers Guard, Clerk; languages English, Common; the nation
// Freeland; the colony Firsthome).
TEST(DataCheck, ReportsEachFaultOfARecordOrLine) {
  // One byte short of a full language file: 80 records of 27 bytes are 2160 bytes, so the message
  // must say 2159.
  const std::string shortLangs = std::to_string(vg::MAXLANGS * vg::LANGRECSIZE - 1);
  // Messages count records, lines and array places from 1, while the patches use byte offsets from
  // 0. Byte CAREER_SKILLTYPE + 1 is therefore reported as skillType[2], and specMask offset 100 as
  // specMask[101]. The COLONY column constants count from 1, hence the "- 1" when they index a
  // line.
  const Spoil cases[] = {
      {"maxLevel", [](vd::Sources& s) { s.skills[1].maxLevel = 11; }, nullptr, nullptr,
       "SKILLS.DAT record 2 (\"Rifle\"): maxLevel 11 is outside 0..10"},
      {"name length byte", nullptr, "SKILLSX.DAT",
       [](std::string& b) { b[vg::SKILLRECSIZE + vg::SKILL_NAME] = 30; },
       "SKILLSX.DAT record 2 (\"Rifle"},
      {"gap among the skills", nullptr, "SKILLS.DAT",
       [](std::string& b) { b[vg::SKILLRECSIZE + vg::SKILL_NAME] = 0; },
       "SKILLS.DAT record 2: an empty name before the named record 3 (\"Linguistics\"); "
       "the skills must fill the first records without a gap"},
      {"no Frontier background skill",
       [](vd::Sources& s) {
         // Clears the flag everywhere, which is expected as a fault. Having too few is not the
         // same: the single Core background skill of the tiny set, also below 8, is only a
         // warning.
         for (auto& k : s.skills) k.frontier = false;
       },
       nullptr, nullptr,
       "SKILLS.DAT: 0 background skills for Frontier worlds (frontierFlag), fewer than 8"},
      {"duplicate skill", nullptr, "SKILLS.DAT", Rename(3, "Melee"),
       "SKILLS.DAT record 3 (\"Melee\"): the same skill name as record 1", kWarning},
      {"short file", nullptr, "LANGS.DAT", [](std::string& b) { b.resize(b.size() - 1); },
       "LANGS.DAT: " + shortLangs + " bytes, shorter than the 80 records of 27 bytes"},
      {"missing file", nullptr, "CAREERSX.DAT", [](std::string& b) { b = "<remove>"; },
       "CAREERSX.DAT: missing"},
      {"star in a language", [](vd::Sources& s) { s.languages[1] = "Old*Norse"; }, nullptr, nullptr,
       "LANGS.DAT record 2 (\"Old*Norse\"): a language name with \"*\"", kWarning},
      {"skillType", nullptr, "CAREERS.DAT", [](std::string& b) { b[vg::CAREER_SKILLTYPE + 1] = 0; },
       "CAREERS.DAT record 1 (\"Guard\"): skillType[2] 0 is not 1, 2 or 3"},
      {"kind letter", [](vd::Sources& s) { s.careers[0].groups[0].kind = 'X'; }, nullptr, nullptr,
       "(\"Guard\"): specKinds[1] \"X\" is not P, R, U or T"},
      {"big group",
       [](vd::Sources& s) {
         // Adds MAXSPECGROUP + 1 members, which is over the limit whatever the group already held.
         // Each one also becomes a skill of the set, so the size of the group is what gets
         // reported and not an unknown name.
         for (int i = 0; i <= vg::MAXSPECGROUP; ++i) {
           s.skills.push_back({"Extra " + std::to_string(i)});
           s.careers[0].groups[0].skills.push_back(s.skills.back().name);
         }
       },
       nullptr, nullptr, "(\"Guard\"): specialty group 1 "},
      {"member beyond the skills", nullptr, "CAREERS.DAT",
       [](std::string& b) { b[vg::CAREER_SPECMASK + 100] = 4; },
       "CAREERS.DAT record 1 (\"Guard\"): specMask[101] 4 puts a skill beyond the last loaded "
       "skill"},
      {"points not a digit", [](vd::Sources& s) { s.careers[0].groups[0].points = -1; }, nullptr,
       nullptr, "(\"Guard\"): specPoints[1] \"/\" is not a digit"},
      {"langInfo points", nullptr, "CAREERS.DAT",
       [](std::string& b) {
         // The text begins one byte after the field's offset, behind the length byte. Its first
         // two characters change from " 1" to "3 ", and a number followed by a blank is not
         // accepted as points.
         b[vg::CAREER_LANGINFO + 1] = '3';
         b[vg::CAREER_LANGINFO + 2] = ' ';
       },
       "CAREERS.DAT record 1 (\"Guard\"): langInfo points \"3 \" is not a number"},
      {"langInfo language", [](vd::Sources& s) { s.careers[0].languages[0] = "Commonn"; }, nullptr,
       nullptr,
       "(\"Guard\"): langInfo language \"Commonn\" is not in LANGS.DAT (the grants stop there)",
       kWarning},
      {"same skills",
       [](vd::Sources& s) {
         // Unrelated is whatever is neither Primary nor Related, so copying these two lists makes
         // all three sets equal.
         s.careers[1].primary = s.careers[0].primary;
         s.careers[1].related = s.careers[0].related;
       },
       nullptr, nullptr, "(\"Clerk\"): the same Primary, Related and Unrelated skills as record 1",
       kWarning},
      {"duplicate career", [](vd::Sources& s) { s.careers[1].name = "Guard"; }, nullptr, nullptr,
       "CAREERS.DAT record 2 (\"Guard\"): the same career name as record 1", kWarning},
      {"no Primary", [](vd::Sources& s) { s.careers[1].primary.clear(); }, nullptr, nullptr,
       "(\"Clerk\"): no Primary skill", kWarning},
      {"no career", nullptr, "CAREERS.DAT", [](std::string& b) { b.assign(b.size(), '\0'); },
       "CAREERS.DAT: no career"},
      {"region code", [](vd::Sources& s) { s.nations[0].region = "Xx "; }, nullptr, nullptr,
       "EARTHNAT.DAT line 2: region code \"Xx \" is not in the region table"},
      {"nation language", [](vd::Sources& s) { s.nations[0].languages[0] = "Comon"; }, nullptr,
       nullptr, "EARTHNAT.DAT line 2 (\"Freeland\"): language \"Comon\" is not in LANGS.DAT",
       kWarning},
      {"an empty line at the end", nullptr, "EARTHNAT.DAT", [](std::string& t) { t += "\r\n\r\n"; },
       "EARTHNAT.DAT line 3: empty country name", kWarning},
      {"gravity outside its class", nullptr, "CLNYLIST.DAT",
       Line(2, [](std::string& l) { l[vg::COLONY_CLASS.first - 1] = '4'; }),
       "CLNYLIST.DAT line 2 (\"Firsthome\"): gravity 0.95 is outside the range of class 4",
       kWarning},
      {"Core of class 2", nullptr, "CLNYLIST.DAT",
       Line(2,
            [](std::string& l) {
              // Gravity and class change together. With 0.95 left in place, class 2 would be
              // reported for a gravity outside its range, while 0.50 lies within 0.40 to 0.80 and
              // leaves only the Core rule broken.
              l.replace(vg::COLONY_GRAVITY.first - 1, 4, "0.50");
              l[vg::COLONY_CLASS.first - 1] = '2';
            }),
       "(\"Firsthome\"): a Core world of class 2 no character can come from", kWarning},
      {"location", nullptr, "CLNYLIST.DAT",
       Line(2, [](std::string& l) { l[vg::COLONY_LOCATION.first - 1] = 'X'; }),
       "CLNYLIST.DAT line 2: location \"X\" is neither C nor F"},
      {"year", nullptr, "CLNYLIST.DAT",
       Line(2, [](std::string& l) { l[vg::COLONY_FOUNDED.first + 2] = ' '; }),
       "CLNYLIST.DAT line 2: year founded \"230 \" is not a year (a whole number above 0)"},
      {"gravity", nullptr, "CLNYLIST.DAT",
       Line(2, [](std::string& l) { l.replace(vg::COLONY_GRAVITY.first - 1, 4, "0,95"); }),
       "CLNYLIST.DAT line 2: gravity \"0,95\" is not a number"},
      {"gravity class", nullptr, "CLNYLIST.DAT",
       Line(2, [](std::string& l) { l[vg::COLONY_CLASS.first - 1] = '5'; }),
       "CLNYLIST.DAT line 2: gravity class \"5\" is not 1, 2, 3 or 4"},
      {"future year", [](vd::Sources& s) { s.colonies[0].founded = vg::SETTINGYEAR + 33; }, nullptr,
       nullptr, "CLNYLIST.DAT line 2 (\"Firsthome\"): founded in 2450, after 2417", kWarning},
      {"unknown nationality", [](vd::Sources& s) { s.colonies[0].nationality = "Brittania"; },
       nullptr, nullptr, "(\"Firsthome\"): nationality \"Brittania\" neither begins with \"*\"",
       kWarning},
      {"nation without colonies", [](vd::Sources& s) { s.nations[0].colonies = false; }, nullptr,
       nullptr, "(\"Firsthome\"): nation \"Freeland\" is not marked as having colonies beyond Sol",
       kWarning},
      {"an R group offering a Primary skill",
       [](vd::Sources& s) {
         // Melee is a Primary skill of Guard, and a group of kind R is reported for offering it.
         // Rifle, which is only Related, is kept beside it and must not be the skill named.
         s.careers[0].groups[0].kind = 'R';
         s.careers[0].groups[0].skills = {"Melee", "Rifle"};
       },
       nullptr, nullptr,
       "CAREERS.DAT record 1 (\"Guard\"): specialty group 1 (kind R) offers \"Melee\", a Primary "
       "skill of the career; choosing it makes the skill dearer",
       kWarning},
      {"a U group offering a Related skill",
       [](vd::Sources& s) { s.careers[0].groups[0].kind = 'U'; }, nullptr, nullptr,
       "CAREERS.DAT record 1 (\"Guard\"): specialty group 1 (kind U) offers \"Rifle\", a Related "
       "skill of the career; choosing it makes the skill dearer",
       kWarning},
      {"a P group of Primary skills only",
       [](vd::Sources& s) { s.careers[0].groups[0].skills = {"Melee"}; }, nullptr, nullptr,
       "CAREERS.DAT record 1 (\"Guard\"): specialty group 1 (kind P) holds only skills that are "
       "Primary already",
       kWarning},
      {"a control character in a skill name", nullptr, "SKILLS.DAT", Rename(2, "Ri\nfle"),
       "SKILLS.DAT record 2 (\"Ri\\x0Afle\"): name character 3 is the control byte 10"},
      {"a control character in a branch", [](vd::Sources& s) { s.careers[0].branch = "Wa\btch"; },
       nullptr, nullptr,
       "CAREERS.DAT record 1 (\"Guard\"): branch character 3 is the control byte 8"},
      {"a control character in langInfo",
       [](vd::Sources& s) { s.careers[0].languages[0] = "Com\x1bmon"; }, nullptr, nullptr,
       "CAREERS.DAT record 1 (\"Guard\"): langInfo character 10 is the control byte 27"},
      {"a control character in a language", [](vd::Sources& s) { s.languages[1] = "Com\x7fmon"; },
       nullptr, nullptr,
       "LANGS.DAT record 2 (\"Com\\x7Fmon\"): name character 4 is the control byte 127"},
      {"a control character in a country", [](vd::Sources& s) { s.nations[0].name = "Free\tland"; },
       nullptr, nullptr, "EARTHNAT.DAT line 2: country character 5 is the control byte 9"},
      {"a control character in a world",
       [](vd::Sources& s) { s.colonies[0].world = "First\x01home"; }, nullptr, nullptr,
       "CLNYLIST.DAT line 2: worldName character 6 is the control byte 1"},
  };
  // The tiny set draws content warnings of its own, which is why each case looks for one
  // particular line and does not demand that it be alone.
  for (const Spoil& c : cases) ExpectReported(Tiny(), c);
}

// A gap in a record file is one fault, whatever refers to the records after
// it; beside it only the loss of the blanked name itself is reported.
TEST(DataCheck, AGapInARecordFileIsOneLine) {
  vgtest::TempDir clean;
  vd::WriteFiles(vd::BuiltFiles(Tiny()), clean.dir().string());
  // The lines the unspoiled tiny set already draws. They are subtracted below, so that only what
  // the gap adds is counted.
  const std::vector<std::string> base = Everything(vd::CheckFolder(clean.dir().string()));
  // The content rules' counts change with the gap; such lines are no new faults.
  auto shape = [](std::string line) {
    std::replace_if(line.begin(), line.end(), [](char ch) { return ch >= '0' && ch <= '9'; }, '#');
    return line;
  };
  struct Case {
    const char* file;
    std::size_t offset;  // of the name whose length byte is made 0
    std::string expected;
  } cases[] = {
      {"SKILLS.DAT", vg::SKILLRECSIZE + vg::SKILL_NAME,
       "SKILLS.DAT record 2: an empty name before the named record 3 (\"Linguistics\")"},
      {"SKILLSX.DAT", vg::SKILL_NAME,
       "SKILLSX.DAT record 1: an empty name before the named record 2 (\"Rifle\")"},
      {"CAREERS.DAT", vg::CAREER_NAME,
       "CAREERS.DAT record 1: an empty name before the named record 2 (\"Clerk\")"},
      {"LANGS.DAT", vg::LANG_NAME,
       "LANGS.DAT record 1: an empty name before the named record 2 (\"Common\")"},
  };
  for (const Case& c : cases) {
    vgtest::TempDir tmp;
    vd::WriteFiles(vd::BuiltFiles(Tiny()), tmp.dir().string());
    std::string bytes = vgtest::ReadBytes(tmp.dir() / c.file);
    // Must be read before the length byte is cleared. The byte at the offset is the name's length
    // and the characters follow it; the cast keeps a length from turning negative where char is
    // signed. The quotes match the way messages print a name.
    const std::string lost = "\"" + bytes.substr(c.offset + 1, static_cast<unsigned char>(bytes[c.offset])) + "\"";
    // Only the length becomes 0 and the characters stay, so the record counts as unnamed because
    // of its length byte alone.
    bytes[c.offset] = 0;
    Spit(tmp.dir() / c.file, bytes);
    std::vector<std::string> gap, other;
    const vd::Findings found = vd::CheckFolder(tmp.dir().string());
    // Sorts each new line into one of two lists. Lines that quote the blanked name are a direct
    // result of its loss and are set aside; all the others must come down to the single line about
    // the gap.
    for (const std::string& line : Everything(found)) {
      if (std::any_of(base.begin(), base.end(),
                      [&](const std::string& b) { return shape(b) == shape(line); }))
        continue;
      (line.find(lost) == std::string::npos ? gap : other).push_back(line);
    }
    // Stops this test if the count is wrong, because gap[0] is read right after it.
    ASSERT_EQ(gap.size(), 1u) << c.file << ":\n" << Joined(gap);
    EXPECT_EQ(gap[0].rfind(c.expected, 0), 0u) << gap[0];
    // The line was picked from faults and warnings together, so its place among the faults is
    // proved separately.
    EXPECT_TRUE(AnyLineHas(found.faults, gap[0])) << "not a fault: " << gap[0];
  }
}

// The content rules: the shipped data is what they are about, so they are
// shown by spoiling it just past each rule.
TEST(DataCheck, ReportsEachShortfallOfTheContentRules) {
  // Some expected texts are computed from the shipped sources, so that adding skills or careers
  // there does not by itself make them stale.
  const std::vector<std::string> rulebook = Edition(Shipped(), false);
  const std::size_t ruleCareers =
      std::count_if(Shipped().careers.begin(), Shipped().careers.end(),
                    [](const vd::SourceCareer& c) { return !c.extended; });
  // The spoiling counts on the shape of the shipped content. The case that leaves 50 rulebook
  // skills needs the first 50 in the sources to be rulebook ones, and the Academic case needs that
  // career to have three groups, of which it turns one from 1 point to 2.
  const Spoil cases[] = {
      {"no Linguistics", nullptr, "SKILLSX.DAT", Rename(SkillNumber("Linguistics"), "Lingo"),
       "SKILLSX.DAT: no skill named \"Linguistics\""},
      {"few Core backgrounds",
       [](vd::Sources& s) { int n = 0; for (auto& k : s.skills) if (k.core && ++n > 7) k.core = false; },
       nullptr, nullptr, "SKILLS.DAT: 7 background skills for Core worlds (coreFlag), fewer than 8"},
      {"few rulebook skills",
       [](vd::Sources& s) { for (std::size_t i = 50; i < s.skills.size(); ++i) s.skills[i].extended = true; },
       nullptr, nullptr, "SKILLS.DAT: 50 skills, fewer than 60"},
      {"extended lacks a skill", nullptr, "SKILLSX.DAT", Rename(SkillNumber(rulebook[0]), "Renamed"),
       "SKILLSX.DAT: lacks the skill \"" + rulebook[0] + "\" of SKILLS.DAT"},
      {"few extended skills",
       [](vd::Sources& s) { int n = 0; for (auto& k : s.skills) if (k.extended && ++n > 9) k.extended = false; },
       nullptr, nullptr,
       "SKILLSX.DAT: " + std::to_string(Shipped().skills.size()) + " skills, fewer than the " +
           std::to_string(Shipped().skills.size() - 9) + " of SKILLS.DAT plus 10"},
      {"no English", [](vd::Sources& s) { s.languages[0] = "Anglic"; }, nullptr, nullptr,
       "LANGS.DAT: no language named \"English\""},
      {"English not granted", [](vd::Sources& s) { s.languages[0] = "Anglic"; }, nullptr, nullptr,
       "CAREERS.DAT: career \"Sea Military\" does not grant English in langInfo"},
      {"few languages", [](vd::Sources& s) { s.languages.resize(29); }, nullptr, nullptr,
       "LANGS.DAT: 29 languages, fewer than 30"},
      {"Academic groups", [](vd::Sources& s) { CareerNamed(s, "Academic")->groups[2].points = 2; },
       nullptr, nullptr,
       "CAREERSX.DAT: career \"Academic\" has 3 specialty groups of which 2 grant 1 point"},
      {"no Info Warrior", [](vd::Sources& s) { CareerNamed(s, "Info Warrior")->name = "Hacker"; },
       nullptr, nullptr, "CAREERS.DAT: no career named \"Info Warrior\""},
      {"few branches", [](vd::Sources& s) {
         // Rulebook careers go round "Branch 0" to "Branch 4", which makes five branches, one
         // below the limit. Extended careers all take "Branch 0" and do not advance the count.
         int n = 0;
         for (auto& c : s.careers) c.branch = "Branch " + std::to_string(c.extended ? 0 : n++ % 5);
       },
       nullptr, nullptr, "CAREERS.DAT: 5 branches, fewer than 6"},
      {"few careers", [](vd::Sources& s) {
         // Moves seven rulebook careers to the extended edition but spares the two that other
         // rules ask for by name. The message expects fewer than 24 to remain, so the case works
         // while the shipped rulebook has at most 30 careers: 30 - 7 is 23, but 31 - 7 would meet
         // the rule.
         int n = 0;
         for (auto& c : s.careers)
           if (!c.extended && c.name != "Academic" && c.name != "Info Warrior" && ++n <= 7) c.extended = true;
       },
       nullptr, nullptr, "CAREERS.DAT: " + std::to_string(ruleCareers - 7) + " careers, fewer than 24"},
      {"a kind unused", [](vd::Sources& s) {
         // T is a valid kind too, so the groups remain readable and the one thing lost is the use
         // of U.
         for (auto& c : s.careers) for (auto& g : c.groups) if (g.kind == 'U') g.kind = 'T';
       },
       nullptr, nullptr, "CAREERS.DAT: no specialty group of kind U in any career"},
      {"unused region",
       [](vd::Sources& s) { for (auto& n : s.nations) if (n.region == "PAC") n.region = "As "; },
       nullptr, nullptr, "EARTHNAT.DAT: no nation of region \"PAC\""},
      {"few nations", [](vd::Sources& s) { s.nations.resize(39); }, nullptr, nullptr,
       "EARTHNAT.DAT: 39 nations, not 40..128"},
      {"no colonising nation",
       [](vd::Sources& s) { for (auto& n : s.nations) n.colonies = false; }, nullptr, nullptr,
       "no nation with colonies beyond Sol"},
      {"few early colonies of a kind", [](vd::Sources& s) {
         // Moves each early Frontier colony of class 4 to one year past the limit. The rule counts
         // colonies founded in or before that year, so none is left where two are needed.
         for (auto& c : s.colonies)
           if (c.location == 'F' && vd::GravityClass(c.gravity) == 4 && c.founded <= vd::OLDESTBIRTHYEAR)
             c.founded = vd::OLDESTBIRTHYEAR + 1;
       },
       nullptr, nullptr, "CLNYLIST.DAT: 0 Frontier class 4 colonies founded in or before 2338, fewer than 2"},
      {"no late colony of a kind", [](vd::Sources& s) {
         // The reverse of the case above: a colony founded exactly in the limit year counts as
         // early, so setting that year is enough to leave no late one.
         for (auto& c : s.colonies)
           if (c.location == 'C' && vd::GravityClass(c.gravity) == 1 && c.founded > vd::OLDESTBIRTHYEAR)
             c.founded = vd::OLDESTBIRTHYEAR;
       },
       nullptr, nullptr, "CLNYLIST.DAT: no Core class 1 colony founded after 2338"},
      {"few colonies", [](vd::Sources& s) { s.colonies.resize(59); }, nullptr, nullptr,
       "CLNYLIST.DAT: 59 colonies, not 60..140"},
  };
  // The generator runs correctly on each: all are warnings.
  for (Spoil c : cases) {
    // The cases leave the flag at its default of false, so it is set here for all of them, on a
    // copy because the array is const.
    c.warning = kWarning;
    ExpectReported(Shipped(), c);
  }
}

TEST(DataCheck, ReportsTheContentShortfallsOfASmallButReadableSet) {
  // A tiny set the generator can read, far below the content rules.
  vgtest::TempDir tinyDir;
  const fs::path& dir = tinyDir.dir();
  vd::WriteFiles(vd::BuiltFiles(vd::LoadSources(kFixtures + "/tiny")), dir.string());
  // Loading the set with the generator's reader shows that it really is readable, so what the
  // check then says is about the amount of content and not about broken files.
  vg::CareerWork w;
  ReadTablesIn(w, dir.string(), "SKILLS.DAT", "CAREERS.DAT");
  EXPECT_EQ(w.skillCount, 3);
  EXPECT_EQ(w.careerCount, 2);
  // These are the warnings: a set that is too small but can be read breaks only content rules.
  const std::vector<std::string> faults = vd::CheckFolder(dir.string()).warnings;
  for (const char* expected : {"SKILLS.DAT: 3 skills, fewer than 60",
                               "CAREERS.DAT: 2 careers, fewer than 24",
                               "LANGS.DAT: 2 languages, fewer than 30",
                               "EARTHNAT.DAT: 1 nations, not 40..128",
                               "CLNYLIST.DAT: 1 colonies, not 60..140",
                               "CAREERS.DAT: no career named \"Sea Military\"",
                               "SKILLS.DAT: 1 background skills for Core worlds (coreFlag), fewer than 8"})
    EXPECT_TRUE(AnyLineHas(faults, expected)) << expected << "\ngot\n" << Joined(faults);
}

TEST(DataCheck, OneGapInTheShippedSkillsIsOneLine) {
  vgtest::TempDir tmp;
  vd::WriteFiles(vd::BuiltFiles(Shipped()), tmp.dir().string());
  std::string bytes = Slurp(tmp.dir() / "SKILLS.DAT");
  // Records are numbered from 1, so record 10 starts after nine whole records.
  bytes[9 * vg::SKILLRECSIZE + vg::SKILL_NAME] = 0;  // record 10's name
  Spit(tmp.dir() / "SKILLS.DAT", bytes);
  const vd::Findings found = vd::CheckFolder(tmp.dir().string());
  // The shipped set draws no lines of its own, so nothing needs filtering here as it does for the
  // tiny set. Careers that refer to skills after the gap must not add lines either, nor may the
  // content rules that count skills.
  EXPECT_TRUE(found.warnings.empty()) << Joined(found.warnings);
  const std::vector<std::string>& faults = found.faults;
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_EQ(faults[0].rfind("SKILLS.DAT record 10: an empty name before the named record 11 (", 0),
            0u)
      << faults[0];
}

TEST(DataCheck, AFolderThatIsNotThereIsOneFault) {
  // A missing folder must give one line about the folder itself, not one for each data file that
  // cannot be found in it.
  std::vector<std::string> faults = vd::CheckFolder("/nonexistent/vortel").faults;
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "/nonexistent/vortel: not a folder");
}

TEST(DataDump, ShowsEveryFileReadably) {
  vgtest::TempDir dumpDir;
  const fs::path& dir = dumpDir.dir();
  vd::WriteFiles(vd::BuiltFiles(Tiny()), dir.string());

  // DumpFile tells the kind of file from its name, so no kind is passed while the files keep their
  // usual names.
  std::string skills = vd::DumpFile((dir / "SKILLSX.DAT").string());
  EXPECT_NE(skills.find("    1  Melee                        10  Core, Frontier\n"
                        "    2  Rifle                         6  Frontier\n"
                        "    3  Linguistics                  10\n"
                        "    4  Drone Control                10  Frontier\n"),
            std::string::npos) << skills;
  std::string rule = vd::DumpFile((dir / "SKILLS.DAT").string());
  // Drone Control is the extended skill of the tiny set and must not show up in the rulebook file.
  EXPECT_EQ(rule.find("Drone Control"), std::string::npos);

  std::string careers = vd::DumpFile((dir / "CAREERS.DAT").string());
  // The dump shows langInfo both as it is stored and as it is understood: " 1 00 Common" is one
  // point and the language Common.
  EXPECT_NE(careers.find("1  Watch / Guard\n   coolBonus 1\n"
                         "   langInfo  \" 1 00 Common\"  (1 language point; languages: Common)\n"),
            std::string::npos)
      << careers;
  EXPECT_NE(careers.find("   given     Melee 2\n"), std::string::npos) << careers;
  EXPECT_NE(careers.find("   group 1   kind P, 1 point: Rifle, Linguistics\n"), std::string::npos)
      << careers;
  // Without its skill file beside it, skills show by number.
  vgtest::TempDir aloneDir;
  const fs::path& alone = aloneDir.dir();
  fs::copy_file(dir / "CAREERS.DAT", alone / "CAREERS.DAT");
  std::string bare = vd::DumpFile((alone / "CAREERS.DAT").string());
  // With SKILLS.DAT beside it the same line reads "Melee 2". Here skill 1 can only be shown by its
  // number, followed by the same 2 points.
  EXPECT_NE(bare.find("   given     #1 2\n"), std::string::npos) << bare;
  EXPECT_EQ(bare.find("other skillType"), std::string::npos);

  std::string langs = vd::DumpFile((dir / "LANGS.DAT").string());
  EXPECT_NE(langs.find("    1  English\n    2  Common\n"), std::string::npos) << langs;
  std::string nations = vd::DumpFile((dir / "EARTHNAT.DAT").string());
  EXPECT_NE(nations.find("    1  S  Europe          Freeland                    Common"),
            std::string::npos) << nations;
  std::string colonies = vd::DumpFile((dir / "CLNYLIST.DAT").string());
  EXPECT_NE(colonies.find("# 1 colonies"), std::string::npos) << colonies;
  EXPECT_NE(colonies.find("    1  Freeland             2300  Near Star               Firsthome"),
            std::string::npos) << colonies;
  // Another name needs the kind.
  fs::copy_file(dir / "LANGS.DAT", alone / "tongues.bin");
  // The name tells nothing about the kind, so the dump must refuse instead of trying a layout. On
  // the next line the same bytes are read once the kind is given.
  EXPECT_THROW(vd::DumpFile((alone / "tongues.bin").string()), vd::SourceError);
  EXPECT_NE(vd::DumpFile((alone / "tongues.bin").string(), "languages").find("    2  Common"),
            std::string::npos);
}

}  // namespace
