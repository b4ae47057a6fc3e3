// The game master's table: the command line and the link of each player
// (vortel-data table), and the check that every character of a table's
// files was made with the table's dice, fairly (vortel-data verify --table).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// What `vortel-data verify --table` was asked to do.
struct TableVerify {
  std::string dataFolder;
  std::string phrase;
  std::optional<std::vector<std::string>> players;  // --players
  bool allowTyped = false;                          // --allow-typed
  std::vector<std::string> lineFiles;               // the JSON Lines files
  std::optional<std::string> sheets;                // with one lines file: its sheet file
};

// Every character made again as verify makes it, and each one's line: fair
// or why not.  Returns the exit status (0 all fair, 1 otherwise).
int VerifyTableCommand(const std::string& prog, const TableVerify& asked);

}  // namespace vd
