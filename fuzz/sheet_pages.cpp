// The saved-sheet reader on any bytes, with a round trip: every page that
// reads is written again as the program writes a page and read again, and
// the second reading must be the first (the same JSON line, and the same
// page written of it).  A fault must name its row as the reader's messages
// do ("row R: ..."), in UTF-8 with no control character (it goes to a
// terminal), and a JSON line must be JSON.  Anything else, a crash or a
// sanitizer report included, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/sheet/character_json.h"
#include "app/sheet/filing.h"
#include "app/sheet/sheet_steps.h"
#include "console/virtual_screen.h"
#include "tools/sheet_reader.h"

namespace {

[[noreturn]] void Differ(const char* what, const std::string& first, const std::string& second) {
  std::fprintf(stderr, "%s\n--- first:\n%s\n--- second:\n%s\n", what, first.c_str(),
               second.c_str());
  std::abort();
}

std::string PageOf(const vd::ReadSheet& s) {
  vt::Screen page;
  vg::MakeSheet(page, s.character.traits, s.character.skills, s.character.langs, s.date);
  return vg::SheetText(page);
}

std::string JsonOf(const vd::ReadSheet& s) {
  vg::RunFacts facts;
  facts.date = s.date;
  return vg::CharacterJsonLine(s.character, facts);
}

// UTF-8 (by the shape of its sequences) without a control character.
bool PrintableUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (b >= 0xc2 && b <= 0xdf) {
      length = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
      length = 3;
    } else if (b >= 0xf0 && b <= 0xf4) {
      length = 4;
    } else if (b >= 0x80 || b < 0x20 || b == 0x7f) {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    i += length;
  }
  return true;
}

void RoundTrip(const vd::ReadSheet& first) {
  const std::string json = JsonOf(first);
  if (!nlohmann::json::accept(json)) Differ("the JSON line is no JSON", json, "");
  const std::string page = PageOf(first);
  vd::ReadSheet second;
  int read = 0;
  vd::ReadSheets(
      page,
      [&](int, const vd::ReadSheet& s) {
        second = s;
        ++read;
      },
      [&](const vd::PageFault& fault) {
        Differ("the page written of what was read does not read", fault.message, page);
      });
  if (read != 1) Differ("the page written of what was read is not one page", page, "");
  const std::string again = JsonOf(second);
  if (again != json) Differ("read again, the character differs", json, again);
  const std::string pageAgain = PageOf(second);
  if (pageAgain != page) Differ("written again, the page differs", page, pageAgain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vd::ReadSheets(
      bytes, [](int, const vd::ReadSheet& sheet) { RoundTrip(sheet); },
      [](const vd::PageFault& fault) {
        // Blank lines between pages are named by their line, a page's
        // fault by its row.
        const std::string named = fault.page == 0 ? "line " + std::to_string(fault.line)
                                                  : "row " + std::to_string(fault.row) + ": ";
        const bool placed = fault.page == 0 ? fault.row == 0 && fault.line >= 1
                                            : fault.row >= 1 && fault.row <= vt::VHEIGHT + 1;
        if (!placed || fault.what.rfind(named, 0) != 0)
          Differ("a fault that does not name its row", std::to_string(fault.row), fault.what);
        if (!PrintableUtf8(fault.message))
          Differ("a fault that is no printable UTF-8", fault.message, "");
      });
  return 0;
}
