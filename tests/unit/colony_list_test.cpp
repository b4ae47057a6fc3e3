// The colony list: reading its lines, which colonies fit a character, the
// browser's pick and its page of one colony.
#include "app/nationality/colony_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/list_file.h"
#include "base/run_error.h"

namespace vg {
namespace {

const std::string kLists = std::string(VORTEL_TEST_FIXTURES) + "/lists/";

// The texts keep the padding blanks of their columns: 19 characters for the nationality, 22 for
// the system, 18 for the world and 10 for the size. The parser doesn't trim them, so a shorter
// text is expected only where the line itself ends early.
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

// The colonies of a file of tests/fixtures/lists, its faults of format kept
// in `faults` instead of refused.
ColonyList ReadKeepingFaults(const char* file, LineFaults& faults) {
  // Handing over a fault list is what turns refusal into collecting: a row with a bad field is
  // still returned, with 0 or a short text in that field.
  return ColonyList::from(ParseColonies(ReadDataFile(kLists, file), COLONYFILE, &faults));
}

// Each text names COLONYFILE whatever file was read, so the fixture's own name doesn't appear in
// the expected messages.
std::vector<std::string> Texts(const LineFaults& faults) {
  std::vector<std::string> texts;
  for (const LineFault& f : faults) texts.push_back(f.text(COLONYFILE));
  return texts;
}

TEST(ParseColoniesTest, SmallFileRowByRow) {
  LineFaults faults;
  const ColonyList list = ReadKeepingFaults("colonies_small.dat", faults);
  const ColonyTable& colonies = list.rows;
  const std::int16_t count = list.count;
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
  // Checked before the loop, which looks up indexes 1 to 7. The table is used from index 1, so a
  // colony's index equals its number.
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
  // What the load would refuse, line by line, in column order.
  const std::vector<std::string> refused = {
      "CLNYLIST.DAT line 3: gravity \"1.2 \" is not a number",
      "CLNYLIST.DAT line 4: location \"c\" is neither C nor F",
      "CLNYLIST.DAT line 5: year founded \"23x0\" is not a year (a whole number above 0)",
      "CLNYLIST.DAT line 6: location \"\" is neither C nor F",
      "CLNYLIST.DAT line 6: gravity \"\" is not a number",
      "CLNYLIST.DAT line 6: gravity class \"\" is not 1, 2, 3 or 4",
      "CLNYLIST.DAT line 7: year founded \"   0\" is not a year (a whole number above 0)",
      "CLNYLIST.DAT line 7: gravity class \" \" is not 1, 2, 3 or 4",
      "CLNYLIST.DAT line 8: year founded \"\" is not a year (a whole number above 0)",
      "CLNYLIST.DAT line 8: location \"\" is neither C nor F",
      "CLNYLIST.DAT line 8: gravity \"\" is not a number",
      "CLNYLIST.DAT line 8: gravity class \"\" is not 1, 2, 3 or 4",
  };
  EXPECT_EQ(Texts(faults), refused);
  // The same bytes without a fault list must end in an error, and that error carries only the
  // first of the collected faults.
  try {
    ParseColonyList(ReadDataFile(kLists, "colonies_small.dat"));
    ADD_FAILURE() << "the load took the file";
  } catch (const vt::RunError& e) {
    EXPECT_EQ(e.code, 3);
    EXPECT_EQ(e.what(), refused.front());
  }
}

// Reads one content with both kinds of line end. Equal fault texts also mean equal line numbers,
// since each text contains its line.
TEST(ParseColoniesTest, UnixLineEndsReadAsLineEnds) {
  const std::string dos = ReadDataFile(kLists, "colonies_small.dat");
  std::string unix;
  // Drops a carriage return only where a line feed follows. A lone one would stay in the copy and
  // be caught by the assertion below, before it could blur the comparison.
  for (std::size_t i = 0; i < dos.size(); ++i)
    if (!(dos[i] == '\r' && i + 1 < dos.size() && dos[i + 1] == '\n')) unix += dos[i];
  ASSERT_EQ(unix.find('\r'), std::string::npos);
  LineFaults dosFaults, unixFaults;
  const std::vector<AColony> a = ParseColonies(dos, COLONYFILE, &dosFaults),
                             b = ParseColonies(unix, COLONYFILE, &unixFaults);
  EXPECT_EQ(Texts(dosFaults), Texts(unixFaults));
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(b.size(), 7u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].worldName, b[i].worldName) << i;
    EXPECT_EQ(a[i].gravityVal, b[i].gravityVal) << i;
  }
}

