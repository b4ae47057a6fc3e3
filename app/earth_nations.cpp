/*
 * Reads a file of Earth nations and settles a character's nationality and native languages from
 * it. The bytes are cut into lines, each line into fixed columns, and the resulting records go
 * into a table counted from 1. PickNation loads that table on each call, then either lets the user
 * browse it or looks the nationality up. NeedsNation has to run before both paths, because it
 * trims the nationality that is compared and empties the languages that are filled in.
 */
#include "app/earth_nations.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/list_browser.h"
#include "console/prompts.h"
#include "console/run_error.h"

namespace vg {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kEndOfData = 26;
constexpr std::size_t kLineChars = 255;

// Codes are compared whole, so the trailing blank in a code such as "As " is part of it.
struct RegionRow {
  std::string_view code;
  std::string_view name;
};

constexpr RegionRow kRegions[] = {
    {"Afr", "Africa"},        {"As ", "Asia"},          {"Aus", "Australia"},
    {"Eur", "Europe"},        {"FrE", "French Empire"}, {"Ind", "India"},
    {"ME ", "Middle East"},   {"NA ", "North America"}, {"NAf", "North Africa"},
    {"PAC", "Pacific"},       {"SA ", "South America"},
};

}  // namespace

// Everything from the first end-of-data character on is dropped before the lines are cut. Empty
// input still yields one empty line, because the loop below reads before it tests.
std::vector<std::string> ListLines(std::string_view bytes) {
  std::size_t end = bytes.find(kEndOfData);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);

  // One line up to its CR, which is taken with the LF after it.
  std::size_t at = 0;
  auto readLine = [&] {
    std::string line;
    // The loop runs on to the CR even when the line is full, so a line of 300 characters keeps its
    // first 255 and the rest is not taken for a new line. An LF with no CR before it stays in the
    // text.
    for (; at < bytes.size() && bytes[at] != kCR; ++at) {
      if (line.size() < kLineChars) line.push_back(bytes[at]);
    }
    if (at < bytes.size()) {
      ++at;
      if (at < bytes.size() && bytes[at] == kLF) ++at;
    }
    return line;
  };

  readLine();  // the heading
  // The end of the data is looked for after each line, so there is always
  // at least one line, and a line end closing the last line adds none.
  std::vector<std::string> lines;
  do {
    lines.push_back(readLine());
  } while (at < bytes.size());
  return lines;
}

// Columns count from 1. A field that starts past the end is empty and one that runs over it is cut
// short: first 7, width 26 on a line of 28 characters gives 22. The result points into the line,
// which must outlive it.
std::string_view ListField(std::string_view line, int first, int width) {
  std::size_t from = static_cast<std::size_t>(first - 1);
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<std::size_t>(width));
}

// The flag is in column 1, the region in 3 to 5, the country in 7 to 32 and the languages in 33 to
// 58.
ANation ParseNationLine(std::string_view line, std::int16_t number) {
  ANation n;
  n.hasColony = !line.empty() && (line[0] == 'S' || line[0] == 's');
  n.region = ListField(line, 3, 3);
  n.country = vt::CEW(ListField(line, 7, 26));
  n.languages = vt::CEW(ListField(line, 33, 26));
  n.number = number;
  return n;
}

std::vector<ANation> ParseNations(std::string_view bytes,
                                  std::string_view fileName) {
  std::vector<std::string> lines = ListLines(bytes);
  if (lines.size() > static_cast<std::size_t>(MAXNATIONS)) {
    // The heading is line 1, so nation k is on line k + 1.
    throw vt::RunError(3, std::string(fileName) + " line " +
                              std::to_string(MAXNATIONS + 2) + ": more than " +
                              std::to_string(MAXNATIONS) + " nations");
  }
  std::vector<ANation> nations;
  nations.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The number is the line's place after the heading, counted from 1; an empty line takes a
    // number too.
    nations.push_back(ParseNationLine(lines[i], static_cast<std::int16_t>(i + 1)));
  }
  return nations;
}

std::string ReadListFile(std::string_view fileName) {
  std::string name(fileName);
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    // errno is saved before the message is built, since later calls may change it. If it is 0, the
    // text for ENOENT is used.
    int err = errno;
    throw vt::RunError(2, "cannot open " + name + ": " +
                              std::strerror(err != 0 ? err : ENOENT));
  }
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

void ReadNations(NationTable& nations, std::int16_t& count,
                 std::string_view fileName) {
  // The whole file is read and parsed before count or the table changes, so an error thrown here
  // leaves both as they were.
  std::vector<ANation> read = ParseNations(ReadListFile(fileName), fileName);
  count = 0;
  // Raising count before its use puts the first nation at index 1, matching its number.
  for (const ANation& n : read) nations[static_cast<std::size_t>(++count)] = n;
}

std::string_view RegionName(std::string_view code) {
  for (const RegionRow& r : kRegions) {
    if (r.code == code) return r.name;
  }
  return "Unknown";
}

std::int16_t FindNation(const NationTable& nations, std::int16_t count,
                        std::string_view name) {
  String26 wanted = name;
  for (std::int16_t i = 1; i <= count; ++i) {
    if (nations[static_cast<std::size_t>(i)].country == wanted) return i;
  }
  return static_cast<std::int16_t>(count + 1);
}

void ShowNation(vt::Console& con, const ANation& nation) {
  constexpr int x = 20;
  con.clrScr();
  ShowNumberField(con, x, 4, "  Number        ", nation.number, 4, 0);
  ShowTextField(con, x, 6, "  Country       ", nation.country);
  ShowTextField(con, x, 8, "  Region        ", RegionName(nation.region));
  ShowTextField(con, x, 10, "  Language(s)   ", nation.languages);
  if (nation.hasColony) {
    ShowTextField(con, x, 14, "  Has colony(s) ", "Beyond Sol system");
  }
  con.gotoXY(x, 18);
  con.writeln("  Use up/down arrows to scroll choices");
  con.gotoXY(x, 19);
  con.writeln("  Press enter/return to confirm/accept");
}

void PickNation(vt::Console& con, MainStats& traits) {
  NationTable nations;
  std::int16_t count = 0;
  ReadNations(nations, count);
  if (NeedsNation(traits)) {
    std::vector<std::int16_t> list;
    for (std::int16_t i = 1; i <= count; ++i) list.push_back(i);
    std::int16_t chosen = BrowseList(
        con,
        [&](std::int16_t i) { ShowNation(con, nations[static_cast<std::size_t>(i)]); },
        list);
    SetNation(traits, nations[static_cast<std::size_t>(chosen)]);
  } else {
    LookUpNation(traits, std::span<const ANation>(nations.items.data(),
                                                  static_cast<std::size_t>(count)));
  }
}

// More than a test: it changes the record each time. Only the first character decides, and the
// check for empty guards that access.
bool NeedsNation(MainStats& traits) {
  traits.nationality = vt::CEW(traits.nationality);
  traits.natLang.clear();
  return !traits.nationality.empty() && traits.nationality[0] == '*';
}

void SetNation(MainStats& traits, const ANation& picked) {
  traits.nationality = picked.country;
  traits.natLang = picked.languages;
}

// The first match wins. With no match natLang is left alone, so after NeedsNation it stays empty.
void LookUpNation(MainStats& traits, std::span<const ANation> nations) {
  String26 wanted = traits.nationality.view();
  for (const ANation& n : nations) {
    if (n.country == wanted) {
      traits.natLang = n.languages;
      return;
    }
  }
}

}  // namespace vg
