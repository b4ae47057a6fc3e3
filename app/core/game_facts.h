// The facts of the setting and of the data files that the generator, the
// data tool and the tests all rely on, each written once.
//
// tests/e2e/game_facts.py reads this file for the end-to-end tests: keep
// every value on a line of its own in the forms used here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vg {

// The setting's current year: a character `age` years old was born in
// SETTINGYEAR - age.
inline constexpr std::int16_t SETTINGYEAR = 2417;

// ---- a character's careers ----

// The careers start at STARTAGE.  Each term adds its length, SHORTESTTERM
// to LONGESTTERM years (a ten-sided die's throw, or a roll typed in); a
// character serves one term at least and MAXTERMS in all at most, and a
// change of career costs CAREERCHANGEYEARS.
inline constexpr int STARTAGE = 18;
inline constexpr int SHORTESTTERM = 1;
inline constexpr int LONGESTTERM = 10;
inline constexpr int MAXTERMS = 6;
inline constexpr int CAREERCHANGEYEARS = 1;

// ---- table sizes ----

inline constexpr int MAXSKILLS = 128;
inline constexpr int MAXLANGS = 80;
inline constexpr int MAXCAREERS = 50;
inline constexpr int MAXNATIONS = 128;
inline constexpr int MAXCOLONIES = 140;
// A specialty menu lists its choices on the rows below row 4.
inline constexpr int MAXSPECGROUP = 21;

// ---- the record files: fixed-size records, little-endian, no header ----
// A string field is a length byte and then its capacity of characters.

inline constexpr std::size_t SKILLRECSIZE = 31;
inline constexpr std::size_t SKILL_NAME = 0;       // 27: String26
inline constexpr std::size_t SKILL_MAXLEVEL = 27;  // 2: signed 16-bit
inline constexpr std::size_t SKILL_FRONTIER = 29;  // 1
inline constexpr std::size_t SKILL_CORE = 30;      // 1

inline constexpr std::size_t CAREERRECSIZE = 539;
inline constexpr std::size_t CAREER_NAME = 0;          // 27: String26
inline constexpr std::size_t CAREER_BRANCH = 27;       // 27: String26
inline constexpr std::size_t CAREER_COOL = 54;         // 2: signed 16-bit
inline constexpr std::size_t CAREER_LANGINFO = 56;     // 81: String80
inline constexpr std::size_t CAREER_SPECPOINTS = 137;  // 9: String8
inline constexpr std::size_t CAREER_SPECKINDS = 146;   // 9: String8
inline constexpr std::size_t CAREER_SPECMASK = 155;    // 128: one byte per skill
inline constexpr std::size_t CAREER_GIVEN = 283;       // 128
inline constexpr std::size_t CAREER_SKILLTYPE = 411;   // 128

inline constexpr std::size_t LANGRECSIZE = 27;
inline constexpr std::size_t LANG_NAME = 0;  // 27: String26

static_assert(SKILL_CORE + 1 == SKILLRECSIZE);
static_assert(CAREER_SKILLTYPE + MAXSKILLS == CAREERRECSIZE);
static_assert(LANG_NAME + 27 == LANGRECSIZE);

// ---- the two text lists: fixed columns, counted from 1 ----

struct Column {
  int first;
  int width;
};

inline constexpr Column NATION_FLAG{1, 1};
inline constexpr Column NATION_REGION{3, 3};
inline constexpr Column NATION_COUNTRY{7, 26};
inline constexpr Column NATION_LANGUAGES{33, 26};

inline constexpr Column COLONY_NATIONALITY{1, 19};
inline constexpr Column COLONY_FOUNDED{20, 4};
inline constexpr Column COLONY_SYSTEM{26, 22};
inline constexpr Column COLONY_WORLD{48, 18};
inline constexpr Column COLONY_LOCATION{66, 1};
inline constexpr Column COLONY_SIZE{68, 10};
inline constexpr Column COLONY_GRAVITY{78, 4};
inline constexpr Column COLONY_CLASS{85, 1};

// ---- the regions of Earth's nations ----

struct Region {
  std::string_view code;  // three characters, a two-letter code ends in a blank
  std::string_view name;
};

inline constexpr Region REGIONS[] = {
    {"Afr", "Africa"},
    {"As ", "Asia"},
    {"Aus", "Australia"},
    {"Eur", "Europe"},
    {"FrE", "French Empire"},
    {"Ind", "India"},
    {"ME ", "Middle East"},
    {"NA ", "North America"},
    {"NAf", "North Africa"},
    {"PAC", "Pacific"},
    {"SA ", "South America"},
};

// ---- gravity classes ----

// Class k (1..4) holds the gravities from `lowest` to `highest` hundredths
// of a g; the last class has no upper bound.
struct GravityBand {
  std::string_view name;  // as the record holds it, 8 characters
  int lowest;
  int highest;
};

inline constexpr int NOUPPERGRAVITY = 99999;
inline constexpr GravityBand GRAVITYBANDS[5] = {
    {"", 0, 0},
    {"Zero-G  ", 0, 39},
    {"Low-G   ", 40, 80},
    {"Normal-G", 81, 139},
    {"High-G  ", 140, NOUPPERGRAVITY},
};

// The class of a gravity given in hundredths of a g (at or below 0: class 1).
constexpr int GravityClassOfHundredths(int hundredths) {
  for (int k = 1; k < 4; ++k)
    if (hundredths <= GRAVITYBANDS[k].highest) return k;
  return 4;
}

}  // namespace vg
