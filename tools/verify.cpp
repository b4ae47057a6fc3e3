// vortel-data verify: each character remade from its code, in memory, and
// compared with its JSON line and, given a sheet file, its page.
#include "tools/verify.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/data/data_folder.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "base/code_page_text.h"
#include "base/program.h"
#include "base/run_error.h"
#include "base/text_files.h"
#include "console/virtual_screen.h"
#include "tools/sheet_codes.h"
#include "tools/sheet_reader.h"

namespace vd {

namespace {

using ordered_json = nlohmann::ordered_json;

// The record a code makes, as --replay files it: the rules and the key
// handling of a run, with no screen drawn and no file written.
vg::KeptRecord Remake(const vg::CodeContent& code, const vg::GameData& data,
                      const std::string& version, vg::Character& ch) {
  vg::KeptRecord kept;
  vg::SeededSource source(code.seed);
  vg::RunFiling filing(kept, version, &source);
  ch = vg::Character{};
  vg::Replay(code, data, source, filing, ch, vt::Cells::NotDrawn);
  return kept;
}

// A page of the sheet file: its bytes (each row with its line end),
// whether its rows end in LF alone, and what keeps it from being whole.
struct PageSlot {
  std::string_view text;
  bool lf = false;
  std::string fault;
};

// The sheet file as the readers split it: its pages by their numbers (a
// torn page too), the lines that are no page, and what is odd about the
// file as a whole.
struct SheetPages {
  std::vector<PageSlot> pages;
  std::vector<std::string> strays;
  std::string note;
};

SheetPages PagesOf(std::string_view sheets) {
  SheetPages f;
  const auto slot = [&](int page) -> PageSlot& {
    if (f.pages.size() < static_cast<std::size_t>(page))
      f.pages.resize(static_cast<std::size_t>(page));
    return f.pages[static_cast<std::size_t>(page) - 1];
  };
  SplitPageViews(
      sheets,
      [&](int page, long, const std::vector<std::string_view>& lines) {
        const auto at = [&](std::string_view l) {
          return static_cast<std::size_t>(l.data() - sheets.data()) + l.size();
        };
        PageSlot& p = slot(page);
        p.lf = sheets[at(lines.front())] == '\n';
        const std::size_t from = static_cast<std::size_t>(lines.front().data() - sheets.data());
        p.text = sheets.substr(from, at(lines.back()) + (p.lf ? 1 : 2) - from);
      },
      [&](const PageFault& fault) {
        if (fault.page == 0) {
          f.strays.push_back(fault.what);
        } else if (fault.tornRows > 0) {
          slot(fault.page).fault =
              "only " + std::to_string(fault.tornRows) + " of its " +
              std::to_string(vt::VHEIGHT) + " rows (" +
              (fault.tornRows == 1 ? "line " + std::to_string(fault.line)
                                   : "lines " + std::to_string(fault.line) + "-" +
                                         std::to_string(fault.line + fault.tornRows - 1)) +
              ")";
        } else {
          slot(fault.page).fault = fault.what;
        }
      },
      [&](const std::string& note) { f.note = note; });
  return f;
}

// The rows of a page, each without its line end.
std::vector<std::string_view> Rows(const PageSlot& page) {
  const std::string_view end = page.lf ? "\n" : "\r\n";
  std::vector<std::string_view> rows;
  for (std::size_t at = 0; at < page.text.size();) {
    std::size_t stop = page.text.find(end, at);
    if (stop == std::string_view::npos) stop = page.text.size();
    rows.push_back(page.text.substr(at, stop - at));
    at = stop + end.size();
  }
  return rows;
}

// Whether a whole page holds the rows of `made` (each ended by CR LF), its
// own rows ended as they are.
bool SameRows(const PageSlot& page, std::string_view made) {
  if (!page.lf) return page.text == made;
  std::size_t at = 0;
  for (const std::string_view row : Rows(page)) {
    if (made.compare(at, row.size(), row) != 0 || made.compare(at + row.size(), 2, "\r\n") != 0)
      return false;
    at += row.size() + 2;
  }
  return at == made.size();
}

// What is read of a filed line before it is made again: its code, its
// version, its name and its party number (the members of those names at
// its top, when they are texts, or a whole number for the party), in one
// pass that builds nothing and stops at a line nested past kDeepestLine.
class LineHead : public nlohmann::json_sax<ordered_json> {
 public:
  // Reads `line`; false when it is no JSON, or nests too deeply (tooDeep).
  bool read(std::string_view line) {
    return ordered_json::sax_parse(line.begin(), line.end(), this) && object_;
  }
  bool tooDeep = false;
  std::string code, version, name, player;
  std::optional<std::uint64_t> party;

