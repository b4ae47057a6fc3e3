// The cards: each value read back from the PDF (poppler's pdftotext -bbox)
// lies inside its own box and its own card, the longest values too, and the
// code is whole; the best skills chosen by level, ties kept or marked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pdf_words.h"
#include "temp_dir.h"
#include "tools/sheet_cards.h"
#include "tools/sheet_print.h"

namespace {

using Word = vgtest::PdfWord;

std::vector<Word> WordsOf(const std::string& pdf) { return vgtest::PdfWordsOf(pdf); }

// The text without its blanks: how a value wrapped over lines is compared.
std::string Joined(const std::string& text) {
  std::istringstream in(text);
  std::string all;
  for (std::string w; in >> w;) all += w;
  return all;
}

// The words inside `r`, run together in the order pdftotext reads them.
std::string Inside(const std::vector<Word>& words, const vd::FormRect& r) {
  std::string all;
  for (const Word& w : words)
    if (r.contains(w.at, 0.5)) all += w.text;
  return all;
}

bool Overlap(const vd::FormRect& a, const vd::FormRect& b) {
  constexpr double kSlack = 0.01;
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h &&
         b.y + kSlack < a.y + a.h;
}

using vgtest::GoldenSheet;

// The sheet with each text field as long as the record holds, in wide
// letters, both careers, every skill held at one level and every language.
vd::ReadSheet Longest(vd::ReadSheet s) {
  vg::MainStats& t = s.character.traits;
  const auto fill = [](vt::String26& field, const char* text) { field = vt::String26(text); };
  fill(t.name, "Wilhelmina Maximiliana Wo");
  fill(t.firstCareer, "Merchant Marine Wayfinders");
  fill(t.secondCareer, "Mining Warden Mwmwmwmwmwmw");
  t.gender = vt::String8("Female");
  t.age = 118;
  t.firstTerms = 12;
  t.secondTerms = 12;
  t.firstYears = 48;
  t.secondYears = 48;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i) {
    s.character.skills[i].name = vt::String26("Wmwmwmwmwm Wmwmwmwmwm Wmw");
    s.character.skills[i].total = 12;
  }
  for (std::size_t i = 1; i <= 8; ++i) {
    s.character.langs[i].name = vt::String26("Wandering Worlds Handsign");
    s.character.langs[i].total = 0;
  }
  return s;
}

struct PageCase {
  const char* name;
  vd::Paper paper;
  bool roomForAllSkills;  // of the golden sheet's, beside the QR code
};

class CardsOnPaper : public testing::TestWithParam<PageCase> {};

TEST_P(CardsOnPaper, EveryValueLiesInsideItsOwnBoxAndCard) {
  const vd::Paper paper = GetParam().paper;
  const vd::ReadSheet golden = GoldenSheet();
  const vd::ReadSheet longest = Longest(golden);
  // A code of a usual length, one too long for a QR code that scans on a
  // card, none, and the longest sheet with a usual code.
  const std::string usual =
      "BA0frEi6mi4eCmiBWOsEuWGcHPVx8hbNgElwCM9XHzYCZhnB71cfJsLVoqJh85d-5BMy5bAVPVx8gZCiN";
  const std::string long_code(400, 'Q');
  const std::vector<std::pair<const vd::ReadSheet*, std::optional<std::string>>> people = {
      {&golden, usual}, {&longest, long_code}, {&golden, std::nullopt}, {&longest, usual}};
  std::vector<vd::Card> cards;
  cards.reserve(people.size());
  for (const auto& [sheet, code] : people)
    cards.push_back(vd::MakeCard(*sheet,
                                 vd::CardSlot(paper.width, paper.height,
                                              static_cast<int>(cards.size())),
                                 paper.width, paper.height, code));
  std::string pdf;
  vd::SheetsPdfWriter writer(paper, "cards", [&pdf](std::string_view b) {
    pdf.append(b);
    return true;
  });
  writer.add(cards, {"a", "b", "c", "d"}, "1-4");
  writer.finish();
  const std::vector<Word> words = WordsOf(pdf);
  ASSERT_FALSE(words.empty());

  const vd::FormRect within{36, 36, paper.width - 72, paper.height - 72};
  for (std::size_t c = 0; c < cards.size(); ++c) {
    SCOPED_TRACE("card " + std::to_string(c + 1));
    const vd::Card& card = cards[c];
    EXPECT_TRUE(within.contains(card.at, 0.01));
    for (std::size_t o = 0; o < c; ++o) EXPECT_FALSE(Overlap(card.at, cards[o].at));
    const vd::Form& f = card.parts;
    int skills = 0;
    for (std::size_t i = 0; i < f.boxes.size(); ++i) {
      const vd::FormBox& box = f.boxes[i];
      EXPECT_TRUE(card.at.contains(box.at, 0.01)) << box.label << " " << box.value;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Overlap(box.at, f.boxes[j].at)) << box.value << " over " << f.boxes[j].value;
      if (f.code) {
        EXPECT_FALSE(Overlap(box.at, f.codeArea)) << box.value;
      }
      if (f.qr) {
        EXPECT_FALSE(Overlap(box.at, f.qr->at)) << box.value;
      }
      if (box.label.empty() && !box.level.empty()) ++skills;
      for (const std::string& text : {box.value, box.level}) {
        EXPECT_NE(Inside(words, box.at).find(Joined(text)), std::string::npos)
            << "'" << text << "' (" << box.label << ") not inside its box: "
            << Inside(words, box.at);
      }
    }
    // Name, gender, age; the careers (three boxes each); the eight attributes.
    EXPECT_GE(f.boxes.size(), 3 + 3 * 2 + 8);
    EXPECT_EQ(f.boxes[0].value, f.name);
    EXPECT_EQ(skills, card.skillsShown);
    EXPECT_GT(card.skillsShown, 0);
    const std::optional<std::string>& code = people[c].second;
    ASSERT_EQ(f.code, code);
    if (code) {
      EXPECT_TRUE(card.at.contains(f.codeArea, 0.01));
      // The code whole within its area, its lines joined.
      EXPECT_EQ(Inside(words, f.codeArea), *code);
    }
    // A QR code for the usual code only (on small paper, where it leaves
    // the skills room), inside the card and clear of the code.
    if (code != usual) {
      EXPECT_FALSE(f.qr);
    } else if (GetParam().roomForAllSkills) {
      EXPECT_TRUE(f.qr);
    }
    if (f.qr) {
      EXPECT_TRUE(card.at.contains(f.qr->at, 0.01));
      EXPECT_FALSE(Overlap(f.qr->at, f.codeArea));
    }
  }
  // The golden sheet's card holds all its skills, the longest's a mark for
  // the rest of its one level.
  if (GetParam().roomForAllSkills) {
    EXPECT_EQ(cards[0].skillsShown, cards[0].skillsHeld);
  }
  EXPECT_LT(cards[1].skillsShown, cards[1].skillsHeld);
  const std::string mark = "+" + std::to_string(cards[1].skillsHeld - cards[1].skillsShown) +
                           " more at level 12";
  EXPECT_EQ(cards[1].parts.boxes.back().value, mark);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardsOnPaper,
                         testing::Values(PageCase{"A4", vd::Paper::A4, true},
                                         PageCase{"Letter", vd::Paper::Letter, true},
                                         PageCase{"A5", vd::Paper{148 * 72 / 25.4, 210 * 72 / 25.4}, false}),
                         [](const testing::TestParamInfo<PageCase>& p) {
                           return std::string(p.param.name);
                         });

