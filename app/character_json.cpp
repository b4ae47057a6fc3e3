/*
 * Turns a character record and the facts of its run into one line of JSON. CharacterJsonLine
 * builds an ordered object, taking its nested parts from small helpers: attributes with their
 * modifiers, lists of skills and languages, and nulls for facts that are absent. Names and
 * descriptions are converted from code page 437 to UTF-8 on the way, as JSON text requires. The
 * character is only read, and no state is kept between calls.
 */
#include "app/character_json.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "console/prompts.h"
#include "console/terminal_backend.h"

namespace vg {

namespace {

using nlohmann::ordered_json;

// Entry 0 is a filler, so that the index matches AttrTable, which counts from 1.
constexpr const char* kGravityKeys[5] = {"", "zeroG", "lowG", "normalG", "highG"};

std::string Text(std::string_view s) { return Utf8FromCp437(vt::CEW(s)); }

// A real value as the sheet prints it, read back, so that the number and
// the page never differ in the last digit.
double AsPrinted(double value, int decimals) {
  // Formatting does the rounding: 0.756 with 2 decimals becomes "0.76" and is read back as 0.76.
  // The decimals passed in must match those MakeSheet prints.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return std::strtod(buf, nullptr);
}

// An attribute as the sheet shows it: the value and its modifier (value div 4).
ordered_json Scored(std::int16_t value) {
  // Integer division drops the remainder: 11 gives a modifier of 2.
  return ordered_json{{"value", value}, {"modifier", value / 4}};
}

ordered_json ByGravity(const AttrTable& table) {
  ordered_json o = ordered_json::object();
  for (std::size_t e = 1; e <= 4; ++e) o[kGravityKeys[e]] = Scored(table[e]);
  return o;
}

ordered_json Leveled(const MainSkills& list, bool languages) {
  // Starts as an array, so that a character with no entries yields [] and not null.
  ordered_json a = ordered_json::array();
  for (std::size_t i = 1; i <= MAXSKILLS; ++i) {
    const ASkill& s = list[i];
    // A skill counts as held from level 0 up, while a language is listed only at exactly 0; the
    // sheet selects by the same tests. Free entries, at -1, drop out of both lists.
    if (languages ? s.total != 0 : s.total < 0) continue;
    a.push_back({{"name", Text(s.name.view())}, {"level", s.total}});
  }
  return a;
}

template <class T>
ordered_json OrNull(const std::optional<T>& v) {
  // An absent value is written as null, so its key is present in each line.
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
    // Control codes, 0x7F and the upper half go through the code page table. Byte 0x82 is U+00E9
    // and becomes the two bytes C3 A9; byte 0xDB is U+2588 and becomes E2 96 88. Three bytes are
    // enough, as code page 437 has no character above U+FFFF.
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
  ordered_json careers = ordered_json::array();
  if (!t.firstCareer.empty())
    careers.push_back(
        {{"name", Text(t.firstCareer.view())}, {"terms", t.firstTerms}, {"years", t.firstYears}});
  if (!t.secondCareer.empty())
    careers.push_back({{"name", Text(t.secondCareer.view())},
                       {"terms", t.secondTerms},
                       {"years", t.secondYears}});
  ordered_json edition = nullptr;
  // Stays null when no edition is given; any edition other than 2 is written as the rulebook.
  if (facts.edition) edition = *facts.edition == 2 ? "extended" : "rulebook";

  // ordered_json keeps the keys in the order written here, where the plain json type would sort
  // them by name.
  ordered_json o = {
      {"schemaVersion", SCHEMAVERSION},
      {"program", "vortelgen"},
      {"version", OrNull(facts.version)},
      {"edition", edition},
      {"seed", OrNull(facts.seed)},
      {"date", {{"year", facts.date.year}, {"month", facts.date.month}, {"day", facts.date.day}}},
      {"name", Text(t.name.view())},
      {"player", Text(t.player.view())},
      {"gender", vt::CEW(t.gender.view())},
      {"age", t.age},
      {"birthYear", t.birthYear},
      {"nationality", Text(t.nationality.view())},
      {"homeSystem", Text(t.homeSystem.view())},
      {"homePlanet", Text(t.homeWorld.view())},
      {"homeworldCategory", Text(t.frontierCore.view())},
      {"colonySize", Text(t.homeSize.view())},
      {"gravity", {{"class", vt::CEW(t.gravity.view())}, {"g", AsPrinted(t.gravityVal, 2)}}},
      {"body", Text(t.body.view())},
      {"attributes",
       {{"size", Scored(t.size)},
        {"strength", ByGravity(t.strTable)},
        {"dexterity", ByGravity(t.dexTable)},
        {"endurance", Scored(t.endur)},
        {"determination", Scored(t.det)},
        {"intelligence", Scored(t.intel)},
        {"eloquence", Scored(t.elo)},
        {"education", Scored(t.edu)}}},
      {"derived",
       {{"consciousness", t.consciousness},
        {"lifeLevel", t.lifeLevel},
        {"coolnessUnderFire", t.coolness},
        {"massKg", t.mass},
        {"encumbranceKg", t.encum},
        {"throwM", t.throw_},
        {"strikeDamage", AsPrinted(t.bcd, 1)}}},
      {"appearance", Text(t.looks.view())},
      {"eyesight", Text(t.eyeSight.view())},
      {"hearing", Text(t.hearing.view())},
      {"careers", careers},
      {"skills", Leveled(ch.skills, false)},
      {"languages", Leveled(ch.langs, true)},
  };
  // Indent -1 puts everything on one line, and line breaks inside strings are escaped, so the
  // newline added below is the only one. With the replace handler, invalid UTF-8 turns into U+FFFD
  // instead of throwing.
  std::string line = o.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace vg
