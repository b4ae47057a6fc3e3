/*
 * Lets the user choose a gender or a body type from a menu whose first line hands the choice to a
 * ten-sided die. The body types share one routine, AskBody, driven by a table for each gravity
 * class that holds the question, the types offered and the die's results. BodyByDie reads the same
 * tables without a menu, so a change to a table reaches both ways of choosing.
 */
#include <array>
#include <string_view>

#include "app/steps.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

namespace {

constexpr std::string_view kRandomLine = "      Determine Randomly";

// Indexed by body type code; the blank entry at 0 lets codes 1 to 4 be used directly.
constexpr std::string_view bodyLines[5] = {
    "",
    "      Ectomorph - tall & skinny",
    "      Normal    - average height & build",
    "      Mesomorph - tall & muscular",
    "      Endomorph - short & stocky",
};

// One body-type menu: the body types it lists (in code order) and the
// body type each face of the die gives.
struct BodyMenu {
  std::string_view question;
  int count;                       // body types listed
  // Only the first count entries are offered; the zeros after them are filler.
  std::array<std::uint8_t, 4> codes;
  std::array<std::uint8_t, 11> byFace;  // index 1..10
};

constexpr BodyMenu kZero{" Select your Zero-G body type", 2, {1, 2, 0, 0},
                         {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}};
constexpr BodyMenu kLow{" Select your Low-G body type", 3, {1, 2, 3, 0},
                        {0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3}};
constexpr BodyMenu kNormal{" Select your Normal-G body type", 4, {1, 2, 3, 4},
                           {0, 1, 1, 4, 4, 2, 2, 2, 2, 3, 3}};
constexpr BodyMenu kHigh{" Select your High-G body type", 3, {2, 3, 4, 0},
                         {0, 4, 4, 4, 2, 2, 2, 2, 3, 3, 3}};

// Any class other than 1, 2 or 3 gets the High-G menu, 0 included.
const BodyMenu& BodyMenuFor(std::uint8_t gClass) {
  switch (gClass) {
    case 1: return kZero;
    case 2: return kLow;
    case 3: return kNormal;
    default: return kHigh;
  }
}

void AskBody(vt::Console& con, Dice& dice, const BodyMenu& menu, std::uint8_t& bodyType) {
  vt::Header(con);
  vt::Instruct(con, menu.question);
  con.writeln(kRandomLine);
  for (int k = 0; k < menu.count; ++k) con.writeln(bodyLines[menu.codes[static_cast<std::size_t>(k)]]);
  con.writeln();
  // The random line is item 1, hence count + 1 items. Listed types start at item 2, so on the
  // High-G menu item 2 takes codes[0], which is body type 2.
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 35, menu.count + 1);
  if (item == 1)
    bodyType = menu.byFace[static_cast<std::size_t>(dice.DieTen())];
  else
    bodyType = menu.codes[static_cast<std::size_t>(item - 2)];
}

}  // namespace

// The die is rolled only when neither gender was picked directly.
String8 PickGender(vt::Console& con, Dice& dice) {
  vt::Header(con);
  vt::Instruct(con, " Select your gender");
  con.writeln(kRandomLine);
  con.writeln("      Male");
  con.writeln("      Female");
  con.writeln();
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 19, 3);
  if (item == 2) return String8(MALE);
  if (item == 3) return String8(FEMALE);
  return GenderByDie(dice.DieTen());
}

String8 GenderByDie(std::int16_t die) { return String8(die <= 5 ? MALE : FEMALE); }

// The die indexes byFace unchecked, so it must be 1 to 10.
std::uint8_t BodyByDie(std::uint8_t gClass, std::int16_t die) {
  return BodyMenuFor(gClass).byFace[static_cast<std::size_t>(die)];
}

void GetZeroBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType) {
  AskBody(con, dice, kZero, bodyType);
}
void GetLowBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType) {
  AskBody(con, dice, kLow, bodyType);
}
void GetNormalBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType) {
  AskBody(con, dice, kNormal, bodyType);
}
void GetHighBody(vt::Console& con, Dice& dice, std::uint8_t& bodyType) {
  AskBody(con, dice, kHigh, bodyType);
}

}  // namespace vg
