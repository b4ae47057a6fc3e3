// The form written as HTML, element by element in the order the PDF draws
// it; every length in points, as the model gives it.
#include "tools/form_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/exports.h"
#include "tools/sheet_print.h"

namespace vd {

namespace {

// The characters of a UTF-8 text (its bytes that begin one).
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Num(double x) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", x);
  return buffer;
}
std::string Pt(double x) { return Num(x) + "pt"; }

std::string Place(const FormRect& r) {
  return "left:" + Pt(r.x) + ";top:" + Pt(r.y) + ";width:" + Pt(r.w) + ";height:" + Pt(r.h);
}

class Page {
 public:
  explicit Page(std::string& out) : out_(out) {}

  // `text` within `area`, fitted as FittedSize fits it.
  void text(const char* cls, std::string_view text, const FormRect& area, double points,
            double smallest) {
    if (text.empty() || area.w <= 0) return;
    int lines = 1;
    const double size = FittedSize(text, area, points, smallest, lines);
    out_ += "<div class=\"" + std::string(cls) + (lines > 1 ? " wrap" : "") + "\" style=\"" +
            Place(area) + ";font-size:" + Pt(size) + "\">" + HtmlEscaped(text) + "</div>\n";
  }
  void frame(const char* cls, const FormRect& r) {
    out_ += "<div class=\"" + std::string(cls) + "\" style=\"" + Place(r) + "\"></div>\n";
  }

 private:
  std::string& out_;
};

void WriteForm(const Form& f, std::string& out) {
  out += "<section class=\"form\" aria-label=\"" + HtmlEscaped(f.name) + "\">\n";
  Page p(out);
  p.text("title", f.title, {36, 36, f.paperWidth * 0.6, 20}, 13, 8);
  for (const FormHeading& h : f.headings) {
    p.frame("rule", {h.at.x, h.at.y + h.at.h - 1.2, h.at.w, 1.2});
    p.text("heading", h.text, {h.at.x, h.at.y + 1, h.at.w, h.at.h - 1}, FORMHEADINGSIZE, 5);
  }
  for (const FormBox& b : f.boxes) {
    p.frame("box", b.at);
    if (!b.label.empty())
      p.text("label", b.label, {b.at.x + 2, b.at.y + 1.5, b.at.w - 4, FORMLABELSIZE + 1},
             FORMLABELSIZE, 3);
    FormRect v = b.valueArea();
    const double valueSize = b.label.empty() ? std::min(FORMVALUESIZE, v.h * 0.8) : FORMVALUESIZE;
    // The level at the right, the name in what is left (written first, so
    // that the document reads as the form does).
    const double levelW = static_cast<double>(Characters(b.level)) * CHARWIDTH * valueSize;
    const FormRect level{v.x + v.w - levelW, v.y, levelW, v.h};
    if (!b.level.empty()) v.w = std::max(0.0, v.w - levelW - 3);
    p.text("value", b.value, v, valueSize, FORMSMALLESTVALUE);
    p.text("level", b.level, level, valueSize, valueSize);
  }
  for (const FormTicks& t : f.ticks) {
    const double side = t.at.h;
    for (int i = 0; i < t.count; ++i) p.frame("tick", {t.at.x + i * side * 1.25, t.at.y, side, side});
  }
  for (const FormRuled& r : f.ruled) {
    p.frame("box", r.at);
    p.text("heading", r.title, {r.at.x + 2, r.at.y + 1.5, r.at.w - 4, FORMHEADINGSIZE + 2},
           FORMHEADINGSIZE, 5);
    for (double y = r.at.y + 12 + r.pitch; y < r.at.y + r.at.h - 2; y += r.pitch)
      p.frame("line", {r.at.x + 4, y, r.at.w - 8, 0.4});
  }
  if (f.code) p.text("code", *f.code, f.codeArea, 7, 5.5);
  if (f.qr) {
    const FormQr& q = *f.qr;
    const double side = std::min(q.at.w, q.at.h);
    // Two modules of white all round; each row's dark modules as runs.
    out += "<svg class=\"qr\" style=\"" + Place({q.at.x, q.at.y, side, side}) +
           "\" viewBox=\"0 0 " + std::to_string(q.size + 4) + " " + std::to_string(q.size + 4) +
           "\" shape-rendering=\"crispEdges\" role=\"img\" "
           "aria-label=\"QR code of the character's code\"><path d=\"";
    for (int r = 0; r < q.size; ++r)
      for (int c = 0; c < q.size;) {
        if (!q.module(r, c)) {
          ++c;
          continue;
        }
        int run = 0;
        while (c + run < q.size && q.module(r, c + run)) ++run;
        out += "M" + std::to_string(c + 2) + " " + std::to_string(r + 2) + "h" +
               std::to_string(run) + "v1h-" + std::to_string(run) + "z";
        c += run;
      }
    out += "\"/></svg>\n";
  }
  out += "</section>\n";
}

}  // namespace

