// Checking a folder of the seven data files against what the generator
// relies on and against the content rules of the shipped data.
#pragma once

#include <string>
#include <vector>

#include "app/core/game_facts.h"

namespace vd {

// The earliest birth year a character can have.
inline constexpr int OLDESTBIRTHYEAR = 2338;

// One line per fault, empty when the folder passes.
std::vector<std::string> CheckFolder(const std::string& folder);

}  // namespace vd
