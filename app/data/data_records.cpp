// The codecs of the skill, career and language records.
#include "app/data/data_records.h"

#include <cstring>

namespace vg {

namespace {

// Turns skill, career and language records into fixed-size byte blocks and back, with the same
// field offsets in both directions. A text is a length byte followed by its full capacity in
// bytes, and a 16-bit number has its low byte first. Encoding and decoding must change together,
// or data already written reads wrongly. A decoder given a fault list adds to it and still returns
// a record.
template <std::size_t N>
void PutString(std::uint8_t* out, const PString<N>& s) {
  out[0] = static_cast<std::uint8_t>(s.size());
  // The unused rest of the field is zeroed, so equal texts give equal bytes.
  for (std::size_t i = 0; i < N; ++i)
    out[1 + i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

template <std::size_t N>
PString<N> GetString(const std::uint8_t* in, const char* field, Faults* faults) {
  std::size_t len = in[0];
  if (len > N) {
    if (faults)
      faults->push_back({std::string(field) + " length byte", std::to_string(len),
                         "is above its capacity " + std::to_string(N)});
    // Cutting the length to the capacity keeps the read inside the field: in a 26-character field
    // a length byte of 200 is reported, then 26 characters are taken.
    len = N;
  }
  std::string_view text(reinterpret_cast<const char*>(in + 1), len);
  if (faults) {
    if (std::optional<FieldFault> f = ControlByteFault(field, text)) faults->push_back(*f);
  }
  return PString<N>(text);
}

void PutInt16(std::uint8_t* out, std::int16_t v) {
  // Going through unsigned makes the split plain for negative numbers: -2 becomes FFFE hex,
  // written as FE, FF.
  auto u = static_cast<std::uint16_t>(v);
  out[0] = static_cast<std::uint8_t>(u & 0xFF);
  out[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t GetInt16(const std::uint8_t* in) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

}  // namespace

std::optional<FieldFault> ControlByteFault(std::string_view field, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // As a signed char, a byte from 128 up would be negative and pass for a control character;
    // unsigned, it is accepted as text.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 32 || byte == 127)
      return FieldFault{std::string(field) + " character", std::to_string(i + 1),
                        "is the control byte " + std::to_string(byte)};
  }
  return std::nullopt;
}

std::string Quoted(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      out += "\\x";
      // The high half of the byte comes first, so a line feed, byte 10, shows as \x0A.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

SkillBytes EncodeSkill(const SkillFileRec& rec) {
  // Starting from zeros gives any byte that no field covers a fixed value.
  SkillBytes b{};
  PutString(b.data() + SKILL_NAME, rec.name);
  PutInt16(b.data() + SKILL_MAXLEVEL, rec.maxLevel);
  b[SKILL_FRONTIER] = rec.frontierFlag;
  b[SKILL_CORE] = rec.coreFlag;
  return b;
}

// The pointer carries no length, so the caller must supply a whole record of SKILLRECSIZE bytes.
SkillFileRec DecodeSkill(const std::uint8_t* bytes, Faults* faults) {
  SkillFileRec rec;
  rec.name = GetString<26>(bytes + SKILL_NAME, "name", faults);
  rec.maxLevel = GetInt16(bytes + SKILL_MAXLEVEL);
  rec.frontierFlag = bytes[SKILL_FRONTIER];
  rec.coreFlag = bytes[SKILL_CORE];
  return rec;
}

CareerBytes EncodeCareer(const ACareer& rec) {
  CareerBytes b{};
  PutString(b.data() + CAREER_NAME, rec.name);
  PutString(b.data() + CAREER_BRANCH, rec.branch);
  PutInt16(b.data() + CAREER_COOL, rec.coolBonus);
  PutString(b.data() + CAREER_LANGINFO, rec.langInfo);
  PutString(b.data() + CAREER_SPECPOINTS, rec.specPoints);
  PutString(b.data() + CAREER_SPECKINDS, rec.specKinds);
  for (int i = 1; i <= MAXSKILLS; ++i) {
    // The tables count skills from 1 and the bytes from 0, so skill 1 sits at the field's offset
    // itself.
    b[CAREER_SPECMASK + i - 1] = rec.specMask[i];
    b[CAREER_GIVEN + i - 1] = rec.givenPoints[i];
    b[CAREER_SKILLTYPE + i - 1] = rec.skillType[i];
  }
  return b;
}

ACareer DecodeCareer(const std::uint8_t* bytes, Faults* faults) {
  ACareer rec;
  rec.name = GetString<26>(bytes + CAREER_NAME, "name", faults);
  rec.branch = GetString<26>(bytes + CAREER_BRANCH, "branch", faults);
  rec.coolBonus = GetInt16(bytes + CAREER_COOL);
  rec.langInfo = GetString<80>(bytes + CAREER_LANGINFO, "langInfo", faults);
  rec.specPoints = GetString<8>(bytes + CAREER_SPECPOINTS, "specPoints", faults);
  rec.specKinds = GetString<8>(bytes + CAREER_SPECKINDS, "specKinds", faults);
  for (int i = 1; i <= MAXSKILLS; ++i) {
    rec.specMask[i] = bytes[CAREER_SPECMASK + i - 1];
    rec.givenPoints[i] = bytes[CAREER_GIVEN + i - 1];
    rec.skillType[i] = bytes[CAREER_SKILLTYPE + i - 1];
  }
  return rec;
}

LangBytes EncodeLang(const String26& name) {
  LangBytes b{};
  PutString(b.data() + LANG_NAME, name);
  return b;
}

String26 DecodeLang(const std::uint8_t* bytes, Faults* faults) {
  return GetString<26>(bytes + LANG_NAME, "name", faults);
}

std::vector<int> GroupMembers(const ACareer& rec, int k) {
  std::vector<int> members;
  // Bit k - 1 of a skill's mask puts it in group k, so a mask of 5 means groups 1 and 3. k must be
  // at least 1, as a negative shift is undefined.
  for (int i = 1; i <= MAXSKILLS; ++i)
    if (rec.specMask[i] & (1u << (k - 1))) members.push_back(i);
  return members;
}

}  // namespace vg