  bool null() override { return top([] {}); }
  bool boolean(bool) override { return top([] {}); }
  bool number_integer(number_integer_t) override { return top([] {}); }
  bool number_unsigned(number_unsigned_t n) override {
    return top([&] { if (key_ == "party") party = n; });
  }
  bool number_float(number_float_t, const string_t&) override { return top([] {}); }
  bool string(string_t& text) override {
    return top([&] {
      if (key_ == "code") code = text;
      else if (key_ == "version") version = text;
      else if (key_ == "name") name = text;
      else if (key_ == "player") player = text;
    });
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (depth_ == 0) object_ = true;
    return enter();
  }
  bool key(string_t& text) override {
    if (depth_ == 1) key_ = text;
    return true;
  }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  // A value at the line's top is a member, the last of a name the one that
  // counts; a value deeper down is part of a member.
  template <class Keep>
  bool top(Keep&& keep) {
    if (depth_ != 1) return true;
    if (key_ == "party") party.reset();
    else if (key_ == "code") code.clear();
    else if (key_ == "version") version.clear();
    else if (key_ == "name") name.clear();
    else if (key_ == "player") player.clear();
    keep();
    return true;
  }
  bool enter() {
    top([] {});
    if (++depth_ <= kDeepestLine) return true;
    tooDeep = true;
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool object_ = false;
  std::string key_;
};

// The code, the version and the party number of a line laid out as the
// program writes it, found without reading the line as JSON: nothing when
// they are not plainly there.  Only a line that is then byte for byte the
// one made again is taken on this reading; any other is read as JSON.
struct QuickHead {
  std::string code, version;
  std::optional<std::uint64_t> party;
};

std::optional<QuickHead> Quick(std::string_view line) {
  // The text between quotes after the first `name`, with no escape in it.
  const auto text = [&](std::string_view name, std::size_t from, std::string& out,
                        std::size_t& end) {
    const std::size_t at = line.find(name, from);
    if (at == std::string_view::npos) return false;
    const std::size_t begin = at + name.size();
    end = line.find('"', begin);
    if (end == std::string_view::npos || line.substr(begin, end - begin).find('\\') !=
                                             std::string_view::npos)
      return false;
    out.assign(line.substr(begin, end - begin));
    return true;
  };
  QuickHead head;
  std::size_t end = 0;
  if (line.find(",\"version\":null,") == std::string_view::npos &&
      !text(",\"version\":\"", 0, head.version, end))
    return std::nullopt;
  if (!text(",\"code\":\"", 0, head.code, end)) return std::nullopt;
  constexpr std::string_view kParty = ",\"party\":";
  if (line.substr(end + 1, kParty.size()) == kParty) {
    std::uint64_t n = 0;
    std::size_t at = end + 1 + kParty.size();
    const std::size_t first = at;
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9' && at - first < 18; ++at)
      n = n * 10 + static_cast<std::uint64_t>(line[at] - '0');
    if (at == first || line[first] == '0' || at >= line.size() || line[at] != ',')
      return std::nullopt;
    head.party = n;
  }
  return head;
}

// Where two texts first differ, counted in bytes from 0.
std::size_t FirstDifferingByte(std::string_view a, std::string_view b) {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(x - a.begin());
}

// The same place counted in the characters of UTF-8 text, from 1.
std::size_t CharacterAt(std::string_view utf8, std::size_t byte) {
  std::size_t n = 1;
  for (std::size_t i = 0; i < byte && i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Up to `width` bytes of `utf8` around `byte`, cut at whole characters,
// with "..." where more of the text goes on.
std::string Around(std::string_view utf8, std::size_t byte, std::size_t width = 30) {
  const auto boundary = [&](std::size_t i) {
    while (i > 0 && i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    return std::min(i, utf8.size());
  };
  const std::size_t from = boundary(byte > width / 2 ? byte - width / 2 : 0);
  const std::size_t to = boundary(std::min(utf8.size(), from + width));
  return (from > 0 ? "..." : "") + std::string(utf8.substr(from, to - from)) +
         (to < utf8.size() ? "..." : "");
}

// Where two values first differ ("skills[2].level"), with the two values;
// nothing when they are equal.
struct Difference {
  std::string where, filed, made;
};

std::optional<Difference> FirstDifference(const ordered_json& filed, const ordered_json& made,
                                          const std::string& where) {
  const auto at = [&](const std::string& key) { return where.empty() ? key : where + "." + key; };
  if (filed.is_object() && made.is_object()) {
    for (const auto& item : filed.items()) {
      if (!made.contains(item.key()))
        return Difference{at(item.key()), item.value().dump(), "nothing"};
      if (auto d = FirstDifference(item.value(), made[item.key()], at(item.key()))) return d;
    }
    for (const auto& item : made.items())
      if (!filed.contains(item.key()))
        return Difference{at(item.key()), "nothing", item.value().dump()};
    return std::nullopt;
  }
  if (filed.is_array() && made.is_array()) {
    const std::size_t both = std::min(filed.size(), made.size());
    for (std::size_t i = 0; i < both; ++i)
      if (auto d = FirstDifference(filed[i], made[i], where + "[" + std::to_string(i) + "]"))
        return d;
    if (filed.size() == made.size()) return std::nullopt;
    const std::string item = where + "[" + std::to_string(both) + "]";
    return filed.size() > both ? Difference{item, filed[both].dump(), "nothing"}
                               : Difference{item, "nothing", made[both].dump()};
  }
  if (filed == made) return std::nullopt;
  Difference d{where.empty() ? "the whole line" : where, filed.dump(), made.dump()};
  if (filed.is_string() && made.is_string()) {
    const std::string& a = filed.get_ref<const std::string&>();
    d.made += " (from character " +
              std::to_string(CharacterAt(a, FirstDifferingByte(a, made.get_ref<const std::string&>()))) +
              ")";
  }
  return d;
}

// A row of a page as it is shown in a report: in UTF-8, whole (its
// trailing blanks too), between quotes.
std::string ShownRow(std::string_view row) { return "\"" + vt::Utf8FromCp437(row) + "\""; }

// The first row in which two pages differ, and the column, as one text;
// empty when equal.
std::string PageDifference(const PageSlot& filed, std::string_view made) {
  if (SameRows(filed, made)) return {};
  const auto a = Rows(filed), b = Rows(PageSlot{made, false, {}});
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size())
      return "row " + std::to_string(i + 1) + ": filed " +
             (i < a.size() ? ShownRow(a[i]) : "no row") + ", made again " +
             (i < b.size() ? ShownRow(b[i]) : "no row");
    if (a[i] != b[i])
      return "row " + std::to_string(i + 1) + ", column " +
             std::to_string(FirstDifferingByte(a[i], b[i]) + 1) + ": filed " + ShownRow(a[i]) +
             ", made again " + ShownRow(b[i]);
  }
  return "its line ends";
}


// The line made again with the batch's party number of the filed line,
// where the batch writes it: right after the code.
std::string WithParty(const std::string& line, std::optional<std::uint64_t> party) {
  if (!party || *party < 1) return line;
  const std::size_t code = line.find(",\"code\":\"");
  if (code == std::string::npos) return line;
  const std::size_t end = line.find('"', code + 9) + 1;
  return line.substr(0, end) + ",\"party\":" + std::to_string(*party) + line.substr(end);
}

// True when the line, and its page when `sheets`, are byte for byte what
// its code makes, the line read the quick way.
bool MadeAsFiled(std::string_view line, const std::string& filedLine, bool sheets,
                 const PageSlot* page, const vg::GameData& data, vg::CodeContent& content,
                 vg::Character& ch) {
  const std::optional<QuickHead> head = Quick(line);
  if (!head || vg::ReadCharacterCode(head->code, content) != vg::CodeFault::None ||
      content.data != data.fingerprint)
    return false;
  try {
    const vg::KeptRecord made = Remake(content, data, head->version, ch);
    if (WithParty(made.line, head->party) != filedLine) return false;
    return !sheets || (page != nullptr && page->fault.empty() && SameRows(*page, made.page));
  } catch (const vt::RunError&) {
    return false;
  }
}

}  // namespace

Verified VerifyCharacters(std::string_view lines, const std::optional<std::string>& sheets,
                          const vg::GameData& data, const std::string& dataFolder,
                          const std::function<void(FaultIn, const std::string&)>& report,
                          const std::function<void(const std::string&)>& note,
                          const std::function<void(const MadeAgain&)>& seen) {
  Verified v;
  SheetPages file;
  if (sheets) file = PagesOf(*sheets);
  if (!file.note.empty() && note) note(file.note);
  const std::vector<PageSlot>& pages = file.pages;
  v.pages = static_cast<long long>(pages.size());
  const std::vector<std::string_view> all = JsonLines(lines);
  std::string filedLine, name, player;
  auto ch = std::make_unique<vg::Character>();
  for (std::size_t i = 0; i < all.size(); ++i) {
    ++v.characters;
    const std::string_view line = all[i];
    filedLine.assign(line);
    filedLine += '\n';
    vg::CodeContent content;
    if (MadeAsFiled(line, filedLine, sheets.has_value(), i < pages.size() ? &pages[i] : nullptr,
                    data, content, *ch)) {
      if (seen) {
        // The line is byte for byte the one made again: its name and
        // player are the character's, as the line writes them.
        name.clear();
        vt::AppendUtf8FromCp437(vt::TrimmedRight(ch->traits.name.view()), name);
        player.clear();
        vt::AppendUtf8FromCp437(vt::TrimmedRight(ch->traits.player.view()), player);
        seen(MadeAgain{i, line, &content, ch.get(), true, true, name, player});
      }
      continue;
    }
    LineHead head;
    const bool json = head.read(line);
    std::string who = "line " + std::to_string(i + 1);
    who += head.name.empty() ? " (no name)" : " (" + head.name + ")";
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& what) { faults.push_back(who + ": " + what); };
    const std::string pageNumber = std::to_string(i + 1);

    const std::string& code = head.code;
    content = vg::CodeContent{};
    bool remade = false;
    vg::CodeFault codeFault = vg::CodeFault::None;
    if (head.tooDeep) {
      fault("nested deeper than a character's line can be (more than " +
            std::to_string(kDeepestLine) + " levels)");
    } else if (line.empty()) {
      fault("a blank line");
    } else if (!json) {
      fault("not a line of JSON");
    } else if (code.empty()) {
      fault("no character code (a line of schemaVersion 1, one read back from a sheet, or a "
            "run whose answers a code cannot hold)");
    } else if ((codeFault = vg::ReadCharacterCode(code, content)) != vg::CodeFault::None) {
      fault(vg::CodeFaultText(codeFault));
    } else if (content.unfinished) {
      fault(vg::UnfinishedCodeText());
    } else if (const std::string refusal = vg::ReplayRefusal(content, data, dataFolder);
               !refusal.empty()) {
      fault(refusal);
    } else {
      try {
        const vg::KeptRecord made = Remake(content, data, head.version, *ch);
        remade = true;
        const std::string expected = WithParty(made.line, head.party);
        if (expected != filedLine) {
          const ordered_json filed = ordered_json::parse(line, nullptr, false);
          const ordered_json again = ordered_json::parse(expected, nullptr, false);
          if (const auto d = FirstDifference(filed, again, ""))
            fault("the JSON line differs at " + d->where + ": filed " + d->filed +
                  ", made again " + d->made);
          else {
            const std::size_t at = FirstDifferingByte(filedLine, expected);
            fault("the JSON line differs in its spacing or the order of its fields, from "
                  "character " + std::to_string(CharacterAt(filedLine, at)) + ": filed \"" +
                  Around(line, at) + "\", made again \"" +
                  Around(std::string_view(expected).substr(0, expected.size() - 1), at) + "\"");
          }
        }
        if (sheets) {
          if (i >= pages.size())
            fault("the sheet file has no page " + pageNumber);
          else if (!pages[i].fault.empty())
            fault("page " + pageNumber + " of the sheet file is not whole");
          else if (const std::string row = PageDifference(pages[i], made.page);
                   !row.empty())
            fault("the page differs at " + row);
        }
      } catch (const vt::RunError& e) {
        fault(e.what());
      }
    }
    if (!faults.empty()) ++v.differing;
    for (const std::string& f : faults) report(FaultIn::Lines, f);
    if (seen)
      seen(MadeAgain{i, line, remade ? &content : nullptr, remade ? ch.get() : nullptr,
                     faults.empty(), json, json ? head.name : std::string_view(),
                     json ? head.player : std::string_view()});
  }
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string page = "page " + std::to_string(p + 1);
    if (!pages[p].fault.empty())
      report(FaultIn::Sheets, page + ", " + pages[p].fault);
    else if (p >= all.size())
      report(FaultIn::Sheets, page + ": no JSON line vouches for it");
    else
      continue;
    ++v.pageFaults;
  }
  for (const std::string& stray : file.strays) {
    report(FaultIn::Sheets, stray);
    ++v.strays;
  }
  return v;
}

std::optional<DataToMakeWith> LoadDataToMakeWith(const std::string& prog, const std::string& asked) {
#ifdef VORTEL_INSTALLED_DATADIR
  const std::string installed = VORTEL_INSTALLED_DATADIR;
#else
  const std::string installed;
#endif
  const vg::DataSearchResult found =
      vg::FindDataFolder(vg::DataSearchHere(asked, installed), vg::DataFolderLacks);
  if (found.folder.empty()) {
    std::fprintf(stderr, "%s: %s\n", prog.c_str(), found.problem.c_str());
    return std::nullopt;
  }
  return DataToMakeWith{found.folder, vg::LoadGameData(found.folder)};
}

int VerifyCommand(const std::string& prog, const VerifyFiles& files) {
  std::string lines;
  std::optional<std::string> sheets;
  std::vector<std::string> names{files.lines};
  if (files.sheets) names.push_back(*files.sheets);
  for (std::size_t f = 0; f < names.size(); ++f) {
    int err = 0;
    std::optional<std::string> bytes = vt::ReadWholeFile(names[f], &err);
    if (!bytes) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), names[f].c_str(),
                   std::strerror(err));
      return 1;
    }
    if (f == 0) lines = std::move(*bytes);
    else sheets = std::move(*bytes);
  }
  const std::optional<DataToMakeWith> made = LoadDataToMakeWith(prog, files.dataFolder);
  if (!made) return 1;
  const Verified v = VerifyCharacters(
      lines, sheets, *made->data, made->folder,
      [&](FaultIn in, const std::string& l) {
        std::printf("%s: %s\n", (in == FaultIn::Lines ? files.lines : *files.sheets).c_str(),
                    l.c_str());
      },
      [&](const std::string& note) {
        std::fprintf(stderr, "%s: warning: %s: %s\n", prog.c_str(), files.sheets->c_str(),
                     note.c_str());
      });
  if (!vt::FlushOutput(stdout)) return 1;
  const auto plural = [](long long n) { return n == 1 ? "" : "s"; };
  if (v.differing > 0)
    std::fprintf(stderr, "%s: %lld of %lld character%s in %s not made again as filed\n",
                 prog.c_str(), v.differing, v.characters, plural(v.characters),
                 files.lines.c_str());
  if (v.pageFaults > 0)
    std::fprintf(stderr, "%s: %lld of %lld page%s in %s not vouched for by a line of %s\n",
                 prog.c_str(), v.pageFaults, v.pages, plural(v.pages), files.sheets->c_str(),
                 files.lines.c_str());
  if (v.strays > 0)
    std::fprintf(stderr, "%s: %s holds lines that are no page\n", prog.c_str(),
                 files.sheets->c_str());
  if (v.differing > 0 || v.pageFaults > 0 || v.strays > 0) return 1;
  std::printf("%s: %lld character%s in %s made again from their codes, as filed\n", prog.c_str(),
              v.characters, plural(v.characters), files.lines.c_str());
  return vt::FlushOutput(stdout) ? 0 : 1;
}

}  // namespace vd
