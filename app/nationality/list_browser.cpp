// The bracketed value fields and the browse loop of the two list browsers.
#include "app/nationality/list_browser.h"

#include <string>

#include "console/virtual_screen.h"

namespace vg {

namespace {

// The same cap cuts the label and the value separately, so a label of 30 characters loses its last
// 4 whatever the length of the value.
constexpr std::size_t kFieldChars = 26;
constexpr int kValueBackground = vt::color::Blue;

// Nothing is padded here: a value of 5 characters puts the closing bracket right after the fifth,
// so the width of the blue part follows the value.
void WriteField(vt::Console& con, int x, int y, std::string_view label,
                std::string_view value) {
  con.gotoXY(x, y);
  con.write(label.substr(0, kFieldChars));
  con.write(" [");
  con.textBackground(kValueBackground);
  con.write(value.substr(0, kFieldChars));
  // Set back before the bracket, so that the blue stays under the value and does not carry into
  // what is written next.
  con.textBackground(vt::color::Black);
  con.write("]");
  con.writeln();
}

}  // namespace

void ShowTextField(vt::Console& con, int x, int y, std::string_view label,
                   std::string_view value) {
  WriteField(con, x, y, label, value);
}

void ShowNumberField(vt::Console& con, int x, int y, std::string_view label,
                     double value, int width, int decimals) {
  WriteField(con, x, y, label, vt::RealStr(value, width, decimals).view());
}

std::int16_t BrowseList(vt::Console& con,
                        const std::function<void(std::int16_t)>& showEntry,
                        std::span<const std::int16_t> list) {
  const std::size_t entries = list.size();
  std::size_t position = 1;
  std::int16_t chosen = 0;
  // An empty list skips the loop: no key is read, list[position - 1] is not touched, and the
  // result is 0.
  bool done = entries == 0;  // nothing to show, nothing to accept
  con.markQuestion();
  while (!done) {
    showEntry(list[position - 1]);
    const vt::Key k = con.getKey();
    if (k == vt::keys::Up && position > 1) {
      --position;
    } else if (k == vt::keys::Down && position < entries) {
      ++position;
    } else if (k == vt::keys::Enter) {
      chosen = list[position - 1];
      done = true;
      con.markAnswer();
    }
  }
  con.clrScr();
  return chosen;
}

}  // namespace vg
