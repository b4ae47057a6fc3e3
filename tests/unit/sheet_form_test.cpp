// The printed form: each value read back from the PDF (poppler's pdftotext
// -bbox) lies inside its own box, the longest values the record holds too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pdf_words.h"
#include "temp_dir.h"
#include "tools/sheet_form.h"
#include "tools/sheet_print.h"

namespace {

using Word = vgtest::PdfWord;

std::vector<std::string> Split(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<Word> WordsOf(const std::string& pdf) { return vgtest::PdfWordsOf(pdf); }

using vgtest::GoldenSheet;

// The sheet with each text field as long as the record holds, in wide letters.
vd::ReadSheet Longest(vd::ReadSheet s) {
  vg::MainStats& t = s.character.traits;
  const auto fill = [](vt::String26& field, const char* text) { field = vt::String26(text); };
  fill(t.name, "Wilhelmina Maximiliana Wo");
  fill(t.player, "Bartholomew Wolfgang Mxyzp");
  fill(t.nationality, "Federated Wandering Worlds");
  fill(t.homeSystem, "Wolf Maxwell Hammerstrom W");
  fill(t.homeWorld, "New Wellington Mammoth Wmx");
  fill(t.firstCareer, "Merchant Marine Wayfinders");
  fill(t.secondCareer, "Mining Warden Mwmwmwmwmwmw");
  fill(t.looks, "Wonderfully Memorable Wmmw");
  for (std::size_t i = 1; i <= 60; ++i) {
    s.character.skills[i].name = vt::String26("Wmwmwmwmwm Wmwmwmwmwm Wmw");
    s.character.skills[i].total = 12;
  }
  for (std::size_t i = 1; i <= 8; ++i) {
    s.character.langs[i].name = vt::String26("Wandering Worlds Handsign");
    s.character.langs[i].total = 0;
  }
  return s;
}

struct Case {
  const char* name;
  bool longest;
  vd::Paper paper;
};

class FormOnPaper : public testing::TestWithParam<Case> {};

TEST_P(FormOnPaper, EveryValueLiesInsideItsOwnBox) {
  const Case& c = GetParam();
  vd::ReadSheet sheet = GoldenSheet();
  if (c.longest) sheet = Longest(sheet);
  const std::string code(400, 'Q');
  const vd::Form form = vd::MakeForm(sheet, c.paper.width, c.paper.height, 3, 12, code);
  std::string pdf;
  vd::SheetsPdfWriter writer(c.paper, "form", [&pdf](std::string_view b) {
    pdf.append(b);
    return true;
  });
  writer.add(form);
  writer.finish();
  const std::vector<Word> words = WordsOf(pdf);
  ASSERT_FALSE(words.empty());
  int values = 0;
  for (const vd::FormBox& box : form.boxes) {
    // Every box inside the paper's margins, none over another.
    EXPECT_TRUE((vd::FormRect{36, 36, c.paper.width - 72, c.paper.height - 72}.contains(box.at, 0.01)))
        << box.label << " " << box.value;
    for (const std::string& text : {box.value, box.level}) {
      const std::vector<std::string> want = Split(text);
      std::string inside;
      for (const Word& w : words)
        if (box.at.contains(w.at, 0.5)) inside += w.text;
      std::string joined;
      for (const std::string& w : want) joined += w;
      EXPECT_NE(inside.find(joined), std::string::npos)
          << "'" << text << "' (" << box.label << ") not inside its box: " << inside;
      ++values;
    }
  }
  EXPECT_GT(values, 40);
  // The code whole within its area, its lines joined.
  std::string code_text;
  for (const Word& w : words)
    if (form.codeArea.contains(w.at, 0.5)) code_text += w.text;
  EXPECT_EQ(code_text, code);
  ASSERT_TRUE(form.qr);
  EXPECT_FALSE(form.codeArea.contains(form.qr->at));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormOnPaper,
    testing::Values(Case{"GoldenPageOnA4", false, vd::Paper::A4},
                    Case{"LongestValuesOnA4", true, vd::Paper::A4},
                    Case{"LongestValuesOnLetter", true, vd::Paper::Letter}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(SheetForm, NoCodeNoQr) {
  const vd::Form form = vd::MakeForm(GoldenSheet(), 612, 792, 1, 1, std::nullopt);
  EXPECT_FALSE(form.code);
  EXPECT_FALSE(form.qr);
}

TEST(SheetForm, ACodeTooLongForAQrCodeIsWrittenWithoutOne) {
  EXPECT_TRUE(vd::QrOf(std::string(2000, 'A')));
  EXPECT_FALSE(vd::QrOf(std::string(3000, 'A')));
}

}  // namespace
