// The exports' tables, and the two ways they are written.
#include "tools/exports.h"

#include <nlohmann/json.hpp>

#include "base/code_page_text.h"
#include "base/text_files.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

std::string Text(std::string_view cp437) { return vt::Utf8FromCp437(vt::CEW(cp437)); }
std::string Number(long n) { return vt::CEW(vt::IntStr(n, 1).view()); }
std::string Real(double x, int decimals) { return std::string(vt::RealStr(x, 1, decimals).view()); }
std::string WithBonus(long value) { return Number(value) + "/+" + Number(value / 4); }

// A text as Markdown that reads as the very text: each mark that could
// start inline markup is escaped with a backslash, and a bar too, which
// would end a table's cell.  (The texts are a heading's or a cell's, inline
// content, where no block can begin.)
std::string MarkdownEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("\\`*_[]<>|~&!").find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

ExportSheet ExportOf(const ReadSheet& sheet, const std::optional<std::string>& code) {
  const vg::MainStats& t = sheet.character.traits;
  ExportSheet e;
  e.name = Text(t.name.view());
  e.code = code;
  const std::string date = Number(sheet.date.month) + "-" + Number(sheet.date.day) + "-" +
                           Number(sheet.date.year);
  e.tables.push_back({"Personal",
                      {"Name", "Player", "Gender", "Age", "Birth year", "Date"},
                      {{e.name, Text(t.player.view()), Text(t.gender.view()), Number(t.age),
                        Number(t.birthYear), date}}});
  e.tables.push_back({"Looks and senses",
                      {"Appearance", "Eyesight", "Hearing"},
                      {{Text(t.looks.view()), Text(t.eyeSight.view()), Text(t.hearing.view())}}});
  e.tables.push_back({"Body",
                      {"Body type", "Mass", "Encumbrance", "Throw", "Strike damage"},
                      {{Text(t.body.view()), Number(t.mass) + " kg", Number(t.encum) + " kg",
                        Number(t.throw_) + " m", Real(t.bcd, 1) + " DPV"}}});
  e.tables.push_back({"Homeworld",
                      {"System", "Planet", "Gravity", "Core/frontier", "Colony size", "Nation"},
                      {{Text(t.homeSystem.view()), Text(t.homeWorld.view()),
                        Real(t.gravityVal, 2) + "g " + Text(t.gravity.view()),
                        Text(t.frontierCore.view()), Text(t.homeSize.view()),
                        Text(t.nationality.view())}}});
  {
    ExportTable a{"Strength and dexterity by gravity", {"Attribute", "Z-G", "L-G", "N-G", "H-G"}, {}};
    const auto table = [&](const char* name, const vg::AttrTable& v) {
      a.rows.push_back({name, WithBonus(v[1]), WithBonus(v[2]), WithBonus(v[3]), WithBonus(v[4])});
    };
    table("Str", t.strTable);
    table("Dex", t.dexTable);
    e.tables.push_back(std::move(a));
  }
  e.tables.push_back({"Attributes",
                      {"Size", "End", "Det", "Int", "Elo", "Edu"},
                      {{WithBonus(t.size), WithBonus(t.endur), WithBonus(t.det),
                        WithBonus(t.intel), WithBonus(t.elo), WithBonus(t.edu)}}});
  e.tables.push_back({"Condition",
                      {"Consciousness", "Life level", "Coolness under fire"},
                      {{Number(t.consciousness), Number(t.lifeLevel), Number(t.coolness)}}});
  {
    ExportTable c{"Careers", {"Career", "Terms", "Years"}, {}};
    c.rows.push_back({Text(t.firstCareer.view()), Number(t.firstTerms), Number(t.firstYears) + " yrs"});
    if (!t.secondCareer.empty())
      c.rows.push_back(
          {Text(t.secondCareer.view()), Number(t.secondTerms), Number(t.secondYears) + " yrs"});
    e.tables.push_back(std::move(c));
  }
  {
    ExportTable s{"Skills", {"Skill", "Level"}, {}};
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.skills[i].total >= 0)
        s.rows.push_back({Text(sheet.character.skills[i].name.view()),
                          Number(sheet.character.skills[i].total)});
    e.tables.push_back(std::move(s));
  }
  {
    ExportTable l{"Languages", {"Language"}, {}};
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.langs[i].total == 0)
        l.rows.push_back({Text(sheet.character.langs[i].name.view())});
    e.tables.push_back(std::move(l));
  }
  return e;
}

std::string MarkdownOf(const ExportSheet& sheet) {
  std::string out = "# " + (sheet.name.empty() ? std::string("Character")
                                                : MarkdownEscaped(sheet.name)) + "\n";
  const auto row = [&out](const std::vector<std::string>& cells) {
    out += "|";
    for (const std::string& c : cells) out += " " + (c.empty() ? std::string(" ") : MarkdownEscaped(c)) + " |";
    out += "\n";
  };
  for (const ExportTable& t : sheet.tables) {
    out += "\n## " + MarkdownEscaped(t.heading) + "\n\n";
    if (t.rows.empty()) {
      out += "None.\n";
      continue;
    }
    row(t.header);
    out += "|";
    for (std::size_t i = 0; i < t.header.size(); ++i) out += " --- |";
    out += "\n";
    for (const auto& r : t.rows) row(r);
  }
  if (sheet.code) {
    // The code's alphabet is letters, digits, - and _: a code span keeps it whole.
    out += "\n## Code\n\n`" + *sheet.code + "`\n";
  }
  return out;
}

std::string HtmlFragmentOf(const ExportSheet& sheet) {
  std::string out = "<h1>" + HtmlEscaped(sheet.name.empty() ? "Character" : sheet.name) + "</h1>\n";
  for (const ExportTable& t : sheet.tables) {
    out += "<h2>" + HtmlEscaped(t.heading) + "</h2>\n";
    if (t.rows.empty()) {
      out += "<p>None.</p>\n";
      continue;
    }
    out += "<table>\n<thead><tr>";
    for (const std::string& h : t.header) out += "<th>" + HtmlEscaped(h) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const auto& r : t.rows) {
      out += "<tr>";
      for (const std::string& c : r) out += "<td>" + HtmlEscaped(c) + "</td>";
      out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n";
  }
  if (sheet.code) out += "<h2>Code</h2>\n<p><code>" + HtmlEscaped(*sheet.code) + "</code></p>\n";
  return out;
}

std::string JournalEntryOf(const ExportSheet& sheet) {
  const std::string name = sheet.name.empty() ? "Character" : sheet.name;
  nlohmann::ordered_json page = {
      {"name", name},
      {"type", "text"},
      {"title", {{"show", false}, {"level", 1}}},
      {"text", {{"content", HtmlFragmentOf(sheet)}, {"format", 1}}},
      {"sort", 0},
  };
  const nlohmann::ordered_json entry = {{"name", name}, {"pages", nlohmann::ordered_json::array({page})}};
  return entry.dump(2) + "\n";
}

}  // namespace vd