// The year and gravity must be exactly four characters and the class one, because they are pasted
// into a line of fixed columns; a shorter text would shift whatever comes after it.
struct NumberCase {
  const char* year;
  const char* gravity;
  const char* cls;
  int founded;
  double gravityVal;
  int gravityClass;
};

// Leading blanks and a plus sign are accepted, but a trailing blank or a letter makes the whole
// number 0: " 999" gives 999 while "999 " gives 0. Range plays no part in the reading, so class
// "9" comes back as 9.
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
    // Builds the line by widths: 19 for the nationality puts the year at columns 20 to 23, then 2
    // blanks, 22 and 18 put the location at column 66. The gravity follows at 78 to 81 and the
    // class at 85.
    std::string line = std::string(19, 'N') + n.year + "  " + std::string(22, 'S') +
                       std::string(18, 'W') + "C " + std::string(10, 'Z') + n.gravity +
                       "   " + n.cls;
    AColony c = ParseColonyLine(line, 1);
    SCOPED_TRACE(std::string("year '") + n.year + "' gravity '" + n.gravity +
                 "' class '" + n.cls + "'");
    EXPECT_EQ(c.founded, n.founded);
    EXPECT_DOUBLE_EQ(c.gravityVal, n.gravityVal);
    EXPECT_EQ(c.gravityClass, n.gravityClass);
    // Shows that the filler before column 66 has the right width, so a wrong number above can't
    // come from a shifted line.
    EXPECT_EQ(c.location.view(), "C");
  }
}

