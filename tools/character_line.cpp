// The record of a JSON line: each field the page shows put where the sheet
// reader puts it, then the record written back as a line and compared with
// the line given, so that no value is lost or changed on the way.
#include "tools/character_line.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "base/code_page_text.h"
#include "tools/sheet_codes.h"

namespace vd {

namespace {

using nlohmann::json;

// A field that cannot be read: the message names it.
struct Missing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const json& Field(const json& object, const char* key) {
  if (!object.is_object()) throw Missing("no field \"" + std::string(key) + "\"");
  const auto it = object.find(key);
  if (it == object.end()) throw Missing("no field \"" + std::string(key) + "\"");
  return *it;
}

std::int16_t Int(const json& object, const char* key) {
  const json& v = Field(object, key);
  if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<std::int16_t>::min() ||
      v.get<long long>() > std::numeric_limits<std::int16_t>::max())
    throw Missing("\"" + std::string(key) + "\" is no whole number a sheet holds");
  return static_cast<std::int16_t>(v.get<long long>());
}

double Real(const json& object, const char* key) {
  const json& v = Field(object, key);
  if (!v.is_number()) throw Missing("\"" + std::string(key) + "\" is no number");
  return v.get<double>();
}

// A text of the line in code page 437, as the record holds its texts.
std::string Text(const json& object, const char* key) {
  const json& v = Field(object, key);
  if (!v.is_string()) throw Missing("\"" + std::string(key) + "\" is no text");
  std::string problem;
  std::string cp437 = vt::Cp437Of(v.get<std::string>(), problem);
  if (!problem.empty()) throw Missing("\"" + std::string(key) + "\": " + problem);
  return cp437;
}

std::int16_t Scored(const json& object, const char* key) {
  return Int(Field(object, key), "value");
}

void ByGravity(const json& object, const char* key, vg::AttrTable& table) {
  const json& g = Field(object, key);
  table[1] = Scored(g, "zeroG");
  table[2] = Scored(g, "lowG");
  table[3] = Scored(g, "normalG");
  table[4] = Scored(g, "highG");
}

// The skills or languages of a list, the rest of the record's places left
// as held by no one.
void Leveled(const json& object, const char* key, vg::MainSkills& list) {
  const json& items = Field(object, key);
  if (!items.is_array()) throw Missing("\"" + std::string(key) + "\" is no list");
  if (items.size() > vg::MAXSKILLS)
    throw Missing("\"" + std::string(key) + "\" has more entries than a sheet holds");
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) list[i] = {{}, -1};
  std::size_t at = 1;
  for (const json& item : items) {
    list[at].name = Text(item, "name");
    list[at].total = Int(item, "level");
    ++at;
  }
}

// The first key whose value differs between two objects, for the message.
std::string FirstDifference(const json& a, const json& b) {
  for (const auto& [key, value] : a.items())
    if (const auto it = b.find(key); it == b.end() || *it != value) return key;
  for (const auto& [key, value] : b.items())
    if (a.find(key) == a.end()) return key;
  return {};
}

}  // namespace

std::optional<LineCharacter> CharacterOfLine(std::string_view line, std::string& fault) {
  const json object = json::parse(line, nullptr, false);
  if (!object.is_object()) {
    fault = "not a JSON object";
    return std::nullopt;
  }
  LineCharacter out;
  vg::Character& ch = out.sheet.character;
  vg::MainStats& t = ch.traits;
  try {
    const json& date = Field(object, "date");
    out.sheet.date.year = Int(date, "year");
    out.sheet.date.month = Int(date, "month");
    out.sheet.date.day = Int(date, "day");
    t.name = Text(object, "name");
    t.player = Text(object, "player");
    t.gender = Text(object, "gender");
    t.age = Int(object, "age");
    t.birthYear = Int(object, "birthYear");
    t.nationality = Text(object, "nationality");
    t.homeSystem = Text(object, "homeSystem");
    t.homeWorld = Text(object, "homePlanet");
    t.frontierCore = Text(object, "homeworldCategory");
    t.homeSize = Text(object, "colonySize");
    const json& gravity = Field(object, "gravity");
    t.gravity = Text(gravity, "class");
    t.gravityVal = Real(gravity, "g");
    t.body = Text(object, "body");
    const json& a = Field(object, "attributes");
    t.size = Scored(a, "size");
    ByGravity(a, "strength", t.strTable);
    ByGravity(a, "dexterity", t.dexTable);
    t.strength = t.strTable[3];
    t.dex = t.dexTable[3];
    t.endur = Scored(a, "endurance");
    t.det = Scored(a, "determination");
    t.intel = Scored(a, "intelligence");
    t.elo = Scored(a, "eloquence");
    t.edu = Scored(a, "education");
    const json& d = Field(object, "derived");
    t.consciousness = Int(d, "consciousness");
    t.lifeLevel = Int(d, "lifeLevel");
    t.coolness = Int(d, "coolnessUnderFire");
    t.mass = Int(d, "massKg");
    t.encum = Int(d, "encumbranceKg");
    t.throw_ = Int(d, "throwM");
    t.bcd = Real(d, "strikeDamage");
    t.looks = Text(object, "appearance");
    t.eyeSight = Text(object, "eyesight");
    t.hearing = Text(object, "hearing");
    const json& careers = Field(object, "careers");
    if (!careers.is_array() || careers.empty() || careers.size() > 2)
      throw Missing("\"careers\" is no list of one or two careers");
    t.firstCareer = Text(careers[0], "name");
    t.firstTerms = Int(careers[0], "terms");
    t.firstYears = Int(careers[0], "years");
    if (careers.size() == 2) {
      t.secondCareer = Text(careers[1], "name");
      t.secondTerms = Int(careers[1], "terms");
      t.secondYears = Int(careers[1], "years");
    }
    t.career = t.secondCareer.empty() ? t.firstCareer : t.secondCareer;
    Leveled(object, "skills", ch.skills);
    Leveled(object, "languages", ch.langs);
    if (const auto code = object.find("code"); code != object.end() && !code->is_null()) {
      if (code->is_string())
        out.code = code->get<std::string>();
      else if (code->is_number())
        out.code = code->dump();
      else
        throw Missing("\"code\" is neither a text nor a number");
    }
  } catch (const Missing& e) {
    fault = e.what();
    return std::nullopt;
  }
  // The record written back must show what the line shows: a text too
  // long for its field, a skill's level no sheet lists, a number the sheet
  // rounds, are found here.
  const std::string given = ShownOfLine(line);
  const std::string held = ShownOfPage(out.sheet);
  if (given != held) {
    const std::string key = FirstDifference(json::parse(given), json::parse(held));
    fault = key.empty() ? "the line does not fit a sheet" : "\"" + key + "\" does not fit a sheet";
    return std::nullopt;
  }
  return out;
}

}  // namespace vd
