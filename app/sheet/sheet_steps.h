// The sheet step of a run: the 66-row page made and shown (its filing:
// filing.h).
#pragma once

#include <string>

#include "app/core/record.h"
#include "app/core/sheet_date.h"
#include "console/console.h"
#include "console/virtual_screen.h"

namespace vg {

void MakeSheet(vt::Screen& page, const MainStats& traits, const MainSkills& skills,
               const MainSkills& langs, SheetDate date);
// Shows the page's first 50 rows and waits for a key.  On a terminal of
// fewer rows the last row names the rows shown (SheetRowsLine), Up, Down,
// PgUp, PgDn, Home and End scroll, and any other key ends the display; on
// 50 rows or more any key ends it.  The page itself is not changed.
void ShowSheet(vt::Console& con, const vt::Screen& page);
std::string SheetRowsLine(int first, int last, int total);

}  // namespace vg
