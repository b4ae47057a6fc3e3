// The sheets laid out on the paper and printed to PDF with cairo and pango.
#include "tools/sheet_print.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <cairo-pdf.h>
#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>
#include <paper.h>

#include "base/code_page_text.h"
#include "base/text_files.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

constexpr double kMargin = 36.0;  // half an inch all round
constexpr double kCodeSize = 0.75;  // the code's type against the sheet's
// LC_PAPER gives the page in whole millimetres.
constexpr int kLetterWidthMm = 216, kLetterHeightMm = 279;
// The font is measured at this size, where its rounding is far below a point.
constexpr double kMeasureSize = 100;

struct Unref {
  void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
  void operator()(cairo_t* p) const { cairo_destroy(p); }
  void operator()(PangoContext* p) const { g_object_unref(p); }
  void operator()(PangoLayout* p) const { g_object_unref(p); }
  void operator()(PangoFont* p) const { g_object_unref(p); }
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
  void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
  void operator()(char* p) const { g_free(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

// The printing font, with unhinted metrics so that its sizes scale
// exactly: a PDF is printed at any resolution.
class Typeface {
 public:
  explicit Typeface(cairo_t* cr) : context_(pango_cairo_create_context(cr)) {
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    const Owned<cairo_font_options_t> options(cairo_font_options_create());
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options.get());
  }

  // A layout of one line in the font at `points`.
  Owned<PangoLayout> layout(double points, bool bold = false) const {
    Owned<PangoLayout> layout(pango_layout_new(context_.get()));
    const Owned<PangoFontDescription> font(Description(points));
    if (bold) pango_font_description_set_weight(font.get(), PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout.get(), font.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    return layout;
  }

  // The family of the font that the name finds (another when it is missing).
  std::string foundFamily() const {
    const Owned<PangoFontDescription> want(Description(kMeasureSize));
    const Owned<PangoFont> font(pango_context_load_font(context_.get(), want.get()));
    if (!font) return {};
    const Owned<PangoFontDescription> got(pango_font_describe(font.get()));
    const char* family = pango_font_description_get_family(got.get());
    return family ? family : "";
  }

  void requireFont() const {
    const std::string found = foundFamily();
    if (g_ascii_strcasecmp(found.c_str(), std::string(PRINTFONT).c_str()) != 0)
      throw std::runtime_error("the font " + std::string(PRINTFONT) +
                               " is not installed (Debian package fonts-dejavu-core)");
  }

  // The font's width and height of `text` for a size of one point.
  std::pair<double, double> measure(const std::string& text) const {
    const Owned<PangoLayout> l = layout(kMeasureSize);
    pango_layout_set_text(l.get(), text.data(), static_cast<int>(text.size()));
    PangoRectangle logical{};
    pango_layout_get_extents(l.get(), nullptr, &logical);
    const double scale = PANGO_SCALE * kMeasureSize;
    return {logical.width / scale, logical.height / scale};
  }

 private:
  static PangoFontDescription* Description(double points) {
    PangoFontDescription* d = pango_font_description_from_string(std::string(PRINTFONT).c_str());
    pango_font_description_set_absolute_size(d, points * PANGO_SCALE);
    return d;
  }

  Owned<PangoContext> context_;
};

void Show(cairo_t* cr, PangoLayout* layout, std::string_view text, double x, double y) {
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
}

// Writes `text` within `area`: at `points` when it fits on one line, else
// smaller down to `smallest`, then wrapped, smaller again while its lines
// are too many for the area's height; never cut nor run over its edge.
// Returns the width its widest line took.
double Fitted(cairo_t* cr, const Typeface& face, std::string_view text, const FormRect& area,
              double points, double smallest, bool bold = false) {
  if (text.empty() || area.w <= 0) return 0;
  const Owned<PangoLayout> l = face.layout(points, bold);
  pango_layout_set_text(l.get(), text.data(), static_cast<int>(text.size()));
  PangoRectangle ink{}, logical{};
  pango_layout_get_extents(l.get(), &ink, &logical);
  const double wide = logical.width / static_cast<double>(PANGO_SCALE);
  double size = points;
  Owned<PangoLayout> use;
  if (wide > area.w) size = std::max(smallest, points * area.w / wide * 0.999);
  use = face.layout(size, bold);
  pango_layout_set_text(use.get(), text.data(), static_cast<int>(text.size()));
  pango_layout_get_extents(use.get(), nullptr, &logical);
  if (logical.width / static_cast<double>(PANGO_SCALE) > area.w) {
    // Wrapped, and smaller while the lines are too many.
    constexpr double kStep = 0.95;
    for (;;) {
      use = face.layout(size, bold);
      pango_layout_set_single_paragraph_mode(use.get(), FALSE);
      pango_layout_set_wrap(use.get(), PANGO_WRAP_WORD_CHAR);
      pango_layout_set_width(use.get(), static_cast<int>(area.w * PANGO_SCALE));
      pango_layout_set_text(use.get(), text.data(), static_cast<int>(text.size()));
      pango_layout_get_extents(use.get(), nullptr, &logical);
      if (logical.height / static_cast<double>(PANGO_SCALE) <= area.h || size < 1) break;
      size *= kStep;
    }
  }
  cairo_move_to(cr, area.x, area.y);
  pango_cairo_show_layout(cr, use.get());
  return logical.width / static_cast<double>(PANGO_SCALE);
}

void Stroke(cairo_t* cr, const FormRect& r, double line) {
  cairo_set_line_width(cr, line);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_stroke(cr);
}

void DrawForm(cairo_t* cr, const Typeface& face, const Form& f) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  Fitted(cr, face, f.title, {36, 36, f.paperWidth * 0.6, 20}, 13, 8, true);
  for (const FormHeading& h : f.headings) {
    Fitted(cr, face, h.text, {h.at.x, h.at.y + 1, h.at.w, h.at.h - 1}, FORMHEADINGSIZE, 5, true);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, h.at.x, h.at.y + h.at.h - 0.6);
    cairo_line_to(cr, h.at.x + h.at.w, h.at.y + h.at.h - 0.6);
    cairo_stroke(cr);
  }
  for (const FormBox& b : f.boxes) {
    Stroke(cr, b.at, 0.5);
    if (!b.label.empty())
      Fitted(cr, face, b.label, {b.at.x + 2, b.at.y + 1.5, b.at.w - 4, FORMLABELSIZE + 1},
             FORMLABELSIZE, 3);
    FormRect v = b.valueArea();
    const double valueSize = b.label.empty() ? std::min(FORMVALUESIZE, v.h * 0.8) : FORMVALUESIZE;
    if (!b.level.empty()) {
      // The level at the right, the name in what is left.
      const Owned<PangoLayout> l = face.layout(valueSize, true);
      pango_layout_set_text(l.get(), b.level.data(), static_cast<int>(b.level.size()));
      PangoRectangle logical{};
      pango_layout_get_extents(l.get(), nullptr, &logical);
      const double w = logical.width / static_cast<double>(PANGO_SCALE);
      cairo_move_to(cr, v.x + v.w - w, v.y);
      pango_cairo_show_layout(cr, l.get());
      v.w = std::max(0.0, v.w - w - 3);
    }
    Fitted(cr, face, b.value, v, valueSize, FORMSMALLESTVALUE);
  }
  for (const FormTicks& t : f.ticks) {
    const double side = t.at.h;
    for (int i = 0; i < t.count; ++i)
      Stroke(cr, {t.at.x + i * side * 1.25, t.at.y, side, side}, 0.5);
  }
  for (const FormRuled& r : f.ruled) {
    Stroke(cr, r.at, 0.5);
    Fitted(cr, face, r.title, {r.at.x + 2, r.at.y + 1.5, r.at.w - 4, FORMHEADINGSIZE + 2},
           FORMHEADINGSIZE, 5, true);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 0.4);
    for (double y = r.at.y + 12 + r.pitch; y < r.at.y + r.at.h - 2; y += r.pitch) {
      cairo_move_to(cr, r.at.x + 4, y);
      cairo_line_to(cr, r.at.x + r.at.w - 4, y);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
  }
  if (f.code) Fitted(cr, face, *f.code, f.codeArea, 7, 5.5);
  if (f.qr) {
    const FormQr& q = *f.qr;
    // Two modules of white all round.
    const double module = std::min(q.at.w, q.at.h) / (q.size + 4);
    for (int r = 0; r < q.size; ++r)
      for (int c = 0; c < q.size; ++c)
        if (q.module(r, c))
          cairo_rectangle(cr, q.at.x + (c + 2) * module, q.at.y + (r + 2) * module, module,
                          module);
    cairo_fill(cr);
  }
}

}  // namespace

