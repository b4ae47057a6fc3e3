// The aptitude file (APTITUDE.DAT) read and written a line at a time, and the
// score of a career for a character's attributes.
#include "app/batch/aptitudes.h"

#include <algorithm>

#include "app/data/list_file.h"
#include "base/run_error.h"
#include "base/text_files.h"

namespace vg {

namespace {

// Slot 0 is a filler so that an attribute's number is its index. The field table in AttributeValue
// and USUALATTRIBUTES keep the same order, so a change here has to be made in those two as well.
constexpr std::array<std::string_view, 9> kNames = {
    "",          "Size",     "Strength", "Dexterity", "Endurance", "Determination", "Intelligence",
    "Eloquence", "Education"};

}  // namespace

int AttributeNumber(std::string_view name) {
  // The comparison is exact, so "size" gives 0 where "Size" gives 1.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return 0;
}

std::string_view AttributeName(int number) {
  return number >= 1 && number <= 8 ? kNames[static_cast<std::size_t>(number)] : "";
}

std::int16_t AttributeValue(const MainStats& t, int number) {
  // The null pointer in slot 0 is not followed, because the range check below returns first.
  static constexpr std::int16_t MainStats::*kFields[9] = {
      nullptr,         &MainStats::size,  &MainStats::strength, &MainStats::dex, &MainStats::endur,
      &MainStats::det, &MainStats::intel, &MainStats::elo,      &MainStats::edu};
  if (number < 1 || number > 8) return 0;
  return t.*kFields[static_cast<std::size_t>(number)];
}

std::string FormatAptitudeLine(std::string_view career, const std::vector<int>& attributes) {
  std::string line(career);
  // Pads the career with blanks to 27 characters, so that the first attribute starts in column 28.
  // A longer name would be cut there.
  line.resize(static_cast<std::size_t>(APTITUDE_ATTRIBUTES.first - 1), ' ');
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (i > 0) line += ' ';
    line += AttributeName(attributes[i]);
  }
  return line;
}

Aptitudes ParseAptitudes(std::string_view bytes, std::string_view fileName) {
  Aptitudes out;
  const std::vector<std::string> lines = ListLines(bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // An empty last line ends the reading without a fault.
    if (lines[i].empty() && i + 1 == lines.size()) break;
    auto fault = [&](const std::string& what) {
      return vt::RunError(3,
                          std::string(fileName) + " line " + std::to_string(i + 2) + ": " + what);
    };
    const std::string career = vt::CEW(ListField(lines[i], APTITUDE_CAREER));
    if (career.empty()) throw fault("no career");
    std::vector<int> attributes;
    const std::string_view list = ListField(lines[i], APTITUDE_ATTRIBUTES);
    for (std::size_t at = 0; at < list.size();) {
      // After the last name find gives npos; min turns that into the list's end, and `at` then
      // passes it and ends the loop.
      const std::size_t end = std::min(list.find(' ', at), list.size());
      const std::string_view name = list.substr(at, end - at);
      at = end + 1;
      // Two blanks in a row give an empty name between them, which is skipped.
      if (name.empty()) continue;
      const int n = AttributeNumber(name);
      if (n == 0) throw fault("\"" + std::string(name) + "\" is not an attribute");
      if (std::find(attributes.begin(), attributes.end(), n) != attributes.end())
        throw fault(std::string(name) + " named twice");
      attributes.push_back(n);
    }
    if (attributes.empty() || attributes.size() > MAXAPTITUDES)
      throw fault("career \"" + career + "\" names " + std::to_string(attributes.size()) +
                  " attributes, not 1.." + std::to_string(MAXAPTITUDES));
    // emplace leaves an earlier entry as it was and reports false.
    if (!out.byCareer.emplace(career, std::move(attributes)).second)
      throw fault("career \"" + career + "\" is on an earlier line");
  }
  return out;
}

Aptitudes ReadAptitudes(std::string_view folder) {
  return ParseAptitudes(ReadDataFile(folder, APTITUDEFILE), APTITUDEFILE);
}

AttributeDistances DistancesOf(const MainStats& traits) {
  AttributeDistances d{};
  // d[0] stays 0: AptitudeScore adds it for the unused slots of a career with fewer than three
  // attributes.
  for (std::size_t a = 1; a < d.size(); ++a) {
    const UsualValue usual = USUALATTRIBUTES[a];
    // Multiplying before dividing keeps the sixteenths, and the division drops the rest toward
    // zero. Size 14 gives (140 - 113) * 16 / 28 = 15; Size 9 gives -13.
    d[a] = (10 * AttributeValue(traits, static_cast<int>(a)) - usual.mean10) * 16 / usual.spread10;
  }
  return d;
}

CareerAptitude CareerAptitude::from(const std::vector<int>& attributes) {
  CareerAptitude c;
  // Attributes past the third are dropped, which keeps the index inside the array.
  for (int a : attributes)
    if (c.count < MAXAPTITUDES) c.attributes[c.count++] = static_cast<std::uint8_t>(a);
  return c;
}

int AptitudeScore(const MainStats& traits, const std::vector<int>& attributes) {
  // A single attribute at distance 15 scores 15 * 6 = 90; two at 15 and -13 score 2 * 3 = 6.
  return AptitudeScore(DistancesOf(traits), CareerAptitude::from(attributes));
}

}  // namespace vg
