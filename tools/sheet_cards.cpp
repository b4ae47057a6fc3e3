// The cards laid out: down each card the name, the careers, the attributes
// and the languages, the best skills in what is left, and at its foot the
// code beside its QR code.
#include "tools/sheet_cards.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/code_page_text.h"
#include "base/text_files.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

constexpr double kMargin = 36.0;  // the paper's, as the form's
constexpr double kGutter = 12.0;  // between two cards
constexpr double kPad = 6.0;      // inside a card's edge
constexpr double kHeading = 12.0;
constexpr double kBoxHeight = 22.0;
constexpr double kGap = 3.0;  // between groups
constexpr double kSkillRow = 13.0;
constexpr double kLeastSkillRow = 10.0;
constexpr int kSkillColumns = 2;
constexpr double kQrSide = 64.0;   // at most
constexpr double kQrModule = 1.4;  // a QR code's module, when the side allows
// A QR code's module at least this wide (points, about 0.35 mm) scans from
// paper; a code whose QR code would take smaller ones is written alone.
constexpr double kLeastModule = 1.0;
// The printing font's advance and line for a size of one point, and the
// smallest type the code and a wrapped value are written in: what the
// card reserves for a text that is wrapped.
constexpr double kAdvance = 0.6021;
constexpr double kLine = 1.17;
constexpr double kCodeType = 5.5;

std::string Text(std::string_view cp437) { return vt::Utf8FromCp437(vt::CEW(cp437)); }
std::string Number(long n) { return vt::CEW(vt::IntStr(n, 1).view()); }
std::string WithBonus(long value) { return Number(value) + "/+" + Number(value / 4); }

// The height that `chars` characters take wrapped within `width` in type
// of `points`, with room for the lines breaking at words.
double WrappedHeight(std::size_t chars, double width, double points) {
  if (chars == 0 || width <= 0) return 0;
  const double perLine = std::max(1.0, std::floor(width / (kAdvance * points)));
  const double lines = std::ceil(static_cast<double>(chars) * 1.1 / perLine);
  return lines * kLine * points + 1;
}

}  // namespace

FormRect CardSlot(double width, double height, int slot) {
  const double w = (width - 2 * kMargin - kGutter) / 2;
  const double h = (height - 2 * kMargin - kGutter) / 2;
  const int across = slot % 2, down = (slot / 2) % 2;
  return {kMargin + across * (w + kGutter), kMargin + down * (h + kGutter), w, h};
}

CardSkills PickBestSkills(const vg::MainSkills& skills, std::size_t room) {
  std::vector<std::size_t> held;
  for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
    if (skills[i].total >= 0) held.push_back(i);
  std::stable_sort(held.begin(), held.end(), [&](std::size_t a, std::size_t b) {
    return skills[a].total > skills[b].total;
  });
  CardSkills best;
  if (held.size() <= room) {
    best.shown = std::move(held);
    return best;
  }
  if (room == 0) return best;
  // The room ends within a level (the first left out is as good as the
  // last shown): the last place goes to the mark of what that level leaves out.
  if (skills[held[room]].total == skills[held[room - 1]].total) {
    const int level = skills[held[room - 1]].total;
    held.resize(room - 1);
    best.moreLevel = level;
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (skills[i].total == level) ++best.more;
    for (std::size_t i : held)
      if (skills[i].total == level) --best.more;
  } else {
    held.resize(room);
  }
  best.shown = std::move(held);
  return best;
}

