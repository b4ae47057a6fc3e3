// The homeworld's category and its gravity class, and the body that goes
// with them.
#include <string>
#include <string_view>

#include "app/body/attributes.h"
#include "app/body/body_steps.h"
#include "app/body/dice_bands.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

namespace {

// A gravity class's menu line: "      Zero-G   = 0.00 - 0.39"; the last
// class has no upper bound: "      High-G   = 1.40 +".
std::string GravityLine(int k) {
  // Whole-number arithmetic keeps two decimals without rounding: 140 gives "1" and "40", so
  // "1.40". A remainder below 10 needs the extra zero, so 5 gives "0.05" and not "0.5".
  auto g = [](int hundredths) {
    const int cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
  };
  const GravityBand& band = GRAVITYBANDS[k];
  std::string line = "      " + std::string(band.name) + " = " + g(band.lowest);
  return line + (band.highest == NOUPPERGRAVITY ? " +" : " - " + g(band.highest));
}

// A Core world offers classes 1 and 3 only. The items therefore map one by one, and subtracting
// one as in FrontierGravity would turn item 3 into class 2.
std::uint8_t CoreGravity(vt::Console& con, Dice& dice) {
  vt::Header(con);
  vt::Instruct(con, " Select your Core gravity type");
  con.writeln("      Determine Randomly");
  con.writeln(GravityLine(1));
  con.writeln(GravityLine(3));
  con.writeln();
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 23, 3);
  if (item == 2) return 1;
  if (item == 3) return 3;
  return CoreGravityByDie(dice.DieTen());
}

std::uint8_t FrontierGravity(vt::Console& con, Dice& dice) {
  vt::Header(con);
  vt::Instruct(con, " Select your Frontier gravity type");
  con.writeln("      Determine Randomly");
  for (int g = 1; g <= 4; ++g) con.writeln(GravityLine(g));
  con.writeln();
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 23, 5);
  // The four classes are listed in order below the random line, so the class is the item less one:
  // item 5 is class 4.
  if (item >= 2) return static_cast<std::uint8_t>(item - 1);
  return FrontierGravityByDie(dice.DieTen());
}

}  // namespace

// Sets each code together with its name, so the pairs always agree. Both codes index tables
// directly and are not checked here; callers pass classes and body types from 1 to 4.
void SetBody(MainStats& traits, std::uint8_t gClass, std::uint8_t bodyType) {
  traits.gClass = gClass;
  traits.gravity = GRAVITYBANDS[gClass].name;
  traits.bodyType = bodyType;
  traits.body = bodyNames[bodyType];
}

// The gender must already be in `traits`, since the reminder on this screen shows it.
void SelectCategory(vt::Console& con, Dice& dice, MainStats& traits) {
  vt::Header(con);
  vt::Instruct(con, " Select your homeworld's category");
  con.writeln("      Determine Randomly");
  con.writeln("      Core");
  con.writeln("      Frontier");
  con.writeln();
  con.gotoXY(2, 22);
  con.write("While designing remember your character is " + vt::CEW(traits.gender.view()) +
            ".");
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 19, 3);
  // Item 1 is put down as Frontier for now; the next line changes it to Core if the die says so.
  // With item 1 and a die of 3 the world ends as Core, with a 4 it stays Frontier. The die is
  // drawn for item 1 alone.
  traits.frontierCore = item == 2 ? "Core" : "Frontier";
  if (item == 1 && CoreByDie(dice.DieTen())) traits.frontierCore = "Core";

  // The category has to be settled by now, as it decides which gravity menu is asked.
  const std::uint8_t gClass = traits.frontierCore == "Core" ? CoreGravity(con, dice)
                                                            : FrontierGravity(con, dice);
  std::uint8_t bodyType = 0;
  // The gravity menus return classes 1 to 4, so the default case stands for class 4.
  switch (gClass) {
    case 1: GetZeroBody(con, dice, bodyType); break;
    case 2: GetLowBody(con, dice, bodyType); break;
    case 3: GetNormalBody(con, dice, bodyType); break;
    default: GetHighBody(con, dice, bodyType); break;
  }
  SetBody(traits, gClass, bodyType);
}

}  // namespace vg
