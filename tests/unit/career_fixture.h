// Small careers tables built in the test itself, and a console driven by
// scripted keys, for the tests of the careers step.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data/work_tables.h"
#include "console/console.h"
#include "console/scripted_backend.h"

namespace careertest {

struct Rig {
  vt::ScriptedBackend keys;
  vt::Console con{&keys};
  Rig() { con.setMode(25); }
};

inline vg::SkillEntry Skill(std::string_view name, int maxLevel, int core, int frontier) {
  vg::SkillEntry e;
  e.name = name;
  e.category = 3;
  e.floorLevel = -1;
  e.level = -1;
  e.cost = 2;
  e.maxLevel = static_cast<std::int16_t>(maxLevel);
  e.coreFlag = static_cast<std::uint8_t>(core);
  e.frontierFlag = static_cast<std::uint8_t>(frontier);
  return e;
}

inline vg::SkillEntry Entry(std::string_view name, int category, int floorLevel, int level,
                            int cost, int maxLevel) {
  vg::SkillEntry e = Skill(name, maxLevel, 1, 1);
  e.category = static_cast<std::int16_t>(category);
  e.floorLevel = static_cast<std::int16_t>(floorLevel);
  e.level = static_cast<std::int16_t>(level);
  e.cost = static_cast<std::int16_t>(cost);
  return e;
}

// An empty table: every entry unnamed at level -1, as the reader leaves it.
inline std::unique_ptr<vg::CareerWork> EmptyWork() {
  auto w = std::make_unique<vg::CareerWork>();
  for (int i = 1; i <= vg::MAXSKILLS; ++i) {
    w->workSkills[i] = Skill("", 0, 0, 0);
    vg::SkillEntry l = Skill("", 0, 1, 1);
    l.category = 1;
    l.cost = 1;
    w->workLangs[i] = l;
  }
  return w;
}

inline void AddSkill(vg::CareerWork& w, const vg::SkillEntry& e) {
  w.workSkills[++w.skillCount] = e;
}

inline void AddLang(vg::CareerWork& w, std::string_view name) {
  w.workLangs[++w.langCount].name = name;
}

// A career whose every loaded skill is Unrelated, with no given points and no
// specialties.
inline vg::ACareer& AddCareer(vg::CareerWork& w, std::string_view branch,
                              std::string_view name, int coolBonus = 0) {
  vg::ACareer& c = w.careers[++w.careerCount];
  c.name = name;
  c.branch = branch;
  c.coolBonus = static_cast<std::int16_t>(coolBonus);
  c.langInfo = " 0 00 ";
  c.specPoints = "00000000";
  c.specKinds = "PPPPPPPP";
  for (int j = 1; j <= vg::MAXSKILLS; ++j) c.skillType[j] = 3;
  return c;
}

// Scripted keys that also record, at every update of the display, which
// cells changed since the last one.
struct RecordingBackend : vt::ScriptedBackend {
  std::vector<std::vector<std::pair<int, int>>> updates;  // (column, row)
  void present(vt::Console& con) override {
    std::vector<std::pair<int, int>> changed;
    for (int y = 1; y <= con.rows(); ++y)
      for (int x = 1; x <= vt::TextInfo::visibleX; ++x)
        if (con.isDirty(x, y)) changed.push_back({x, y});
    updates.push_back(changed);
    vt::ScriptedBackend::present(con);
  }
};

// The cells of rows `ys`, columns x1..x2.
inline std::vector<std::pair<int, int>> Cells(std::initializer_list<int> ys, int x1, int x2) {
  std::vector<std::pair<int, int>> out;
  for (int y : ys)
    for (int x = x1; x <= x2; ++x) out.push_back({x, y});
  return out;
}

// Six skills and three languages, three careers.
inline std::unique_ptr<vg::CareerWork> SmallWork() {
  auto w = EmptyWork();
  AddSkill(*w, Skill("Melee", 10, 1, 1));
  AddSkill(*w, Skill("Piloting", 8, 1, 0));
  AddSkill(*w, Skill("Survival", 6, 0, 1));
  AddSkill(*w, Skill("Computers", 10, 1, 0));
  AddSkill(*w, Skill("Linguistics", 5, 1, 1));
  AddSkill(*w, Skill("Tracking", 4, 0, 1));
  AddLang(*w, "Anglic");
  AddLang(*w, "Tessan");
  AddLang(*w, "Morvic");
  AddCareer(*w, "Fleet", "Navigator", 1);
  AddCareer(*w, "Guard", "Sentry", 2);
  AddCareer(*w, "Trade", "Broker", -1);
  return w;
}

// The text of pane 2's row (1-based, inside the pane), its 36 used columns.
inline std::string ListRow(const vt::Console& con, int paneRow) {
  return con.rowText(1 + paneRow, 2, 37);
}
// The text of pane 1's row from its column 2, trailing blanks removed.
inline std::string InfoRow(const vt::Console& con, int paneRow) {
  std::string s = con.rowText(1 + paneRow, 43, 78);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The line ShowSkillLine writes for a name and its three columns.
inline std::string Line(std::string_view name, std::string_view mark, std::string_view cost,
                        std::string_view level) {
  std::string s(26 - name.size(), ' ');
  s += name;
  s += ' ';
  s += mark;
  s += cost;
  s += level;
  return s;
}

}  // namespace careertest
