// The name lists' file (NAMES.DAT) checked and dumped by the data tool, and
// the name sources' languages checked against languages.toml.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "app/data/data_records.h"
#include "app/data/nation_records.h"
#include "app/nationality/name_lists.h"
#include "base/run_error.h"
#include "base/text_files.h"
#include "tools/data_check.h"
#include "tools/data_sources.h"
#include "tools/name_sources.h"

namespace vd {

namespace {

// Threshold for each of the three lists of a language: 30 names or more pass silently, 1 to 29
// give a warning, and 0 gives a fault.
constexpr std::size_t kListLength = 30;
constexpr std::size_t kCommonLanguages = 20;

// Takes the text before the first '*', so "A*B*C" gives "A". Without a '*', find returns npos and
// substr keeps the whole string.
std::string FirstOf(std::string_view list) {
  return std::string(list.substr(0, list.find('*')));
}

}  // namespace

// Collects its results in `out` rather than throwing for a missing or malformed names file. Those
// two cases end the check at once, since everything after them needs the parsed lists.
void CheckNames(const std::string& folder, Findings& out) {
  namespace fs = std::filesystem;
  const std::string file(vg::NAMESFILE);
  const auto bytes = vt::ReadWholeFile((fs::path(folder) / file).string());
  if (!bytes) {
    out.fault(file + ": missing (the batch names its characters from it)");
    return;
  }
  vg::NameLists lists;
  try {
    lists = vg::ParseNameLists(*bytes, file);
  } catch (const vt::RunError& e) {
    out.fault(e.what());
    return;
  }

  // Stays empty when LANGS.DAT cannot be read or holds no names. The lookup below is then skipped,
  // as otherwise every list except the mixed one would draw a warning.
  std::set<std::string> known;
  if (const auto langs = vt::ReadWholeFile((fs::path(folder) / vg::LANGFILENAME).string())) {
    // Steps by whole records; the bound keeps DecodeLang from reading past the end when the size
    // is not a multiple of LANGRECSIZE.
    for (std::size_t at = 0; at + vg::LANGRECSIZE <= langs->size(); at += vg::LANGRECSIZE) {
      const auto name =
          vg::DecodeLang(reinterpret_cast<const std::uint8_t*>(langs->data() + at)).str();
      // Records that decode to an empty name, such as unused slots, are not languages.
      if (!name.empty()) known.insert(name);
    }
  }
  for (const auto& [language, set] : lists.byLanguage) {
    if (language != vg::MIXEDNAMES && !known.empty() && !known.count(language))
      out.warn(file + ": list for \"" + language + "\", a language LANGS.DAT lacks");
    const std::pair<const char*, std::size_t> sizes[] = {
        {"given names of men", set.male.size()},
        {"given names of women", set.female.size()},
        {"family names", set.family.size()}};
    // An empty list stops a batch that needs it; a short one only repeats
    // names sooner.
    for (const auto& [what, n] : sizes)
      if (n < kListLength)
        (n == 0 ? out.faults : out.warnings)
            .push_back(file + ": \"" + language + "\" has " + std::to_string(n) + " " + what +
                       ", fewer than " + std::to_string(kListLength));
  }
  if (!lists.byLanguage.count(vg::MIXEDNAMES))
    out.fault(file + ": no mixed list (language \"*\") for the other languages");

  // The languages that the most nations speak first must have lists.
  if (const auto nations = vt::ReadWholeFile((fs::path(folder) / vg::NATIONFILE).string())) {
    std::map<std::string, int> firsts;
    try {
      for (const vg::ANation& n : vg::ParseNations(*nations))
        if (!n.languages.empty()) ++firsts[FirstOf(n.languages.view())];
    } catch (const vt::RunError&) {
      return;  // the nations check reports it
    }
    // Counts are stored negated so that a plain ascending sort puts the languages with the most
    // nations first, and equal counts in order of name.
    std::vector<std::pair<int, std::string>> ranked;
    ranked.reserve(firsts.size());
    for (const auto& [language, count] : firsts) ranked.emplace_back(-count, language);
    std::sort(ranked.begin(), ranked.end());
    // Every language spoken first by more nations than the 20th needs a
    // list; of those tied with the 20th, enough to make 20.
    const std::size_t cut = std::min(kCommonLanguages, ranked.size());
    // Without this return, an empty ranking would make the index below wrap around.
    if (cut == 0) return;
    // The negated count of the last language within the cut. With 18 languages above 3 nations and
    // 5 at exactly 3, cut is 20 and lowest is -3.
    const int lowest = ranked[cut - 1].first;
    std::size_t listed = 0;
    for (const auto& [count, language] : ranked) {
      // Counts are negative, so a greater one means fewer nations. The loop runs past the cut
      // through all that tie with it: 23 languages in the example above.
      if (count > lowest) break;
      const bool has = lists.byLanguage.count(language) > 0;
      if (has) ++listed;
      // A language tied at the cut gets no warning of its own, because another of the tied ones
      // can stand in for it.
      if (!has && count < lowest)
        out.warn(file + ": no list for \"" + language + "\", first language of " +
                 std::to_string(-count) + " nations");
    }
    // In the example, all 18 leading lists and any 2 of the 5 tied ones reach 20. `listed` may
    // exceed `cut`, up to 23 there.
    if (listed < cut)
      out.warn(file + ": lists for " + std::to_string(listed) + " of the " + std::to_string(cut) +
               " languages the most nations speak first");
  }
}

// Parse errors are not caught here, so they reach the caller.
std::string DumpNames(const std::string& bytes) {
  const vg::NameLists lists = vg::ParseNameLists(bytes);
  std::string out;
  auto line = [&out](const char* what, const std::vector<std::string>& names) {
    out += std::string("  ") + what + " (" + std::to_string(names.size()) + "):";
    for (const std::string& n : names) out += " " + n;
    out += "\n";
  };
  for (const auto& [language, set] : lists.byLanguage) {
    out += language == vg::MIXEDNAMES ? std::string("* (every other language)") : language;
    out += "\n";
    line("male", set.male);
    line("female", set.female);
    // A copy, because the loop appends to the entries while `set` must keep the plain names that
    // familyName is asked about.
    std::vector<std::string> family = set.family;
    // Where familyName with true gives a different form, both are shown as "stored/other";
    // otherwise the name stands alone.
    for (std::size_t i = 0; i < family.size(); ++i)
      if (set.familyName(i, true) != family[i]) family[i] += "/" + set.familyName(i, true);
    line("family", family);
  }
  return out;
}

std::string DumpNamesFile(const std::string& path) {
  const auto bytes = vt::ReadWholeFile(path);
  if (!bytes) throw SourceError(path + ": cannot open");
  return "# " + std::filesystem::path(path).filename().string() + " (names)\n" +
         DumpNames(*bytes);
}

// Names must match exactly, and the first unknown language throws. An empty `names` passes, even
// without a mixed list.
void CheckNameLanguages(const std::vector<SourceNames>& names,
                        const std::vector<std::string>& languages) {
  bool mixed = false;
  for (const SourceNames& n : names) {
    // The mixed entry is not a real language, so it skips the lookup and only records that it was
    // seen.
    if (n.language == vg::MIXEDNAMES) {
      mixed = true;
      continue;
    }
    if (std::find(languages.begin(), languages.end(), n.language) == languages.end())
      throw SourceError("names.toml:" + std::to_string(n.line) + ": \"" + n.language +
                        "\" is not a language of languages.toml");
  }
  if (!names.empty() && !mixed)
    throw SourceError("names.toml: no mixed list (language = \"*\")");
}

}  // namespace vd
