// The character record and the tables every generation step shares.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "app/core/game_facts.h"
#include "base/pstring.h"

namespace vg {

using vt::PString;
using vt::String8;
using vt::String26;
using vt::String80;

inline constexpr std::string_view MALE = "Male  ";
inline constexpr std::string_view FEMALE = "Female";

// A fixed-size array indexed from 1, as the game tables are.
template <class T, std::size_t N>
struct Array1 {
  std::array<T, N> items{};
  T& operator[](std::size_t i) { return items.at(i - 1); }
  const T& operator[](std::size_t i) const { return items.at(i - 1); }
  static constexpr std::size_t size() { return N; }
  friend bool operator==(const Array1&, const Array1&) = default;
};

struct ASkill {
  String26 name;
  std::int16_t total = 0;  // -1: not held / free entry
};

using MainSkills = Array1<ASkill, MAXSKILLS>;

// Index 1 Zero-G, 2 Low-G, 3 Normal-G, 4 High-G.
using AttrTable = Array1<std::int16_t, 4>;

// [0]: 0 rolled by the program, 1 entered by the user; [1..MAXTERMS]: term
// lengths.
using TermTable = std::array<std::uint8_t, MAXTERMS + 1>;

struct MainStats {
  String26 name;
  String26 player;
  std::int16_t size = 0;
  std::int16_t strength = 0;
  std::int16_t dex = 0;
  std::int16_t endur = 0;
  std::int16_t det = 0;
  std::int16_t intel = 0;
  std::int16_t elo = 0;
  std::int16_t edu = 0;
  std::int16_t lifeLevel = 0;
  std::int16_t consciousness = 0;
  std::int16_t age = 0;
  std::int16_t birthYear = 0;
  std::int16_t mass = 0;
  std::int16_t throw_ = 0;  // "throw" is a C++ keyword
  std::int16_t coolness = 0;
  std::int16_t encum = 0;
  std::uint8_t gClass = 0;
  std::uint8_t bodyType = 0;
  AttrTable strTable{};
  AttrTable dexTable{};
  String26 nationality;
  String26 homeSystem;
  String26 homeWorld;
  String26 gravity;
  String26 homeSize;
  String26 looks;
  String26 eyeSight;
  String26 hearing;
  String26 body;
  double gravityVal = 0.0;
  String8 frontierCore;
  std::uint8_t branCar = 0;
  double bcd = 0.0;
  String26 firstCareer;
  String26 secondCareer;
  String26 career;
  std::int16_t firstYears = 0;
  std::int16_t secondYears = 0;
  std::int16_t firstTerms = 0;
  std::int16_t secondTerms = 0;
  TermTable allTerms{};
  bool attributesTyped = false;  // the user entered the attribute rolls
  String8 gender;
  String26 natLang;
};

// The run's state that the driver owns.
struct Character {
  MainStats traits;
  MainSkills skills;
  MainSkills langs;
  String26 skillFileName;
  String26 careerFileName;
};

}  // namespace vg
