#include "app/sheet/character_json.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "console/prompts.h"
#include "base/code_page.h"

namespace vg {

namespace {

using nlohmann::ordered_json;

constexpr const char* kGravityKeys[5] = {"", "zeroG", "lowG", "normalG", "highG"};

std::string Text(std::string_view s) { return Utf8FromCp437(vt::CEW(s)); }

// A real value as the sheet prints it, read back, so that the number and
// the page never differ in the last digit.
double AsPrinted(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return std::strtod(buf, nullptr);
}

// An attribute as the sheet shows it: the value and its modifier (value div 4).
void Scored(ordered_json& o, std::int16_t value) {
  o["value"] = value;
  o["modifier"] = value / 4;
}

void ByGravity(ordered_json& o, const AttrTable& table) {
  for (std::size_t e = 1; e <= 4; ++e) Scored(o[kGravityKeys[e]], table[e]);
}

void Leveled(ordered_json& a, const MainSkills& list, bool languages) {
  a = ordered_json::array();
  for (std::size_t i = 1; i <= MAXSKILLS; ++i) {
    const ASkill& s = list[i];
    if (languages ? s.total != 0 : s.total < 0) continue;
    ordered_json& item = a.emplace_back(ordered_json::object());
    item["name"] = Text(s.name.view());
    item["level"] = s.total;
  }
}

void Career(ordered_json& careers, const String26& name, std::int16_t terms, std::int16_t years) {
  if (name.empty()) return;
  ordered_json& c = careers.emplace_back(ordered_json::object());
  c["name"] = Text(name.view());
  c["terms"] = terms;
  c["years"] = years;
}

template <class T>
ordered_json OrNull(const std::optional<T>& v) {
  return v ? ordered_json(*v) : ordered_json(nullptr);
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
      continue;
    }
    const char32_t u = vt::Cp437ToUnicode(b);
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

std::string CharacterJsonLine(const Character& ch, const RunFacts& facts) {
  const MainStats& t = ch.traits;
  // The object keeps its keys from line to line; only the values change.
  thread_local ordered_json o;
  o["schemaVersion"] = SCHEMAVERSION;
  o["program"] = "vortelgen";
  o["version"] = OrNull(facts.version);
  o["edition"] = facts.edition ? ordered_json(*facts.edition == 2 ? "extended" : "rulebook")
                               : ordered_json(nullptr);
  o["seed"] = OrNull(facts.seed);
  ordered_json& date = o["date"];
  date["year"] = facts.date.year;
  date["month"] = facts.date.month;
  date["day"] = facts.date.day;
  o["name"] = Text(t.name.view());
  o["player"] = Text(t.player.view());
  o["gender"] = vt::CEW(t.gender.view());
  o["age"] = t.age;
  o["birthYear"] = t.birthYear;
  o["nationality"] = Text(t.nationality.view());
  o["homeSystem"] = Text(t.homeSystem.view());
  o["homePlanet"] = Text(t.homeWorld.view());
  o["homeworldCategory"] = Text(t.frontierCore.view());
  o["colonySize"] = Text(t.homeSize.view());
  ordered_json& gravity = o["gravity"];
  gravity["class"] = vt::CEW(t.gravity.view());
  gravity["g"] = AsPrinted(t.gravityVal, 2);
  o["body"] = Text(t.body.view());
  ordered_json& attributes = o["attributes"];
  Scored(attributes["size"], t.size);
  ByGravity(attributes["strength"], t.strTable);
  ByGravity(attributes["dexterity"], t.dexTable);
  Scored(attributes["endurance"], t.endur);
  Scored(attributes["determination"], t.det);
  Scored(attributes["intelligence"], t.intel);
  Scored(attributes["eloquence"], t.elo);
  Scored(attributes["education"], t.edu);
  ordered_json& derived = o["derived"];
  derived["consciousness"] = t.consciousness;
  derived["lifeLevel"] = t.lifeLevel;
  derived["coolnessUnderFire"] = t.coolness;
  derived["massKg"] = t.mass;
  derived["encumbranceKg"] = t.encum;
  derived["throwM"] = t.throw_;
  derived["strikeDamage"] = AsPrinted(t.bcd, 1);
  o["appearance"] = Text(t.looks.view());
  o["eyesight"] = Text(t.eyeSight.view());
  o["hearing"] = Text(t.hearing.view());
  ordered_json& careers = o["careers"];
  careers = ordered_json::array();
  Career(careers, t.firstCareer, t.firstTerms, t.firstYears);
  Career(careers, t.secondCareer, t.secondTerms, t.secondYears);
  Leveled(o["skills"], ch.skills, false);
  Leveled(o["languages"], ch.langs, true);
  std::string line = o.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace vg
