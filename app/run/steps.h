// The steps of a generation run, in the order the driver calls them.
#pragma once

#include <string>
#include <string_view>

#include "app/core/dice.h"
#include "app/body/dice_bands.h"
#include "app/sheet/filing.h"
#include "app/core/record.h"
#include "app/data/work_tables.h"
#include "console/console.h"
#include "console/virtual_screen.h"

namespace vg {

struct GameData;

struct SheetDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};
SheetDate Today();

// Title pages and the closing page.
void FirstScreen(vt::Console& con);
// The closing page names `outputFile`, cut to its last `width` columns
// (ShownFileName) so that no row passes column 79.
void FinishedScreen(vt::Console& con, std::string_view outputFile = OUTPUTFILE);
std::string ShownFileName(std::string_view name, std::size_t width);

// Which database edition; records the two file names only.
void WhichDBase(vt::Console& con, String26& skillFileName, String26& careerFileName);

// Body and attributes.
String8 PickGender(vt::Console& con, Dice& dice);
void GetZeroBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetLowBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetNormalBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void GetHighBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType);
void SelectCategory(vt::Console& con, Dice& dice, MainStats& traits);
// The gravity class and body type with their labels.
void SetBody(MainStats& traits, std::uint8_t gClass, std::uint8_t bodyType);
void GetBasicStats(vt::Console& con, Dice& dice, MainStats& traits);
void GetTermLengths(vt::Console& con, Dice& dice, MainStats& traits);

// Careers, skills, nationality, names and languages.
void MakeSkills(vt::Console& con, Dice& dice, MainSkills& skills,
                MainSkills& langs, MainStats& traits, const GameData& data,
                std::string_view skillFileName, std::string_view careerFileName);
void GetNationalityAndNames(vt::Console& con, MainStats& traits, const GameData& data);
// The birth year of a character of `traits.age` in the setting's year.
void SetBirthYear(MainStats& traits);
void BuyLanguages(vt::Console& con, CareerWork& work, MainStats& traits);
// Marks the native languages and sets the language points; false when there
// is nothing to spend them on.
bool StartLanguages(CareerWork& work, MainStats& traits);
// Languages held at the end of a spending round can no longer be sold back.
void FixKnownLanguages(CareerWork& work);

// The sheet (its filing: app/filing.h).
void MakeSheet(vt::Screen& page, const MainStats& traits, const MainSkills& skills,
               const MainSkills& langs, SheetDate date);
// Shows the page's first 50 rows and waits for a key.  On a terminal of
// fewer rows the last row names the rows shown (SheetRowsLine), Up, Down,
// PgUp, PgDn, Home and End scroll, and any other key ends the display; on
// 50 rows or more any key ends it.  The page itself is not changed.
void ShowSheet(vt::Console& con, const vt::Screen& page);
std::string SheetRowsLine(int first, int last, int total);

}  // namespace vg
