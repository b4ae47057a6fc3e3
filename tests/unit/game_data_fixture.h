// Game data built in memory for the tests: records encoded as the files hold
// them and read back through the loaders' own checks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/data/data_records.h"
#include "app/data/game_data.h"
#include "temp_dir.h"

namespace vgtest {

// Turns records held in memory into the byte images of the data files, then either parses those
// images into a GameData or writes them to a folder. DataFiles holds the contents, and both of its
// outputs use the same encoders, so a test can compare a load from disk with data parsed in
// memory. A test may change the fields first, since the images are made anew at each call.
template <class Rec, class Encode>
std::string EncodeFile(const std::vector<Rec>& recs, int records, Encode encode) {
  std::string bytes;
  // The image holds exactly `records` records: missing ones are encoded from an empty Rec, and
  // entries past the count are left out. Four skills in a file of 128 give 4 filled records and
  // 124 blank ones.
  for (int i = 0; i < records; ++i) {
    auto b = i < static_cast<int>(recs.size()) ? encode(recs[static_cast<std::size_t>(i)])
                                                : encode(Rec{});
    bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return bytes;
}

inline std::string SkillFile(const std::vector<vg::SkillFileRec>& skills) {
  return EncodeFile(skills, vg::MAXSKILLS, vg::EncodeSkill);
}
inline std::string CareerFile(const std::vector<vg::ACareer>& careers) {
  return EncodeFile(careers, vg::MAXCAREERS, vg::EncodeCareer);
}
inline std::string LangFile(const std::vector<vg::String26>& langs) {
  return EncodeFile(langs, vg::MAXLANGS, vg::EncodeLang);
}

// The bytes of the seven files of a small, sound data set.
struct DataFiles {
  // Order matters: a skill's place, counted from 1, is its index in the career arrays, so Piloting
  // is 4.
  std::vector<vg::SkillFileRec> skills = {
      {"Melee", 10, 1, 1}, {"Linguistics", 5, 0, 1}, {"Streetwise", 6, 1, 0}, {"Piloting", 8, 0, 0}};
  std::vector<vg::ACareer> careers = {Courier()};
  std::vector<vg::String26> langs = {"English", "French", "Lunar Creole"};
  // Spaces are part of the data: the loader test expects a world name 18 characters wide. The last
  // row has no line end.
  std::string colonies =
      "Nationality        Year  System                World             L Size      Grav   C\r\n"
      "*                  2290  Tau Ceti              Haven             C Large     1.05   3\r\n"
      "*                  2400  Too Late              Newworld          C Small     1.00   3";
  std::string nations =
      "F Reg Country                   Languages\r\n"
      "S Eur Republic of Vell          French*Lunar Creole\r\n"
      "  As  Kaeso                     English";

  static vg::ACareer Courier() {
    vg::ACareer c;
    c.name = "Courier";
    c.branch = "Civilian";
    c.coolBonus = 1;
    c.langInfo = " 1 00 English";
    c.specPoints = "00000000";
    c.specKinds = "PPPPPPPP";
    // The loop must come first, as the next line overwrites one of its entries: skills 1 to 4 end
    // up as 3, 3, 3, 1.
    for (int j = 1; j <= 4; ++j) c.skillType[j] = 3;
    c.skillType[4] = 1;  // Piloting is Primary
    c.givenPoints[4] = 2;
    return c;
  }

  // The same records serve both editions.
  std::unique_ptr<vg::GameData> data() const {
    auto d = std::make_unique<vg::GameData>();
    d->editions[0] = vg::ParseEdition(SkillFile(skills), CareerFile(careers));
    // The bytes equal those of the first edition, so only the file names passed here tell the two
    // apart.
    d->editions[1] = vg::ParseEdition(SkillFile(skills), CareerFile(careers),
                                      vg::EXTENDEDSKILLS, vg::EXTENDEDCAREERS);
    d->languages = vg::ParseLanguages(LangFile(langs));
    d->colonies = vg::ParseColonyList(colonies);
    d->nations = vg::ParseNationList(nations);
    return d;
  }

  // The seven files written into `dir`.
  void write(const TempDir& dir) const {
    dir.put("SKILLS.DAT", SkillFile(skills));
    dir.put("SKILLSX.DAT", SkillFile(skills));
    dir.put("CAREERS.DAT", CareerFile(careers));
    dir.put("CAREERSX.DAT", CareerFile(careers));
    dir.put("LANGS.DAT", LangFile(langs));
    dir.put("CLNYLIST.DAT", colonies);
    dir.put("EARTHNAT.DAT", nations);
  }
};

}  // namespace vgtest