struct PickCase {
  const char* name;
  std::vector<int> levels;  // of the skills in the record's order; -1 not held
  std::size_t room;
  std::vector<std::size_t> shown;
  int more, moreLevel;
};

class BestSkillsChosen : public testing::TestWithParam<PickCase> {};

TEST_P(BestSkillsChosen, ByLevelWithTiesKeptOrMarked) {
  const PickCase& c = GetParam();
  vg::MainSkills skills;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
    skills[i].total = static_cast<std::int16_t>(i <= c.levels.size() ? c.levels[i - 1] : -1);
  const vd::CardSkills best = vd::PickBestSkills(skills, c.room);
  EXPECT_EQ(best.shown, c.shown);
  EXPECT_EQ(best.more, c.more);
  if (c.more > 0) {
    EXPECT_EQ(best.moreLevel, c.moreLevel);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, BestSkillsChosen,
    testing::Values(
        PickCase{"AllFitBestFirstInTheRecordsOrder", {0, 3, -1, 1, 3}, 5, {2, 5, 4, 1}, 0, 0},
        PickCase{"CutBetweenLevels", {0, 3, 2, 2, 0, 3}, 4, {2, 6, 3, 4}, 0, 0},
        PickCase{"CutWithinALevelMarksTheRest", {1, 3, 1, 1, 0, 1}, 3, {2, 1}, 3, 1},
        PickCase{"OneLevelLongerThanTheRoom", {2, 2, 2, 2, 2}, 3, {1, 2}, 3, 2},
        PickCase{"NoRoom", {1, 2}, 0, {}, 0, 0},
        PickCase{"NoneHeld", {-1, -1}, 4, {}, 0, 0}),
    [](const testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

TEST(CardPageLabel, RunsAsRanges) {
  EXPECT_EQ(vd::CardPageLabel({1, 2, 3, 4}), "1-4");
  EXPECT_EQ(vd::CardPageLabel({2, 4, 5, 7}), "2,4-5,7");
  EXPECT_EQ(vd::CardPageLabel({9}), "9");
}

TEST(CardSlot, TwoAcrossTwoDownWithinTheMargins) {
  const vd::Paper p = vd::Paper::Letter;
  const vd::FormRect a = vd::CardSlot(p.width, p.height, 0), b = vd::CardSlot(p.width, p.height, 1),
                     c = vd::CardSlot(p.width, p.height, 2), d = vd::CardSlot(p.width, p.height, 3);
  EXPECT_DOUBLE_EQ(a.x, 36);
  EXPECT_DOUBLE_EQ(a.y, 36);
  EXPECT_DOUBLE_EQ(b.y, a.y);
  EXPECT_DOUBLE_EQ(c.x, a.x);
  EXPECT_NEAR(d.x + d.w, p.width - 36, 1e-9);
  EXPECT_NEAR(d.y + d.h, p.height - 36, 1e-9);
  EXPECT_GT(b.x, a.x + a.w);
  EXPECT_GT(c.y, a.y + a.h);
}

}  // namespace
