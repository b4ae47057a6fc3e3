// vortel-data verify: each kind of tampering with a file of characters is
// caught and named by its line, character and first difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/batch/batch_run.h"
#include "app/data/game_data.h"
#include "case_names.h"
#include "temp_dir.h"
#include "tools/verify.h"

namespace {

using ordered_json = nlohmann::ordered_json;

struct Files {
  std::vector<std::string> lines;  // without their line feeds
  std::vector<std::string> pages;  // with their CR LF
};

// A batch of `count` characters from `seed`, as vortelgen --batch files it.
Files Batch(std::uint64_t seed, int count, int edition = 1) {
  vgtest::TempDir dir;
  vg::BatchRun run;
  run.count = count;
  run.seed = seed;
  run.answers.edition = edition;
  run.outputFile = dir.path("sheets.txt");
  run.jsonFile = dir.path("chars.jsonl");
  run.dataFolder = VORTEL_GAME_DATA;
  run.version = "1.3";
  // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
  // function returns `Files`.
  EXPECT_EQ(vg::RunBatch(run), 0);
  Files f;
  const std::string lines = vgtest::ReadBytes(run.jsonFile);
  // Relies on a line feed after every line, the last included: `end + 1` is then the start of the
  // next line, or the size, which ends the loop.
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    f.lines.push_back(lines.substr(at, end - at));
    at = end + 1;
  }
  const std::string pages = vgtest::ReadBytes(run.outputFile);
  for (std::size_t at = 0; at < pages.size();) {
    std::size_t end = at;
    // Each find starts just past the previous CR LF, so after 66 of them `end` is the first byte
    // of the next page.
    for (int r = 0; r < 66; ++r) end = pages.find("\r\n", end) + 2;
    f.pages.push_back(pages.substr(at, end - at));
    at = end;
  }
  return f;
}

// What verify reports of the files (the lines joined by `lineEnd`, then
// `tail`); a report on the sheet file starts "sheets: ".
std::vector<std::string> Reports(const Files& f, bool withPages = true,
                                 const std::string& lineEnd = "\n", const std::string& tail = "") {
  static const std::unique_ptr<vg::GameData> data = vg::LoadGameData(VORTEL_GAME_DATA);
  std::string lines, pages;
  for (const std::string& l : f.lines) lines += l + lineEnd;
  lines += tail;
  for (const std::string& p : f.pages) pages += p;
  std::vector<std::string> reports;
  vd::VerifyCharacters(lines, withPages ? std::optional<std::string>(pages) : std::nullopt, *data,
                       VORTEL_GAME_DATA, [&](vd::FaultIn in, const std::string& r) {
                         reports.push_back((in == vd::FaultIn::Sheets ? "sheets: " : "") + r);
                       });
  return reports;
}

// The line with `member` (such as "\"party\":3") put in right after its code.
std::string AfterCode(const std::string& line, const std::string& member) {
  const std::size_t code = line.find(",\"code\":\"");
  const std::size_t end = line.find('"', code + 9) + 1;
  return line.substr(0, end) + "," + member + line.substr(end);
}

// Row `row` (from 1) of a page, without its CR LF.
std::size_t RowStart(const std::string& page, int row) {
  std::size_t at = 0;
  for (int r = 1; r < row; ++r) at = page.find("\r\n", at) + 2;
  return at;
}

std::string Line(const ordered_json& j) { return j.dump(); }

// `reports` holds the expected beginnings with NAME1 to NAME4, OTHER, LEVEL+1 and LEVEL standing
// for values known only once the batch is made. `change` is a plain function pointer, so its
// lambdas can capture nothing.
struct Tampering {
  const char* what;
  void (*change)(Files&);
  std::vector<std::string> reports;
};

