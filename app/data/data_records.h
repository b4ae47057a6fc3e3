// The record formats of the skill, career and languages databases: fixed-size
// records, little-endian, no header.  One codec for the generator and the
// data tool; the checks of the values are in data_formats.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
