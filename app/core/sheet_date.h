// The date a sheet is made on, and today's date from the local clock.
#pragma once

namespace vg {

struct SheetDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};
SheetDate Today();

// The years a sheet's date may have: four digits, as the page's date row
// and the JSON line's date hold them, from 1900 on.  The sheet's reader and
// the character code's take these years and no others.
inline constexpr int SHEETYEARFIRST = 1900;
inline constexpr int SHEETYEARLAST = 9999;

// True for a day of the calendar in those years.
constexpr bool IsSheetDay(const SheetDate& d) {
  if (d.year < SHEETYEARFIRST || d.year > SHEETYEARLAST || d.month < 1 || d.month > 12 ||
      d.day < 1)
    return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d.day <= kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
}

}  // namespace vg
