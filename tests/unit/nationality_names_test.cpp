// The nationality and names step, from the home colony to the names typed or
// drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data/game_data.h"
#include "app/data/list_file.h"
#include "app/nationality/nationality_steps.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace vg {
namespace {

// The colony and nation fixtures as the game data of a run.
std::unique_ptr<GameData> ListsOnly() {
  // The directory ends in a slash, and the test build must define VORTEL_TEST_FIXTURES for this to
  // compile.
  const std::string lists = std::string(VORTEL_TEST_FIXTURES) + "/lists/";
  auto data = std::make_unique<GameData>();
  data->colonies = ReadColonies(lists, "colonies_pick.dat");
  LineFaults faults;  // its nations of codes outside the region table are kept
  data->nations = NationList::from(
      ParseNations(ReadDataFile(lists, "nations_small.dat"), NATIONFILE, &faults));
  return data;
}

// Finding the help line anywhere in its row tells the nation browser apart, whatever stands around
// it.
bool ShowsNationPage(vt::Console& con) {
  return con.rowText(18).find("Use up/down arrows to scroll choices") != std::string::npos;
}
bool ShowsColonyPage(vt::Console& con) {
  return con.rowText(22).find("Use up/down arrow keys to cycle colonies") != std::string::npos;
}

// The age, gender and keys go into one run of the step; the fields after them are what it must
// leave behind.
struct StepCase {
  const char* what;
  int age;
  const char* gender;
  std::function<void(vt::ScriptedBackend&)> keys;
  // Pages are counted by waits for a key, not by visits: two downs and an Enter on the colony page
  // make three.
  int colonyPages;
  int nationPages;
  const char* nationality;
  const char* natLang;
  // World names are compared with their trailing blanks, 18 characters in all.
  const char* world;
  const char* player;
  const char* name;
};

TEST(GetNationalityAndNamesTest, ColonyNationAndNames) {
  const std::unique_ptr<GameData> data = ListsOnly();
  const StepCase cases[] = {
      {"open colony, nation browser", 30, "Female",
       [](auto& k) { k.enter().down().enter().type("Ann Player").enter().type("Vela").enter(); },
       1, 2, "Tarvonia", "Tarvonic", "Prospect          ", "Ann Player", "Vela"},
      {"listed nation, no browser", 30, "Male  ",
       [](auto& k) { k.down().enter().type("P").enter().type("C").enter(); },
       2, 0, "Freeland", "Freelandic*Norren", "Harrow            ", "P", "C"},
      {"unlisted nation, empty names", 30, "Male  ",
       [](auto& k) { k.down(2).enter().enter().enter(); },
       3, 0, "Nowhere Land", "", "Lantern           ", "", ""},
      {"names keep 26 characters", 29, "Female",
       [](auto& k) {
         // Four downs reach the fifth colony, which is listed at age 29 but not at 30. Both names
         // overrun the limit, by four characters and by one, and the surplus keys must still be
         // used up.
         k.down(4).enter().type(std::string(30, 'p')).enter().type(std::string(27, 'n')).enter();
       },
       5, 0, "Ostmark", "", "Ember             ", "pppppppppppppppppppppppppp",
       "nnnnnnnnnnnnnnnnnnnnnnnnnn"},
  };
  for (const StepCase& c : cases) {
    vt::ScriptedBackend keys;
    c.keys(keys);
    vt::Console con(&keys);
    int colonyPages = 0;
    int nationPages = 0;
    // The hook holds the counters by reference. They are declared inside the loop, so each case
    // counts from zero.
    keys.onWait = [&](vt::Console& cn) {
      if (ShowsColonyPage(cn)) ++colonyPages;
      if (ShowsNationPage(cn)) ++nationPages;
    };
    MainStats t;
    t.age = static_cast<std::int16_t>(c.age);
    t.gender = c.gender;
    t.frontierCore = "Core";
    t.gClass = 3;
    // A leftover language must be overwritten even when the nation has none: two of the cases
    // expect it empty.
    t.natLang = "Stale";
    GetNationalityAndNames(con, t, *data);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(t.birthYear, 2417 - c.age);
    // A leftover key would mean that the step asked fewer questions than the script answers.
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(colonyPages, c.colonyPages);
    EXPECT_EQ(nationPages, c.nationPages);
    EXPECT_EQ(t.nationality.view(), c.nationality);
    EXPECT_EQ(t.natLang.view(), c.natLang);
    EXPECT_EQ(t.homeWorld.view(), c.world);
    EXPECT_EQ(t.player.view(), c.player);
    EXPECT_EQ(t.name.view(), c.name);
    // The names screen stays on show.
    EXPECT_EQ(vt::CEW(con.rowText(1)), vt::CEW(vt::TitleLine()));
    // The label takes ten columns and the gender six, which is why the short gender is written
    // with two blanks after it.
    EXPECT_EQ(con.rowText(3, 1, 16), std::string(" Gender = ") + c.gender);
    // The label's 14 characters and 15 blanks fill columns 1 to 29, up to the bracket in column
    // 30.
    EXPECT_EQ(con.rowText(5, 1, 29), std::string("Player's Name ").append(15, ' '));
    EXPECT_EQ(con.rowText(5, 30, 30), "[");
    EXPECT_EQ(con.rowText(7, 1, 29), std::string("Character's Name ").append(12, ' '));
    // The name starts just after the bracket: "Vela" fills columns 31 to 34. An empty name asks
    // for columns 31 to 30, which must give empty text.
    EXPECT_EQ(con.rowText(7, 31, 30 + static_cast<int>(t.name.size())), t.name.view());
  }
}

TEST(GetNationalityAndNamesTest, BirthYearIsSetBeforeTheColonyFilter) {
  // Born 2388 (age 29) the 2388 colony is the fifth on the list; at age 30
  // the list has only four.
  const std::unique_ptr<GameData> data = ListsOnly();
  for (int age : {29, 30}) {
    vt::ScriptedBackend keys;
    // Ten downs overrun either list, and the choice must stop at the last colony without wrapping
    // round. The colony reached therefore shows how long the list was. The three Enters take the
    // colony and two empty names.
    keys.down(10).enter().enter().enter();
    vt::Console con(&keys);
    MainStats t;
    t.age = static_cast<std::int16_t>(age);
    t.gender = "Male  ";
    t.frontierCore = "Core";
    t.gClass = 3;
    t.birthYear = 1;  // stale: the step must set it first
    GetNationalityAndNames(con, t, *data);
    EXPECT_EQ(t.homeWorld.view(), age == 29 ? "Ember             " : "Cinder            ") << age;
  }
}

}  // namespace
}  // namespace vg
