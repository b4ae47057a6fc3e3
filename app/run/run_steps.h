// The driver's own steps of a run: the title pages, the edition menu and
// the closing page.  Each stage declares its steps in a header of its own
// (app/*/..._steps.h); the driver calls them in its fixed order.
#pragma once

#include <string>
#include <string_view>

#include "app/core/record.h"
#include "app/sheet/filing.h"
#include "console/console.h"

namespace vg {

// Title pages and the closing page.
void FirstScreen(vt::Console& con);
// The closing page names `outputFile`, cut to its last `width` columns
// (ShownFileName) so that no row passes column 79.
void FinishedScreen(vt::Console& con, std::string_view outputFile = OUTPUTFILE);
std::string ShownFileName(std::string_view name, std::size_t width);

// Which database edition; records the two file names only.
void WhichDBase(vt::Console& con, String26& skillFileName, String26& careerFileName);

}  // namespace vg
