// The exports' pure parts: a JSON line read into the sheet reader's record
// and refused when the record cannot hold it; the form written as HTML from
// the form model, element for element; a value fitted to its box.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/sheet/character_json.h"
#include "made_characters.h"
#include "tools/character_line.h"
#include "tools/exports.h"
#include "tools/form_html.h"
#include "tools/sheet_form.h"
#include "tools/sheet_print.h"

namespace {

std::string LineOf(const vg::Character& ch, const std::optional<std::string>& code = {}) {
  vg::RunFacts facts;
  facts.date = {2027, 3, 9};
  facts.code = code;
  std::string line = vg::CharacterJsonLine(ch, facts);
  line.pop_back();  // its line feed
  return line;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(CharacterOfLine, ALineBecomesTheRecordItWasWrittenFrom) {
  const vg::Character made = vgtest::HandMade(40, 5, true);
  std::string fault;
  const auto got = vd::CharacterOfLine(LineOf(made, "BAcode"), fault);
  ASSERT_TRUE(got) << fault;
  EXPECT_EQ(got->code, "BAcode");
  // Written again, the record gives the very line.
  vg::RunFacts facts;
  facts.date = got->sheet.date;
  facts.code = got->code;
  std::string again = vg::CharacterJsonLine(got->sheet.character, facts);
  again.pop_back();
  EXPECT_EQ(again, LineOf(made, "BAcode"));
  // And the form made of it is the form of the record it came from.
  const vd::Form a = vd::MakeForm(got->sheet, 595, 842, 1, 1, got->code);
  const vd::Form b = vd::MakeForm({made, {2027, 3, 9}}, 595, 842, 1, 1, std::string("BAcode"));
  ASSERT_EQ(a.boxes.size(), b.boxes.size());
  for (std::size_t i = 0; i < a.boxes.size(); ++i) EXPECT_EQ(a.boxes[i].value, b.boxes[i].value);
}

TEST(CharacterOfLine, ALineTheRecordCannotHoldIsRefusedByItsField) {
  const std::string good = LineOf(vgtest::HandMade(3, 2, false));
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    const std::size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to);
  };
  const struct {
    std::string line, fault;
  } cases[] = {
      {"[1,2]", "not a JSON object"},
      {"{\"name\":\"x\"", "not a JSON object"},
      {with("\"age\":47,", ""), "no field \"age\""},
      {with("\"Ada Quist\"", "\"" + std::string(27, 'A') + "\""), "\"name\" does not fit a sheet"},
      {with("\"Haven\"", "\"Haven \\u540d\""), "\"homePlanet\": "},
      {with("\"age\":47", "\"age\":4.5"), "\"age\" is no whole number a sheet holds"},
      {with("\"age\":47", "\"age\":70000"), "\"age\" is no whole number a sheet holds"},
      {with("\"g\":1.5", "\"g\":1.505"), "\"gravity\" does not fit a sheet"},
      {with("\"level\":1}", "\"level\":-3}"), "\"skills\" does not fit a sheet"},
      {with("\"careers\":[", "\"careers\":[],\"x\":["), "\"careers\" is no list of one or two"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_FALSE(vd::CharacterOfLine(c.line, fault)) << c.line;
    EXPECT_EQ(fault.substr(0, c.fault.size()), c.fault) << c.line;
  }
}

TEST(FittedSize, AsThePdfFitsAValue) {
  const vd::FormRect box{0, 0, 60.2, 20};  // ten characters at 10 points
  int lines = 0;
  EXPECT_DOUBLE_EQ(vd::FittedSize("abcdefghij", box, 10, 6, lines), 10);
  EXPECT_EQ(lines, 1);
  // Twelve characters: smaller, on one line.
  EXPECT_NEAR(vd::FittedSize("abcdefghijkl", box, 10, 6, lines), 10 * 10.0 / 12, 0.01);
  EXPECT_EQ(lines, 1);
  // Forty: wrapped at the smallest size, and smaller while the lines are too many.
  const double size = vd::FittedSize(std::string(40, 'x'), box, 10, 6, lines);
  EXPECT_LE(size, 6);
  EXPECT_GT(lines, 1);
  EXPECT_LE(lines * size * vd::LINEHEIGHT, box.h);
  // A character of UTF-8 is one character, whatever its bytes.
  EXPECT_DOUBLE_EQ(vd::FittedSize("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", box,
                                  10, 6, lines),
                   10);
}

TEST(FormsHtml, EveryPartOfTheModelIsWrittenAtItsPoints) {
  const vg::Character ch = vgtest::HandMade(30, 4, true);
  const std::string code(90, 'Q');
  const vd::Form f = vd::MakeForm({ch, {2027, 3, 9}}, vd::Paper::A4.width, vd::Paper::A4.height,
                                  1, 1, code);
  const std::string html = vd::FormsHtml({f, f}, "Ada <Quist>");
  EXPECT_EQ(Count(html, "<section class=\"form\""), 2u);
  EXPECT_EQ(Count(html, "class=\"box\""), 2 * (f.boxes.size() + f.ruled.size()));
  int ticks = 0;
  for (const vd::FormTicks& t : f.ticks) ticks += t.count;
  EXPECT_EQ(Count(html, "class=\"tick\""), 2u * static_cast<std::size_t>(ticks));
  EXPECT_EQ(Count(html, "<title>Ada &lt;Quist&gt;</title>"), 1u);
  EXPECT_NE(html.find("@page { size: 595.28pt 841.89pt; margin: 0; }"), std::string::npos);
  // The first box at the model's points.
  const vd::FormRect& at = f.boxes.front().at;
  char place[128];
  std::snprintf(place, sizeof place, "left:%.2fpt;top:%.2fpt;width:%.2fpt;height:%.2fpt", at.x,
                at.y, at.w, at.h);
  EXPECT_NE(html.find(place), std::string::npos) << place;
  // The QR code's dark modules, as runs of each row, cover what the model holds.
  ASSERT_TRUE(f.qr);
  int dark = 0;
  for (int r = 0; r < f.qr->size; ++r)
    for (int c = 0; c < f.qr->size; ++c) dark += f.qr->module(r, c) ? 1 : 0;
  const std::string svg = html.substr(html.find("<path d=\""), html.find("\"/></svg>") - html.find("<path d=\""));
  static const std::regex run("M\\d+ \\d+h(\\d+)v1h-\\d+z");
  int covered = 0;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), run); it != std::sregex_iterator(); ++it)
    covered += std::stoi((*it)[1]);
  EXPECT_EQ(covered, dark);
  EXPECT_EQ(html.find("http"), std::string::npos);
}

TEST(MarkdownOf, TextsThatLookLikeMarkupStayText) {
  vg::Character ch = vgtest::HandMade(1, 1, false);
  ch.traits.name = "A|B *C* [D](e) <f>";
  const std::string md = vd::MarkdownOf(vd::ExportOf({ch, {2027, 3, 9}}, std::nullopt));
  EXPECT_EQ(md.substr(0, md.find('\n')), "# A\\|B \\*C\\* \\[D\\](e) \\<f\\>");
  EXPECT_EQ(md.find("## Code"), std::string::npos);
  const std::string html = vd::HtmlFragmentOf(vd::ExportOf({ch, {2027, 3, 9}}, std::nullopt));
  EXPECT_NE(html.find("<h1>A|B *C* [D](e) &lt;f&gt;</h1>"), std::string::npos);
}

}  // namespace