std::optional<Paper> PaperNamed(std::string_view name) {
  const std::string n(name);
  if (g_ascii_strcasecmp(n.c_str(), "a4") == 0) return Paper::A4;
  if (g_ascii_strcasecmp(n.c_str(), "letter") == 0) return Paper::Letter;
  if (n.empty()) return std::nullopt;
  paperinit();
  const struct paper* known = paperinfo(n.c_str());
  std::optional<Paper> found;
  if (known != nullptr) found = Paper{paperpswidth(known), paperpsheight(known)};
  paperdone();
  return found;
}

Paper SystemPaper() {
  paperinit();
  char* named = systempapername();
  const std::string name = named != nullptr ? named : "";
  std::free(named);
  paperdone();
  const std::optional<Paper> paper = PaperNamed(name);
  return paper ? *paper : PaperOfLocale();
}

Paper PaperOfLocale() {
  // setlocale rather than newlocale: glibc's newlocale loses the list of
  // folders it makes of LOCPATH.  The category is set back as it was.
  const char* current = std::setlocale(LC_PAPER, nullptr);
  const std::string was = current != nullptr ? current : "C";
  if (std::setlocale(LC_PAPER, "") == nullptr) return Paper::A4;
  // glibc answers these two with the number itself in place of a text.
  const auto mm = [](nl_item item) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
  };
  const Paper paper =
      mm(_NL_PAPER_WIDTH) == kLetterWidthMm && mm(_NL_PAPER_HEIGHT) == kLetterHeightMm
          ? Paper::Letter
          : Paper::A4;
  std::setlocale(LC_PAPER, was.c_str());
  return paper;
}

