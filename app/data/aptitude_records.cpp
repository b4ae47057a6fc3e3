// The aptitude file (APTITUDE.DAT) read and written a line at a time.
#include "app/data/aptitude_records.h"

#include <algorithm>
#include <array>

#include "app/data/list_file.h"
#include "base/run_error.h"
#include "base/text_files.h"

namespace vg {

namespace {

constexpr std::array<std::string_view, 9> kNames = {
    "",          "Size",     "Strength", "Dexterity", "Endurance", "Determination", "Intelligence",
    "Eloquence", "Education"};

}  // namespace

int AttributeNumber(std::string_view name) {
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return 0;
}

std::string_view AttributeName(int number) {
  return number >= 1 && number <= 8 ? kNames[static_cast<std::size_t>(number)] : "";
}

std::string FormatAptitudeLine(std::string_view career, const std::vector<int>& attributes) {
  std::string line(career);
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
      const std::size_t end = std::min(list.find(' ', at), list.size());
      const std::string_view name = list.substr(at, end - at);
      at = end + 1;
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
    if (!out.byCareer.emplace(career, std::move(attributes)).second)
      throw fault("career \"" + career + "\" is on an earlier line");
  }
  return out;
}

Aptitudes ReadAptitudes(std::string_view folder) {
  return ParseAptitudes(ReadDataFile(folder, APTITUDEFILE), APTITUDEFILE);
}

}  // namespace vg
