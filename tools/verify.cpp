// vortel-data verify: each character remade from its code and compared with
// its JSON line and, given a sheet file, its page.
#include "tools/verify.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/data/data_folder.h"
#include "app/run/replay.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "base/program.h"
#include "base/run_error.h"
#include "base/text_files.h"

namespace vd {

namespace {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

// A private folder for the characters made again, removed with them.
class ScratchFolder {
 public:
  // mkdtemp creates the folder and writes its final name over the X's, so `pattern` must be a
  // writable string and is copied to dir_ only afterwards. TMPDIR counts as unset when it is
  // empty.
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "vortel-verify-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw vt::RunError(errno, "cannot make a temporary folder in " +
                                    fs::path(pattern).parent_path().string() + ": " +
                                    std::strerror(errno));
    dir_ = pattern;
  }
  // The error code form is used so that a folder that cannot be removed does not throw out of a
  // destructor.
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A copy would remove the folder while the other object still used it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path(const char* name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

// The record a code makes, filed as --replay files it.
struct Remade {
  std::string page, line;
};

// Runs the replay with its outputs pointed at two files in `scratch`, then reads those files back,
// so what is compared is the text as filed rather than the character in memory.
Remade Remake(const vg::CodeContent& code, const vg::GameData& data, const std::string& version,
              const ScratchFolder& scratch) {
  const vg::Outputs out{scratch.path("page.txt"), scratch.path("line.jsonl")};
  std::error_code ec;
  // The same two names serve every character. Without this, output left by the previous one could
  // be read as this one's if the replay wrote nothing.
  fs::remove(out.pageFile, ec);
  fs::remove(out.jsonFile, ec);
  vg::SeededSource source(code.seed);
  vg::RunFiling filing(out, version, &source);
  auto ch = std::make_unique<vg::Character>();
  vg::Replay(code, data, source, filing, *ch);
  int err = 0;
  Remade r;
  // A file that cannot be read becomes empty text, which then shows up as a difference in the
  // comparison instead of ending the run.
  r.page = vt::ReadWholeFile(out.pageFile, &err).value_or("");
  r.line = vt::ReadWholeFile(out.jsonFile, &err).value_or("");
  return r;
}

// The text split at `end` (the last piece kept only when not empty).
std::vector<std::string_view> Split(std::string_view text, std::string_view end) {
  // The pieces are views into `text`, which must outlive them. Empty rows inside the text are
  // kept: "a", an empty row and "b" give three pieces, with or without an ending after "b".
  std::vector<std::string_view> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find(end, at);
    if (next == std::string_view::npos) {
      pieces.push_back(text.substr(at));
      break;
    }
    pieces.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return pieces;
}

std::string Shown(std::string_view row) {
  return "\"" + std::string(vt::TrimmedRight(row)) + "\"";
}

// Where two values first differ ("skills[2].level"), with the two values;
// nothing when they are equal.
struct Difference {
  std::string where, filed, made;
};

// Walks both values together, depth first in the filed order, and lets `where` grow on the way
// down: "skills", then "skills[2]", then "skills[2].level". Fields are looked up by name, so two
// objects that differ only in field order count as equal.
std::optional<Difference> FirstDifference(const ordered_json& filed, const ordered_json& made,
                                          const std::string& where) {
  const auto at = [&](const std::string& key) { return where.empty() ? key : where + "." + key; };
  if (filed.is_object() && made.is_object()) {
    for (const auto& item : filed.items()) {
      if (!made.contains(item.key()))
        return Difference{at(item.key()), item.value().dump(), "nothing"};
      if (auto d = FirstDifference(item.value(), made[item.key()], at(item.key()))) return d;
    }
    // Reached only when every filed field has an equal partner; what can still differ is a field
    // that the remade object has in addition.
    for (const auto& item : made.items())
      if (!filed.contains(item.key()))
        return Difference{at(item.key()), "nothing", item.value().dump()};
    return std::nullopt;
  }
  if (filed.is_array() && made.is_array()) {
    // The common part is compared first, so a changed element is named before a difference in
    // length. With 3 filed and 5 made, all three equal, the answer is element [3], filed as
    // "nothing".
    const std::size_t both = std::min(filed.size(), made.size());
    for (std::size_t i = 0; i < both; ++i)
      if (auto d = FirstDifference(filed[i], made[i], where + "[" + std::to_string(i) + "]"))
        return d;
    if (filed.size() == made.size()) return std::nullopt;
    const std::string item = where + "[" + std::to_string(both) + "]";
    return filed.size() > both ? Difference{item, filed[both].dump(), "nothing"}
                               : Difference{item, "nothing", made[both].dump()};
  }
  // Plain values end up here, and so do pairs of different kinds, such as an object against an
  // array.
  if (filed == made) return std::nullopt;
  return Difference{where.empty() ? "the whole line" : where, filed.dump(), made.dump()};
}

// The first row in which two pages differ, as one text; empty when equal.
std::string PageDifference(std::string_view filed, std::string_view made) {
  const auto a = Split(filed, "\r\n"), b = Split(made, "\r\n");
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // The shorter page is filled up with a marker, so surplus rows on either side are reported as
    // differences too.
    const std::string_view x = i < a.size() ? a[i] : std::string_view("(no row)");
    const std::string_view y = i < b.size() ? b[i] : std::string_view("(no row)");
    // The full rows are compared; Shown trims only what is printed.
    if (x != y)
      return "row " + std::to_string(i + 1) + ": filed " + Shown(x) + ", made again " + Shown(y);
  }
  return {};
}

// The checks come before the lookup because indexing a const object needs an existing key. They
// also let the caller pass a line that failed to parse and get empty text.
std::string TextOf(const ordered_json& obj, const char* key) {
  if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string()) return {};
  return obj[key].get<std::string>();
}

}  // namespace

