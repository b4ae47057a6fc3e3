// The title pages, the closing page and the edition menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run/run_steps.h"
#include "console/console.h"
#include "console/prompts.h"
#include "console/scripted_backend.h"

namespace {

using Screen = std::vector<std::string>;

Screen Rows(vt::Console& con) {
  Screen s;
  for (int y = 1; y <= con.rows(); ++y) s.push_back(con.rowText(y));
  return s;
}

std::string Trim(const std::string& s) { return vt::CEW(s); }

TEST(TitleScreens, FirstScreenShowsTwoPagesAndIgnoresEverythingButEnter) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  con.setMode(25);
  std::vector<Screen> pages;
  std::vector<std::uint8_t> barAttrs;
  std::vector<std::vector<std::uint8_t>> lineAttrs;  // per page: first cell of each row
  keys.onWait = [&](vt::Console& c) {
    if (pages.empty() || Rows(c) != pages.back()) {
      pages.push_back(Rows(c));
      std::vector<std::uint8_t> attrs;
      for (int y = 1; y <= 25; ++y) attrs.push_back(c.cell(1, y).attr);
      lineAttrs.push_back(attrs);
    }
    if (pages.size() == 2 && barAttrs.empty())
      for (int x = 1; x <= 70; ++x) barAttrs.push_back(c.cell(x, 3).attr);
  };
  keys.up().type("x").byte(27).enter();  // page 1: only Enter leaves
  keys.down().enter();                    // page 2
  vg::FirstScreen(con);
  EXPECT_EQ(keys.remaining(), 0u);
  ASSERT_EQ(pages.size(), 2u);

  const Screen& p1 = pages[0];
  EXPECT_EQ(Trim(p1[0]), vt::TitleLine());
  for (int row : {2, 4, 8, 16, 21, 23}) EXPECT_EQ(Trim(p1[row - 1]), "") << "row " << row;
  for (int row : {3, 5, 6, 7, 9, 10, 15, 17, 20, 22}) EXPECT_NE(Trim(p1[row - 1]), "") << "row " << row;
  EXPECT_EQ(Trim(p1[23]), "Press enter/return key to continue.");
  // The notice agrees with the licence: free to copy, change and share, no
  // warranty, the game's material its owners', not an official product.
  std::string notice;
  for (int row = 3; row <= 22; ++row) notice += Trim(p1[row - 1]) + " ";
  for (const char* said : {"MIT licence", "copy, change and share it", "WITHOUT WARRANTY",
                           "belong to their owners", "not an official product"})
    EXPECT_NE(notice.find(said), std::string::npos) << said << " in: " << notice;
  for (const char* unsaid : {"unchanged", "permission", "free of charge"})
    EXPECT_EQ(notice.find(unsaid), std::string::npos) << unsaid << " in: " << notice;
  // The disclaimer, rows 10..15, is light red; the lines around it white.
  ASSERT_EQ(lineAttrs.size(), 2u);
  for (int row = 10; row <= 15; ++row) EXPECT_EQ(lineAttrs[0][row - 1], 0x0C) << "row " << row;
  for (int row : {3, 5, 9, 17, 20, 22}) EXPECT_EQ(lineAttrs[0][row - 1], 0x0F) << "row " << row;
  EXPECT_EQ(lineAttrs[0][23], 0x0B);

  const Screen& p2 = pages[1];
  const std::vector<std::pair<int, std::string>> fixed = {
      {3, "All screens with a blue highlight bar( like this) operate this way:"},
      {4, "use the up and down arrow keys to select your choice,"},
      {5, "then press the enter/return key to confirm/accept it."},
      {7, "Deviations from the generation rules in the various paper rpg rulebooks:"},
      {8, "1) Female's Consciousness & Life Levels calculated by rule's mass formula,"},
      {9, "   yet final reported mass calculated ( size * 2) + 40 + body type modifier."},
      {11, "2) Sea Military, Interface Military, Independent Trader, "},
      {12, "   and Smuggler/Pirate careers receive English for free."},
      {14, "3) Academics receive 1 skill point in each of their three academic specialties."},
      {18, "5) For more details see the readme.txt file that came with the software."},
      {23, "Press enter/return key to continue."},
  };
  for (const auto& [row, text] : fixed)
    EXPECT_EQ(p2[row - 1].substr(0, text.size()), text) << "row " << row;
  EXPECT_EQ(p2[15].substr(0, 3), "4) ");
  EXPECT_NE(p2[15].find("Info Warrior"), std::string::npos);
  for (int row : {6, 10, 13, 15, 17, 19, 22}) EXPECT_EQ(Trim(p2[row - 1]), "") << "row " << row;
  EXPECT_EQ(lineAttrs[1][6], 0x0C) << "the deviations heading is light red";
  for (int row : {4, 8, 11, 14, 16, 18, 20}) EXPECT_EQ(lineAttrs[1][row - 1], 0x0F) << "row " << row;
  EXPECT_EQ(lineAttrs[1][22], 0x0B);
  // White on black, then white on blue for the sample bar, then black again.
  ASSERT_EQ(barAttrs.size(), 70u);
  EXPECT_EQ(barAttrs[0], 0x0F);
  EXPECT_EQ(barAttrs[19], 0x1F);  // column 20: "blue highlight bar( like this)"
  EXPECT_EQ(barAttrs[48], 0x1F);  // column 49: its closing parenthesis
  EXPECT_EQ(barAttrs[49], 0x0F);
  // No line of either page is longer than 79 characters.
  for (const auto& page : pages)
    for (const auto& row : page) EXPECT_EQ(row[79], ' ');
}

