// Saved sheets printed: a PDF document with one page of the sheet file on
// each page of paper, its 66 lines of 80 columns in a monospace font as
// large as the paper takes within its margins, and the character's code in
// small type under the sheet when it is known.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sheet_cards.h"
#include "tools/sheet_form.h"

namespace vd {

// The font of the printed sheets: monospace, with every character of code
// page 437 (Debian package fonts-dejavu-core).
inline constexpr std::string_view PRINTFONT = "DejaVu Sans Mono";

// A size of paper, in points.
struct Paper {
  double width = 0, height = 0;
  static const Paper A4, Letter;
  friend bool operator==(const Paper&, const Paper&) = default;
};
inline constexpr Paper Paper::A4{210 * 72 / 25.4, 297 * 72 / 25.4};
inline constexpr Paper Paper::Letter{612, 792};

// The paper named on the command line: "a4", "letter" or another of
// libpaper's names (a5, legal...), in any case.
std::optional<Paper> PaperNamed(std::string_view name);
// The paper of the locale's LC_PAPER: letter when its page is US Letter,
// otherwise (and when the locale cannot be had) A4.  The program's own
// LC_PAPER category is left as it was.
Paper PaperOfLocale();
// The system's paper: libpaper's (PAPERSIZE, then the file PAPERCONF or
// /etc/papersize names) when it names a paper it knows, otherwise the
// locale's.
Paper SystemPaper();

// How the PDF's reader finds a page: its entry in the document's outline
// (none when empty) and its label.
struct PageMarks {
  std::string outline;  // UTF-8
  std::string label;
};

// Where the lines go on the paper, in points from its top left corner.
struct SheetLayout {
  double paperWidth, paperHeight;
  double fontSize;  // the font's size, in points
  double columnWidth;
  double pitch;  // from one line to the next
  double left, top;  // the top left corner of the first line's cell
};

// Sizes the font so that 80 columns and 66 lines fill the paper within
// its margins: the lines fill the height, and the font is as large as the
// width takes, but never larger than the space from one line to the next.
// `advance` is the font's column width for a size of one point.
SheetLayout LayOut(Paper paper, double advance);

struct PrintPage {
  std::vector<std::string> lines;   // code page 437, without the line ends
  std::optional<std::string> code;  // UTF-8
};

// A PDF document of sheets made a page at a time, one page of paper each:
// every page is drawn and its bytes handed on as it is added, so that a
// document of any length takes the memory of a page.
class SheetsPdfWriter {
 public:
  // Takes the document's bytes in order; false stops the document.
  using Sink = std::function<bool(std::string_view bytes)>;

  // A document with `title` (UTF-8) as its title.  Throws
  // std::runtime_error when the font is not installed.
  SheetsPdfWriter(Paper paper, std::string_view title, Sink sink);
  // A document never finished hands nothing more on.
  ~SheetsPdfWriter();
  SheetsPdfWriter(const SheetsPdfWriter&) = delete;
  SheetsPdfWriter& operator=(const SheetsPdfWriter&) = delete;

  // One page: its lines of code page 437 without their line ends, and the
  // character's code (UTF-8) under them when there is one, wrapped within
  // the width of the lines.
  void add(const std::vector<std::string>& lines, const std::optional<std::string>& code,
           const PageMarks& marks = {});
  // One page: a character's form, as it is laid out for this paper.
  void add(const Form& form, const PageMarks& marks = {});
  // One page: up to CARDSAPAGE cards, each with its entry in the outline
  // (`outlines[i]` for `cards[i]`, none when empty) pointing at the card,
  // the page labelled `label` (none when empty).
  void add(const std::vector<Card>& cards, const std::vector<std::string>& outlines,
           const std::string& label);
  // Ends the document.  Throws std::runtime_error when it could not be
  // made, or when the sink refused its bytes.
  void finish();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The PDF document of `pages` as one text (a SheetsPdfWriter's bytes).
std::string SheetsPdf(const std::vector<PrintPage>& pages, Paper paper, std::string_view title);

// The smallest type a page of text is printed in, in points.
inline constexpr double SMALLESTTYPE = 4.0;

// Lines of UTF-8 text (without line ends) on one page of paper, titled
// `title`, in the printing font at the largest size up to 10 points at
// which the longest line and every line fit within the margins.  Throws
// std::runtime_error when they would take type smaller than SMALLESTTYPE,
// or when the font is not installed.
std::string OnePagePdf(const std::vector<std::string>& lines, Paper paper, std::string_view title);

// Whether the font that PRINTFONT finds has a glyph of its own for each
// of these characters (none taken from another font).
bool PrintFontCovers(std::u32string_view characters);

}  // namespace vd
