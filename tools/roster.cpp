// The table of a sheet file's characters: its header row and one CSV row a
// character.
#include "tools/roster.h"

#include <algorithm>
#include <vector>

#include "base/code_page_text.h"
#include "base/text_files.h"

namespace vd {

namespace {

// Builds each CSV line by streaming fields into a Row, which adds the commas but no quotes, so
// record text goes through Text and other free text through CsvField first. RosterHeader and
// RosterRow have to append the same fields in the same order: 20 fixed columns, a name and a level
// for each of the ROSTERSKILLS skills, then languages and code, 32 in all. Cells without a value
// are written empty, which keeps the later columns in place.
constexpr std::string_view kLanguageSeparator = "; ";

// Text of the record (code page 437, blank-padded) as a field.
std::string Text(std::string_view cp437) {
  return TextField(vt::Utf8FromCp437(vt::TrimmedRight(cp437)));
}

class Row {
 public:
  Row& operator<<(const std::string& field) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += field;
    return *this;
  }
  Row& operator<<(std::int16_t n) { return *this << std::to_string(n); }
  // Moves the text out, so a Row is finished after this call.
  std::string end() { return std::move(out_) + "\r\n"; }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string CsvField(std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
  std::string out = "\"";
  for (char c : utf8) {
    // A quote inside is doubled: 5" gun becomes "5"" gun".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string TextField(std::string_view utf8) {
  // A spreadsheet takes a cell that begins so for a formula.
  if (!utf8.empty() && std::string_view("=+-@\t\r").find(utf8.front()) != std::string_view::npos)
    return CsvField("'" + std::string(utf8));
  return CsvField(utf8);
}

std::string RosterHeader() {
  Row row;
  for (const char* name :
       {"name", "player", "gender", "age", "nationality", "home system", "home planet",
        "first career", "first career terms", "second career", "second career terms", "size",
        "strength", "dexterity", "endurance", "determination", "intelligence", "eloquence",
        "education", "coolness under fire"})
    row << name;
  for (int i = 1; i <= ROSTERSKILLS; ++i) {
    row << "skill " + std::to_string(i);
    row << "skill " + std::to_string(i) + " level";
  }
  row << "languages" << "code";
  return row.end();
}

std::string RosterRow(const vg::Character& ch, const std::optional<std::string>& code) {
  const vg::MainStats& t = ch.traits;
  Row row;
  row << Text(t.name.view()) << Text(t.player.view()) << Text(t.gender.view()) << t.age
      << Text(t.nationality.view()) << Text(t.homeSystem.view()) << Text(t.homeWorld.view())
      << Text(t.firstCareer.view()) << t.firstTerms;
  if (t.secondCareer.empty())
    row << "" << "";
  else
    row << Text(t.secondCareer.view()) << t.secondTerms;
  // Strength and dexterity at normal gravity, as the sheet's attribute block has them.
  row << t.size << t.strTable[3] << t.dexTable[3] << t.endur << t.det << t.intel << t.elo
      << t.edu << t.coolness;

  // The best skills: the highest levels first, a tie in the order of the sheet.
  std::vector<const vg::ASkill*> skills;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
    if (ch.skills[i].total >= 0) skills.push_back(&ch.skills[i]);
  std::stable_sort(skills.begin(), skills.end(),
                   [](const vg::ASkill* a, const vg::ASkill* b) { return a->total > b->total; });
  for (std::size_t i = 0; i < static_cast<std::size_t>(ROSTERSKILLS); ++i) {
    if (i < skills.size())
      row << Text(skills[i]->name.view()) << skills[i]->total;
    else
      row << "" << "";
  }

  std::string languages;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    if (ch.langs[i].total != 0) continue;
    if (!languages.empty()) languages += kLanguageSeparator;
    languages += vt::Utf8FromCp437(vt::TrimmedRight(ch.langs[i].name.view()));
  }
  row << TextField(languages) << TextField(code.value_or(""));
  return row.end();
}

}  // namespace vd
