// The screen header, the instruction lines, the Enter prompt and the
// bracketed field editor.
#include "console/prompts.h"

#include "base/number_reader.h"
#include "console/menu.h"

namespace vt {

namespace {
std::string buildWord = "FAST";

void Beep(Console& con) { con.write('\a'); }
}  // namespace

void SetBuildWord(std::string_view word) { buildWord = std::string(word); }
const std::string& BuildWord() { return buildWord; }

std::string TitleLine() {
  return "VORTEL Character Generator" + std::string(19, ' ') + "Version 1.3 " +
         buildWord + " ( 11 Feb 2002)";
}

void Header(Console& con) {
  con.clrScr();
  con.textBackground(color::Black);
  con.textColor(color::Yellow);
  con.writeln(TitleLine());
  con.textColor(color::White);
  con.writeln();
}

void Instruct(Console& con, std::string_view text) {
  con.textColor(color::LightCyan);
  con.writeln(text.substr(0, TextInfo::visibleX));
  con.textColor(color::White);
}

void ReturnKey(Console& con, std::string_view text, bool show) {
  if (show) {
    con.textColor(color::LightCyan);
    con.write(PROMPTPREFIX);
    // The prefix takes 23 columns, so with at most 26 more the prompt ends by column 49 of its
    // line.
    con.write(text.substr(0, 26));
    con.textColor(color::White);
  }
  bool extended = false;
  // A scan code may have the same value as Enter, so the flag is tested too; GetKey sets it before
  // the right side of the || reads it.
  while (GetKey(con, extended) != key::Enter || extended) {
  }
}

// Keys edit a local buffer that is redrawn from the first column of the field. `text`, `value` and
// `code` get their results only after Enter, though a numeric field replaces `text` at the start.
void GetField(Console& con, int x, int y, String80& text, int maxLen,
              bool numeric, std::int16_t& value, std::int16_t& code) {
  if (maxLen < 1) maxLen = 1;
  if (maxLen > 80) maxLen = 80;
  const std::string blank(static_cast<std::size_t>(maxLen), '_');
  if (numeric) {
    // A numeric field starts from `value`; what the caller had in `text` is lost.
    text = std::to_string(value);
  }
  // A start value too long for the field is cut: 12345 with maxLen 3 is edited as "123".
  std::string buffer(text.view().substr(0, static_cast<std::size_t>(maxLen)));
  con.gotoXY(x, y);
  con.write("[" + blank + "]");
  con.gotoXY(x + 1, y);
  con.write(buffer);

  con.markQuestion();
  for (;;) {
    const Key key = con.getKey();
    if (key.extended) {
      // An extended key types nothing into a field.
      Beep(con);
      continue;
    }
    const std::uint8_t k = key.code;
    if (k >= 32 && k <= 125) {
      if (static_cast<int>(buffer.size()) >= maxLen ||
          (numeric && (k < '0' || k > '9'))) {
        Beep(con);
      } else {
        buffer.push_back(static_cast<char>(k));
        con.gotoXY(x + 1, y);
        con.write(buffer);
      }
    } else if (k == key::Backspace || k == key::Del) {
      if (buffer.empty()) {
        Beep(con);
      } else {
        buffer.pop_back();
        con.gotoXY(x + 1, y);
        // The underscore wipes the deleted character and the cursor then steps back onto it: "ABC"
        // is redrawn as "AB_", moving the cursor from x + 4 to x + 3.
        con.write(buffer + "_");
        con.gotoXY(con.whereX() - 1, con.whereY());
      }
    } else if (k == key::Enter) {
      con.markAnswer();
      break;
    } else if (k == key::CtrlX || k == key::Escape) {
      con.gotoXY(x + 1, y);
      con.write(blank);
      buffer.clear();
    } else {
      Beep(con);
    }
  }
  con.gotoXY(x + 1, y);
  con.write(blank);
  con.gotoXY(x + 1, y);
  con.write(buffer);
  text = buffer;
  // Text mode also returns zero here, whatever number was passed in.
  value = 0;
  // In text mode the caller converts the text itself: `code` is left alone.
  if (numeric) {
    IntRead r = ReadInt(buffer);
    value = r.code == 0 ? r.value : std::int16_t{0};
    code = static_cast<std::int16_t>(r.code);
  }
}

}  // namespace vt
