// Today's date from the local clock, for the sheet.
#include <ctime>

#include "app/core/sheet_date.h"

namespace vg {

SheetDate Today() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return SheetDate{local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

}  // namespace vg
