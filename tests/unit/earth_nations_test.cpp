// The Earth-nation list: reading its lines, the regions' names, finding and
// picking a nation, and the browser's pages.
#include "app/nationality/earth_nations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/list_file.h"
#include "base/run_error.h"

namespace vg {
namespace {

const std::string kLists = std::string(VORTEL_TEST_FIXTURES) + "/lists/";

// One expected nation. `index` is both the slot in the table and the number stored in the entry,
// so it starts at 1.
struct NationRow {
  int index;
  bool hasColony;
  const char* region;
  const char* country;
  const char* languages;
};

// nations_small.dat as it reads, its faults of format kept in `faults`
// instead of refused.
NationList SmallNations(LineFaults& faults) {
  // Handing over a fault list makes the parser record an unknown region code and keep the nation;
  // `ParseNationList`, which gets no such list, throws on the same bytes.
  return NationList::from(
      ParseNations(ReadDataFile(kLists, "nations_small.dat"), NATIONFILE, &faults));
}

// Reads the file twice: once leniently, to compare each field of the eight nations, and once
// through the strict load, which must stop at the first of the three faults.
TEST(ParseNationsTest, SmallFileRowByRow) {
  LineFaults faults;
  const NationList list = SmallNations(faults);
  const NationTable& nations = list.rows;
  const std::int16_t count = list.count;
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
    // The table is indexed from 1, so nation 1 is in slot 1, unlike the vector returned by
    // `ParseNations`, whose first nation is element 0.
    const ANation& n = nations[static_cast<std::size_t>(r.index)];
    SCOPED_TRACE("nation " + std::to_string(r.index));
    EXPECT_EQ(n.hasColony, r.hasColony);
    EXPECT_EQ(n.region.view(), r.region);
    EXPECT_EQ(n.country.view(), r.country);
    EXPECT_EQ(n.languages.view(), r.languages);
    EXPECT_EQ(n.number, r.index);
  }
  // The codes outside the region table are what the load refuses.
  std::vector<std::string> texts;
  for (const LineFault& f : faults) texts.push_back(f.text(NATIONFILE));
  const std::vector<std::string> refused = {
      "EARTHNAT.DAT line 5: region code \"Xyz\" is not in the region table",
      "EARTHNAT.DAT line 7: region code \"eur\" is not in the region table",
      "EARTHNAT.DAT line 9: region code \"\" is not in the region table",
  };
  EXPECT_EQ(texts, refused);
  try {
    ParseNationList(ReadDataFile(kLists, "nations_small.dat"));
    ADD_FAILURE() << "the load took the file";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.what(), refused.front());
  }
}

TEST(ParseNationsTest, OnlyTrailingBlanksAreRemoved) {
  // Fixed columns: six characters of flag and region, then 26 for the country and 26 for the
  // languages. The 12-character name gets 14 blanks and the 10-character languages get 16, so
  // "rest" starts just past the last field and must not show up in it.
  std::string line = "S Eur " + std::string("  Two  Words").append(14, ' ') +
                     "Alpha*Beta" + std::string(16, ' ') + "rest";
  // The first line is a heading and yields no nation, hence one entry from two lines.
  std::vector<ANation> n = ParseNations("H\r\n" + line);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].country.view(), "  Two  Words");
  EXPECT_EQ(n[0].languages.view(), "Alpha*Beta");
}

// Builds a heading and `count` short nation lines. The line end goes before each nation, so the
// text ends without one and a test can add its own endings to probe the limit.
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
  // A full table may end with a line end; an empty line after it is one
  // (empty) nation too many.
  EXPECT_EQ(ParseNations(NationBytes(MAXNATIONS) + "\r\n").size(),
            static_cast<std::size_t>(MAXNATIONS));
  // The first added line end only closes the line of nation 128; the second one makes an empty
  // line, which counts as nation 129.
  EXPECT_THROW(ParseNations(NationBytes(MAXNATIONS) + "\r\n\r\n"), vt::RunError);
}

// Codes are three characters with blanks and letter case significant: "As " is Asia while "As" is
// unknown, and "PAC" is known while "Pac" is not.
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
  // Counting up before storing leaves slot 0 untouched and puts the nations in slots 1 to 4, so
  // the result of `FindNation` is directly a slot number.
  for (const ANation& n : read) nations[static_cast<std::size_t>(++count)] = n;
  ASSERT_EQ(count, 4);
  EXPECT_EQ(FindNation(nations, count, "Freeland"), 1);
  EXPECT_EQ(FindNation(nations, count, "Tarvonia"), 2);
  // With four nations, 5 means not found. Letter case, a trailing blank and an empty name each
  // prevent a match, so a padded name has to be trimmed before the search.
  EXPECT_EQ(FindNation(nations, count, "freeland"), 5);
  EXPECT_EQ(FindNation(nations, count, "Freeland "), 5);
  EXPECT_EQ(FindNation(nations, count, ""), 5);
  // The name is cut to 26 characters before it is compared.
  EXPECT_EQ(FindNation(nations, count, "A Twenty-Six Letter NationXYZ"), 4);
}

}  // namespace
}  // namespace vg