// Pairs line i with page i by position alone. Each fault goes to `report` on its own, while the
// result counts characters.
Verified VerifyCharacters(std::string_view lines, const std::optional<std::string>& sheets,
                          const vg::GameData& data, const std::string& dataFolder,
                          const std::function<void(const std::string&)>& report) {
  // One folder serves the whole run and is removed on return, also when an exception leaves this
  // function.
  ScratchFolder scratch;
  Verified v;
  std::vector<std::string_view> pages;
  if (sheets) {
    const auto rows = Split(*sheets, "\r\n");
    // The division drops a partial page at the end: 140 rows make 2 pages, and the last 8 rows are
    // not compared.
    const std::size_t whole = rows.size() / 66;
    std::size_t at = 0;
    for (std::size_t p = 0; p < whole; ++p) {
      const std::size_t from = at;
      for (int r = 0; r < 66; ++r) at = sheets->find("\r\n", at) + 2;
      // The page is kept as one view with its row ends inside, since PageDifference does its own
      // splitting. It points into `sheets`.
      pages.push_back(std::string_view(*sheets).substr(from, at - from));
    }
  }
  const auto all = Split(lines, "\n");
  for (std::size_t i = 0; i < all.size(); ++i) {
    ++v.characters;
    const std::string_view line = all[i];
    // Split took the newline off, and the comparison with the remade file needs it back. It also
    // gives the digit search below a character to stop at. The 9 is the length of the party key
    // with its comma, quotes and colon, so a tail of ,"party":12} is cut to }.
    std::string filedLine = std::string(line) + "\n";
    // A batch's party number is no part of the code: it comes after the
    // code, and the line made again has none.
    if (const auto at = filedLine.find(",\"party\":"); at != std::string::npos)
      filedLine.erase(at, filedLine.find_first_not_of("0123456789", at + 9) - at);
    // With `false` as the last argument a bad line yields a discarded value instead of an
    // exception, so one such line becomes a fault and the loop goes on.
    const ordered_json filed = ordered_json::parse(line, nullptr, false);
    std::string who = "line " + std::to_string(i + 1);
    const std::string name = TextOf(filed, "name");
    who += name.empty() ? " (no name)" : " (" + name + ")";
    std::vector<std::string> faults;
    const auto fault = [&](const std::string& what) { faults.push_back(who + ": " + what); };

    const std::string code = TextOf(filed, "code");
    vg::CodeContent content;
    vg::CodeFault codeFault = vg::CodeFault::None;
    // The order matters: each test relies on those before it, and ReadCharacterCode fills
    // `content` for the tests that follow. The first failure is the only one reported, and nothing
    // is replayed unless all of them pass.
    if (filed.is_discarded()) {
      fault("not a line of JSON");
    } else if (code.empty()) {
      fault("no character code (a line of schemaVersion 1, or read back from a sheet)");
    } else if ((codeFault = vg::ReadCharacterCode(code, content)) != vg::CodeFault::None) {
      fault(vg::CodeFaultText(codeFault));
    } else if (const std::string refusal = vg::ReplayRefusal(content, data, dataFolder);
               !refusal.empty()) {
      fault(refusal);
    } else {
      try {
        const Remade made = Remake(content, data, TextOf(filed, "version"), scratch);
        // The text decides whether the lines agree; the JSON is parsed again only to say where
        // they part. Equal values under unequal text leave spacing or field order as the cause.
        if (made.line != filedLine) {
          const ordered_json again = ordered_json::parse(made.line, nullptr, false);
          const auto d = FirstDifference(filed, again, "");
          if (d)
            fault("the JSON line differs at " + d->where + ": filed " + d->filed +
                  ", made again " + d->made);
          else
            fault("the JSON line differs in its spacing or the order of its fields");
        }
        // Checked even when the line differed, so one character can bring two faults.
        if (sheets) {
          if (i < pages.size()) {
            const std::string row = PageDifference(pages[i], made.page);
            if (!row.empty()) fault("the page differs at " + row);
          } else {
            fault("the sheet file has no page " + std::to_string(i + 1));
          }
        }
      } catch (const vg::CodeRefused& e) {
        // A refusal during the replay becomes this character's fault and the next line is still
        // tried. Other exceptions leave the function.
        fault(e.what());
      }
    }
    // Counts the character once, however many faults it has.
    if (!faults.empty()) ++v.differing;
    for (const std::string& f : faults) report(f);
  }
  // The loop goes by lines and would not notice surplus pages, such as 3 pages for 2 lines, so the
  // totals are compared here.
  if (sheets && pages.size() != all.size())
    report("the sheet file holds " + std::to_string(pages.size()) + " whole page" +
           (pages.size() == 1 ? "" : "s") + " for " + std::to_string(all.size()) + " line" +
           (all.size() == 1 ? "" : "s"));
  return v;
}

