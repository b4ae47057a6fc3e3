// The form laid out: the groups of boxes down the page, the skills in
// columns, gear and notes in what is left, the footer at the bottom.
#include "tools/sheet_form.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/code_page_text.h"
#include "base/text_files.h"
#include "console/virtual_screen.h"

namespace vd {

namespace {

constexpr double kMargin = 36.0;
constexpr double kHeading = 12.0;  // a heading's row
constexpr double kBoxHeight = 22.0;
constexpr double kGap = 4.0;       // between groups
constexpr double kSkillRow = 13.0;  // a skill's box, at most
constexpr double kLeastSkillRow = 9.0;
constexpr double kLanguageRow = 13.0;
constexpr double kFooter = 72.0;
constexpr double kFooterRow = 20.0;
constexpr double kLeastRuled = 48.0;
constexpr double kRulePitch = 14.0;
constexpr double kTick = 8.0;  // a tick box's side, at most
constexpr int kSkillColumns = 4;
constexpr int kLanguageColumns = 2;

std::string Text(std::string_view cp437) { return vt::Utf8FromCp437(vt::CEW(cp437)); }
std::string Number(long n) { return vt::CEW(vt::IntStr(n, 1).view()); }
std::string Real(double x, int decimals) {
  std::string s(vt::RealStr(x, 1, decimals).view());
  return s;
}
// An attribute as the page writes it: its value and a quarter of it.
std::string WithBonus(long value) { return Number(value) + "/+" + Number(value / 4); }

class Builder {
 public:
  Builder(Form& form, double width) : f_(form), width_(width - 2 * kMargin) {}

  double y = kMargin;

  // A heading over the boxes of the row(s) below it, across [x, x + w).
  FormHeading& heading(std::string text, double x, double w) {
    f_.headings.push_back({{kMargin + x, y, w, kHeading}, std::move(text), {}});
    return f_.headings.back();
  }
  // Boxes side by side across a part of the width, their shares of it
  // given; returns the row's boxes.
  void row(double x, double w, double top, double h,
           std::initializer_list<std::pair<double, std::pair<std::string, std::string>>> boxes) {
    double at = kMargin + x;
    for (const auto& [share, lv] : boxes) {
      f_.boxes.push_back({{at, top, share * w, h}, lv.first, lv.second, {}});
      at += share * w;
    }
  }
  double width() const { return width_; }
  Form& form() { return f_; }

 private:
  Form& f_;
  double width_;
};

void Close(FormHeading& h, double bottom) {
  h.region = {h.at.x, h.at.y, h.at.w, bottom - h.at.y};
}

}  // namespace

FormRect FormBox::valueArea() const {
  constexpr double kPad = 2.0;
  const double top = label.empty() ? kPad : kPad + FORMLABELSIZE + 1;
  return {at.x + kPad, at.y + top, std::max(0.0, at.w - 2 * kPad),
          std::max(0.0, at.h - top - kPad / 2)};
}

std::optional<FormQr> QrOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const std::unique_ptr<QRcode, void (*)(QRcode*)> qr(
      QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!qr) return std::nullopt;
  FormQr q;
  q.size = qr->width;
  const auto n = static_cast<std::size_t>(q.size);
  q.dark.resize(n * n);
  for (std::size_t i = 0; i < n * n; ++i) q.dark[i] = (qr->data[i] & 1) != 0;
  return q;
}

