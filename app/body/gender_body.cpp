// The gender menu and the four body-type menus, one for each gravity class.
#include <array>
#include <string_view>

#include "app/body/body_steps.h"
#include "app/body/dice_bands.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

namespace {

constexpr std::string_view kRandomLine = "      Determine Randomly";

// Indexed by body code, 1 to 4. The empty entry 0 only fills the place, so a code can be used as
// the index without subtracting one.
constexpr std::string_view bodyLines[5] = {
    "",
    "      Ectomorph - tall & skinny",
    "      Normal    - average height & build",
    "      Mesomorph - tall & muscular",
    "      Endomorph - short & stocky",
};

// One body-type menu: its gravity class and the body types it lists (in
// code order).
struct BodyMenu {
  std::string_view question;
  std::uint8_t gClass;
  int count;                       // body types listed
  // Only the first `count` entries are read; the zeros after them are padding and are not body
  // codes.
  std::array<std::uint8_t, 4> codes;
};

constexpr BodyMenu kZero{" Select your Zero-G body type", 1, 2, {1, 2, 0, 0}};
constexpr BodyMenu kLow{" Select your Low-G body type", 2, 3, {1, 2, 3, 0}};
constexpr BodyMenu kNormal{" Select your Normal-G body type", 3, 4, {1, 2, 3, 4}};
// This list starts at code 2, so here a menu position and a body code do not run in step.
constexpr BodyMenu kHigh{" Select your High-G body type", 4, 3, {2, 3, 4, 0}};

// The menu rows are written from `menu.codes`, and the answer is looked up in the same array, so
// the text shown and the code stored cannot drift apart.
void AskBody(vt::Console& con, Dice& dice, const BodyMenu& menu, std::uint8_t& bodyType) {
  vt::Header(con);
  vt::Instruct(con, menu.question);
  con.writeln(kRandomLine);
  for (int k = 0; k < menu.count; ++k) con.writeln(bodyLines[menu.codes[static_cast<std::size_t>(k)]]);
  con.writeln();
  // One more than `count`, because the random line is the first item.
  const std::uint8_t item = vt::ActiveMenu(con, 7, 4, 35, menu.count + 1);
  // Item 1 draws a die, and items from 2 on map to `codes[item - 2]`. In the High-G menu item 3
  // gives `codes[1]`, which is 3, Mesomorph.
  if (item == 1)
    bodyType = BodyByDie(menu.gClass, dice.DieTen());
  else
    bodyType = menu.codes[static_cast<std::size_t>(item - 2)];
}

}  // namespace

// The die is drawn only when neither Male nor Female was picked, so a direct choice uses up no
// roll.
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
