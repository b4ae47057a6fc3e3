#include "app/sheet/character_json.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "console/prompts.h"
#include "base/code_page.h"

namespace vg {

namespace {

using nlohmann::ordered_json;
using namespace std::string_view_literals;  // keys as views: no string made to look one up

constexpr std::string_view kGravityKeys[5] = {"", "zeroG", "lowG", "normalG", "highG"};

// The object keeps its keys, arrays and strings from line to line; only the
// values change, in place, so a line costs next to no allocation.

// Without the trailing blanks of the record's fixed-width fields.
std::string_view Trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string& StringIn(ordered_json& slot) {
  if (!slot.is_string()) slot = std::string();
  return slot.get_ref<std::string&>();
}

// Text of the game data, as UTF-8.
void SetText(ordered_json& slot, std::string_view cp437) {
  std::string& s = StringIn(slot);
  s.clear();
  AppendUtf8FromCp437(Trimmed(cp437), s);
}

// Text that is ASCII already.
void SetPlain(ordered_json& slot, std::string_view text) { StringIn(slot).assign(Trimmed(text)); }

// A real value as the sheet prints it, read back, so that the number and
// the page never differ in the last digit.
double AsPrinted(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return std::strtod(buf, nullptr);
}

// An attribute as the sheet shows it: the value and its modifier (value div 4).
void Scored(ordered_json& o, std::int16_t value) {
  o["value"sv] = value;
  o["modifier"sv] = value / 4;
}

void ByGravity(ordered_json& o, const AttrTable& table) {
  for (std::size_t e = 1; e <= 4; ++e) Scored(o[kGravityKeys[e]], table[e]);
}

// Item `i` of the array `a`, a new object when `a` is that short.
ordered_json& Item(ordered_json& a, std::size_t i) {
  return i < a.size() ? a[i] : a.emplace_back(ordered_json::object());
}

// Makes `a` an array of at most `count` items.
void KeepItems(ordered_json& a, std::size_t count) {
  if (!a.is_array()) a = ordered_json::array();
  while (a.size() > count) a.erase(a.size() - 1);
}

void Leveled(ordered_json& a, const MainSkills& list, bool languages) {
  std::size_t n = 0;
  KeepItems(a, MAXSKILLS);
  for (std::size_t i = 1; i <= MAXSKILLS; ++i) {
    const ASkill& s = list[i];
    if (languages ? s.total != 0 : s.total < 0) continue;
    ordered_json& item = Item(a, n++);
    SetText(item["name"sv], s.name.view());
    item["level"sv] = s.total;
  }
  KeepItems(a, n);
}

void Career(ordered_json& careers, std::size_t& n, const String26& name, std::int16_t terms,
            std::int16_t years) {
  if (name.empty()) return;
  ordered_json& c = Item(careers, n++);
  SetText(c["name"sv], name.view());
  c["terms"sv] = terms;
  c["years"sv] = years;
}

template <class T>
void SetOrNull(ordered_json& slot, const std::optional<T>& v) {
  if (v) slot = *v;
  else slot = nullptr;
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  AppendUtf8FromCp437(text, out);
  return out;
}

void AppendUtf8FromCp437(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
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
}

std::string CharacterJsonLine(const Character& ch, const RunFacts& facts) {
  const MainStats& t = ch.traits;
  thread_local ordered_json o;
  o["schemaVersion"sv] = SCHEMAVERSION;
  SetPlain(o["program"sv], "vortelgen");
  SetOrNull(o["version"sv], facts.version);
  if (facts.edition) SetPlain(o["edition"sv], *facts.edition == 2 ? "extended" : "rulebook");
  else o["edition"sv] = nullptr;
  SetOrNull(o["seed"sv], facts.seed);
  ordered_json& date = o["date"sv];
  date["year"sv] = facts.date.year;
  date["month"sv] = facts.date.month;
  date["day"sv] = facts.date.day;
  SetText(o["name"sv], t.name.view());
  SetText(o["player"sv], t.player.view());
  SetPlain(o["gender"sv], t.gender.view());
  o["age"sv] = t.age;
  o["birthYear"sv] = t.birthYear;
  SetText(o["nationality"sv], t.nationality.view());
  SetText(o["homeSystem"sv], t.homeSystem.view());
  SetText(o["homePlanet"sv], t.homeWorld.view());
  SetText(o["homeworldCategory"sv], t.frontierCore.view());
  SetText(o["colonySize"sv], t.homeSize.view());
  ordered_json& gravity = o["gravity"sv];
  SetPlain(gravity["class"sv], t.gravity.view());
  gravity["g"sv] = AsPrinted(t.gravityVal, 2);
  SetText(o["body"sv], t.body.view());
  ordered_json& attributes = o["attributes"sv];
  Scored(attributes["size"sv], t.size);
  ByGravity(attributes["strength"sv], t.strTable);
  ByGravity(attributes["dexterity"sv], t.dexTable);
  Scored(attributes["endurance"sv], t.endur);
  Scored(attributes["determination"sv], t.det);
  Scored(attributes["intelligence"sv], t.intel);
  Scored(attributes["eloquence"sv], t.elo);
  Scored(attributes["education"sv], t.edu);
  ordered_json& derived = o["derived"sv];
  derived["consciousness"sv] = t.consciousness;
  derived["lifeLevel"sv] = t.lifeLevel;
  derived["coolnessUnderFire"sv] = t.coolness;
  derived["massKg"sv] = t.mass;
  derived["encumbranceKg"sv] = t.encum;
  derived["throwM"sv] = t.throw_;
  derived["strikeDamage"sv] = AsPrinted(t.bcd, 1);
  SetText(o["appearance"sv], t.looks.view());
  SetText(o["eyesight"sv], t.eyeSight.view());
  SetText(o["hearing"sv], t.hearing.view());
  ordered_json& careers = o["careers"sv];
  KeepItems(careers, 2);
  std::size_t n = 0;
  Career(careers, n, t.firstCareer, t.firstTerms, t.firstYears);
  Career(careers, n, t.secondCareer, t.secondTerms, t.secondYears);
  KeepItems(careers, n);
  Leveled(o["skills"sv], ch.skills, false);
  Leveled(o["languages"sv], ch.langs, true);
  std::string line = o.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace vg
