// Saved sheets read back: the character a page shows is the character that
// was filed, as its JSON line says; a page off the layout is named by its
// page and row.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/batch/batch.h"
#include "app/sheet/character_json.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "case_names.h"
#include "console/virtual_screen.h"
#include "made_characters.h"
#include "tools/sheet_reader.h"

namespace {

const vg::SheetDate kDay{11, 30, 2026};

std::string PageOf(const vg::Character& ch) {
  vt::Screen page;
  vg::MakeSheet(page, ch.traits, ch.skills, ch.langs, kDay);
  return vg::SheetText(page);
}

// The JSON of what the page shows (the run's own facts left out).
std::string ShownJson(const vg::Character& ch) {
  vg::RunFacts facts;
  facts.date = kDay;
  return vg::CharacterJsonLine(ch, facts);
}

// A page's lines without their CR LF.
std::vector<std::string> LinesOf(const std::string& page) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < page.size();) {
    const std::size_t end = page.find("\r\n", at);
    lines.push_back(page.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

struct Read {
  std::vector<std::string> json;
  std::vector<int> pages;  // the number of each page read
  std::vector<vd::PageFault> faults;
  std::vector<std::string> notes;
};

Read ReadAll(const std::string& bytes) {
  Read out;
  vd::ReadSheets(
      bytes,
      [&](int page, const vd::ReadSheet& s) {
        vg::RunFacts facts;
        facts.date = s.date;
        out.json.push_back(vg::CharacterJsonLine(s.character, facts));
        out.pages.push_back(page);
      },
      [&](const vd::PageFault& fault) { out.faults.push_back(fault); },
      [&](const std::string& note) { out.notes.push_back(note); });
  return out;
}

TEST(SheetReader, BatchCharactersReadBackAsTheirJson) {
  for (int edition : {1, 2}) {
    vgtest::BatchCharacters batch(edition);
    std::string file;
    std::vector<std::string> expected;
    for (std::uint64_t seed = 500; seed < 700; ++seed) {
      const vg::Character& ch = batch.make(seed);
      file += PageOf(ch);
      expected.push_back(ShownJson(ch));
    }
    const Read back = ReadAll(file);
    ASSERT_TRUE(back.faults.empty()) << "page " << back.faults[0].page << " "
                                     << back.faults[0].what;
    ASSERT_EQ(back.json.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(back.json[i], expected[i]) << "edition " << edition << ", page " << i + 1;
  }
}

struct Shape {
  const char* name;
  int skills, langs;
  bool second;
};

class SheetShapes : public testing::TestWithParam<Shape> {};

TEST_P(SheetShapes, ReadsBackAsWritten) {
  const Shape& s = GetParam();
  const vg::Character ch = vgtest::HandMade(s.skills, s.langs, s.second);
  const Read back = ReadAll(PageOf(ch));
  ASSERT_TRUE(back.faults.empty()) << back.faults[0].what;
  ASSERT_EQ(back.json.size(), 1u);
  EXPECT_EQ(back.json[0], ShownJson(ch));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SheetShapes,
    testing::Values(Shape{"NoSkillsNoLanguages", 0, 0, false},
                    Shape{"SecondCareer", 12, 3, true},
                    // 44 skills fill the left column; the rest go right.
                    Shape{"LeftColumnFullWithLanguages", 60, 5, false},
                    Shape{"LeftColumnFullNoLanguages", 50, 0, true},
                    Shape{"LeftColumnExactlyFull", 44, 2, false}),
    [](const testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

struct Broken {
  const char* name;
  int row;         // the row changed (1-based)
  std::string to;  // its new text
  int faultRow;
};

class BrokenPages : public testing::TestWithParam<Broken> {};

// Two good pages, the second one broken: one fault, naming page 2 and the row.
TEST_P(BrokenPages, NameThePageAndTheRow) {
  const Broken& b = GetParam();
  const std::string good = PageOf(vgtest::HandMade(12, 3, false));
  std::vector<std::string> lines = LinesOf(good);
  lines[static_cast<std::size_t>(b.row - 1)] = b.to;
  std::string broken;
  for (const std::string& l : lines) broken += l + "\r\n";
  const Read back = ReadAll(good + broken + good);
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].page, 2);
  EXPECT_EQ(back.faults[0].row, b.faultRow) << back.faults[0].what;
  // The row's line in the file, after the first page's 66.
  EXPECT_EQ(back.faults[0].line, 66 + b.faultRow);
  EXPECT_EQ(back.faults[0].message.rfind("page 2 row " + std::to_string(b.faultRow) + " (line " +
                                             std::to_string(66 + b.faultRow) + "): ",
                                         0),
            0u)
      << back.faults[0].message;
  EXPECT_EQ(back.json.size(), 2u);
  EXPECT_EQ(back.pages, (std::vector<int>{1, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPages,
    testing::Values(
        Broken{"NoTitle", 2, "         VORTEL CHARACTER SHEET          11-30-2026", 2},
        Broken{"ModifierNotAQuarter", 7, "Str   7/+2  11/+2  15/+3  19/+4", 7},
        Broken{"AgeNotANumber", 10,
               "Size  9/+2    Consciousness = 3         Female       Age: old", 10},
        Broken{"NoYearsOfTheCareer", 18,
               "3 Scout                      14         Throw:       120 m", 18},
        Broken{"SkillLevelNotANumber", 23, "            Skill number 3  x", 23},
        Broken{"TextBelowTheSkills", 40, "stray", 40}),
    [](const testing::TestParamInfo<Broken>& p) { return std::string(p.param.name); });

// A page of its lines, each ended in CR LF.
std::string Joined(const std::vector<std::string>& lines) {
  std::string page;
  for (const std::string& l : lines) page += l + "\r\n";
  return page;
}

std::vector<std::string> FixtureLines(const std::string& name) {
  std::ifstream in(std::string(VORTEL_TEST_FIXTURES) + "/sheet/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The JSON of the character read from `page`, and of the same character
// written again as a page and read from that.
std::pair<std::string, std::string> ReadTwice(const std::string& page) {
  const Read first = ReadAll(page);
  if (first.json.size() != 1) return {};
  std::string again;
  vd::ReadSheets(
      page,
      [&](int, const vd::ReadSheet& s) {
        vt::Screen written;
        vg::MakeSheet(written, s.character.traits, s.character.skills, s.character.langs, s.date);
        const Read second = ReadAll(vg::SheetText(written));
        if (second.json.size() == 1) again = second.json[0];
      },
      [](const vd::PageFault&) {});
  return {first.json[0], again};
}

// tests/fixtures/sheet/page_rows.txt: rows of readable_page.txt changed,
// and what the reader says of the page then.
struct ChangedRows {
  std::string what;
  std::vector<std::pair<int, std::string>> rows;
  std::optional<std::string> fault;  // none: the page reads
};

void PrintTo(const ChangedRows& c, std::ostream* os) { *os << c.what; }

std::vector<ChangedRows> LoadChangedRows() {
  std::vector<ChangedRows> cases;
  for (const std::string& line : FixtureLines("page_rows.txt")) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("== ", 0) == 0) {
      cases.push_back({line.substr(3), {}, {}});
    } else if (line.rfind("fault: ", 0) == 0) {
      cases.back().fault = line.substr(7);
    } else if (line != "reads") {
      const std::size_t bar = line.find('|');
      cases.back().rows.emplace_back(std::stoi(line.substr(0, bar)), line.substr(bar + 1));
    }
  }
  return cases;
}

TEST(SheetReader, TheFixturePageIsTheHandMadeCharactersOwn) {
  EXPECT_EQ(Joined(FixtureLines("readable_page.txt")), PageOf(vgtest::HandMade(12, 3, false)));
}

class PageRows : public testing::TestWithParam<ChangedRows> {};

// The changed page between two good ones: it reads, and reads the same
// once written again, or it is the one fault, in the reader's words.
TEST_P(PageRows, ReadOrNameTheirFault) {
  const ChangedRows& c = GetParam();
  std::vector<std::string> lines = FixtureLines("readable_page.txt");
  ASSERT_EQ(lines.size(), 66u);
  for (const auto& [row, text] : c.rows) lines.at(static_cast<std::size_t>(row - 1)) = text;
  const std::string good = Joined(FixtureLines("readable_page.txt"));
  const std::string changed = Joined(lines);
  const Read back = ReadAll(good + changed + good);
  if (c.fault) {
    ASSERT_EQ(back.faults.size(), 1u);
    EXPECT_EQ(back.faults[0].page, 2);
    EXPECT_EQ(back.faults[0].what, *c.fault);
    EXPECT_EQ(back.json.size(), 2u);
    return;
  }
  ASSERT_TRUE(back.faults.empty()) << back.faults[0].what;
  EXPECT_EQ(back.json.size(), 3u);
  const auto [first, again] = ReadTwice(changed);
  EXPECT_EQ(first, again);
}

INSTANTIATE_TEST_SUITE_P(Fixture, PageRows, testing::ValuesIn(LoadChangedRows()),
                         vgtest::ByWhat());

// With the left column full the skills go on below the languages, down to
// row 64 as on the left: none is lost when the page is written again.
TEST(SheetReader, SkillsOnTheRightEndOnRowSixtyFour) {
  std::vector<std::string> lines = LinesOf(PageOf(vgtest::HandMade(128, 0, false)));
  ASSERT_EQ(lines[63].substr(40), "           Skill number 87 10");
  ASSERT_EQ(lines[64], " ");
  lines[64] = std::string(40, ' ') + "           Skill number 88  1";
  const Read back = ReadAll(Joined(lines));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].what, "row 65: the skills end on row 64");
}

// A fault quotes the page's text as the program shows it, code page 437 in
// UTF-8: no byte of the file reaches the terminal as a control.
TEST(SheetReader, AFaultQuotesThePagesTextInUtf8) {
  std::vector<std::string> lines = FixtureLines("readable_page.txt");
  lines[9] = "Size  9/+2    Consciousness = 3         Female       Age: \x1b[2J\xe1";
  lines[14] = "Elo   1/+0                              Body Type:   \x07" "Endomorph";
  Read back = ReadAll(Joined(lines));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].what, "row 10: \"\u2190[2J\u00DF\" is no number for the age");
  lines[9] = FixtureLines("readable_page.txt")[9];
  back = ReadAll(Joined(lines));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].what,
            "row 15: the body type \"\u2022Endomorph\" is none of Ectomorph, Normal, "
            "Mesomorph, Endomorph");
}

