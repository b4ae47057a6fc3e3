// A whole run through the driver, from the first title page to the closing
// page, on scripted keys and dice over a small data set made here.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/dice.h"
#include "app/data/data_records.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"
#include "game_data_fixture.h"
#include "temp_dir.h"

namespace {

std::vector<std::string> ReadLines(const std::string& name) {
  std::string all = vgtest::ReadBytes(name);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(all.substr(start) + "<no CRLF>");
      break;
    }
    lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(Driver, OneRunFromTheTitlePagesToTheClosingPageSavesTheSheet) {
  vgtest::TempDir tmp;
  const std::string output = tmp.path("VRTLCHAR.TXT");
  const std::unique_ptr<vg::GameData> data = vgtest::DataFiles().data();

  vt::ScriptedBackend keys;
  keys.enter().enter();                 // the two title pages
  keys.enter();                         // rulebook edition
  keys.down().enter();                  // Male
  keys.down().enter();                  // Core
  keys.down(2).enter();                 // Normal-G
  keys.down(2).enter();                 // Normal body
  keys.down().enter();                  // attributes entered by the user
  for (const char* roll : {"10", "9", "8", "16", "15", "11", "12"}) keys.type(roll).enter();
  keys.enter();                         // the final table
  keys.down().enter();                  // term lengths entered
  keys.type("5").enter().type("0").enter();
  keys.right().type("qy");              // background: buy Melee at level 0
  keys.enter();                         // the one career
  keys.type("ey");                      // its only term
  keys.enter();                         // the colony
  keys.enter();                         // the Earth nation
  keys.type("Pat").enter().type("Zed").enter();
  keys.down().right().type("qy");       // languages: buy French
  keys.enter();                         // the notice
  std::vector<std::string> sheetRows;
  int rowsAtSheet = 0;
  std::vector<std::string> noticeRows;
  std::vector<int> noticeColours;  // foreground of each row's first cell
  std::size_t savedAtClosing = 0;
  keys.onWait = [&](vt::Console& con) {
    if (con.rows() == 50 && sheetRows.empty()) {
      rowsAtSheet = con.rows();
      for (int y = 1; y <= 50; ++y) sheetRows.push_back(con.rowText(y));
    }
    if (con.rows() == 25 && noticeRows.empty() &&
        con.rowText(7).find("PRESS ANY KEY") != std::string::npos) {
      for (int y = 1; y <= 10; ++y) {
        noticeRows.push_back(vt::CEW(con.rowText(y)));
        noticeColours.push_back(con.cell(1, y).attr);
      }
    }
    if (con.rows() == 25 && vt::CEW(con.rowText(3)) == "The program is done.")
      savedAtClosing = ReadLines(output).size();
  };
  keys.ext(vt::scan::Down);             // any key leaves the sheet
  keys.enter();                         // the closing page

  vg::ScriptedSource src({4, 8, 1, 3});  // looks, eyesight, hearing, coolness
  vg::Dice dice(src);
  vg::Character ch;
  vt::Console con(&keys);
  vg::RunFiling filing(vg::Outputs{output, {}});
  vg::Generate(con, dice, ch, *data, filing);

  EXPECT_EQ(keys.remaining(), 0u);
  EXPECT_EQ(src.remaining(), 0u);
  EXPECT_EQ(src.seeds(), 1);
  EXPECT_EQ(con.rows(), 25);
  EXPECT_EQ(vt::CEW(con.rowText(3)), "The program is done.");

  // The notice before the sheet: white text, the any-key line in light
  // magenta, and the light cyan Enter prompt on row 9.
  const std::vector<std::string> notice = {
      vt::TitleLine(),
      "",
      "The program will next show you as much of the character",
      "sheet as will fit on the screen.  Don't worry the whole thing",
      "will be in the output text file.",
      "",
      "WHEN YOU ARE DONE LOOKING AT THE NEXT SCREEN PRESS ANY KEY!",
      "",
      "Press enter/return key to view the character.",
      "",
  };
  EXPECT_EQ(noticeRows, notice);
  ASSERT_EQ(noticeColours.size(), 10u);
  for (int row : {3, 4, 5}) EXPECT_EQ(noticeColours[row - 1], 0x0F) << "row " << row;
  EXPECT_EQ(noticeColours[6], 0x0D);
  EXPECT_EQ(noticeColours[8], 0x0B);
  // The character was on file before the closing page asked for Enter.
  EXPECT_EQ(savedAtClosing, 66u);

  const vg::MainStats& t = ch.traits;
  EXPECT_EQ(t.gender, "Male  ");
  EXPECT_EQ(t.frontierCore, "Core");
  EXPECT_EQ(t.gClass, 3);
  EXPECT_EQ(t.age, 23);
  EXPECT_EQ(t.birthYear, 2394);
  EXPECT_EQ(t.nationality, "Republic of Vell");
  EXPECT_EQ(t.homeWorld, vg::String26("Haven             "));
  EXPECT_DOUBLE_EQ(t.gravityVal, 1.05);
  EXPECT_EQ(t.firstCareer, "Courier");
  EXPECT_EQ(t.firstTerms, 1);
  EXPECT_EQ(t.firstYears, 5);
  EXPECT_EQ(t.coolness, 3);  // the only term ended by the turning point: no bonus
  EXPECT_EQ(t.looks, "Good-Looking");
  EXPECT_EQ(t.eyeSight, "Excellent");
  EXPECT_EQ(t.hearing, "Poor");
  EXPECT_EQ(ch.skills[1].name, "Melee");
  EXPECT_EQ(ch.skills[1].total, 0);
  EXPECT_EQ(ch.skills[4].total, 1);  // 2 given points at Primary cost
  EXPECT_EQ(ch.langs[1].name, "English");
  EXPECT_EQ(ch.langs[2].name, "French");
  EXPECT_EQ(ch.langs[3].name, "Lunar Creole");
  EXPECT_EQ(ch.langs[4].total, -1);
  EXPECT_DOUBLE_EQ(t.bcd, 0.3);  // (0 + 10) div 3 / 10

  std::vector<std::string> lines = ReadLines(output);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[3].substr(0, 3), "Zed");
  EXPECT_EQ(lines[4].substr(0, 5), "% Pat");
  EXPECT_EQ(lines[3].substr(40), "Nationality: Republic of Vell");
  EXPECT_EQ(lines[17].substr(0, 34), "1 Courier" + std::string(20, ' ') + " 5yrs");
  EXPECT_EQ(lines[18].substr(40), "Strike Damage 0.3 DPV");
  EXPECT_EQ(lines[20], std::string(21, ' ') + "Melee  0" + std::string(11, ' ') + "English");
  // The display showed the first 50 rows of that same page.
  ASSERT_EQ(rowsAtSheet, 50);
  for (int r = 0; r < 50; ++r) {
    std::string shown = vt::CEW(sheetRows[r].substr(0, 79));
    EXPECT_EQ(shown.empty() ? " " : shown, lines[r]) << "row " << r + 1;
  }
}

}  // namespace
