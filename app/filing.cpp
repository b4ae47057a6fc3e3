#include "app/steps.h"

namespace vg {

// Not built yet.
void FileCharacter(const vt::Screen&, std::string_view) {}

}  // namespace vg