SheetLayout LayOut(Paper paper, double advance) {
  SheetLayout l{};
  l.paperWidth = paper.width;
  l.paperHeight = paper.height;
  l.pitch = (l.paperHeight - 2 * kMargin) / vt::VHEIGHT;
  l.fontSize = std::min((l.paperWidth - 2 * kMargin) / (vt::TextInfo::visibleX * advance), l.pitch);
  l.columnWidth = advance * l.fontSize;
  l.left = (l.paperWidth - vt::TextInfo::visibleX * l.columnWidth) / 2;
  l.top = kMargin;
  return l;
}

struct SheetsPdfWriter::Parts {
  Sink sink;
  bool refused = false;   // the sink refused bytes
  bool finished = false;  // or abandoned: nothing more goes to the sink
  Owned<cairo_surface_t> surface;
  Owned<cairo_t> cr;
  std::unique_ptr<Typeface> face;
  SheetLayout layout{};
  Paper paper;
  double lift = 0;
  Owned<PangoLayout> line;
  std::string text;  // one line, as UTF-8
  int pages = 0;     // the pages drawn so far

  // An entry in the outline for the page being drawn, pointing at its
  // point (x, y) when one is given.
  void outline(const std::string& title, std::optional<std::pair<double, double>> at = {}) {
    if (title.empty()) return;
    const Owned<char> name(g_utf8_make_valid(title.data(), static_cast<gssize>(title.size())));
    std::string link = "page=" + std::to_string(pages + 1);
    if (at) link += " pos=[" + std::to_string(at->first) + " " + std::to_string(at->second) + "]";
    cairo_pdf_surface_add_outline(surface.get(), CAIRO_PDF_OUTLINE_ROOT, name.get(), link.c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
  }

  // The marks of the page being drawn, then the page ended.
  void endPage(const PageMarks& marks) {
    outline(marks.outline);
    ++pages;
    if (!marks.label.empty()) {
      const Owned<char> label(g_utf8_make_valid(marks.label.data(),
                                                static_cast<gssize>(marks.label.size())));
      cairo_pdf_surface_set_page_label(surface.get(), label.get());
    }
    cairo_show_page(cr.get());
    check(cairo_status(cr.get()));
  }

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    Parts& p = *static_cast<Parts*>(closure);
    if (p.finished || p.refused) return CAIRO_STATUS_WRITE_ERROR;
    if (!p.sink(std::string_view(reinterpret_cast<const char*>(data), length))) {
      p.refused = true;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void check(cairo_status_t status) const {
    if (refused) throw std::runtime_error("the PDF could not be written");
    if (status != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("cannot make the PDF: ") +
                               cairo_status_to_string(status));
  }
};

SheetsPdfWriter::SheetsPdfWriter(Paper paper, std::string_view title, Sink sink)
    : parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  p.sink = std::move(sink);
  try {
    const SheetLayout size = LayOut(paper, 1);
    p.surface.reset(
        cairo_pdf_surface_create_for_stream(Parts::Write, &p, size.paperWidth, size.paperHeight));
    p.paper = paper;
    const Owned<char> validTitle(g_utf8_make_valid(title.data(), static_cast<gssize>(title.size())));
    cairo_pdf_surface_set_metadata(p.surface.get(), CAIRO_PDF_METADATA_TITLE, validTitle.get());
    cairo_pdf_surface_set_metadata(p.surface.get(), CAIRO_PDF_METADATA_CREATOR, "vortel-data");
    p.cr.reset(cairo_create(p.surface.get()));
    p.face = std::make_unique<Typeface>(p.cr.get());
    p.face->requireFont();
    const auto [advance, lineHeight] = p.face->measure(std::string(vt::TextInfo::visibleX, '0'));
    p.layout = LayOut(paper, advance / vt::TextInfo::visibleX);
    // Each line is centred in its cell, whatever the font's own spacing.
    p.lift = (p.layout.pitch - lineHeight * p.layout.fontSize) / 2;
    p.line = p.face->layout(p.layout.fontSize);
  } catch (...) {
    // The fonts are missing: not a byte of a document goes to the sink.
    p.finished = true;
    throw;
  }
}

SheetsPdfWriter::~SheetsPdfWriter() {
  // What cairo still holds is dropped, not handed on.
  parts_->finished = true;
}

void SheetsPdfWriter::add(const std::vector<std::string>& lines,
                          const std::optional<std::string>& code, const PageMarks& marks) {
  Parts& p = *parts_;
  const SheetLayout& l = p.layout;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    p.text.clear();
    vt::AppendUtf8FromCp437(vt::TrimmedRight(lines[r]), p.text);
    if (!p.text.empty())
      Show(p.cr.get(), p.line.get(), p.text, l.left,
           l.top + static_cast<double>(r) * l.pitch + p.lift);
  }
  if (code && !code->empty()) {
    // Under the lines, as wide as they are, down to the paper's edge less
    // a little: wrapped there, and smaller when its lines are many.
    const Owned<char> valid(g_utf8_make_valid(code->data(), static_cast<gssize>(code->size())));
    const double top = l.top + vt::VHEIGHT * l.pitch + l.pitch / 2;
    const double width = vt::TextInfo::visibleX * l.columnWidth;
    Fitted(p.cr.get(), *p.face, valid.get(), {l.left, top, width, l.paperHeight - top - 6},
           l.fontSize * kCodeSize, l.fontSize * kCodeSize);
  }
  p.endPage(marks);
}

