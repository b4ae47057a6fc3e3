// The game master's table: the command line and the link of each player
// (vortel-data table), and the check that every character of a table's
// files was made with the table's dice, fairly (vortel-data verify --table).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sheet/character_code.h"
#include "tools/verify.h"

namespace vd {

// The players of a --players list: names between commas, blanks around
// each ignored; a name that is empty or that the name field cannot hold is
// refused with the reason in `problem`.
std::optional<std::vector<std::string>> ReadPlayers(std::string_view list, std::string& problem);

// `text` quoted for a POSIX shell: as it is when it holds only characters
// no shell reads specially, else between single quotes (a single quote as
// '\'').
std::string ShellQuoted(std::string_view text);
// `text` percent-encoded for a URL's query (every byte but A-Z a-z 0-9 - . _ ~).
std::string PercentEncoded(std::string_view text);

// The page's address for `player` at the table of `phrase`, on `base`
// (the page's address without its query).
std::string TableLink(std::string_view base, std::string_view phrase, std::string_view player);
// The command line of vortelgen for the same.
std::string TableCommand(std::string_view phrase, std::string_view player);

// `vortel-data table`: one block a player; returns the exit status.
int TableCommandLines(const std::string& prog, const std::string& phrase,
                      const std::vector<std::string>& players, const std::string& base);

// What a table's characters are checked against.
struct TableRules {
  std::string phrase;
  std::optional<std::vector<std::string>> players;  // --players
  bool allowTyped = false;                          // --allow-typed
};

// A character of a table's files as the check sees it.
struct TableEntry {
  std::string where;                 // "FILE line N"
  std::string name, player;          // as filed (the sheet's player row)
  bool torn = false;                 // the file ends inside its line
  std::optional<vg::CodeHead> code;  // the head of its code, when made again
  bool asFiled = false;
  bool attributesTyped = false, termsTyped = false;
  std::optional<std::size_t> copyOf;  // an earlier entry with the same line
};

// The entry of a line that VerifyCharacters has gone through (its `seen`).
TableEntry TableEntryOf(const MadeAgain& made, std::string where);

// What the check says of one entry: its line without the place ("NAME
// (player 'P'): fair", "...: not fair: why; why", or for a copy "a copy of
// FILE line N, counted once").
struct TableVerdict {
  bool fair = false;
  bool copy = false;
  std::string line;
};
// Each entry's verdict, in their order: its dice against the phrase and
// the player's name it was filed under, the list of players, a player's
// other characters among the entries (a re-roll), its typed rolls and the
// player's name on its sheet.
std::vector<TableVerdict> JudgeAtTable(const std::vector<TableEntry>& entries,
                                       const TableRules& rules);

// What `vortel-data verify --table` was asked to do.
struct TableVerify {
  std::string dataFolder;
  TableRules rules;
  std::vector<std::string> lineFiles;  // the JSON Lines files
  std::optional<std::string> sheets;   // with one lines file: its sheet file
};

// Every character made again as verify makes it, and each one's line: fair
// or why not.  Returns the exit status (0 all fair, 1 otherwise).
int VerifyTableCommand(const std::string& prog, const TableVerify& asked);

}  // namespace vd