Card MakeCard(const ReadSheet& sheet, const FormRect& at, double paperWidth, double paperHeight,
              const std::optional<std::string>& code) {
  const vg::MainStats& t = sheet.character.traits;
  Card card;
  card.at = at;
  Form& f = card.parts;
  f.paperWidth = paperWidth;
  f.paperHeight = paperHeight;
  f.name = Text(t.name.view());
  const double x = at.x + kPad;
  const double W = at.w - 2 * kPad;
  double y = at.y + kPad;
  const auto row = [&](double top, double h,
                       std::initializer_list<std::pair<double, std::pair<std::string, std::string>>>
                           boxes) {
    double left = x;
    for (const auto& [share, lv] : boxes) {
      f.boxes.push_back({{left, top, share * W, h}, lv.first, lv.second, {}});
      left += share * W;
    }
  };
  const auto heading = [&](std::string text) -> FormHeading& {
    f.headings.push_back({{x, y, W, kHeading}, std::move(text), {}});
    y += kHeading;
    return f.headings.back();
  };
  const auto close = [&](FormHeading& h) {
    h.region = {h.at.x, h.at.y, h.at.w, y - h.at.y};
    y += kGap;
  };

  row(y, kBoxHeight,
      {{0.64, {"Name", f.name}}, {0.18, {"Gender", Text(t.gender.view())}},
       {0.18, {"Age", Number(t.age)}}});
  y += kBoxHeight + kGap;
  {
    FormHeading& h = heading("Careers");
    const auto career = [&](const vt::String26& name, int terms, int years) {
      row(y, kBoxHeight,
          {{0.64, {"Career", Text(name.view())}},
           {0.16, {"Terms", Number(terms)}},
           {0.20, {"Years", Number(years) + " yrs"}}});
      y += kBoxHeight;
    };
    career(t.firstCareer, t.firstTerms, t.firstYears);
    if (!t.secondCareer.empty()) career(t.secondCareer, t.secondTerms, t.secondYears);
    close(h);
  }
  {
    FormHeading& h = heading("Attributes");
    // Strength and dexterity as they are under the homeworld's gravity.
    static constexpr const char* kColumns[] = {"Z-G", "L-G", "N-G", "H-G"};
    const std::size_t g = std::clamp<std::size_t>(t.gClass, 1, 4);
    const std::string column = kColumns[g - 1];
    row(y, kBoxHeight,
        {{0.125, {"Str " + column, WithBonus(t.strTable[g])}},
         {0.125, {"Dex " + column, WithBonus(t.dexTable[g])}},
         {0.125, {"Size", WithBonus(t.size)}},
         {0.125, {"End", WithBonus(t.endur)}},
         {0.125, {"Det", WithBonus(t.det)}},
         {0.125, {"Int", WithBonus(t.intel)}},
         {0.125, {"Elo", WithBonus(t.elo)}},
         {0.125, {"Edu", WithBonus(t.edu)}}});
    y += kBoxHeight;
    close(h);
  }
  {
    std::string spoken;
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.langs[i].total == 0) {
        if (!spoken.empty()) spoken += ", ";
        spoken += Text(sheet.character.langs[i].name.view());
      }
    if (!spoken.empty()) {
      // One box, as tall as the languages take wrapped in the smallest type.
      const double labelled = 2 + FORMLABELSIZE + 1 + 1;
      const double h = std::max(
          kBoxHeight, labelled + WrappedHeight(spoken.size(), W - 4, FORMSMALLESTVALUE));
      row(y, h, {{1.0, {"Languages", spoken}}});
      y += h + kGap;
    }
  }

  // The foot of the card: the code, and its QR code at the right when its
  // modules are large enough.  The skills keep room for two rows at least:
  // a code longer than what is left is written smaller.
  const double bottom = at.y + at.h - kPad;
  const double footRoom = std::max(0.0, bottom - (y + kHeading + 2 * kLeastSkillRow + kGap));
  double foot = bottom;
  if (code && !code->empty()) {
    f.code = *code;
    std::optional<FormQr> qr = QrOf(*code);
    const double side = qr ? std::min(kQrSide, (qr->size + 4) * kQrModule) : 0;
    if (qr && (side / (qr->size + 4) < kLeastModule || side > footRoom)) qr.reset();
    const double textW = qr ? W - side - kGap : W;
    const double need = WrappedHeight(code->size(), textW, kCodeType) + 2;
    const double h = std::min(std::max(qr ? side : 0.0, need), footRoom);
    foot = bottom - h;
    f.codeArea = {x, foot, textW, h};
    if (qr) {
      qr->at = {x + W - side, bottom - side, side, side};
      f.qr = std::move(qr);
    }
  }

  {
    int held = 0;
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.skills[i].total >= 0) ++held;
    const double room = std::max(0.0, foot - kGap - (y + kHeading));
    const auto rowsAt = [&](double rowH) { return static_cast<int>(std::floor(room / rowH)); };
    const int needRows = (held + kSkillColumns - 1) / kSkillColumns;
    double rowH = kSkillRow;
    if (needRows > rowsAt(kSkillRow))
      rowH = needRows == 0 ? kSkillRow
                           : std::clamp(room / needRows, kLeastSkillRow, kSkillRow);
    const int fits = rowsAt(rowH) * kSkillColumns;
    const CardSkills best =
        PickBestSkills(sheet.character.skills, static_cast<std::size_t>(std::max(fits, 0)));
    card.skillsHeld = held;
    card.skillsShown = static_cast<int>(best.shown.size());
    const std::size_t places = best.shown.size() + (best.more > 0 ? 1 : 0);
    FormHeading& h = heading(card.skillsShown == held
                                 ? std::string("Skills")
                                 : "Best skills (" + Number(card.skillsShown) + " of " +
                                       Number(held) + ")");
    const std::size_t rows = (places + kSkillColumns - 1) / kSkillColumns;
    const double colW = W / kSkillColumns;
    for (std::size_t i = 0; i < places; ++i) {
      const std::size_t column = i / rows, line = i % rows;
      const FormRect place{x + colW * static_cast<double>(column),
                           y + rowH * static_cast<double>(line), colW, rowH};
      if (i < best.shown.size()) {
        const vg::ASkill& s = sheet.character.skills[best.shown[i]];
        f.boxes.push_back({place, {}, Text(s.name.view()), Number(s.total)});
      } else {
        f.boxes.push_back({place, {}, "+" + Number(best.more) + " more at level " +
                                          Number(best.moreLevel), {}});
      }
    }
    y += rowH * static_cast<double>(rows);
    close(h);
  }
  return card;
}

std::string CardPageLabel(const std::vector<int>& pages) {
  std::string label;
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1) ++j;
    if (!label.empty()) label += ",";
    label += std::to_string(pages[i]);
    if (j > i) label += "-" + std::to_string(pages[j]);
    i = j + 1;
  }
  return label;
}

}  // namespace vd
