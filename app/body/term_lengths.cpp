// The term lengths: six rolled by the dice or typed in by the user.
#include <string>

#include "app/body/attributes.h"
#include "app/body/body_steps.h"
#include "app/body/roll_method_menu.h"
#include "base/number_reader.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {

std::int16_t ReadTermEntry(std::string_view text) {
  // A point anywhere in the two columns, or a minus sign, can never be a
  // length: it must not be read as the 0 that ends the list.
  if ((text.size() >= 1 && (text[0] == '-' || text[0] == '.')) ||
      (text.size() >= 2 && text[1] == '.'))
    text = "99";
  return vt::WholeNumberOrZero(text.substr(0, 4));
}

void GetTermLengths(vt::Console& con, Dice& dice, MainStats& traits) {
  const std::uint8_t method = AskRollMethod(con, " Select how to generate term lengths");
  traits.allTerms[0] = 0;
  if (method == 1) {
    for (std::size_t i = 1; i <= MAXTERMS; ++i)
      traits.allTerms[i] = static_cast<std::uint8_t>(dice.DieTen());
    return;
  }

  traits.allTerms[0] = 1;
  for (std::size_t i = 1; i <= MAXTERMS; ++i) traits.allTerms[i] = 0;
  for (int i = 1; i <= MAXTERMS; ++i) {
    std::string label = "Term #" + std::to_string(i);
    if (i > 1) label += ", enter zero to stop";
    const std::int16_t value = AskRolledNumber(con, "Roll 1d10 ( 1-10 years per term):", i + 8,
                                               label, 30, ReadTermEntry, i == 1 ? SHORTESTTERM : 0,
                                               LONGESTTERM);
    traits.allTerms[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
    if (value == 0) return;
  }
}

}  // namespace vg