void SheetsPdfWriter::add(const Form& form, const PageMarks& marks) {
  Parts& p = *parts_;
  DrawForm(p.cr.get(), *p.face, form);
  p.endPage(marks);
}

void SheetsPdfWriter::add(const std::vector<Card>& cards, const std::vector<std::string>& outlines,
                          const std::string& label) {
  Parts& p = *parts_;
  cairo_t* cr = p.cr.get();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const Card& card = cards[i];
    // The card's edge, dashed for the scissors, then its parts as a form's.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    const double dash[] = {3.0, 2.0};
    cairo_set_dash(cr, dash, 2, 0);
    Stroke(cr, card.at, 0.6);
    cairo_restore(cr);
    DrawForm(cr, *p.face, card.parts);
    if (i < outlines.size()) p.outline(outlines[i], std::pair{card.at.x, card.at.y});
  }
  PageMarks marks;
  marks.label = label;
  p.endPage(marks);
}

void SheetsPdfWriter::finish() {
  Parts& p = *parts_;
  p.check(cairo_status(p.cr.get()));
  p.line.reset();
  p.face.reset();
  p.cr.reset();
  cairo_surface_finish(p.surface.get());
  const cairo_status_t status = cairo_surface_status(p.surface.get());
  p.finished = true;
  p.check(status);
}