double FittedSize(std::string_view text, const FormRect& area, double points, double smallest,
                  int& lines) {
  lines = 1;
  const double wide = static_cast<double>(Characters(text)) * CHARWIDTH;  // at one point
  if (wide * points <= area.w || area.w <= 0) return points;
  double size = std::max(smallest, area.w / wide * 0.999);
  if (wide * size <= area.w) return size;
  // Wrapped, and smaller while the lines are too many.
  constexpr double kStep = 0.95;
  for (;;) {
    const double perLine = std::max(1.0, std::floor(area.w / (CHARWIDTH * size)));
    lines = static_cast<int>(std::ceil(static_cast<double>(Characters(text)) / perLine));
    if (lines * size * LINEHEIGHT <= area.h || size < 1) return size;
    size *= kStep;
  }
}

std::string FormsHtml(const std::vector<Form>& forms, const std::string& title) {
  const double w = forms.empty() ? Paper::A4.width : forms.front().paperWidth;
  const double h = forms.empty() ? Paper::A4.height : forms.front().paperHeight;
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width\">\n<title>" +
      HtmlEscaped(title) +
      "</title>\n<style>\n"
      "@page { size: " + Pt(w) + " " + Pt(h) + "; margin: 0; }\n"
      "html, body { margin: 0; padding: 0; background: #fff; color: #000; }\n"
      "body { font-family: \"" + std::string(PRINTFONT) + "\", monospace; }\n"
      ".form { position: relative; width: " + Pt(w) + "; height: " + Pt(h) +
      "; overflow: hidden; background: #fff; break-after: page; page-break-after: always; }\n"
      ".form:last-child { break-after: auto; page-break-after: auto; }\n"
      ".form > * { position: absolute; box-sizing: border-box; margin: 0; }\n"
      ".form > div { white-space: nowrap; line-height: " + Num(LINEHEIGHT) +
      "; }\n"
      ".form > div.wrap { white-space: normal; overflow-wrap: anywhere; word-break: break-all; }\n"
      ".box { border: 0.5pt solid #000; }\n"
      ".tick { border: 0.5pt solid #000; }\n"
      ".rule { background: #000; }\n"
      ".line { background: #8c8c8c; }\n"
      ".title, .heading, .level { font-weight: bold; }\n"
      ".level { text-align: right; }\n"
      ".qr path { fill: #000; }\n"
      "@media screen {\n"
      "  body { background: #d8d8d8; padding: 12pt 0; }\n"
      "  .form { margin: 0 auto 12pt; box-shadow: 0 0 4pt #888; }\n"
      "}\n"
      "@media print {\n"
      "  body { background: #fff; }\n"
      "  .form { margin: 0; box-shadow: none; }\n"
      "}\n"
      "</style>\n</head>\n<body>\n";
  for (const Form& f : forms) WriteForm(f, out);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vd