TEST(SheetReader, AFileEndingInsideAPageNamesTheFirstRowMissing) {
  std::vector<std::string> lines = FixtureLines("readable_page.txt");
  lines.resize(30);
  const Read back = ReadAll(Joined(FixtureLines("readable_page.txt")) + Joined(lines));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].page, 2);
  EXPECT_EQ(back.faults[0].row, 31);
  EXPECT_EQ(back.faults[0].what, "row 31: the page has 30 rows, not 66");
}

TEST(SheetReader, AShortFileOrABareLineFeedIsAFault) {
  const std::string good = PageOf(vgtest::HandMade(3, 1, false));
  Read back = ReadAll(good + good.substr(0, 30 * 4));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].page, 2);
  EXPECT_EQ(back.json.size(), 1u);

  std::string bare = good;
  bare.erase(bare.find("\r\n"), 1);  // row 1 ends in LF alone
  back = ReadAll(bare);
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].row, 1);
}

// The pages of twelve of the batch's characters, and the JSON of each.
struct TwelvePages {
  TwelvePages() {
    vgtest::BatchCharacters batch(1);
    for (std::uint64_t seed = 300; seed < 312; ++seed) {
      const vg::Character& ch = batch.make(seed);
      for (const std::string& line : LinesOf(PageOf(ch))) lines.push_back(line);
      json.push_back(ShownJson(ch));
    }
  }
  std::vector<std::string> lines;  // 792
  std::vector<std::string> json;
};

