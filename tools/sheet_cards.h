// Cards for the game master: four characters to a page of paper, each on a
// card of its own holding what the table needs of a character met in play
// (name, careers, age, the attributes, the best skills, the languages and
// the code).  A card is laid out as a form's parts are, from the sheet
// reader's record, by one function; a renderer draws it as it draws a form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_form.h"
#include "tools/sheet_reader.h"

namespace vd {

// The cards on a page of paper, two across and two down.
inline constexpr int CARDSAPAGE = 4;

struct Card {
  FormRect at;  // the card's edge, drawn for cutting out
  // The card's headings, boxes, code and QR code, all within `at`; the
  // form's title and its areas for play are left empty.
  Form parts;
  int skillsHeld = 0;   // the skills the character holds
  int skillsShown = 0;  // of them, on the card
};

// The place of card `slot` (0 to CARDSAPAGE - 1, across then down) on
// paper of `width` by `height` points.
FormRect CardSlot(double width, double height, int slot);

// The skills a card shows when it has room for `room` of them.
struct CardSkills {
  std::vector<std::size_t> shown;  // the skills' places in the record (from 1), best first
  // When the last level shown could not be shown whole: how many of its
  // skills are left out, and their level (the card says so in the room of
  // one skill).
  int more = 0;
  int moreLevel = 0;
};

// The skills held (level 0 and up), the highest levels first and in the
// record's order within a level, as many as `room` takes.  A level is
// shown whole or, when the room ends within it, with a mark in the last
// place for the rest of that level.
CardSkills PickBestSkills(const vg::MainSkills& skills, std::size_t room);

// The card of `sheet` in the place `at`, with the character's code when it
// is known: written in full, wrapped, and beside it a QR code when one of
// the code is large enough to scan.
Card MakeCard(const ReadSheet& sheet, const FormRect& at, double paperWidth, double paperHeight,
              const std::optional<std::string>& code);

// A page's label from the numbers of the sheet pages on it, in order:
// runs written as ranges, "2-5,7".
std::string CardPageLabel(const std::vector<int>& pages);

}  // namespace vd