// Makes a list of `count` colonies without format faults. The line break goes before each colony
// and none follows the last, because an empty line at the end would be read as one more colony.
std::string ColonyBytes(int count) {
  std::string bytes = "Heading";
  for (int i = 1; i <= count; ++i) {
    std::string world = "Colony" + std::to_string(i);
    world.resize(18, ' ');
    bytes += "\r\n*                  2300  Tau Ceti              " + world + "C Large     1.05   3";
  }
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

// A colony fits when three things agree: location C goes with Core and F with Frontier, the
// gravity classes are equal, and the founding year is not after the birth year. Fields that were
// read as 0 get no special treatment: year 0 precedes every birth year here, and class 0 matches
// class 0.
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

// ---- the colony page and the colony browser ----

#include <functional>

#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {
namespace {

// The browser tests depend on the order and years of this file. Colony 6 appears for birth year
// 2388 but not for 2387, so it must be founded in 2388; colony 3 must stay the only Frontier world
// of class 3 founded by 2387. Inserting a row changes the expected numbers below.
ColonyList PickList() { return ReadColonies(kLists, "colonies_pick.dat"); }

// Puts the text at column 20, counting from 1, by writing 19 blanks before it.
std::string At20(const std::string& text) { return std::string(19, ' ') + text; }

TEST(ShowColonyTest, PageRows) {
  LineFaults faults;  // the line "x" has none of the columns
  std::vector<AColony> read = ParseColonies(
      "H\r\nx\r\n*                  2300  Alpha Centauri        Prospect          C "
      "Large      1.2   3",
      COLONYFILE, &faults);
  // The faulty line "x" still takes number 1, which is why the page of read[1] shows number 2.
  ASSERT_EQ(read.size(), 2u);
  vt::Console con;
  // White is set first, and the labels are later expected in it (0x0F). The value fields have the
  // same white on blue, 0x1F.
  con.textColor(15);
  ShowColony(con, read[1]);
  const std::pair<int, std::string> rows[] = {
      {4, At20("       Number [   2]")},
      {6, At20("  Nationality [*                  ]")},
      {8, At20("  Founded     [2300]")},
      {10, At20("  System Name [Alpha Centauri        ]")},
      {12, At20("  World Name  [Prospect          ]")},
      {14, At20("  Location    [C]")},
      {16, At20("  Colony Size [Large     ]")},
      {18, At20("  Gravity Val [1.20]")},
      {20, At20("Gravity Class [3]")},
      {22, At20("Use up/down arrow keys to cycle colonies")},
      {23, At20("Press enter/return key to accept colony")},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(vt::CEW(con.rowText(row)), text) << row;
  for (int row : {1, 2, 3, 5, 7, 9, 24, 25}) EXPECT_EQ(vt::CEW(con.rowText(row)), "") << row;
  // The blue field is as wide as the padded column; no line break after row 23.
  EXPECT_EQ(con.cell(34, 6).attr, 0x0F);
  // The opening bracket is at column 34 (19 blanks and 15 characters), so the 19 characters of the
  // nationality fill columns 35 to 53 and the closing bracket falls on 54.
  EXPECT_EQ(con.cell(35, 6).attr, 0x1F);
  EXPECT_EQ(con.cell(53, 6).attr, 0x1F);
  EXPECT_EQ(con.cell(54, 6).attr, 0x0F);
  EXPECT_EQ(con.whereY(), 23);
}

// The number field of row 4 on the page shown at each wait for a key.
std::function<void(vt::Console&)> RecordNumbers(std::vector<int>& shown) {
  // The callback holds a reference to `shown`, so the vector must outlive the backend's use of it.
  // A page without a bracket in row 4 is recorded as -1; otherwise the four characters after the
  // bracket are read, and stoi skips their leading blanks.
  return [&shown](vt::Console& cn) {
    std::string row = cn.rowText(4);
    std::size_t open = row.find('[');
    shown.push_back(open == std::string::npos ? -1 : std::stoi(row.substr(open + 1, 4)));
  };
}

// `shown` needs one entry for each key, the closing Enter included, because the page is recorded
// at every wait before the key is taken.
struct PickCase {
  const char* what;
  const char* frontierCore;
  int gClass;
  int age;  // birth year 2417 - age
  std::function<void(vt::ScriptedBackend&)> keys;
  std::vector<int> shown;
  const char* world;
};

// Browsing steps through fitting colonies only and stops at both ends without wrapping. In the
// first case five downs show 2, 4, 5, 5, 5 after the opening 1, and the up then goes back to 4,
// which Enter takes.
TEST(PickColonyTest, FiltersBrowsesAndCopies) {
  const ColonyList colonies = PickList();
  const PickCase cases[] = {
      {"core class 3, born 2387", "Core", 3, 30, [](auto& k) { k.down(5).up().enter(); },
       {1, 2, 4, 5, 5, 5, 4}, "Lantern           "},
      {"born 2388 adds the next colony", "Core", 3, 29, [](auto& k) { k.down(9).enter(); },
       {1, 2, 4, 5, 6, 6, 6, 6, 6, 6}, "Ember             "},
      {"born 2349 keeps the oldest", "Core", 3, 68, [](auto& k) { k.down().enter(); },
       {1, 1}, "Prospect          "},
      {"frontier", "Frontier", 3, 30, [](auto& k) { k.up().enter(); }, {3, 3},
       "Nettle Reach      "},
  };
  for (const PickCase& c : cases) {
    vt::ScriptedBackend keys;
    c.keys(keys);
    vt::Console con(&keys);
    std::vector<int> shown;
    keys.onWait = RecordNumbers(shown);
    MainStats t;
    t.frontierCore = c.frontierCore;
    t.gClass = static_cast<std::uint8_t>(c.gClass);
    t.birthYear = static_cast<std::int16_t>(2417 - c.age);
    // Set beforehand to show that the pick leaves the gravity text and class as they were.
    t.gravity = "Normal-G";
    PickColony(con, t, colonies);
    EXPECT_EQ(shown, c.shown) << c.what;
    // No key may be left over: the browser must go on until the final Enter.
    EXPECT_EQ(keys.remaining(), 0u) << c.what;
    EXPECT_EQ(t.homeWorld.view(), c.world) << c.what;
    EXPECT_EQ(t.gravity.view(), "Normal-G") << c.what;
    EXPECT_EQ(t.gClass, c.gClass) << c.what;
    EXPECT_EQ(vt::CEW(con.rowText(4)), "") << c.what << ": screen not cleared";
  }
}

// One down from the first fitting colony takes Harrow. Its texts must arrive with their padding,
// while `frontierCore` stays "Core" and isn't replaced by the colony's letter. The odd colours and
// small window set here must be gone by the first page and stay gone after the pick.
TEST(PickColonyTest, CopiesTheWorldAsStored) {
  const ColonyList colonies = PickList();
  vt::ScriptedBackend keys;
  keys.down().enter();
  vt::Console con(&keys);
  con.textColor(12);
  con.textBackground(1);
  con.window(10, 5, 40, 20);
  std::vector<std::uint8_t> attrs;
  keys.onWait = [&](vt::Console& cn) { attrs.push_back(cn.cell(20, 4).attr); };
  MainStats t;
  t.frontierCore = "Core";
  t.gClass = 3;
  t.birthYear = 2387;
  t.nationality = "old";
  PickColony(con, t, colonies);
  EXPECT_EQ(t.nationality.view(), "Freeland           ");
  EXPECT_EQ(t.homeSystem.view(), "Tau Ceti              ");
  EXPECT_EQ(t.homeWorld.view(), "Harrow            ");
  EXPECT_EQ(t.homeSize.view(), "Small     ");
  EXPECT_DOUBLE_EQ(t.gravityVal, 0.95);
  EXPECT_EQ(t.frontierCore.view(), "Core");
  // Whole screen, white on black, from the first page on.
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x0F, 0x0F}));
  EXPECT_EQ(con.windowLeft(), 1);
  EXPECT_EQ(con.windowBottom(), 25);
  EXPECT_EQ(con.textAttr(), 0x0F);
}

