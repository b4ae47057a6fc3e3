// The printed form as HTML: the same form model the PDF is drawn from
// (sheet_form.h), each of its boxes, headings, tick boxes, ruled areas, the
// code and its QR code placed at the model's own points, in one document
// that needs nothing but itself and prints through the browser on the
// form's paper (a print stylesheet with an @page rule).
#pragma once

#include <string>
#include <vector>

#include "tools/sheet_form.h"

namespace vd {

// One HTML document of `forms`, a page of paper each, titled `title`.
// Every form is taken to be on the paper of the first.
std::string FormsHtml(const std::vector<Form>& forms, const std::string& title);

// The size a value is written at within `area` when it is written at
// `points` on one line, or smaller down to `smallest`, then wrapped and
// smaller again while its lines are too many: as the PDF writes it, from
// the width of the print font's characters (a monospace font, each
// character CHARWIDTH of its size).  `lines` is set to the lines it takes.
double FittedSize(std::string_view text, const FormRect& area, double points, double smallest,
                  int& lines);
inline constexpr double CHARWIDTH = 0.602;
inline constexpr double LINEHEIGHT = 1.17;

}  // namespace vd
