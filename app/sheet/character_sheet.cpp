// The 66-row character sheet laid out on the page: the heading, the body, the
// attributes, the careers, the skills and the languages.
#include <string>

#include "app/sheet/sheet_steps.h"

namespace vg {

namespace {

constexpr int kFirstSkillRow = 21;
constexpr int kColumnFull = 65;  // the first skills column ends on row 64

struct Page {
  vt::Screen& s;
  void at(int row, int col) {
    s.Lin(static_cast<std::uint8_t>(row));
    s.Col(static_cast<std::uint8_t>(col));
  }
  void text(std::string_view t) { s.WrSTo(t); }
  void num(long n, int width) { s.WrITo(n, width); }
  // x div 4 without leading blanks.
  void quarter(long x) { s.WrITo(x / 4, 1); }
  void real(double x, int width, int decimals) { s.WrRTo(x, width, decimals); }
  // A label at column 41 of the right half and its value at column 54.
  void labelled(int row, std::string_view label, std::string_view value) {
    at(row, 41);
    text(label);
    at(row, 54);
    text(value);
  }
};

void SkillLine(Page& p, int row, int col, const ASkill& skill) {
  static constexpr std::string_view kBlanks = "                          ";  // 26
  p.at(row, col);
  const std::string_view name = skill.name.view();
  p.text(kBlanks.substr(0, kBlanks.size() - name.size()));
  p.text(name);
  p.num(skill.total, 3);
}

// Writes the held skills from entry `next` on at column `col`, from `row`,
// until the row reaches 65 or every entry has been looked at.  Returns the
// first entry not looked at (129 when none is left).
std::size_t SkillColumn(Page& p, const MainSkills& skills, std::size_t next, int col, int row) {
  while (next <= MAXSKILLS) {
    const ASkill& skill = skills[next++];
    if (skill.total >= 0) SkillLine(p, row++, col, skill);
    if (row >= kColumnFull) break;
  }
  return next;
}

// Row 2: the title and the date.
void Heading(Page& p, SheetDate date) {
  p.at(2, 10);
  p.text("VORTEL CHARACTER DATA");
  p.at(2, 41);
  p.text(std::to_string(date.month) + "-" + std::to_string(date.day) + "-" +
         std::to_string(date.year));
}

// Rows 4 and 5 on the left: the character's and the player's names.
void Names(Page& p, const MainStats& t) {
  p.at(4, 1);
  p.text(t.name);
  p.at(5, 1);
  p.text("% ");
  p.text(t.player);
}

// Rows 6 to 8 on the left: Strength and Dexterity in each gravity class.
void GravityTables(Page& p, const MainStats& t) {
  p.at(6, 1);
  p.text("      Z-G    L-G    N-G    H-G");
  auto gravityRow = [&](int row, std::string_view label, const AttrTable& table) {
    p.at(row, 1);
    p.text(label);
    for (std::size_t e = 1; e <= 4; ++e) {
      p.num(table[e], 3);
      p.text("/+");
      p.quarter(table[e]);
      p.text(" ");
    }
  };
  gravityRow(7, "Str ", t.strTable);
  gravityRow(8, "Dex ", t.dexTable);
}

// Rows 4 to 8 on the right: the nationality and the home world.
void Home(Page& p, const MainStats& t) {
  p.labelled(4, "Nationality: ", t.nationality);
  p.labelled(5, "Home System: ", t.homeSystem);
  p.labelled(6, "Home Planet: ", t.homeWorld);
  p.at(7, 41);
  p.text("Gravity: ");
  p.real(t.gravityVal, 4, 2);
  p.text("g ");
  p.text(t.gravity);
  p.at(8, 41);
  p.text(t.frontierCore);
  p.text(":");
  p.at(8, 54);
  p.text(t.homeSize);
}

// Rows 10 to 16 on the left: the attributes and the three values beside them.
void Attributes(Page& p, const MainStats& t) {
  auto attribute = [&](int row, std::string_view label, std::int16_t value) {
    p.at(row, 1);
    p.text(label);
    p.num(value, 3);
    p.text("/+");
    p.quarter(value);
  };
  attribute(10, "Size", t.size);
  p.at(10, 15);
  p.text("Consciousness = ");
  p.num(t.consciousness, 1);
  attribute(11, "End ", t.endur);
  p.at(11, 15);
  p.text("Life Level = ");
  p.num(t.lifeLevel, 1);
  attribute(13, "Det ", t.det);
  p.at(13, 15);
  p.text("Coolness Under Fire = ");
  p.num(t.coolness, 1);
  attribute(14, "Int ", t.intel);
  attribute(15, "Elo ", t.elo);
  attribute(16, "Edu ", t.edu);
}

// Rows 10 to 19 on the right: gender, age, looks and senses, body and the
// values that follow from it.
void Person(Page& p, const MainStats& t) {
  auto measured = [&](int row, std::string_view label, std::int16_t value, std::string_view unit) {
    p.at(row, 41);
    p.text(label);
    p.at(row, 54);
    p.num(value, 3);
    p.text(unit);
  };
  p.at(10, 41);
  p.text(t.gender);
  p.at(10, 54);
  p.text("Age: ");
  p.num(t.age, 2);
  p.at(11, 41);
  p.text("Birth Year:  ");
  p.num(t.birthYear, 1);
  p.labelled(12, "Appearance: ", t.looks);
  p.labelled(13, "Eyesight: ", t.eyeSight);
  p.labelled(14, "Hearing: ", t.hearing);
  p.labelled(15, "Body Type: ", t.body);
  measured(16, "Mass: ", t.mass, " kg");
  measured(17, "Encumbrance: ", t.encum, " kg");
  measured(18, "Throw: ", t.throw_, " m");
  p.at(19, 41);
  p.text("Strike Damage ");
  p.real(t.bcd, 3, 1);
  p.text(" DPV");
}

// Rows 18 and 19 on the left: the careers with their terms and years (the
// second only when there was one).
void Careers(Page& p, const MainStats& t) {
  auto career = [&](int row, std::int16_t terms, const String26& name, std::int16_t years) {
    p.at(row, 1);
    p.num(terms, 1);
    p.at(row, 3);
    p.text(name);
    p.at(row, 30);
    p.num(years, 2);
    p.text("yrs");
  };
  career(18, t.firstTerms, t.firstCareer, t.firstYears);
  if (!t.secondCareer.empty()) career(19, t.secondTerms, t.secondCareer, t.secondYears);
}

// From row 21: skills down the left column, languages down the right one;
// skills that do not fit on the left continue below the languages after one
// empty row.
void SkillsAndLanguages(Page& p, const MainSkills& skills, const MainSkills& langs) {
  const std::size_t next = SkillColumn(p, skills, 1, 1, kFirstSkillRow);
  const bool columnFull = next <= MAXSKILLS;

  int row = kFirstSkillRow;
  for (std::size_t i = 1; i <= MAXSKILLS; ++i) {
    if (langs[i].total != 0) continue;
    if (row > vt::VHEIGHT) break;  // no room left on the page
    p.at(row++, 41);
    p.text(langs[i].name);
  }
  row += 1;  // one empty row below the languages

  if (columnFull && row <= vt::VHEIGHT) SkillColumn(p, skills, next, 41, row);
}

}  // namespace

void MakeSheet(vt::Screen& page, const MainStats& t, const MainSkills& skills,
               const MainSkills& langs, SheetDate date) {
  page.Blank(vt::CLEARATOM);
  Page p{page};
  Heading(p, date);
  Names(p, t);
  GravityTables(p, t);
  Home(p, t);
  Attributes(p, t);
  Person(p, t);
  Careers(p, t);
  SkillsAndLanguages(p, skills, langs);
}

}  // namespace vg
