// The aptitude file's lines (APTITUDE.DAT): the attributes that suit each
// career, by which the batch's chooser weighs a character's careers.  The
// interactive run never reads them.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game_facts.h"

namespace vg {

inline constexpr std::string_view APTITUDEFILE = "APTITUDE.DAT";
// A career names one to this many attributes.
inline constexpr std::size_t MAXAPTITUDES = 3;

// The columns of a data line: the career, then its attributes' names, each
// followed by one blank but the last.
inline constexpr Column APTITUDE_CAREER{1, 26};
inline constexpr Column APTITUDE_ATTRIBUTES{28, 80};

// The attributes by their number, 1..8 as the rolls number them: Size,
// Strength, Dexterity, Endurance, Determination, Intelligence, Eloquence,
// Education.  0 for a name that is none of them.
int AttributeNumber(std::string_view name);
std::string_view AttributeName(int number);

// The attributes of each career that names some, by career name.
struct Aptitudes {
  std::map<std::string, std::vector<int>, std::less<>> byCareer;
};

// The data line of one career, as the build writes it.
std::string FormatAptitudeLine(std::string_view career, const std::vector<int>& attributes);
// Every line of the file's bytes (a heading line, then one career a line).
// A line that does not read (no career, no attribute or more than three, a
// name that is no attribute, an attribute twice, a career twice) throws
// vt::RunError(3, "<file> line <n>: ...").
Aptitudes ParseAptitudes(std::string_view bytes, std::string_view fileName = APTITUDEFILE);
// Reads APTITUDE.DAT from `folder` (empty: the current directory); a missing
// file throws vt::RunError(2, ...).
Aptitudes ReadAptitudes(std::string_view folder);

}  // namespace vg
