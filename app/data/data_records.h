// The record formats of the skill, career and languages databases: fixed-size
// records, little-endian, no header.  One codec for the generator and the
// data tool, and the checks of the values the working tables can take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "app/data/work_tables.h"

namespace vg {

inline constexpr const char* LANGFILENAME = "LANGS.DAT";

struct SkillFileRec {
  String26 name;
  std::int16_t maxLevel = 0;
  std::uint8_t frontierFlag = 0;
  std::uint8_t coreFlag = 0;
  friend bool operator==(const SkillFileRec&, const SkillFileRec&) = default;
};

// One value of a record that cannot be taken: "<field> <value> <why>".
struct FieldFault {
  std::string field;
  std::string value;
  std::string why;
  std::string text() const { return field + " " + value + " " + why; }
};
using Faults = std::vector<FieldFault>;

using SkillBytes = std::array<std::uint8_t, SKILLRECSIZE>;
using CareerBytes = std::array<std::uint8_t, CAREERRECSIZE>;
using LangBytes = std::array<std::uint8_t, LANGRECSIZE>;

SkillBytes EncodeSkill(const SkillFileRec& rec);
CareerBytes EncodeCareer(const ACareer& rec);
LangBytes EncodeLang(const String26& name);

// Decoding keeps at most a field's capacity of characters; a length byte
// above the capacity, and a control character in a text field, are reported
// in `faults` when given.
SkillFileRec DecodeSkill(const std::uint8_t* bytes, Faults* faults = nullptr);
ACareer DecodeCareer(const std::uint8_t* bytes, Faults* faults = nullptr);
String26 DecodeLang(const std::uint8_t* bytes, Faults* faults = nullptr);

// The values a loaded skill must keep to (maxLevel 0..10).
Faults CheckSkill(const SkillFileRec& rec);
// The sheet writes the coolness after "Coolness Under Fire = " (row 13,
// columns 15..36) and before "Eyesight: " at column 41: four columns, so
// -999..9999.  A character's coolness is 1d6 plus the coolBonus of each term
// after which the careers go on, at most five (the sixth term always ends
// them), so every coolBonus must keep 1 + 5 * bonus and 6 + 5 * bonus in
// that range.
inline constexpr int COOLNESSLOWEST = -999;
inline constexpr int COOLNESSHIGHEST = 9999;
inline constexpr int COOLBONUSTERMS = 5;
inline constexpr int COOLBONUSLOWEST = -((1 - COOLNESSLOWEST) / COOLBONUSTERMS);
inline constexpr int COOLBONUSHIGHEST = (COOLNESSHIGHEST - 6) / COOLBONUSTERMS;
static_assert(1 + COOLBONUSTERMS * COOLBONUSLOWEST >= COOLNESSLOWEST);
static_assert(6 + COOLBONUSTERMS * COOLBONUSHIGHEST <= COOLNESSHIGHEST);

// The values a career in use must keep to, against `skillCount` loaded skills:
// a coolBonus the sheet can show, skillType 1..3 for every loaded skill, a
// P/R/U/T kind letter for every group that has skills, no group larger than
// MAXSPECGROUP, no group member beyond the loaded skills.
Faults CheckCareer(const ACareer& rec, int skillCount);

// The skill indexes 1..128 of specialty group k (1..8), in index order.
std::vector<int> GroupMembers(const ACareer& rec, int k);

// The first control character (a byte below 32, or 127) of a text field, which
// would reach the screen and the saved page raw: "<field> character <n> is
// the control byte <b>".
std::optional<FieldFault> ControlByteFault(std::string_view field, std::string_view text);

// Short readable rendering of a string value for messages: in quotes, with a
// control character written as \xNN.
std::string Quoted(std::string_view text);

}  // namespace vg