// A file of twelve pages with lines taken out or put in: the pages that are
// still whole are read, each torn one is named by its number and lines.
struct Torn {
  std::string what;
  std::vector<int> removed;                      // the lines taken out (from 1)
  std::vector<std::pair<int, std::string>> put;  // a line put in before line n of the file
  std::vector<int> kept;                         // the characters read (from 1), in order
  std::vector<std::string> messages;
  std::vector<int> numbers;  // the page numbers of those read
};

void PrintTo(const Torn& c, std::ostream* os) { *os << c.what; }

std::vector<int> Numbers(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n) out.push_back(n);
  return out;
}

class TornFiles : public testing::TestWithParam<Torn> {};

TEST_P(TornFiles, KeepEveryWholePage) {
  static const TwelvePages twelve;
  const Torn& c = GetParam();
  std::vector<std::string> lines;
  for (int n = 1; n <= static_cast<int>(twelve.lines.size()); ++n) {
    for (const auto& [before, text] : c.put)
      if (before == n) lines.push_back(text);
    if (std::find(c.removed.begin(), c.removed.end(), n) == c.removed.end())
      lines.push_back(twelve.lines[static_cast<std::size_t>(n - 1)]);
  }
  const Read back = ReadAll(Joined(lines));
  std::vector<std::string> messages;
  for (const vd::PageFault& f : back.faults) messages.push_back(f.message);
  EXPECT_EQ(messages, c.messages);
  std::vector<std::string> expected;
  for (int k : c.kept) expected.push_back(twelve.json[static_cast<std::size_t>(k - 1)]);
  EXPECT_EQ(back.json, expected);
  EXPECT_EQ(back.pages, c.numbers);
  EXPECT_TRUE(back.notes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, TornFiles,
    testing::Values(
        Torn{"a line of page 2 taken out", {100}, {},
             {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
             {"page 2 (lines 67-131) has 65 rows, not 66"},
             {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        Torn{"page 5 cut after its title row", Numbers(267, 330), {},
             {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12},
             {"page 5 (lines 265-266) has 2 rows, not 66"},
             {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}},
        Torn{"the first rows of page 3 taken out with its title", {133, 134, 135, 136}, {},
             {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12},
             {"page 3 (lines 133-194) has 62 rows, not 66"},
             {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        Torn{"page 1 without its first row", {1}, {},
             {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
             {"page 1 (lines 1-65) has 65 rows, not 66"},
             {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        Torn{"two torn pages", {70, 600}, {},
             {1, 3, 4, 5, 6, 7, 8, 9, 11, 12},
             {"page 2 (lines 67-131) has 65 rows, not 66",
              "page 10 (lines 594-658) has 65 rows, not 66"},
             {1, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
        Torn{"a stray line end between pages 3 and 4", {}, {{199, ""}},
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
             {"line 199: a blank line between pages"},
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        Torn{"half a line of junk before the first page", {}, {{1, "VRTL"}},
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
             {"page 1 (line 1) has 1 row, not 66"},
             {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}),
    vgtest::ByWhat());

// A file whose line ends were all made LF alone reads, with one note; a
// page that mixes the two is a fault of its first row without CR LF.
TEST(SheetReader, LineFeedsAloneReadWithOneNote) {
  const std::string good = PageOf(vgtest::HandMade(12, 3, false));
  std::string lf;
  for (const std::string& l : LinesOf(good)) lf += l + "\n";
  Read back = ReadAll(lf + lf + lf);
  EXPECT_TRUE(back.faults.empty());
  EXPECT_EQ(back.json, std::vector<std::string>(3, ShownJson(vgtest::HandMade(12, 3, false))));
  EXPECT_EQ(back.notes, (std::vector<std::string>{
                            "its lines end in LF alone, not CR LF as vortelgen writes them; "
                            "read all the same"}));

  back = ReadAll(good + lf + good);
  EXPECT_TRUE(back.faults.empty());
  EXPECT_EQ(back.json.size(), 3u);
  EXPECT_EQ(back.notes, (std::vector<std::string>{
                            "the lines of 1 of its 3 pages end in LF alone, not CR LF as "
                            "vortelgen writes them (the first is page 2, line 67); read all "
                            "the same"}));

  // The LF page without its last line end.
  back = ReadAll(good + lf.substr(0, lf.size() - 1));
  ASSERT_EQ(back.faults.size(), 1u);
  EXPECT_EQ(back.faults[0].message,
            "page 2 row 66 (line 132): the line does not end in LF as the page's other lines do");
  EXPECT_TRUE(back.notes.empty());
}

}  // namespace