TEST(TitleScreens, FinishedScreenBeepsAndNamesTheOutputFile) {
  vt::ScriptedBackend keys;
  vt::Console con(&keys);
  con.setMode(25);
  int bellsBeforeWait = -1;
  keys.onWait = [&](vt::Console& c) { bellsBeforeWait = c.bellCount(); };
  keys.ext(vt::scan::Right).enter();
  vg::FinishedScreen(con);
  EXPECT_EQ(bellsBeforeWait, 1);
  const std::vector<std::string> page = {
      vt::TitleLine(),
      "",
      "The program is done.",
      "",
      "Your character has been saved( attached) at the end of the file called",
      "VRTLCHAR.TXT ( the program will create the file if not found).",
      "",
      "Additional characters are just added at the end of the file.",
      "",
      "You should either cut and paste the characters into permanent files,",
      "or just rename VRTLCHAR.TXT before running the software again.",
      "",
      "This output file is designed for non-proportional printing.",
      "",
      "Try Win3.11/Win95 Notepad, or your own word processor to print it.",
      "Use tiny margins ( left,right, top, and bottom) and it will fit on one page.",
      "",
      "Press enter/return key to exit program.",
      "",
  };
  for (std::size_t i = 0; i < page.size(); ++i)
    EXPECT_EQ(Trim(con.rowText(static_cast<int>(i) + 1)), page[i]) << "row " << i + 1;
  for (int row = 3; row <= 16; ++row) {
    if (page[static_cast<std::size_t>(row - 1)].empty()) continue;
    EXPECT_EQ(con.cell(1, row).attr, 0x0F) << "row " << row;
  }
  EXPECT_EQ(con.cell(1, 18).attr, 0x0B);
}

TEST(TitleScreens, TheClosingPageNamesTheOutputFileGiven) {
  struct Case {
    const char* given;
    const char* shown;
  };
  const Case cases[] = {
      {"chars.txt", "chars.txt"},
      {"exactly/twenty-nine/cols.txt", "exactly/twenty-nine/cols.txt"},
      {"/home/pat/games/vortel/convention/VRTLCHAR.TXT", ".../convention/VRTLCHAR.TXT"},
      {"/srv/a-file-name-longer-than-the-room-there-is.txt",
       "...than-the-room-there-is.txt"},
  };
  for (const Case& c : cases) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    con.setMode(25);
    keys.enter();
    vg::FinishedScreen(con, c.given);
    const std::string shown = c.shown;
    EXPECT_LE(shown.size(), 29u) << c.given;
    EXPECT_EQ(Trim(con.rowText(6)), shown + " ( the program will create the file if not found).");
    EXPECT_EQ(Trim(con.rowText(11)), "or just rename " + shown + " before running the software again.");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(con.cell(80, row).ch, ' ') << c.given;
  }
}

TEST(EditionMenu, RecordsTheFileNamesOfTheChosenEdition) {
  struct Case {
    int downs;
    const char* skills;
    const char* careers;
  };
  for (Case c : {Case{0, "SKILLS.DAT", "CAREERS.DAT"}, Case{1, "SKILLSX.DAT", "CAREERSX.DAT"},
                 Case{2, "SKILLS.DAT", "CAREERS.DAT"}}) {
    vt::ScriptedBackend keys;
    vt::Console con(&keys);
    con.setMode(25);
    std::uint8_t beforeBar = 0, barStart = 0, barEnd = 0, pastBar = 0;
    keys.onWait = [&](vt::Console& s) {
      beforeBar = s.cell(6, 4).attr;
      barStart = s.cell(7, 4).attr;
      barEnd = s.cell(54, 4).attr;
      pastBar = s.cell(55, 4).attr;
    };
    keys.down(c.downs).enter();
    vg::String26 skills, careers;
    vg::WhichDBase(con, skills, careers);
    EXPECT_EQ(skills, c.skills);
    EXPECT_EQ(careers, c.careers);
    EXPECT_EQ(Trim(con.rowText(3)), " Select which Career/Skill Database");
    EXPECT_EQ(Trim(con.rowText(4)), "      Basic Rules ( RPG's Rover's Manual)");
    EXPECT_EQ(Trim(con.rowText(5)), "      Basic Rules + Kalembra and Solvane Sourcebooks");
    if (c.downs != 1) {
      EXPECT_NE(beforeBar, 0x1F);  // 48 columns wide from column 7
      EXPECT_EQ(barStart, 0x1F);
      EXPECT_EQ(barEnd, 0x1F);
      EXPECT_NE(pastBar, 0x1F);
    }
  }
}

}  // namespace
