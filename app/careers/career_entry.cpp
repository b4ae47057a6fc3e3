// Entering a career: its skills by kind (primary, related, unrelated) and the
// specialties chosen from its groups.
#include <array>
#include <string>
#include <vector>

#include "app/careers/careers.h"
#include "console/menu.h"
#include "console/prompts.h"

namespace vg {
namespace {

// Character k (1-based) of a field, or a blank beyond its end.
char CharAt(std::string_view s, int k) {
  return k <= static_cast<int>(s.size()) ? s[k - 1] : ' ';
}

template <std::size_t N>
void SetCharAt(PString<N>& field, int k, char c) {
  std::string s = field.str();
  if (k <= static_cast<int>(s.size())) {
    s[k - 1] = c;
    field = s;
  }
}

struct Kind {
  const char* text;
  int category;  // 0: the skill keeps its own
};

Kind KindOf(char letter) {
  switch (letter) {
    case 'P': case 'p': return {"Primary ", 1};
    case 'R': case 'r': return {"Related ", 2};
    case 'U': case 'u': return {"Unrelated ", 3};
    default: return {"", 0};
  }
}

}  // namespace

void StartCareer(vt::Console& con, CareerWork& work, std::uint8_t branCar) {
  EnterCareer(work, branCar);
  ChooseSpecialties(con, work, branCar);
}

void EnterCareer(CareerWork& work, std::uint8_t branCar) {
  const ACareer& c = work.careers[branCar];
  for (int j = 1; j <= work.skillCount; ++j) {
    SkillEntry& e = work.workSkills[j];
    e.category = c.skillType[j];
    if (c.givenPoints[j] > 0)
      BuyLevels(work.workSkills, j, c.givenPoints[j], 1);
    else
      e.cost = CostToRaise(e.category, e);
  }
  work.langPoints = static_cast<std::int16_t>(work.langPoints + LangInfoPoints(c.langInfo.view()));
  String80 list = LangInfoList(c.langInfo.view());
  for (std::uint8_t k = NextLang(work, list); k > 0; k = NextLang(work, list))
    work.workLangs[k].level = 0;
  for (int i = 1; i <= work.langCount; ++i)
    work.workLangs[i].floorLevel = work.workLangs[i].level;
}

void TakeSpecialty(CareerWork& work, ACareer& c, int k, int skill) {
  const Kind kind = KindOf(CharAt(c.specKinds.view(), k));
  const char digit = CharAt(c.specPoints.view(), k);
  const int points = (digit >= '0' && digit <= '9') ? digit - '0' : 0;
  SkillEntry& e = work.workSkills[skill];
  if (kind.category != 0) e.category = static_cast<std::int16_t>(kind.category);
  BuyLevels(work.workSkills, skill, points, e.category);
  c.specMask[skill] = 0;
  SetCharAt(c.specPoints, k, '0');
  SetCharAt(c.specKinds, k, '-');
}

void ChooseSpecialties(vt::Console& con, CareerWork& work, std::uint8_t branCar) {
  TakeSpecialties(
      work, branCar, [&con, &work](const ACareer& c, int k, std::span<const int> group) {
        const Kind kind = KindOf(CharAt(c.specKinds.view(), k));
        vt::Header(con);
        con.textColor(vt::color::White);
        con.textBackground(vt::color::Black);
        con.gotoXY(1, 3);
        con.writeln(std::string("Select a ") + kind.text + "specialty from this list of " +
                    std::to_string(group.size()) + " choices");
        for (std::size_t i = 0; i < group.size(); ++i) {
          con.gotoXY(1, static_cast<int>(4 + i));
          con.write("    ");
          con.write(work.workSkills[group[i]].name.view());
        }
        return static_cast<int>(vt::ActiveMenu(con, 4, 4, 27, static_cast<int>(group.size())));
      });
}

void TakeSpecialties(CareerWork& work, std::uint8_t branCar, const SpecialtyChooser& choose) {
  ACareer& c = work.careers[branCar];
  if (c.specPoints.view().substr(0, 8) == "00000000") return;
  // The skills of every group, in skill order, found in one pass; a skill
  // taken as the specialty of one group is no longer offered by the next.
  std::array<std::array<std::uint8_t, MAXSKILLS>, 8> members;  // filled up to count
  std::array<std::size_t, 8> count{};
  for (std::size_t i = 1; i <= static_cast<std::size_t>(MAXSKILLS); ++i)
    for (unsigned mask = c.specMask.items[i - 1], k = 0; mask != 0; mask >>= 1, ++k)
      if (mask & 1u) members[k][count[k]++] = static_cast<std::uint8_t>(i);
  for (int k = 1; k <= 8; ++k) {
    const auto g = static_cast<std::size_t>(k - 1);
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << g);
    // The rows below row 4 hold the choices; loading refuses larger groups.
    std::array<int, MAXSPECGROUP> group;  // filled up to size
    std::size_t size = 0;
    for (std::size_t j = 0; j < count[g] && size < group.size(); ++j)
      if (c.specMask[members[g][j]] & bit) group[size++] = members[g][j];
    if (size == 0) continue;
    const int choice = choose(c, k, std::span<const int>(group.data(), size));
    TakeSpecialty(work, c, k, group[static_cast<std::size_t>(choice - 1)]);
  }
  c.specPoints = "00000000";
}

}  // namespace vg
