// vortel-data table and verify --table: the players' command lines and
// links, and the check of a table's characters against its phrase.
#include "tools/table_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "app/core/table_seed.h"
#include "app/data/data_folder.h"
#include "app/data/game_data.h"
#include "base/program.h"
#include "base/text_files.h"
#include "tools/verify.h"

namespace vd {

std::optional<std::vector<std::string>> ReadPlayers(std::string_view list, std::string& problem) {
  std::vector<std::string> players;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = list.find(',', at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view name = list.substr(at, end - at);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (const std::string why = vg::PlayerNameProblem(name); !why.empty()) {
      problem = "a player's name in --players " + why +
                (name.empty() ? std::string() : " ('" + std::string(name) + "')");
      return std::nullopt;
    }
    for (const std::string& earlier : players)
      if (vg::NormalPlayerName(earlier) == vg::NormalPlayerName(name)) {
        problem = "--players names the player '" + std::string(name) + "' twice";
        return std::nullopt;
      }
    players.emplace_back(name);
    if (end == list.size()) break;
    at = end + 1;
  }
  return players;
}

std::string ShellQuoted(std::string_view text) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_./,:@%+=";
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string_view::npos)
    return std::string(text);
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
        b == '-' || b == '.' || b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15u];
    }
  }
  return out;
}

std::string TableLink(std::string_view base, std::string_view phrase, std::string_view player) {
  return std::string(base) + (base.find('?') == std::string_view::npos ? "?" : "&") +
         "table=" + PercentEncoded(phrase) + "&player=" + PercentEncoded(player);
}

std::string TableCommand(std::string_view phrase, std::string_view player) {
  return "vortelgen --table " + ShellQuoted(phrase) + " --player " + ShellQuoted(player);
}

int TableCommandLines(const std::string& prog, const std::string& phrase,
                      const std::vector<std::string>& players, const std::string& base) {
  (void)prog;
  std::string out;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::string& p = players[i];
    if (i > 0) out += '\n';
    out += p + " (dice seed " + std::to_string(vg::TableSeed(phrase, p)) + ")\n";
    out += "  " + TableCommand(phrase, p) + "\n";
    out += "  " + TableLink(base, phrase, p) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  return vt::FlushOutput(stdout) ? 0 : 1;
}

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TableEntry TableEntryOf(const MadeAgain& made, std::string where) {
  TableEntry e;
  e.where = std::move(where);
  e.asFiled = made.asFiled;
  e.name = made.name;
  e.player = made.player;
  if (made.code != nullptr && made.character != nullptr) {
    e.code = static_cast<const vg::CodeHead&>(*made.code);
    e.attributesTyped = made.character->traits.attributesTyped;
    e.termsTyped = made.character->traits.allTerms[0] == 1;
  }
  return e;
}

std::vector<TableVerdict> JudgeAtTable(const std::vector<TableEntry>& entries,
                                       const TableRules& rules) {
  const std::uint32_t mark = vg::PhraseMark(rules.phrase);
  // The characters of each player under the phrase, by the normalised name
  // the dice were made for.
  std::map<std::string, std::vector<std::size_t>> ofPlayer;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TableEntry& e = entries[i];
    if (e.copyOf || !e.code || !e.code->table || e.code->table->phraseMark != mark) continue;
    ofPlayer[vg::NormalPlayerName(e.code->table->player)].push_back(i);
  }
  std::vector<std::string> listed;
  if (rules.players)
    for (const std::string& p : *rules.players) listed.push_back(vg::NormalPlayerName(p));

  std::vector<TableVerdict> verdicts;
  verdicts.reserve(entries.size());
  for (const TableEntry& e : entries) {
    TableVerdict v;
    if (e.copyOf) {
      v.copy = true;
      v.line = "a copy of " + entries[*e.copyOf].where + ", counted once";
      verdicts.push_back(std::move(v));
      continue;
    }
    std::vector<std::string> why, noted;
    if (e.torn) {
      why.emplace_back("a torn line: the file ends inside it");
    } else if (!e.code) {
      why.emplace_back("not made again from its code (see above)");
    } else if (!e.code->table) {
      why.push_back("dice not from a table (seed " + std::to_string(e.code->seed) +
                    ", given with --seed or from the time of day)");
    } else if (e.code->table->phraseMark != mark) {
      why.push_back("dice from another table's phrase (mark " +
                    vg::MarkText(e.code->table->phraseMark) + ", not " + vg::MarkText(mark) +
                    ")");
    } else {
      const vg::TableOrigin& t = *e.code->table;
      const std::string player = vg::NormalPlayerName(t.player);
      if (!e.asFiled) why.emplace_back("not as its code makes it (see above)");
      if (e.code->seed != vg::TableSeed(rules.phrase, t.player))
        why.push_back("its seed is not the one the phrase and the name " + Quoted(t.player) +
                      " give");
      if (rules.players && std::find(listed.begin(), listed.end(), player) == listed.end())
        why.push_back("the player " + Quoted(t.player) + " is not on the list");
      const std::vector<std::size_t>& same = ofPlayer[player];
      if (same.size() > 1) {
        std::string all;
        for (std::size_t j : same) all += (all.empty() ? "" : ", ") + entries[j].where;
        why.push_back("a re-roll: " + std::to_string(same.size()) + " characters of the player " +
                      Quoted(t.player) + " under this phrase (" + all + ")");
      }
      std::string typed;
      if (e.attributesTyped) typed = "the attributes";
      if (e.termsTyped) typed += std::string(typed.empty() ? "" : ", ") + "the term lengths";
      if (!typed.empty()) (rules.allowTyped ? noted : why).push_back("rolls typed by hand: " + typed);
      if (vg::NormalPlayerName(e.player) != player)
        why.push_back("the player's name on the sheet, " + Quoted(e.player) +
                      ", is not the name the dice were made for, " + Quoted(t.player));
    }
    v.fair = why.empty();
    v.line = (e.name.empty() ? std::string("no name") : e.name) + " (player " +
             (e.player.empty() ? std::string("none") : Quoted(e.player)) + "): ";
    if (v.fair) {
      v.line += "fair";
    } else {
      v.line += "not fair: ";
      for (std::size_t k = 0; k < why.size(); ++k) v.line += (k > 0 ? "; " : "") + why[k];
    }
    for (const std::string& n : noted) v.line += "; " + n;
    verdicts.push_back(std::move(v));
  }
  return verdicts;
}