Form MakeForm(const ReadSheet& sheet, double width, double height, int page, int pages,
              const std::optional<std::string>& code) {
  const vg::MainStats& t = sheet.character.traits;
  Form f;
  f.paperWidth = width;
  f.paperHeight = height;
  f.title = "VORTEL CHARACTER DATA";
  f.name = Text(t.name.view());
  Builder b(f, width);
  const double W = b.width();

  // The title and the sheet's date.
  b.row(W * 0.8, W * 0.2, b.y, kBoxHeight,
        {{1.0, {"Date", Number(sheet.date.month) + "-" + Number(sheet.date.day) + "-" +
                            Number(sheet.date.year)}}});
  b.y += kBoxHeight + kGap;

  {
    FormHeading& h = b.heading("Personal", 0, W);
    b.y += kHeading;
    b.row(0, W, b.y, kBoxHeight,
          {{0.36, {"Name", f.name}},
           {0.30, {"Player", Text(t.player.view())}},
           {0.12, {"Gender", Text(t.gender.view())}},
           {0.10, {"Age", Number(t.age)}},
           {0.12, {"Birth year", Number(t.birthYear)}}});
    b.y += kBoxHeight;
    b.row(0, W, b.y, kBoxHeight,
          {{1.0 / 3, {"Appearance", Text(t.looks.view())}},
           {1.0 / 3, {"Eyesight", Text(t.eyeSight.view())}},
           {1.0 / 3, {"Hearing", Text(t.hearing.view())}}});
    b.y += kBoxHeight;
    Close(h, b.y);
    b.y += kGap;
  }
  {
    FormHeading& h = b.heading("Body", 0, W);
    b.y += kHeading;
    b.row(0, W, b.y, kBoxHeight,
          {{0.24, {"Body type", Text(t.body.view())}},
           {0.18, {"Mass", Number(t.mass) + " kg"}},
           {0.18, {"Encumbrance", Number(t.encum) + " kg"}},
           {0.18, {"Throw", Number(t.throw_) + " m"}},
           {0.22, {"Strike damage", Real(t.bcd, 1) + " DPV"}}});
    b.y += kBoxHeight;
    Close(h, b.y);
    b.y += kGap;
  }
  {
    FormHeading& h = b.heading("Homeworld", 0, W * 0.76);
    FormHeading& n = b.heading("Nationality", W * 0.78, W * 0.22);
    b.y += kHeading;
    b.row(0, W * 0.76, b.y, kBoxHeight,
          {{0.25, {"System", Text(t.homeSystem.view())}},
           {0.25, {"Planet", Text(t.homeWorld.view())}},
           {0.22, {"Gravity", Real(t.gravityVal, 2) + "g " + Text(t.gravity.view())}},
           {0.12, {"Core/frontier", Text(t.frontierCore.view())}},
           {0.16, {"Colony size", Text(t.homeSize.view())}}});
    b.row(W * 0.78, W * 0.22, b.y, kBoxHeight, {{1.0, {"Nation", Text(t.nationality.view())}}});
    b.y += kBoxHeight;
    Close(h, b.y);
    Close(n, b.y);
    b.y += kGap;
  }
  {
    FormHeading& h = b.heading("Attributes", 0, W);
    b.y += kHeading;
    const vg::AttrTable* tables[] = {&t.strTable, &t.dexTable};
    const char* names[] = {"Str", "Dex"};
    const char* columns[] = {"Z-G", "L-G", "N-G", "H-G"};
    double x = kMargin;
    for (int a = 0; a < 2; ++a)
      for (std::size_t g = 1; g <= 4; ++g) {
        f.boxes.push_back({{x, b.y, W / 8, kBoxHeight},
                           std::string(names[a]) + " " + columns[g - 1],
                           WithBonus((*tables[a])[g]),
                           {}});
        x += W / 8;
      }
    b.y += kBoxHeight;
    b.row(0, W, b.y, kBoxHeight,
          {{1.0 / 6, {"Size", WithBonus(t.size)}},
           {1.0 / 6, {"End", WithBonus(t.endur)}},
           {1.0 / 6, {"Det", WithBonus(t.det)}},
           {1.0 / 6, {"Int", WithBonus(t.intel)}},
           {1.0 / 6, {"Elo", WithBonus(t.elo)}},
           {1.0 / 6, {"Edu", WithBonus(t.edu)}}});
    b.y += kBoxHeight;
    Close(h, b.y);
    b.y += kGap;
  }
  {
    FormHeading& h = b.heading("Condition", 0, W);
    b.y += kHeading;
    // Each of the two with a tick box for every point, to mark as it is lost.
    const auto ticked = [&](double x, double w, const char* label, int count) {
      f.boxes.push_back({{kMargin + x, b.y, w, kBoxHeight}, label, Number(count), {}});
      const double from = kMargin + x + 52;
      const double room = w - 56;
      const int n = std::max(count, 0);
      const double side = n == 0 ? kTick : std::min(kTick, room / (n * 1.25));
      f.ticks.push_back({{from, b.y + (kBoxHeight - side) / 2, room, side}, n});
    };
    ticked(0, W * 0.34, "Consciousness", t.consciousness);
    ticked(W * 0.34, W * 0.46, "Life level", t.lifeLevel);
    b.row(W * 0.80, W * 0.20, b.y, kBoxHeight,
          {{1.0, {"Coolness under fire", Number(t.coolness)}}});
    b.y += kBoxHeight;
    Close(h, b.y);
    b.y += kGap;
  }
  {
    FormHeading& h = b.heading("Careers", 0, W * 0.48);
    FormHeading& l = b.heading("Languages", W * 0.52, W * 0.48);
    b.y += kHeading;
    double careers = b.y;
    const auto career = [&](const vt::String26& name, int terms, int years) {
      b.row(0, W * 0.48, careers, kBoxHeight,
            {{0.64, {"Career", Text(name.view())}},
             {0.16, {"Terms", Number(terms)}},
             {0.20, {"Years", Number(years) + " yrs"}}});
      careers += kBoxHeight;
    };
    career(t.firstCareer, t.firstTerms, t.firstYears);
    if (!t.secondCareer.empty()) career(t.secondCareer, t.secondTerms, t.secondYears);
    std::vector<std::string> spoken;
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.langs[i].total == 0)
        spoken.push_back(Text(sheet.character.langs[i].name.view()));
    const std::size_t rows = (spoken.size() + kLanguageColumns - 1) / kLanguageColumns;
    const double colW = W * 0.48 / kLanguageColumns;
    for (std::size_t i = 0; i < spoken.size(); ++i) {
      const std::size_t column = i / rows;  // whole columns, top to bottom
      f.boxes.push_back({{kMargin + W * 0.52 + colW * static_cast<double>(column),
                          b.y + kLanguageRow * static_cast<double>(i % rows), colW, kLanguageRow},
                         {},
                         spoken[i],
                         {}});
    }
    const double languages = b.y + kLanguageRow * static_cast<double>(rows);
    Close(h, careers);
    Close(l, languages);
    b.y = std::max(careers, languages) + kGap;
  }
  // The footer's place, from the bottom margin up.
  const double footer = height - kMargin - kFooter;
  {
    std::vector<const vg::ASkill*> held;
    for (std::size_t i = 1; i <= vg::MAXSKILLS; ++i)
      if (sheet.character.skills[i].total >= 0) held.push_back(&sheet.character.skills[i]);
    const std::size_t rows = (held.size() + kSkillColumns - 1) / kSkillColumns;
    // The skills take what they need, leaving the ruled areas their least.
    const double room = footer - kGap - kLeastRuled - kHeading - kGap - (b.y + kHeading);
    const double rowH =
        rows == 0 ? kSkillRow
                  : std::clamp(room / static_cast<double>(rows), kLeastSkillRow, kSkillRow);
    FormHeading& h = b.heading("Skills", 0, W);
    b.y += kHeading;
    const double colW = W / kSkillColumns;
    for (std::size_t i = 0; i < held.size(); ++i) {
      const std::size_t column = i / rows;  // whole columns, top to bottom
      f.boxes.push_back({{kMargin + colW * static_cast<double>(column),
                          b.y + rowH * static_cast<double>(i % rows), colW, rowH},
                         {},
                         Text(held[i]->name.view()),
                         Number(held[i]->total)});
    }
    b.y += rowH * static_cast<double>(rows);
    Close(h, b.y);
    b.y += kGap;
  }
  {
    const double h = std::max(kHeading + kRulePitch, footer - kGap - b.y);
    f.ruled.push_back({{kMargin, b.y, W * 0.48, h}, "Gear", kRulePitch});
    f.ruled.push_back({{kMargin + W * 0.52, b.y, W * 0.48, h}, "Notes", kRulePitch});
  }
  {
    const double qrSide = kFooter;
    const double textW = W - qrSide - kGap;
    b.row(0, textW, footer, kFooterRow,
          {{0.42, {"Name", f.name}},
           {0.34, {"Player", Text(t.player.view())}},
           {0.24, {"Page", "page " + std::to_string(page) + " of " + std::to_string(pages)}}});
    if (code && !code->empty()) {
      f.code = *code;
      f.codeArea = {kMargin, footer + kFooterRow + 2, textW, kFooter - kFooterRow - 2};
      f.qr = QrOf(*code);
      if (f.qr) f.qr->at = {kMargin + W - qrSide, footer, qrSide, qrSide};
    }
  }
  return f;
}

}  // namespace vd