// Returns 2 for arguments it cannot use, 1 when something cannot be read or written or a character
// differs, and 0 when all were made again as filed.
int VerifyCommand(const std::string& prog, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string option;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A final --data without a value fails this test and falls through to the check for a leading
    // dash, which returns 2.
    if (args[i] == "--data" && i + 1 < args.size()) {
      option = args[++i];
      if (option.empty()) return 2;
    } else if (args[i].rfind("--data=", 0) == 0) {
      option = args[i].substr(7);
      if (option.empty()) return 2;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return 2;
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.empty() || files.size() > 2) return 2;

  std::optional<std::string> sheets;
  std::string lines;
  for (std::size_t f = 0; f < files.size(); ++f) {
    int err = 0;
    std::optional<std::string> bytes = vt::ReadWholeFile(files[f], &err);
    if (!bytes) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), files[f].c_str(),
                   std::strerror(err));
      return 1;
    }
    // The first file holds the JSON lines, the second the sheets. With one file `sheets` stays
    // unset and pages are not compared; an empty second file is still set, so characters are
    // reported as having no page.
    if (f == 0) lines = std::move(*bytes);
    else sheets = std::move(*bytes);
  }
#ifdef VORTEL_INSTALLED_DATADIR
  const std::string installed = VORTEL_INSTALLED_DATADIR;
#else
  const std::string installed;
#endif
  const vg::DataSearchResult found =
      vg::FindDataFolder(vg::DataSearchHere(option, installed), vg::DataFolderLacks);
  if (found.folder.empty()) {
    std::fprintf(stderr, "%s: %s\n", prog.c_str(), found.problem.c_str());
    return 1;
  }
  const std::unique_ptr<vg::GameData> data = vg::LoadGameData(found.folder);
  const Verified v = VerifyCharacters(lines, sheets, *data, found.folder, [&](const std::string& l) {
    std::printf("%s: %s\n", files[0].c_str(), l.c_str());
  });
  // Flushed before the summary goes to stderr, so the differences come out ahead of it when both
  // streams share a terminal; a failed write ends with 1.
  if (!vt::FlushOutput(stdout)) return 1;
  if (v.differing > 0) {
    std::fprintf(stderr, "%s: %lld of %lld character%s in %s not made again as filed\n",
                 prog.c_str(), v.differing, v.characters, v.characters == 1 ? "" : "s",
                 files[0].c_str());
    return 1;
  }
  std::printf("%s: %lld character%s in %s made again from their codes, as filed\n", prog.c_str(),
              v.characters, v.characters == 1 ? "" : "s", files[0].c_str());
  // Success also requires that the closing message could be written.
  return vt::FlushOutput(stdout) ? 0 : 1;
}

}  // namespace vd