int VerifyTableCommand(const std::string& prog, const TableVerify& asked) {
  const std::optional<DataToMakeWith> made = LoadDataToMakeWith(prog, asked.dataFolder);
  if (!made) return 1;
  std::optional<std::string> sheets;
  if (asked.sheets) {
    int err = 0;
    sheets = vt::ReadWholeFile(*asked.sheets, &err);
    if (!sheets) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), asked.sheets->c_str(),
                   std::strerror(err));
      return 1;
    }
  }

  std::vector<TableEntry> entries;
  // The files' bytes, kept for the lines seen, and the first entry of each line.
  std::deque<std::string> kept;
  std::unordered_map<std::string_view, std::size_t> byLine;
  bool unreadable = false;
  for (const std::string& file : asked.lineFiles) {
    int err = 0;
    std::optional<std::string> bytes = vt::ReadWholeFile(file, &err);
    if (!bytes) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", prog.c_str(), file.c_str(),
                   std::strerror(err));
      unreadable = true;
      continue;
    }
    const std::string& lines = kept.emplace_back(std::move(*bytes));
    const bool endsInLine = !lines.empty() && lines.back() != '\n';
    bool lastJson = true;
    const std::size_t first = entries.size();
    VerifyCharacters(
        lines, sheets, *made->data, made->folder,
        [&](FaultIn in, const std::string& l) {
          std::printf("%s: %s\n", (in == FaultIn::Lines ? file : *asked.sheets).c_str(),
                      l.c_str());
        },
        [&](const std::string& n) { std::printf("%s: %s\n", asked.sheets->c_str(), n.c_str()); },
        [&](const MadeAgain& m) {
          TableEntry e = TableEntryOf(m, file + " line " + std::to_string(m.index + 1));
          lastJson = m.json;
          const auto [it, isNew] = byLine.emplace(m.line, entries.size());
          if (!isNew && !m.line.empty()) e.copyOf = it->second;
          entries.push_back(std::move(e));
        });
    if (endsInLine && entries.size() > first && !lastJson) entries.back().torn = true;
  }

  const std::vector<TableVerdict> verdicts = JudgeAtTable(entries, asked.rules);
  long long fair = 0, unfair = 0, copies = 0;
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TableVerdict& v = verdicts[i];
    out += entries[i].where + ": " + v.line + '\n';
    if (v.copy) ++copies;
    else if (v.fair) ++fair;
    else ++unfair;
  }
  const std::uint32_t mark = vg::PhraseMark(asked.rules.phrase);
  const auto plural = [](long long n) { return n == 1 ? "" : "s"; };
  out += prog + ": " + std::to_string(fair + unfair) + " character" + plural(fair + unfair) +
         " under the table " + vg::MarkText(mark) + ": " + std::to_string(fair) + " fair, " +
         std::to_string(unfair) + " not fair";
  if (copies > 0) out += ", " + std::to_string(copies) + " cop" + (copies == 1 ? "y" : "ies") + " left out";
  out += '\n';
  std::fputs(out.c_str(), stdout);
  if (!vt::FlushOutput(stdout)) return 1;
  return unfair > 0 || unreadable ? 1 : 0;
}

}  // namespace vd
