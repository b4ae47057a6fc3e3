// Dice from the table: a seed that follows from the phrase a game master
// gives a session and the player's name, so that a player who makes the
// character again gets the same dice.
//
// The layouts, version 1 (every byte counts; a test recomputes them with
// another SHA-256):
//
//   the name, normalised: blanks (U+0020) trimmed at both ends, each inner
//     run of blanks one blank, the ASCII letters A-Z as a-z;
//   the seed: SHA-256 of  "vortelgen table 1" NUL, the phrase's length in
//     bytes as 8 bytes (most significant first), the phrase's UTF-8 bytes,
//     then the normalised name; the seed is the digest's first 8 bytes, read
//     most significant first (the 64 bits the dice take);
//   the phrase's mark (what a JSON line shows of the phrase): SHA-256 of
//     "vortelgen phrase 1" NUL and the phrase's bytes; its first 4 bytes,
//     most significant first, written as 8 lower-case hex digits.
//
// The hashing itself is in table_hash.cpp (nettle), which the programs
// link; the web page hashes the same bytes with the browser's Web Crypto.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vg {

inline constexpr int TABLELAYOUT = 1;
// The most characters of the player's name: the width of the name field.
inline constexpr std::size_t TABLENAMECHARS = 26;

// Where a run's seed came from, when it came from a table: the player's
// name as given (the name field starts with it) and the phrase's mark.
struct TableOrigin {
  std::string player;
  std::uint32_t phraseMark = 0;
  friend bool operator==(const TableOrigin&, const TableOrigin&) = default;
};

// The name as the seed takes it.
std::string NormalPlayerName(std::string_view name);

// Why a phrase cannot be a table's, in a few words ("is empty"), or empty
// when it can: any length of UTF-8 without control characters.
std::string PhraseProblem(std::string_view phrase);
// The same for a player's name: what the name field can hold (at most 26 of
// the characters 32..125), not blank.
std::string PlayerNameProblem(std::string_view name);

// The bytes hashed for the seed and for the phrase's mark.
std::string TableSeedMessage(std::string_view phrase, std::string_view player);
std::string PhraseMarkMessage(std::string_view phrase);

using Sha256Digest = std::array<std::uint8_t, 32>;
std::uint64_t SeedOfDigest(const Sha256Digest& digest);
std::uint32_t MarkOfDigest(const Sha256Digest& digest);
// The mark as the JSON line writes it (8 hex digits).
std::string MarkText(std::uint32_t mark);

// SHA-256 (table_hash.cpp, the native programs only).
Sha256Digest Sha256(std::string_view bytes);
// The seed and the mark by the layouts above (table_hash.cpp).
std::uint64_t TableSeed(std::string_view phrase, std::string_view player);
std::uint32_t PhraseMark(std::string_view phrase);

}  // namespace vg
