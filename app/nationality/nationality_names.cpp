// The nationality step: the home colony, the Earth nation, then the
// character's and the player's names.
#include "app/data/game_data.h"
#include "app/nationality/colony_list.h"
#include "app/nationality/earth_nations.h"
#include "app/nationality/nationality_steps.h"
#include "console/prompts.h"

namespace vg {

namespace {

constexpr int kNameChars = 26;
constexpr int kNameColumn = 30;

// The field starts with `name` as it stands: empty, or for the player of
// a table's dice the name they were made for.
void AskName(vt::Console& con, int row, std::string_view label, String26& name) {
  vt::String80 text(name.view());
  std::int16_t value = 0;
  std::int16_t code = 0;
  con.gotoXY(1, row);
  con.writeln(label);
  vt::GetField(con, kNameColumn, row, text, kNameChars, false, value, code);
  name = text.view();
}

}  // namespace

void SetBirthYear(MainStats& traits) {
  traits.birthYear = static_cast<std::int16_t>(SETTINGYEAR - traits.age);
}

void GetNationalityAndNames(vt::Console& con, MainStats& traits, const GameData& data) {
  // Needs traits.age to be settled before this step, since a later change of age would leave the
  // birth year behind.
  SetBirthYear(traits);
  PickColony(con, traits, data.colonies);
  PickNation(con, traits, data.nations);

  vt::Header(con);
  con.write(" Gender = ");
  con.write(traits.gender);
  AskName(con, 5, "Player's Name ", traits.player);
  AskName(con, 7, "Character's Name ", traits.name);
}

}  // namespace vg
