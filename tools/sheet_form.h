// The printed form of a character: boxes with a label and a value under
// headings, tick boxes, ruled areas for play and a footer with the code and
// its QR code, laid out on a page of paper from the sheet reader's record.
// The form is a plain value, made by one function and drawn by whichever
// renderer prints it, so that the layout is made in one place only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_reader.h"

namespace vd {

// A rectangle in points from the paper's top left corner.
struct FormRect {
  double x = 0, y = 0, w = 0, h = 0;
  bool contains(const FormRect& r, double slack = 0) const {
    return r.x >= x - slack && r.y >= y - slack && r.x + r.w <= x + w + slack &&
           r.y + r.h <= y + h + slack;
  }
};

// A labelled box: the label in small type at its top, the value (UTF-8)
// under it; `level`, when not empty, is written at its right (a skill's).
struct FormBox {
  FormRect at;
  std::string label;
  std::string value;
  std::string level;
  // Where the value goes: the box less its label and padding.
  FormRect valueArea() const;
};

// A heading over a group of boxes; `region` spans the heading and its boxes.
struct FormHeading {
  FormRect at;
  std::string text;
  FormRect region;
};

// A row of `count` empty squares to tick, within `at`.
struct FormTicks {
  FormRect at;
  int count = 0;
};

// An area ruled for writing by hand, titled.
struct FormRuled {
  FormRect at;
  std::string title;
  double pitch = 0;  // from one rule to the next
};

// The QR code's modules, row by row (true: dark), `size` a side.
struct FormQr {
  FormRect at;
  int size = 0;
  std::vector<bool> dark;
  bool module(int row, int col) const {
    return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                static_cast<std::size_t>(col)];
  }
};

struct Form {
  double paperWidth = 0, paperHeight = 0;
  std::string title;  // the page's own title row
  std::string name;   // the character's name, for the document's outline
  std::vector<FormHeading> headings;
  std::vector<FormBox> boxes;
  std::vector<FormTicks> ticks;
  std::vector<FormRuled> ruled;
  // The footer's code, written in full, wrapped within `codeArea`.
  std::optional<std::string> code;
  FormRect codeArea;
  std::optional<FormQr> qr;  // none without a code, or for a code too long for one
};

// The type sizes the renderers draw a form with, in points.
inline constexpr double FORMLABELSIZE = 5.5;
inline constexpr double FORMVALUESIZE = 9.0;
inline constexpr double FORMHEADINGSIZE = 8.5;
// A value wider than its box is written smaller down to this size, then
// wrapped (and smaller again while the lines are too many).
inline constexpr double FORMSMALLESTVALUE = 6.0;

// The form of `sheet` on paper of `width` by `height` points, page `page`
// of `pages`, with the character's code when it is known.
Form MakeForm(const ReadSheet& sheet, double width, double height, int page, int pages,
              const std::optional<std::string>& code);

// The QR code of `text` (8-bit, error correction level M), or nothing when
// the text is too long for one.
std::optional<FormQr> QrOf(const std::string& text);

}  // namespace vd