std::vector<Tampering> Tamperings() {
  return {
      {"nothing changed", [](Files&) {}, {}},
      {"a skill level raised in the line",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[1]);
         j["skills"][0]["level"] = j["skills"][0]["level"].get<int>() + 1;
         f.lines[1] = Line(j);
       },
       {"line 2 (NAME2): the JSON line differs at skills[0].level: filed LEVEL+1, made again "
        "LEVEL"}},
      {"a name changed in the line",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[2]);
         j["name"] = "Mara Quill";
         f.lines[2] = Line(j);
       },
       {"line 3 (Mara Quill): the JSON line differs at name: filed \"Mara Quill\", made again "
        "\"NAME3\""}},
      {"a changed skill level on the page",
       [](Files& f) {
         // The first skill's level: the first digit after row 20.
         std::string& p = f.pages[0];
         std::size_t at = 0;
         for (int row = 1; row <= 20; ++row) at = p.find("\r\n", at) + 2;
         const std::size_t digit = p.find_first_of("0123456789", at);
         p[digit] = p[digit] == '9' ? '8' : static_cast<char>(p[digit] + 1);
       },
       {"line 1 (NAME1): the page differs at row"}},
      {"two pages swapped",
       [](Files& f) { std::swap(f.pages[1], f.pages[2]); },
       {"line 2 (NAME2): the page differs at row 4", "line 3 (NAME3): the page differs at row 4"}},
      {"a line from another seed",
       [](Files& f) {
         const Files other = Batch(900, 1);
         f.lines[0] = other.lines[0];
       },
       {"line 1 (OTHER): the page differs at row 4"}},
      {"the seed of a line changed",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[3]);
         j["seed"] = j["seed"].get<std::uint64_t>() + 1;
         f.lines[3] = Line(j);
       },
       {"line 4 (NAME4): the JSON line differs at seed"}},
      {"a line without a code",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[0]);
         j["schemaVersion"] = 1;
         j.erase("code");
         f.lines[0] = Line(j);
       },
       {"line 1 (NAME1): no character code (a line of schemaVersion 1, one read back from a "
        "sheet, or a run whose answers a code cannot hold)"}},
      {"a null code, as a run of more keys than a code holds has",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[1]);
         j["code"] = nullptr;
         f.lines[1] = Line(j);
       },
       {"line 2 (NAME2): no character code (a line of schemaVersion 1, one read back from a "
        "sheet, or a run whose answers a code cannot hold)"}},
      {"a damaged code",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[0]);
         std::string code = j["code"];
         code[12] = code[12] == 'A' ? 'B' : 'A';
         j["code"] = code;
         f.lines[0] = Line(j);
       },
       {"line 1 (NAME1): the character code is damaged (its checksum or its layout is wrong)"}},
      {"a page missing",
       [](Files& f) { f.pages.pop_back(); },
       {"line 4 (NAME4): the sheet file has no page 4"}},
      {"a page no line vouches for",
       [](Files& f) { f.pages.push_back(Batch(900, 1).pages[0]); },
       {"sheets: page 5: no JSON line vouches for it"}},
      {"two pages no line vouches for",
       [](Files& f) {
         f.pages.push_back(f.pages[0]);
         f.pages.push_back(f.pages[1]);
       },
       {"sheets: page 5: no JSON line vouches for it",
        "sheets: page 6: no JSON line vouches for it"}},
      {"the sheet file without its last CR LF",
       [](Files& f) { f.pages.back().resize(f.pages.back().size() - 2); },
       {"line 4 (NAME4): page 4 of the sheet file is not whole",
        "sheets: page 4, row 66: the line does not end in CR LF"}},
      {"the sheet file cut in its last page",
       [](Files& f) { f.pages.back().resize(RowStart(f.pages.back(), 41)); },
       {"line 4 (NAME4): page 4 of the sheet file is not whole",
        "sheets: page 4, only 40 of its 66 rows"}},
      {"a torn page in the middle",
       [](Files& f) {
         std::string& p = f.pages[1];
         p.erase(RowStart(p, 34), RowStart(p, 35) - RowStart(p, 34));
       },
       {"line 2 (NAME2): page 2 of the sheet file is not whole",
        "sheets: page 2, only 65 of its 66 rows (lines 67-131)"}},
      {"a blank line between pages",
       [](Files& f) { f.pages[1] += "\r\n"; },
       {"sheets: line 133: a blank line between pages"}},
      {"every line end made LF alone",
       [](Files& f) {
         for (std::string& p : f.pages)
           for (std::size_t at = p.find("\r\n"); at != std::string::npos; at = p.find("\r\n", at))
             p.erase(at, 1);
       },
       {}},
      {"a page of LF line ends without its last LF",
       [](Files& f) {
         std::string& p = f.pages.back();
         for (std::size_t at = p.find("\r\n"); at != std::string::npos; at = p.find("\r\n", at))
           p.erase(at, 1);
         p.pop_back();
       },
       {"line 4 (NAME4): page 4 of the sheet file is not whole",
        "sheets: page 4, row 66: the line does not end in LF as the page's other lines do"}},
      {"a changed row of a page of LF line ends",
       [](Files& f) {
         std::string& p = f.pages[2];
         for (std::size_t at = p.find("\r\n"); at != std::string::npos; at = p.find("\r\n", at))
           p.erase(at, 1);
         p.insert(p.find('\n', p.find('\n', p.find('\n', p.find('\n') + 1) + 1) + 1), " ");
       },
       {"line 3 (NAME3): the page differs at row 4, column "}},
      {"a party inserted in the attributes",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[1]);
         j["attributes"]["party"] = 1;
         f.lines[1] = Line(j);
       },
       {"line 2 (NAME2): the JSON line differs at attributes.party: filed 1, made again "
        "nothing"}},
      {"a party inserted at the end of a line",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[1]);
         j["party"] = 1;
         f.lines[1] = Line(j);
       },
       {"line 2 (NAME2): the JSON line differs in its spacing or the order of its fields, "
        "from character "}},
      {"a party where the batch writes it",
       [](Files& f) {
         f.lines[0] = AfterCode(f.lines[0], "\"party\":1");
         f.lines[3] = AfterCode(f.lines[3], "\"party\":2");
       },
       {}},
      {"a party numbered 0",
       [](Files& f) { f.lines[2] = AfterCode(f.lines[2], "\"party\":0"); },
       {"line 3 (NAME3): the JSON line differs at party: filed 0, made again nothing"}},
      {"another field where the batch writes the party",
       [](Files& f) { f.lines[2] = AfterCode(f.lines[2], "\"table\":1"); },
       {"line 3 (NAME3): the JSON line differs at table: filed 1, made again nothing"}},
      {"a blank after the name in the line",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[0]);
         j["name"] = j["name"].get<std::string>() + " ";
         f.lines[0] = Line(j);
       },
       {"line 1 (NAME1 ): the JSON line differs at name: filed \"NAME1 \", made again "
        "\"NAME1\" (from character NAMELENGTH1+1)"}},
      {"a blank at the end of a row of the page",
       [](Files& f) {
         // Row 4 holds the name; a blank after its last character.
         std::string& p = f.pages[1];
         p.insert(p.find("\r\n", RowStart(p, 4)), " ");
       },
       {"line 2 (NAME2): the page differs at row 4, column "}},
      {"a skill nested a hundred thousand levels deep",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[1]);
         j["skills"][0]["level"] = 0;
         std::string line = Line(j);
         const std::size_t level = line.find("\"level\":0") + 8;
         line.replace(level, 1, std::string(100000, '[') + std::string(100000, ']'));
         f.lines[1] = line;
       },
       {"line 2 (NAME2): nested deeper than a character's line can be (more than 4 levels)"}},
      {"a line one level deeper than a character's",
       [](Files& f) {
         ordered_json j = ordered_json::parse(f.lines[3]);
         j["attributes"]["strength"]["zeroG"]["value"] = ordered_json::array({1});
         f.lines[3] = Line(j);
       },
       {"line 4 (NAME4): nested deeper than a character's line can be (more than 4 levels)"}},
      {"a line that is no JSON", [](Files& f) { f.lines[2].pop_back(); },
       {"line 3 (NAME3): not a line of JSON"}},
  };
}

