// A character as one line of JSON, written field by field in the schema's
// order.
#include "app/sheet/character_json.h"

#include <array>
#include <charconv>
#include <concepts>
#include <cstring>

#include "app/core/table_seed.h"
#include "app/sheet/json_texts.h"
#include "base/text_files.h"

namespace vg {

namespace {

// The line is written straight out, key by key in a fixed order; the
// texts and real numbers are escaped and laid out the first time each is
// met (see JsonTexts).

constexpr std::string_view kGravityKeys[5] = {
    "", "{\"zeroG\":", ",\"lowG\":", ",\"normalG\":", ",\"highG\":"};

// The attribute objects of the values an attribute has, written once.
constexpr int kFirstScored = -64;
constexpr int kScoredKept = 192;
const std::array<std::string, kScoredKept>& ScoredObjects();

// Writes into the end of a string through a pointer, growing it seldom
// rather than for every fragment.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out), at_(out.size()) { out_.resize(at_ + kRoom); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;
  // Cuts the string back to what was written.
  ~LineWriter() { out_.resize(at_); }

  LineWriter& operator<<(std::string_view fragment) {
    put(fragment);
    return *this;
  }

  template <std::integral Int>
  LineWriter& operator<<(Int value) {
    room(24);
    char* const to = out_.data() + at_;
    at_ += static_cast<std::size_t>(std::to_chars(to, to + 24, value).ptr - to);
    return *this;
  }

  // Each of the values below goes after `before`, the fragment that ends
  // in its key.

  // Text of the game data (code page 437).
  void text(std::string_view before, std::string_view cp437) {
    put(before);
    quoted(LineWords().inside(vt::TrimmedRight(cp437)));
  }
  // A person's name (code page 437): given and family names come in too
  // many pairs to remember each.
  void name(std::string_view before, std::string_view cp437) {
    put(before);
    std::string& words = Scratch();
    LineWords().appendQuotedByWord(vt::TrimmedRight(cp437), words);
    put(words);
  }
  // Text that goes as it stands, but for the trailing blanks of a field.
  void plain(std::string_view before, std::string_view text) { asIs(before, vt::TrimmedRight(text)); }
  void asIs(std::string_view before, std::string_view text) {
    put(before);
    quoted(LinePlainTexts().inside(text));
  }
  void real(std::string_view before, double value, int decimals) {
    put(before);
    std::string& number = Scratch();
    // As the sheet prints it, so that the number and the page never differ
    // in the last digit.
    LineReals(decimals).append(value, decimals, number);
    put(number);
  }

  // An attribute as the sheet shows it: the value and its modifier (value div 4).
  void scored(std::string_view before, std::int16_t value) {
    put(before);
    if (value >= kFirstScored && value < kFirstScored + kScoredKept) {
      put(ScoredObjects()[static_cast<std::size_t>(value - kFirstScored)]);
      return;
    }
    writeScored(value);
  }
  void writeScored(std::int16_t value) {
    *this << "{\"value\":" << value << ",\"modifier\":" << value / 4 << "}";
  }

  void byGravity(std::string_view before, const AttrTable& table) {
    put(before);
    for (std::size_t e = 1; e <= 4; ++e) scored(kGravityKeys[e], table[e]);
    put("}");
  }

  void leveled(std::string_view before, const MainSkills& list, bool languages) {
    *this << before << "[";
    bool first = true;
    for (std::size_t i = 1; i <= MAXSKILLS; ++i) {
      const ASkill& s = list[i];
      if (languages ? s.total != 0 : s.total < 0) continue;
      text(first ? "{\"name\":" : ",{\"name\":", s.name.view());
      first = false;
      *this << ",\"level\":" << s.total << "}";
    }
    put("]");
  }

  void career(bool& first, const String26& name, std::int16_t terms, std::int16_t years) {
    if (name.empty()) return;
    text(first ? "{\"name\":" : ",{\"name\":", name.view());
    first = false;
    *this << ",\"terms\":" << terms << ",\"years\":" << years << "}";
  }

 private:
  // A whole line of the usual length, its character code included.
  static constexpr std::size_t kRoom = 3072;

  // Room for `n` more bytes.  The string grows by what it lacks and a line
  // more, never by its own size: it can hold many lines before this one,
  // and every byte it grows by is cleared.
  void room(std::size_t n) {
    if (out_.size() - at_ < n) out_.resize(at_ + n + kRoom);
  }
  void put(std::string_view s) {
    room(s.size());
    std::memcpy(out_.data() + at_, s.data(), s.size());
    at_ += s.size();
  }
  void quoted(std::string_view inside) {
    room(inside.size() + 2);
    char* to = out_.data() + at_;
    *to++ = '"';
    std::memcpy(to, inside.data(), inside.size());
    to[inside.size()] = '"';
    at_ += inside.size() + 2;
  }