// No colony of the file is Frontier with class 4, so the message comes first and the filter is
// then dropped. The nine keys give nine waits: two on the message, as the down doesn't dismiss it,
// and seven on the pages of colonies 1 to 7.
TEST(PickColonyTest, NoFittingColonySaysSoThenOffersEveryColony) {
  const ColonyList colonies = PickList();
  vt::ScriptedBackend keys;
  keys.down().enter();    // not taken by the message: only Enter goes on
  keys.down(6).enter();   // the last of all seven colonies
  vt::Console con(&keys);
  std::vector<std::string> messages;
  std::vector<int> shown;
  auto numbers = RecordNumbers(shown);
  keys.onWait = [&](vt::Console& cn) {
    messages.push_back(vt::CEW(cn.rowText(12)));
    numbers(cn);
  };
  MainStats t;
  t.frontierCore = "Frontier";
  t.gClass = 4;
  t.birthYear = 2387;
  PickColony(con, t, colonies);
  // Must hold before the lines below, which index the messages and skip the first two recorded
  // numbers, those of the message screen.
  ASSERT_EQ(messages.size(), 9u);
  EXPECT_EQ(messages[0], NOCOLONYMESSAGE);
  EXPECT_EQ(messages[1], NOCOLONYMESSAGE);
  EXPECT_EQ(std::vector<int>(shown.begin() + 2, shown.end()),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t.homeWorld.view(), "Ceres Hab         ");
  // The "*" is copied as it stands in the list, padding included.
  EXPECT_EQ(t.nationality.view(), "*                  ");
}

}  // namespace
}  // namespace vg