std::string SheetsPdf(const std::vector<PrintPage>& pages, Paper paper, std::string_view title) {
  std::string pdf;
  SheetsPdfWriter writer(paper, title, [&pdf](std::string_view bytes) {
    pdf.append(bytes);
    return true;
  });
  for (const PrintPage& page : pages) writer.add(page.lines, page.code);
  writer.finish();
  return pdf;
}

std::string OnePagePdf(const std::vector<std::string>& lines, Paper paper,
                       std::string_view title) {
  constexpr double kLargestType = 10;
  const SheetLayout size = LayOut(paper, 1);
  std::string pdf;
  const auto append = [](void* closure, const unsigned char* data,
                         unsigned int length) -> cairo_status_t {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  const Owned<cairo_surface_t> surface(
      cairo_pdf_surface_create_for_stream(append, &pdf, size.paperWidth, size.paperHeight));
  const Owned<char> validTitle(g_utf8_make_valid(title.data(), static_cast<gssize>(title.size())));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, validTitle.get());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "vortel-data");
  {
    Owned<cairo_t> cr(cairo_create(surface.get()));
    const Typeface face(cr.get());
    face.requireFont();
    std::vector<std::string> valid;
    double widest = 0;
    glong columns = 0;
    for (const std::string& line : lines) {
      const Owned<char> v(g_utf8_make_valid(line.data(), static_cast<gssize>(line.size())));
      valid.emplace_back(v.get());
      widest = std::max(widest, face.measure(valid.back()).first);
      columns = std::max(columns, g_utf8_strlen(v.get(), -1));
    }
    const double lineHeight = face.measure("0").second;
    const double count = static_cast<double>(std::max<std::size_t>(lines.size(), 1));
    double points = std::min(kLargestType, (size.paperHeight - 2 * kMargin) / (count * lineHeight));
    if (widest > 0) points = std::min(points, (size.paperWidth - 2 * kMargin) / widest);
    if (points < SMALLESTTYPE)
      throw std::runtime_error(std::to_string(lines.size()) + " lines of up to " +
                               std::to_string(columns) +
                               " columns do not fit on one page of paper in type of " +
                               std::to_string(static_cast<int>(SMALLESTTYPE)) +
                               " points or more");
    const Owned<PangoLayout> layout = face.layout(points);
    for (std::size_t r = 0; r < valid.size(); ++r)
      if (!valid[r].empty())
        Show(cr.get(), layout.get(), valid[r], kMargin,
             kMargin + static_cast<double>(r) * points * lineHeight);
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error(std::string("cannot make the PDF: ") +
                               cairo_status_to_string(cairo_status(cr.get())));
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot make the PDF: ") +
                             cairo_status_to_string(cairo_surface_status(surface.get())));
  return pdf;
}

bool PrintFontCovers(std::u32string_view characters) {
  // A surface to measure on: nothing is drawn.
  const Owned<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
  const Owned<cairo_t> cr(cairo_create(surface.get()));
  const Typeface face(cr.get());
  face.requireFont();
  const Owned<PangoLayout> l = face.layout(kMeasureSize);
  for (char32_t c : characters) {
    const Owned<char> utf8(g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(&c), 1, nullptr,
                                          nullptr, nullptr));
    pango_layout_set_text(l.get(), utf8.get(), -1);
    if (pango_layout_get_unknown_glyphs_count(l.get()) != 0) return false;
    // A glyph from another font: the run's font is not the printing font.
    PangoLayoutIter* iter = pango_layout_get_iter(l.get());
    PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    bool own = true;
    if (run != nullptr) {
      const Owned<PangoFontDescription> d(pango_font_describe(run->item->analysis.font));
      own = g_ascii_strcasecmp(pango_font_description_get_family(d.get()),
                               std::string(PRINTFONT).c_str()) == 0;
    }
    pango_layout_iter_free(iter);
    if (!own) return false;
  }
  return true;
}

}  // namespace vd

// fontconfig 2.14 loses a few hundred bytes while it reads its
// configuration, and keeps its font caches to the end: a build with
// LeakSanitizer is told to pass over what fontconfig allocated.
#if defined(__SANITIZE_ADDRESS__)
#define VORTEL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTEL_LEAK_CHECKS 1
#endif
#endif
#ifdef VORTEL_LEAK_CHECKS
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Without the count of what was passed over on stderr at every exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