  // A piece made apart before it is put in the line, emptied.
  static std::string& Scratch() {
    thread_local std::string piece;
    piece.clear();
    return piece;
  }

  std::string& out_;
  std::size_t at_;  // the end of what is written
};

const std::array<std::string, kScoredKept>& ScoredObjects() {
  static const std::array<std::string, kScoredKept> objects = [] {
    std::array<std::string, kScoredKept> all;
    for (std::size_t i = 0; i < all.size(); ++i)
      LineWriter(all[i]).writeScored(static_cast<std::int16_t>(kFirstScored + static_cast<int>(i)));
    return all;
  }();
  return objects;
}

}  // namespace

void AppendCharacterJsonLine(const Character& ch, const RunFacts& facts, std::string& out) {
  const MainStats& t = ch.traits;
  LineWriter w(out);  // the string gets its length when `w` goes
  w << "{\"schemaVersion\":" << SCHEMAVERSION << ",\"program\":\"vortelgen\",\"version\":";
  if (facts.version)
    w.asIs("", *facts.version);
  else
    w << "null";
  w << ",\"edition\":";
  if (facts.edition)
    w << (*facts.edition == 2 ? "\"extended\"" : "\"rulebook\"");
  else
    w << "null";
  w << ",\"seed\":";
  if (facts.seed)
    w << *facts.seed;
  else
    w << "null";
  w << ",\"code\":";
  if (facts.code)  // the code's alphabet needs no escapes
    w << "\"" << *facts.code << "\"";
  else
    w << "null";
  if (facts.phraseMark) w << ",\"table\":\"" << MarkText(*facts.phraseMark) << "\"";
  if (facts.party) w << ",\"party\":" << *facts.party;
  w << ",\"date\":{\"year\":" << facts.date.year << ",\"month\":" << facts.date.month
    << ",\"day\":" << facts.date.day;
  w.name("},\"name\":", t.name.view());
  w.name(",\"player\":", t.player.view());
  w.plain(",\"gender\":", t.gender.view());
  w << ",\"age\":" << t.age << ",\"birthYear\":" << t.birthYear;
  w.text(",\"nationality\":", t.nationality.view());
  w.text(",\"homeSystem\":", t.homeSystem.view());
  w.text(",\"homePlanet\":", t.homeWorld.view());
  w.text(",\"homeworldCategory\":", t.frontierCore.view());
  w.text(",\"colonySize\":", t.homeSize.view());
  w.plain(",\"gravity\":{\"class\":", t.gravity.view());
  w.real(",\"g\":", t.gravityVal, 2);
  w.text("},\"body\":", t.body.view());
  w.scored(",\"attributes\":{\"size\":", t.size);
  w.byGravity(",\"strength\":", t.strTable);
  w.byGravity(",\"dexterity\":", t.dexTable);
  w.scored(",\"endurance\":", t.endur);
  w.scored(",\"determination\":", t.det);
  w.scored(",\"intelligence\":", t.intel);
  w.scored(",\"eloquence\":", t.elo);
  w.scored(",\"education\":", t.edu);
  w << "},\"derived\":{\"consciousness\":" << t.consciousness << ",\"lifeLevel\":" << t.lifeLevel
    << ",\"coolnessUnderFire\":" << t.coolness << ",\"massKg\":" << t.mass
    << ",\"encumbranceKg\":" << t.encum << ",\"throwM\":" << t.throw_;
  w.real(",\"strikeDamage\":", t.bcd, 1);
  w.text("},\"appearance\":", t.looks.view());
  w.text(",\"eyesight\":", t.eyeSight.view());
  w.text(",\"hearing\":", t.hearing.view());
  w << ",\"careers\":[";
  bool first = true;
  w.career(first, t.firstCareer, t.firstTerms, t.firstYears);
  w.career(first, t.secondCareer, t.secondTerms, t.secondYears);
  w.leveled("],\"skills\":", ch.skills, false);
  w.leveled(",\"languages\":", ch.langs, true);
  w << "}\n";
}

std::string CharacterJsonLine(const Character& ch, const RunFacts& facts) {
  std::string line;
  AppendCharacterJsonLine(ch, facts, line);
  return line;
}

}  // namespace vg