// gtest finds this by the argument's namespace and prints the case's description instead of the
// bytes of the struct.
void PrintTo(const Tampering& t, std::ostream* out) { *out << t.what; }

class VerifyFile : public testing::TestWithParam<Tampering> {};

// Each expected report is the start of the line reported, with the names and
// values of the untouched batch put in.
TEST_P(VerifyFile, ReportsEachDifferenceByLineAndName) {
  const Tampering& t = GetParam();
  const Files original = Batch(40, 4);
  Files f = original;
  t.change(f);
  const std::vector<std::string> reports = Reports(f);
  ASSERT_EQ(reports.size(), t.reports.size()) << testing::PrintToString(reports);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    std::string want = t.reports[i];
    for (int n = 1; n <= 4; ++n) {
      const ordered_json j = ordered_json::parse(original.lines[static_cast<std::size_t>(n - 1)]);
      const std::string key = "NAME" + std::to_string(n);
      for (auto at = want.find(key); at != std::string::npos; at = want.find(key, at))
        if (want.compare(at, key.size() + 6, key + "LENGTH") != 0)
          want.replace(at, key.size(), j["name"].get<std::string>());
        else
          at += key.size();
      if (n == 2)
        if (const auto at = want.find("LEVEL+1"); at != std::string::npos) {
          const int level = j["skills"][0]["level"].get<int>();
          want.replace(at, 7, std::to_string(level + 1));
          want.replace(want.rfind("LEVEL"), 5, std::to_string(level));
        }
    }
    if (const auto at = want.find("NAMELENGTH1+1"); at != std::string::npos) {
      // Counted in characters, not bytes.
      const std::string first = ordered_json::parse(original.lines[0])["name"];
      const auto characters = std::count_if(first.begin(), first.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      want.replace(at, 13, std::to_string(characters + 1));
    }
    if (const auto at = want.find("OTHER"); at != std::string::npos)
      want.replace(at, 5, ordered_json::parse(Batch(900, 1).lines[0])["name"].get<std::string>());
    EXPECT_EQ(reports[i].substr(0, want.size()), want) << reports[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Tampered, VerifyFile, testing::ValuesIn(Tamperings()), vgtest::ByWhat());

// A sheet file whose line ends were made LF alone, all of them or a
// page's, is read all the same, with one note that says so.
TEST(VerifyPages, LfLineEndsAreReadWithOneNote) {
  static const std::unique_ptr<vg::GameData> data = vg::LoadGameData(VORTEL_GAME_DATA);
  const Files f = Batch(40, 4);
  std::string lines, crlf;
  for (const std::string& l : f.lines) lines += l + "\n";
  for (const std::string& p : f.pages) crlf += p;
  const auto lf = [](std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
      text.erase(at, 1);
    return text;
  };
  const struct {
    std::string sheets, note;
  } cases[] = {
      {crlf, ""},
      {lf(crlf),
       "its lines end in LF alone, not CR LF as vortelgen writes them; read all the same"},
      {f.pages[0] + lf(f.pages[1]) + f.pages[2] + f.pages[3],
       "the lines of 1 of its 4 pages end in LF alone, not CR LF as vortelgen writes them (the "
       "first is page 2, line 67); read all the same"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> reports, notes;
    const vd::Verified v = vd::VerifyCharacters(
        lines, c.sheets, *data, VORTEL_GAME_DATA,
        [&](vd::FaultIn, const std::string& r) { reports.push_back(r); },
        [&](const std::string& n) { notes.push_back(n); });
    EXPECT_TRUE(reports.empty()) << testing::PrintToString(reports);
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.note});
    EXPECT_EQ(v.pages, 4);
    EXPECT_EQ(v.pageFaults + v.differing + v.strays, 0);
  }
}

TEST(VerifyLines, WithoutPagesTheLinesAloneAreCompared) {
  Files f = Batch(70, 3, 2);
  // Swapped pages would give two reports if they were looked at; the empty result shows that they
  // are not.
  std::swap(f.pages[0], f.pages[1]);
  EXPECT_TRUE(Reports(f, false).empty());
  ordered_json j = ordered_json::parse(f.lines[2]);
  j["attributes"]["size"]["value"] = 40;
  f.lines[2] = Line(j);
  const std::vector<std::string> reports = Reports(f, false);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("line 3 ("), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("differs at attributes.size.value: filed 40"), std::string::npos)
      << reports[0];
}

}  // namespace

namespace {

// The lines' ends: LF or CR LF, and one blank line at the end, are read
// alike; a blank line before the end is a line that is not made again.
struct LineEnds {
  const char* what;
  std::string lineEnd, tail;
  std::vector<std::string> reports;
};

void PrintTo(const LineEnds& e, std::ostream* out) { *out << e.what; }

class VerifyLineEnds : public testing::TestWithParam<LineEnds> {};

TEST_P(VerifyLineEnds, AreReadAsJsonLines) {
  const LineEnds& e = GetParam();
  static const Files f = Batch(40, 4);
  EXPECT_EQ(Reports(f, true, e.lineEnd, e.tail), e.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, VerifyLineEnds,
    testing::Values(LineEnds{"LF", "\n", "", {}}, LineEnds{"CR LF", "\r\n", "", {}},
                    LineEnds{"LF and a blank line", "\n", "\n", {}},
                    LineEnds{"CR LF and a blank line", "\r\n", "\r\n", {}},
                    LineEnds{"two blank lines", "\n", "\n\n", {"line 5 (no name): a blank line"}}),
    vgtest::ByWhat());

}  // namespace
