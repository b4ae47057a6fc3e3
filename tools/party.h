// vortel-data roster: the characters of the players' JSON Lines files
// (vortelgen --json) gathered into the party's tables: who is who, the best
// in the party at each skill and the languages the party speaks.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/data/game_data.h"
#include "tools/table_check.h"

namespace vd {

// A character as the party's tables show it, its texts UTF-8.
struct PartyMember {
  std::string name, player;
  std::vector<std::pair<std::string, int>> careers;  // name and terms, the first first
  int age = 0;
  // Size, strength, dexterity (these two at normal gravity, as the sheet's
  // attribute block has them), endurance, determination, intelligence,
  // eloquence, education.
  std::array<int, 8> attributes{};
  int coolness = 0;  // coolness under fire
  std::vector<std::pair<std::string, int>> skills;  // name and level, as filed
  std::vector<std::string> languages;
};

// The character of one JSON line, or `fault` saying why the line is not a
// character's ("not a line of JSON", "a blank line", ...).
bool MemberOfLine(std::string_view line, PartyMember& member, std::string& fault);

// A JSON Lines file as it was read: its name as messages show it, its bytes.
struct LinesFile {
  std::string name;
  std::string bytes;
};

// A line of one of the files that holds a character.
struct PartyLine {
  std::size_t file = 0;  // in the list of files
  long line = 0;         // its number in the file, from 1
  std::string text;      // without its line end
  PartyMember member;
};

struct Gathered {
  std::vector<PartyLine> lines;  // in the order of the files and their lines
  long long refused = 0;         // lines that hold no character
  long long repeated = 0;        // lines of a character gathered already
};

// A message on a line of the files: "FILE line N: what"; `warning` when the
// line is read all the same, or left out as one already read.
using PartyReport = std::function<void(bool warning, const std::string& message)>;

// Reads the lines of every file (each line ended by LF or CR LF; one blank
// line at the end of a file is no line).  A line that is no character's is
// left out with a message of its own: a torn last line (the file ends inside
// it), a line of no JSON, a blank line, a line nested deeper than a
// character's, a line of JSON that another program wrote or that lacks a
// field of the character's.  A character whose code (or, without a code,
// whose line) was gathered already, from the same file or another, is left
// out with a warning naming the line it repeats.
Gathered GatherParty(const std::vector<LinesFile>& files, const PartyReport& report);

// The best in the party at a skill: its level and everyone who has it at
// that level (more than one for a tie), in the party's order.
struct SkillBest {
  std::string skill;
  int level = 0;
  std::vector<std::string> who;
};
// Every skill anyone has, in alphabetical order.
std::vector<SkillBest> BestAtSkills(const std::vector<PartyMember>& party);

// A language and who speaks it, in the party's order.
struct Spoken {
  std::string language;
  std::vector<std::string> who;
};
// Every language anyone speaks, in alphabetical order.
std::vector<Spoken> LanguagesSpoken(const std::vector<PartyMember>& party);

// The three tables as lines of UTF-8 text, without line ends: the party
// (name, player, careers with their terms, age, the eight attributes and
// coolness under fire), the best at each skill, the languages.  Columns are
// padded with blanks to line up in a monospace font.
std::vector<std::string> PartyTables(const std::vector<PartyMember>& party);

// Checks each gathered line as vortel-data verify --table checks a line of
// its files: made again from its code, then its dice against the table's
// phrase and its player, the list of players, the player's other lines (a
// re-roll), its typed rolls and the player's name on its sheet.  A line
// that is not fair gets its faults in making it again ("FILE line N (NAME):
// why") and the check's line ("FILE line N: NAME (player 'P'): not fair:
// why") on `report`, and false in the answer, which has one entry a line.
std::vector<bool> HoldAtTable(const std::vector<LinesFile>& files,
                              const std::vector<PartyLine>& lines, const TableRules& rules,
                              const vg::GameData& data, const std::string& dataFolder,
                              const std::function<void(const std::string&)>& report);

}  // namespace vd
