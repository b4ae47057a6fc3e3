#include <string>

#include "app/steps.h"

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
};

void SkillLine(Page& p, int row, int col, const ASkill& skill) {
  p.at(row, col);
  std::string name(skill.name.view());
  p.text(std::string(26 - name.size(), ' ') + name);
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

}  // namespace

void MakeSheet(vt::Screen& page, const MainStats& t, const MainSkills& skills,
               const MainSkills& langs, SheetDate date) {
  page.Blank(vt::CLEARATOM);
  Page p{page};

  p.at(2, 10);
  p.text("VORTEL CHARACTER DATA");
  p.at(2, 41);
  p.text(std::to_string(date.month) + "-" + std::to_string(date.day) + "-" +
         std::to_string(date.year));

  p.at(4, 1);
  p.text(t.name);
  p.at(4, 41);
  p.text("Nationality: ");
  p.at(4, 54);
  p.text(t.nationality);

  p.at(5, 1);
  p.text("% ");
  p.text(t.player);
  p.at(5, 41);
  p.text("Home System: ");
  p.at(5, 54);
  p.text(t.homeSystem);

  p.at(6, 1);
  p.text("      Z-G    L-G    N-G    H-G");
  p.at(6, 41);
  p.text("Home Planet: ");
  p.at(6, 54);
  p.text(t.homeWorld);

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
  p.at(7, 41);
  p.text("Gravity: ");
  page.WrRTo(t.gravityVal, false, 4, 2);
  p.text("g ");
  p.text(t.gravity);

  gravityRow(8, "Dex ", t.dexTable);
  p.at(8, 41);
  p.text(t.frontierCore);
  p.text(":");
  p.at(8, 54);
  p.text(t.homeSize);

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
  p.at(10, 41);
  p.text(t.gender);
  p.at(10, 54);
  p.text("Age: ");
  p.num(t.age, 2);

  attribute(11, "End ", t.endur);
  p.at(11, 15);
  p.text("Life Level = ");
  p.num(t.lifeLevel, 1);
  p.at(11, 41);
  p.text("Birth Year:  ");
  p.num(t.birthYear, 1);

  p.at(12, 41);
  p.text("Appearance: ");
  p.at(12, 54);
  p.text(t.looks);

  attribute(13, "Det ", t.det);
  p.at(13, 15);
  p.text("Coolness Under Fire = ");
  p.num(t.coolness, 1);
  p.at(13, 41);
  p.text("Eyesight: ");
  p.at(13, 54);
  p.text(t.eyeSight);

  attribute(14, "Int ", t.intel);
  p.at(14, 41);
  p.text("Hearing: ");
  p.at(14, 54);
  p.text(t.hearing);

  attribute(15, "Elo ", t.elo);
  p.at(15, 41);
  p.text("Body Type: ");
  p.at(15, 54);
  p.text(t.body);

  attribute(16, "Edu ", t.edu);
  p.at(16, 41);
  p.text("Mass: ");
  p.at(16, 54);
  p.num(t.mass, 3);
  p.text(" kg");

  p.at(17, 41);
  p.text("Encumbrance: ");
  p.at(17, 54);
  p.num(t.encum, 3);
  p.text(" kg");

  p.at(18, 1);
  p.num(t.firstTerms, 1);
  p.at(18, 3);
  p.text(t.firstCareer);
  p.at(18, 30);
  p.num(t.firstYears, 2);
  p.text("yrs");
  p.at(18, 41);
  p.text("Throw: ");
  p.at(18, 54);
  p.num(t.throw_, 3);
  p.text(" m");

  if (!t.secondCareer.empty()) {
    p.at(19, 1);
    p.num(t.secondTerms, 1);
    p.at(19, 3);
    p.text(t.secondCareer);
    p.at(19, 30);
    p.num(t.secondYears, 2);
    p.text("yrs");
  }
  p.at(19, 41);
  p.text("Strike Damage ");
  page.WrRTo(t.bcd, false, 3, 1);
  p.text(" DPV");

  // Skills down the left column, languages down the right one; skills that
  // do not fit on the left continue below the languages after one empty row.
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

}  // namespace vg
