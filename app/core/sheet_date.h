// The date a sheet is made on, and today's date from the local clock.
#pragma once

namespace vg {

struct SheetDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};
SheetDate Today();

}  // namespace vg
