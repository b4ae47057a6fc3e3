// Any of the seven data files as readable text.
#pragma once

#include <string>

namespace vd {

// The kind is taken from the file's name (SKILLS*, CAREERS*, LANGS, CLNYLIST,
// EARTHNAT) unless `kind` names it: skills, careers, languages, colonies or
// nations.  A careers file names its skills when the skill file of the same
// edition lies beside it.  Throws SourceError for an unknown kind or a file
// that cannot be read.
std::string DumpFile(const std::string& path, const std::string& kind = "");

}  // namespace vd