// ---- the value fields, the browse loop, the nation page and the step ----

#include "app/nationality/list_browser.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {
namespace {

// The label starts at column 5 and fills 5 to 9, a blank and the bracket take 10 and 11, the value
// 12 to 16 and the closing bracket 17. Only the value gets the blue background (0x1E); the yellow
// foreground set beforehand is kept throughout.
TEST(ValueFieldTest, TextFieldColoursAndCuts) {
  vt::Console con;
  con.textColor(14);
  ShowTextField(con, 5, 3, "Label", "Value");
  EXPECT_EQ(con.rowText(3, 1, 20), "    Label [Value]   ");
  for (int x = 5; x <= 11; ++x) EXPECT_EQ(con.cell(x, 3).attr, 0x0E) << x;
  for (int x = 12; x <= 16; ++x) EXPECT_EQ(con.cell(x, 3).attr, 0x1E) << x;
  EXPECT_EQ(con.cell(17, 3).attr, 0x0E);
  EXPECT_EQ(con.whereY(), 4);  // the line is ended
  EXPECT_EQ(con.whereX(), 1);

  // Label and value are each cut to 26 characters, so neither the 30 nor the 28 given here can
  // push the field wider.
  ShowTextField(con, 1, 6, std::string(30, 'L'), std::string(28, 'v'));
  EXPECT_EQ(vt::CEW(con.rowText(6)), std::string(26, 'L') + " [" + std::string(26, 'v') + "]");
}

// The width is a minimum: 7 is padded to four places and the minus sign of -5 uses one of them,
// but 12345 is shown in full with five digits rather than cut.
TEST(ValueFieldTest, NumberFieldFormats) {
  struct Row {
    double value;
    int width;
    int decimals;
    const char* shown;
  };
  const Row rows[] = {
      {7, 4, 0, "[   7]"},   {2417, 4, 0, "[2417]"}, {12345, 4, 0, "[12345]"},
      {1.2, 4, 2, "[1.20]"},  {0, 4, 2, "[0.00]"},   {0.05, 4, 2, "[0.05]"},
      {3, 1, 0, "[3]"},       {-5, 4, 0, "[  -5]"},
  };
  for (const Row& r : rows) {
    vt::Console con;
    ShowNumberField(con, 1, 1, "N", r.value, r.width, r.decimals);
    EXPECT_EQ(vt::CEW(con.rowText(1)), std::string("N ") + r.shown) << r.shown;
  }
}

// One key sequence for the browse loop. `shown` has as many entries as there are key presses,
// Enter included, because the current entry is drawn before each key is read.
struct BrowseCase {
  const char* what;
  std::vector<std::int16_t> list;
  std::function<void(vt::ScriptedBackend&)> keys;
  std::vector<std::int16_t> shown;  // entry drawn on each pass
  // The list entry itself, not its position: the last of {4, 7, 9} gives 9, not 3.
  std::int16_t chosen;
};

TEST(BrowseListTest, MovesWithoutWrapAndRedrawsEveryPass) {
  const BrowseCase cases[] = {
      {"enter at once", {4, 7, 9}, [](auto& k) { k.enter(); }, {4}, 4},
      {"up on the first stays", {4, 7, 9}, [](auto& k) { k.up().up().enter(); }, {4, 4, 4}, 4},
      {"down to the last and past it", {4, 7, 9},
       [](auto& k) { k.down(3).enter(); }, {4, 7, 9, 9}, 9},
      {"down then up", {4, 7, 9}, [](auto& k) { k.down(2).up().enter(); }, {4, 7, 9, 7}, 7},
      {"other keys only redraw", {4, 7, 9},
       [](auto& k) { k.down().left().right().type("x ").byte(27).ext(vt::scan::PgDn).enter(); },
       {4, 7, 7, 7, 7, 7, 7, 7}, 7},
      {"one entry", {2}, [](auto& k) { k.down().up().enter(); }, {2, 2, 2}, 2},
  };
  for (const BrowseCase& c : cases) {
    vt::ScriptedBackend keys;
    c.keys(keys);
    vt::Console con(&keys);
    std::vector<std::int16_t> shown;
    // The callback stands in for a real page: it logs the entry it was asked to draw and writes a
    // word on row 1, which the last check below needs.
    std::int16_t chosen = BrowseList(
        con,
        [&](std::int16_t i) {
          shown.push_back(i);
          con.gotoXY(1, 1);
          con.write("page");
        },
        c.list);
    EXPECT_EQ(shown, c.shown) << c.what;
    EXPECT_EQ(chosen, c.chosen) << c.what;
    EXPECT_EQ(keys.remaining(), 0u) << c.what;
    // Each pass wrote "page" on this row, so an empty row shows that the loop clears the screen
    // after Enter as well.
    EXPECT_EQ(vt::CEW(con.rowText(1)), "") << c.what << ": screen not cleared";
  }
}

TEST(ShowNationTest, PageRows) {
  vt::Console con;
  con.textColor(15);
  // Text on a row the page does not use, so that its absence afterwards proves the page clears the
  // screen first.
  con.gotoXY(1, 24);
  con.write("left over");
  ANation n = ParseNationLine("S Eur Freeland                  Freelandic*Norren", 12);
  ShowNation(con, n);
  EXPECT_EQ(vt::CEW(con.rowText(4)), std::string(19, ' ') + "  Number         [  12]");
  EXPECT_EQ(vt::CEW(con.rowText(6)), std::string(19, ' ') + "  Country        [Freeland]");
  EXPECT_EQ(vt::CEW(con.rowText(8)), std::string(19, ' ') + "  Region         [Europe]");
  EXPECT_EQ(vt::CEW(con.rowText(10)),
            std::string(19, ' ') + "  Language(s)    [Freelandic*Norren]");
  EXPECT_EQ(vt::CEW(con.rowText(14)),
            std::string(19, ' ') + "  Has colony(s)  [Beyond Sol system]");
  EXPECT_EQ(vt::CEW(con.rowText(18)),
            std::string(19, ' ') + "  Use up/down arrows to scroll choices");
  EXPECT_EQ(vt::CEW(con.rowText(19)),
            std::string(19, ' ') + "  Press enter/return to confirm/accept");
  EXPECT_EQ(con.whereY(), 20);
  EXPECT_EQ(vt::CEW(con.rowText(24)), "");
  // Nineteen blanks and 17 characters of label put the opening bracket in column 37, so the value
  // starts in column 38.
  EXPECT_EQ(con.cell(37, 6).attr, 0x0F);
  EXPECT_EQ(con.cell(38, 6).attr, 0x1F);  // the value on blue

  // A line without the colony flag and with an unknown region. It is drawn on the same console as
  // the page before, so an empty row 14 also means that the earlier colony text is gone.
  ANation none = ParseNationLine("  Xyz Nowhere", 3);
  ShowNation(con, none);
  EXPECT_EQ(vt::CEW(con.rowText(8)), std::string(19, ' ') + "  Region         [Unknown]");
  EXPECT_EQ(vt::CEW(con.rowText(14)), "");
}

// One starting nationality and what must become of it. `browser` tells whether pages are expected;
// cases without it script no keys.
struct PickNationCase {
  const char* what;
  const char* nationality;
  std::function<void(vt::ScriptedBackend&)> keys;
  bool browser;
  const char* wantNationality;
  const char* wantNatLang;
};

// A star as the very first character opens the browser; any other text is trimmed of trailing
// blanks and looked up. A name that is not listed stays as the nationality with no languages, and
// "Freeland", listed as nations 1 and 6, takes the languages of nation 1.
TEST(PickNationTest, BrowserOnlyForOpenNationalities) {
  LineFaults faults;  // nations the load refuses show all the same
  const NationList nations = SmallNations(faults);
  const PickNationCase cases[] = {
      {"open, first nation", "*                  ", [](auto& k) { k.enter(); }, true,
       "Freeland", "Freelandic*Norren"},
      {"open, third nation", "*Open Charter      ", [](auto& k) { k.down(2).enter(); }, true,
       "  Ostmark", "Ostic"},
      {"open, the empty last line", "*", [](auto& k) { k.down(20).enter(); }, true, "", ""},
      {"listed nation, padded", "Tarvonia           ", [](auto&) {}, false, "Tarvonia",
       "Tarvonic"},
      {"duplicate name takes the first", "Freeland", [](auto&) {}, false, "Freeland",
       "Freelandic*Norren"},
      {"not listed", "Nowhere Land       ", [](auto&) {}, false, "Nowhere Land", ""},
      {"leading blank before the star", " *Freeland  ", [](auto&) {}, false, " *Freeland", ""},
      {"letter case counts", "freeland", [](auto&) {}, false, "freeland", ""},
  };
  for (const PickNationCase& c : cases) {
    vt::ScriptedBackend keys;
    c.keys(keys);
    vt::Console con(&keys);
    int pages = 0;
    // The hook sees the screen while a key is awaited. The scroll hint on row 18 belongs to the
    // nation page, so the count stays at zero when the nationality is settled without the browser.
    keys.onWait = [&](vt::Console& cn) {
      if (cn.rowText(18).find("Use up/down arrows to scroll choices") != std::string::npos)
        ++pages;
    };
    MainStats t;
    t.nationality = c.nationality;
    // An old value to be overwritten: even for a nation that is not listed the languages must end
    // up empty, not left as they were.
    t.natLang = "Stale*Value";
    PickNation(con, t, nations);
    EXPECT_EQ(pages > 0, c.browser) << c.what;
    EXPECT_EQ(t.nationality.view(), c.wantNationality) << c.what;
    EXPECT_EQ(t.natLang.view(), c.wantNatLang) << c.what;
    EXPECT_EQ(keys.remaining(), 0u) << c.what;
  }
}

}  // namespace
}  // namespace vg
