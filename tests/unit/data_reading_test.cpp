// The record codec and the reading of the three database files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/data/data_records.h"
#include "app/data/game_data.h"
#include "app/data/work_tables.h"
#include "base/run_error.h"
#include "temp_dir.h"

namespace {

// The working tables of one edition read from `folder` as the load reads
// them: the edition's files, then the languages.
void ReadTablesIn(vg::CareerWork& work, const std::string& folder, std::string_view skillFileName,
                  std::string_view careerFileName) {
  // A fault in the files comes out of this helper as a vt::RunError, which the tests below either
  // catch or let fail them.
  const vg::Edition edition = vg::LoadEdition(folder, skillFileName, careerFileName);
  vg::ReadDataFiles(work, edition, vg::LoadLanguages(folder));
}

namespace fs = std::filesystem;
using vg::ACareer;
using vg::SkillFileRec;

// A small consistent data set that the tests spoil one value at a time.
struct DataSet {
  // These three lists count from 0 while records and working tables count from 1, so skills[6] is
  // record 7.
  std::vector<SkillFileRec> skills;
  std::vector<std::string> langs;
  std::vector<ACareer> careers;
  // How many records are written, whatever the number of names: the rest are filled with empty
  // records. A test lowers a count to get a file that is too short, or raises it for one that is
  // too long.
  std::size_t skillRecords = vg::MAXSKILLS, langRecords = vg::MAXLANGS,
              careerRecords = vg::MAXCAREERS;
  // Change the encoded bytes just before they are written, for values that the typed records
  // cannot express, such as a length byte above the capacity of its string. An empty function
  // means no change.
  std::function<void(std::vector<std::uint8_t>&)> patchSkills, patchLangs, patchCareers;

  // Has to satisfy each check of the load by itself, since a test that spoils one value would
  // otherwise meet a fault of the set instead of its own.
  static DataSet Small() {
    DataSet d;
    // The remainder by 11 keeps maxLevel within the allowed 0 to 10. Each third skill is a
    // Frontier background and each fourth a Core one, so both kinds exist, as the load demands.
    for (int i = 1; i <= 40; ++i)
      d.skills.push_back({vg::String26("Skill " + std::to_string(i)),
                          static_cast<std::int16_t>(i % 11),
                          static_cast<std::uint8_t>(i % 3 == 0), static_cast<std::uint8_t>(i % 4 == 0)});
    d.langs = {"English", "Hindi", "Orbital Cant"};
    for (int c = 1; c <= 3; ++c) {
      ACareer k;
      k.name = "Career " + std::to_string(c);
      k.branch = "Branch " + std::to_string(c);
      // Gives -1, 0 and 1, so that a negative value passes through the files too.
      k.coolBonus = static_cast<std::int16_t>(c - 2);
      k.langInfo = " 1 00 English*Hindi";
      // One digit for each of the eight groups: 2 points for the first and 1 for the second. The
      // kinds below follow the same order, and their dashes stand at groups without skills, where
      // no letter is required.
      k.specPoints = "21000000";
      k.specKinds = "PT------";
      // Types run from 1 to 3, and the remainder plus 1 stays in that range: career 1 and skill 1
      // give 1 + 2 = 3. Adding c makes the careers differ, so a mix-up between them would show.
      for (int j = 1; j <= 40; ++j) k.skillType[j] = static_cast<std::uint8_t>(1 + (j + c) % 3);
      // The mask has one bit for each group. Skill 5 is in group 1, skill 6 in groups 1 and 2, and
      // skill 7 in group 2, so both groups have two members.
      k.specMask[5] = 1;
      k.specMask[6] = 1 | 2;
      k.specMask[7] = 2;
      // Career c gives its points to skill c, which tells the careers apart when they are read
      // back.
      k.givenPoints[c] = 3;
      d.careers.push_back(k);
    }
    return d;
  }

  // Encodes exactly `records` records, one after the other: those of the list first, then default
  // ones. If the list is longer than that, its tail is left out.
  template <class Rec, class Enc>
  static std::vector<std::uint8_t> Encode(const std::vector<Rec>& recs, std::size_t records,
                                          std::size_t size, Enc enc) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < records; ++i) {
      // The default record is encoded as well, not written as raw zeros, so the padding has the
      // form that the encoder gives to an empty name.
      auto b = i < recs.size() ? enc(recs[i]) : enc(Rec{});
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    (void)size;
    return bytes;
  }

  static void Put(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // Binary mode matters because a record may hold the byte 10, which text mode would expand on
    // some systems and so shift the records after it. An existing file is replaced.
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Writes one edition and the languages. The two names let a test write the other edition;
  // LANGS.DAT has the same name for both.
  void write(const fs::path& dir, const std::string& skillFile = "SKILLS.DAT",
             const std::string& careerFile = "CAREERS.DAT") const {
    fs::create_directories(dir);
    auto s = Encode(skills, skillRecords, vg::SKILLRECSIZE, vg::EncodeSkill);
    // EncodeLang works on String26, and so do the default records that Encode adds, so the plain
    // strings are converted first.
    std::vector<vg::String26> names(langs.begin(), langs.end());
    auto l = Encode(names, langRecords, vg::LANGRECSIZE, vg::EncodeLang);
    auto c = Encode(careers, careerRecords, vg::CAREERRECSIZE, vg::EncodeCareer);
    // Runs between encoding and writing, when the offsets are those of the file itself. The test
    // for an empty function is needed, as calling one throws std::bad_function_call.
    if (patchSkills) patchSkills(s);
    if (patchLangs) patchLangs(l);
    if (patchCareers) patchCareers(c);
    Put(dir / skillFile, s);
    Put(dir / "LANGS.DAT", l);
    Put(dir / careerFile, c);
  }
};

// Writes the set, reads it and returns what was thrown. Code 0 is this helper's own sign that
// nothing was, so callers compare codes instead of catching exceptions.
vt::RunError ReadError(const DataSet& d) {
  vgtest::TempDir tmp;
  const fs::path& dir = tmp.dir();
  d.write(dir);
  // New for each call, so no table carries anything over from another case.
  vg::CareerWork w;
  try {
    ReadTablesIn(w, dir.string(), "SKILLS.DAT", "CAREERS.DAT");
  } catch (const vt::RunError& e) {
    return e;
  }
  return vt::RunError(0, "read without error");
}

// Fixes the layout byte by byte. Encoding and decoding could share a wrong offset and still agree
// with each other; the numbers written out here would show it.
TEST(RecordCodec, FieldsSitAtTheirOffsetsLittleEndian) {
  // 0x0107 has two different bytes, so a swapped order cannot pass unseen.
  SkillFileRec s{vg::String26("Melee"), 0x0107, 1, 0};
  vg::SkillBytes sb = vg::EncodeSkill(s);
  // A string is a length byte followed by its full capacity, here 1 + 26 bytes, which is why the
  // next field starts at 27.
  EXPECT_EQ(sb[0], 5);
  EXPECT_EQ(sb[1], 'M');
  EXPECT_EQ(sb[5], 'e');
  // The low byte comes first: 07 at 27, then 01 at 28.
  EXPECT_EQ(sb[27], 0x07);
  EXPECT_EQ(sb[28], 0x01);
  EXPECT_EQ(sb[29], 1);
  EXPECT_EQ(sb[30], 0);
  EXPECT_EQ(vg::DecodeSkill(sb.data()), s);

  ACareer c;
  c.name = "Smuggler/Pirate";
  c.branch = "Free Trade";
  c.coolBonus = -2;
  c.langInfo = " 2 00 English";
  c.specPoints = "11100000";
  c.specKinds = "PRUTPRUT";
  // Bits 1 and 128 are the first and the last of the eight groups. Setting entries 1 and 128 of
  // the arrays checks both of their ends.
  c.specMask[1] = 0x81;
  c.specMask[128] = 0x02;
  c.givenPoints[2] = 9;
  c.skillType[128] = 3;
  vg::CareerBytes cb = vg::EncodeCareer(c);
  EXPECT_EQ(cb[0], 15);
  // The branch follows the 27 bytes of the name, and its own 27 bytes end where coolBonus begins,
  // at 54.
  EXPECT_EQ(cb[27], 10);
  EXPECT_EQ(cb[28], 'F');
  // -2 in 16 bits is 0xFFFE, so FE comes first and then FF.
  EXPECT_EQ(cb[54], 0xFE);
  EXPECT_EQ(cb[55], 0xFF);
  // langInfo takes 1 + 80 bytes from 56, which puts specPoints at 137. That and specKinds take 1 +
  // 8 bytes each, so the masks begin at 155.
  EXPECT_EQ(cb[56], 13);
  EXPECT_EQ(cb[57], ' ');
  EXPECT_EQ(cb[58], '2');
  EXPECT_EQ(cb[137], 8);
  EXPECT_EQ(cb[138], '1');
  EXPECT_EQ(cb[146], 8);
  EXPECT_EQ(cb[147], 'P');
  // Entry 1 of the mask is the first one stored; an unused entry 0 has no place in the file. Entry
  // 128 is therefore at 155 + 127 = 282.
  EXPECT_EQ(cb[155], 0x81);
  EXPECT_EQ(cb[282], 0x02);
  // givenPoints begins at 283, so its entry 2 is at 284.
  EXPECT_EQ(cb[284], 9);
  // skillType begins at 283 + 128 = 411, and its entry 128 is the last byte, at 538. A career
  // record is thus 539 bytes long, the step used below to reach the second record.
  EXPECT_EQ(cb[538], 3);
  ACareer back = vg::DecodeCareer(cb.data());
  EXPECT_EQ(back.name, c.name);
  EXPECT_EQ(back.branch, c.branch);
  EXPECT_EQ(back.coolBonus, -2);
  EXPECT_EQ(back.langInfo, c.langInfo);
  EXPECT_EQ(back.specPoints, c.specPoints);
  EXPECT_EQ(back.specKinds, c.specKinds);
  EXPECT_EQ(back.specMask, c.specMask);
  EXPECT_EQ(back.givenPoints, c.givenPoints);
  EXPECT_EQ(back.skillType, c.skillType);

  vg::LangBytes lb = vg::EncodeLang(vg::String26("Hindi"));
  EXPECT_EQ(lb[0], 5);
  EXPECT_EQ(lb[5], 'i');
  EXPECT_EQ(vg::DecodeLang(lb.data()), "Hindi");
}

TEST(RecordCodec, OnlyTheCountedCharactersOfANameCount) {
  vg::LangBytes lb{};
  lb[0] = 3;
  // Fills the whole field with letters so that anything read past the counted length would show up
  // in the name.
  for (std::size_t i = 1; i < lb.size(); ++i) lb[i] = 'x';
  lb[1] = 'G';
  lb[2] = 'a';
  lb[3] = 'n';
  vg::Faults faults;
  EXPECT_EQ(vg::DecodeLang(lb.data(), &faults), "Gan");
  // Stray characters after the counted ones are no fault. It also leaves the list empty for the
  // second decoding, so the single fault found there must be its own.
  EXPECT_TRUE(faults.empty());
  // One above the capacity. The decoder reports the byte and cuts the name to 26 characters
  // instead of reading on into whatever follows the field.
  lb[0] = 27;
  EXPECT_EQ(vg::DecodeLang(lb.data(), &faults).size(), 26u);
  // An assertion that stops the test, because the next line reads the first fault and must not do
  // so from an empty list.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].text(), "name length byte 27 is above its capacity 26");
}

TEST(ReadDataFiles, FillsTheWorkingTablesAndCountsNames) {
  DataSet d = DataSet::Small();
  vgtest::TempDir tmp;
  const fs::path& dir = tmp.dir();
  // Uses the file names of the other edition, and SKILLS.DAT and CAREERS.DAT are not in the
  // folder, so a reader that ignored the names it is given would fail here.
  d.write(dir, "SKILLSX.DAT", "CAREERSX.DAT");
  vg::CareerWork w;
  // Lies beyond the three languages of the set. Finding it empty afterwards shows that the reading
  // clears the whole table and does not merely overwrite what it loads.
  w.workLangs[50].name = "Left over";
  ReadTablesIn(w, dir.string(), "SKILLSX.DAT", "CAREERSX.DAT");
  EXPECT_EQ(w.skillCount, 40);
  EXPECT_EQ(w.langCount, 3);
  EXPECT_EQ(w.careerCount, 3);
  for (int i = 1; i <= 40; ++i) {
    const vg::SkillEntry& e = w.workSkills[i];
    EXPECT_EQ(e.name, d.skills[i - 1].name);
    EXPECT_EQ(e.maxLevel, d.skills[i - 1].maxLevel);
    EXPECT_EQ(e.frontierFlag, d.skills[i - 1].frontierFlag);
    EXPECT_EQ(e.coreFlag, d.skills[i - 1].coreFlag);
    // The file has no field for category, level, floorLevel or cost; the reading sets them. Skills
    // start with category 3 and cost 2, languages with category 1 and cost 1, and both with level
    // -1.
    EXPECT_EQ(e.category, 3);
    EXPECT_EQ(e.level, -1);
    EXPECT_EQ(e.floorLevel, -1);
    EXPECT_EQ(e.cost, 2);
  }
  // Unused slots get the starting values too, not just an empty name.
  for (int i = 41; i <= vg::MAXSKILLS; ++i) {
    EXPECT_TRUE(w.workSkills[i].name.empty());
    EXPECT_EQ(w.workSkills[i].level, -1);
    EXPECT_EQ(w.workSkills[i].category, 3);
  }
  // Runs to MAXSKILLS although the file holds only MAXLANGS records: the working table of
  // languages is as long as that of the skills, and its tail must be set as well.
  for (int i = 1; i <= vg::MAXSKILLS; ++i) {
    const vg::SkillEntry& e = w.workLangs[i];
    // The list is indexed only for the first three, as the other branch is not evaluated; the
    // index is printed because a failure in a loop would not tell which slot it was.
    EXPECT_EQ(e.name.view(), i <= 3 ? d.langs[i - 1] : std::string()) << i;
    EXPECT_EQ(e.category, 1);
    EXPECT_EQ(e.level, -1);
    EXPECT_EQ(e.floorLevel, -1);
    EXPECT_EQ(e.cost, 1);
    EXPECT_EQ(e.maxLevel, 0);
    EXPECT_EQ(e.frontierFlag, 1);
    EXPECT_EQ(e.coreFlag, 1);
  }
  EXPECT_EQ(w.careers[2].name, "Career 2");
  // Careers count from 1, so this is the third one, whose bonus is 3 - 2 = 1.
  EXPECT_EQ(w.careers[3].coolBonus, 1);
  EXPECT_EQ(w.careers[1].langInfo, " 1 00 English*Hindi");
  EXPECT_EQ(w.careers[2].skillType, d.careers[1].skillType);
  EXPECT_EQ(w.careers[2].givenPoints[2], 3);
  EXPECT_TRUE(w.careers[4].name.empty());
}

// A file that cannot be opened ends with code 2 and one with too few records with 100. Neither is
// a fault in a value, which has code 3.
TEST(ReadDataFiles, MissingAndShortFilesEndTheRunWithTheirNumbers) {
  struct Case {
    const char* missing;
    // Points to the record count that the case lowers; null for the cases that remove a file
    // instead.
    std::size_t DataSet::*records;
    // The number of records left in the file. For the last case it is 0, an existing but empty
    // file, which counts as short and not as missing.
    std::size_t keep;
    int code;
    std::string message;
  } cases[] = {
      {"SKILLS.DAT", nullptr, 0, 2, "cannot open SKILLS.DAT: No such file or directory"},
      {"LANGS.DAT", nullptr, 0, 2, "cannot open LANGS.DAT: No such file or directory"},
      {"CAREERS.DAT", nullptr, 0, 2, "cannot open CAREERS.DAT: No such file or directory"},
      {nullptr, &DataSet::skillRecords, 127, 100, "read past end of SKILLS.DAT"},
      {nullptr, &DataSet::langRecords, 79, 100, "read past end of LANGS.DAT"},
      {nullptr, &DataSet::careerRecords, 49, 100, "read past end of CAREERS.DAT"},
      {nullptr, &DataSet::careerRecords, 0, 100, "read past end of CAREERS.DAT"},
  };
  for (const Case& c : cases) {
    DataSet d = DataSet::Small();
    if (c.records) d.*c.records = c.keep;
    vgtest::TempDir tmp;
    const fs::path& dir = tmp.dir();
    d.write(dir);
    // Removed only after the complete set is written, so that the named file is the single one
    // absent.
    if (c.missing) fs::remove(dir / c.missing);
    vg::CareerWork w;
    try {
      ReadTablesIn(w, dir.string(), "SKILLS.DAT", "CAREERS.DAT");
      // Needed because a reading that succeeds skips the handler, and the case would otherwise
      // pass without having checked anything.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const vt::RunError& e) {
      EXPECT_EQ(e.code, c.code) << c.message;
      // Compares the beginning only, so the real text may go on after the part given in the table.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
    }
  }
}

TEST(ReadDataFiles, ALongerFileIsReadUpToItsRecords) {
  DataSet d = DataSet::Small();
  // The surplus records are empty ones added by Encode. All three counts are above what the tables
  // hold, and the reading stops at its own limit without a complaint about the rest.
  d.skillRecords = 130;
  d.langRecords = 90;
  d.careerRecords = 51;
  vgtest::TempDir tmp;
  const fs::path& dir = tmp.dir();
  d.write(dir);
  vg::CareerWork w;
  ReadTablesIn(w, dir.string(), "SKILLS.DAT", "CAREERS.DAT");
  EXPECT_EQ(w.skillCount, 40);
}

// Spoils one thing for each case in an otherwise good set. The byte patches count from 0 across
// whole records: a skill takes 31 bytes, so 2 * 31 is the length byte of the third; a language
// takes 27, so 27 is that of the second; and 539 + 56 is the length of langInfo in the second
// career.
TEST(ReadDataFiles, RefusesValuesTheTablesCannotTake) {
  struct Case {
    const char* what;
    std::function<void(DataSet&)> spoil;
    // Only the beginning of the real text. The case with a skill name length of 40 depends on
    // that: the name is then read beyond its counted letters, so what follows "Skill 3" is left
    // open.
    std::string message;
  } cases[] = {
      {"maxLevel above 10", [](DataSet& d) { d.skills[6].maxLevel = 11; },
       "SKILLS.DAT record 7 (\"Skill 7\"): maxLevel 11 is outside 0..10"},
      {"negative maxLevel", [](DataSet& d) { d.skills[0].maxLevel = -1; },
       "SKILLS.DAT record 1 (\"Skill 1\"): maxLevel -1 is outside 0..10"},
      {"skill name length", [](DataSet& d) { d.patchSkills = [](auto& b) { b[2 * 31] = 40; }; },
       "SKILLS.DAT record 3 (\"Skill 3"},
      {"no Core background",
       [](DataSet& d) { for (auto& s : d.skills) s.coreFlag = 0; },
       "SKILLS.DAT: no background skill for Core worlds (coreFlag)"},
      {"no Frontier background",
       [](DataSet& d) { for (auto& s : d.skills) s.frontierFlag = 0; },
       "SKILLS.DAT: no background skill for Frontier worlds (frontierFlag)"},
      {"language name length", [](DataSet& d) { d.patchLangs = [](auto& b) { b[27] = 200; }; },
       "LANGS.DAT record 2: name length byte 200 is above its capacity 26"},
      {"skillType 0", [](DataSet& d) { d.careers[1].skillType[12] = 0; },
       "CAREERS.DAT record 2 (\"Career 2\"): skillType[12] 0 is not 1, 2 or 3"},
      {"skillType 4", [](DataSet& d) { d.careers[2].skillType[40] = 4; },
       "CAREERS.DAT record 3 (\"Career 3\"): skillType[40] 4 is not 1, 2 or 3"},
      {"kind letter", [](DataSet& d) { d.careers[0].specKinds = "PX------"; },
       "CAREERS.DAT record 1 (\"Career 1\"): specKinds[2] \"X\" is not P, R, U or T"},
      {"kind missing", [](DataSet& d) { d.careers[0].specKinds = "P"; },
       "CAREERS.DAT record 1 (\"Career 1\"): specKinds[2] (missing) for a group that has skills"},
      {"big group",
       [](DataSet& d) { for (int j = 1; j <= 22; ++j) d.careers[2].specMask[j] |= 4; d.careers[2].specKinds = "PTU"; },
       "CAREERS.DAT record 3 (\"Career 3\"): specialty group 3 22 skills is more than 21"},
      {"member beyond the skills", [](DataSet& d) { d.careers[1].specMask[41] = 1; },
       "CAREERS.DAT record 2 (\"Career 2\"): specMask[41] 1 puts a skill beyond the last loaded skill (40) in group 1"},
      {"langInfo length",
       [](DataSet& d) { d.patchCareers = [](auto& b) { b[539 + 56] = 81; }; },
       "CAREERS.DAT record 2 (\"Career 2\"): langInfo length byte 81 is above its capacity 80"},
      {"specKinds length",
       [](DataSet& d) { d.patchCareers = [](auto& b) { b[146] = 9; }; },
       "CAREERS.DAT record 1 (\"Career 1\"): specKinds length byte 9 is above its capacity 8"},
      {"no career", [](DataSet& d) { d.careers.clear(); },
       "CAREERS.DAT: no career (every name is empty)"},
      // A gap in the skills is the skill file's fault, not a career's.
      {"skill gap", [](DataSet& d) { d.skills[9].name = ""; },
       "SKILLS.DAT record 10: an empty name before the named record 11 (\"Skill 11\"); the "
       "skills must fill the first records without a gap"},
      // The tables count the names: a gap would show an empty record and
      // hide the last one.
      {"language gap", [](DataSet& d) { d.langs = {"English", "", "Hindi"}; },
       "LANGS.DAT record 2: an empty name before the named record 3 (\"Hindi\"); the "
       "languages must fill the first records without a gap"},
      {"career gap", [](DataSet& d) { d.careers[0].name = ""; },
       "CAREERS.DAT record 1: an empty name before the named record 2 (\"Career 2\"); the "
       "careers must fill the first records without a gap"},
      // The points of a group with skills, and of the languages, are numbers.
      {"specPoints not a digit", [](DataSet& d) { d.careers[1].specPoints = "2x000000"; },
       "CAREERS.DAT record 2 (\"Career 2\"): specPoints[2] \"x\" is not a digit"},
      {"specPoints missing", [](DataSet& d) { d.careers[2].specPoints = "2"; },
       "CAREERS.DAT record 3 (\"Career 3\"): specPoints[2] (missing) for a group that has skills"},
      {"langInfo points with a trailing blank",
       [](DataSet& d) { d.careers[0].langInfo = "1  00 English"; },
       "CAREERS.DAT record 1 (\"Career 1\"): langInfo points \"1 \" is not a number"},
      {"langInfo without points", [](DataSet& d) { d.careers[2].langInfo = ""; },
       "CAREERS.DAT record 3 (\"Career 3\"): langInfo points \"\" is not a number"},
      // Control characters would reach the screen and the saved page raw.
      {"LF in a skill name", [](DataSet& d) { d.skills[2].name = "Sk\nill"; },
       "SKILLS.DAT record 3 (\"Sk\\x0Aill\"): name character 3 is the control byte 10"},
      {"DEL in a language", [](DataSet& d) { d.langs[1] = "Hin\x7f"; },
       "LANGS.DAT record 2: name character 4 is the control byte 127"},
      {"BS in a career name", [](DataSet& d) { d.careers[0].name = "\bCareer"; },
       "CAREERS.DAT record 1 (\"\\x08Career\"): name character 1 is the control byte 8"},
      {"tab in a branch", [](DataSet& d) { d.careers[1].branch = "Bran\tch"; },
       "CAREERS.DAT record 2 (\"Career 2\"): branch character 5 is the control byte 9"},
      {"ESC in langInfo", [](DataSet& d) { d.careers[2].langInfo = " 1 00 Eng\x1b[2J"; },
       "CAREERS.DAT record 3 (\"Career 3\"): langInfo character 10 is the control byte 27"},
      {"CR in specPoints", [](DataSet& d) { d.careers[0].specPoints = "21\r"; },
       "CAREERS.DAT record 1 (\"Career 1\"): specPoints character 3 is the control byte 13"},
      {"NUL in specKinds", [](DataSet& d) { d.careers[0].specKinds = std::string("PT\0", 3); },
       "CAREERS.DAT record 1 (\"Career 1\"): specKinds character 3 is the control byte 0"},
      // The sheet's coolness has four columns: -999..9999 after five bonuses.
      {"coolBonus far below", [](DataSet& d) { d.careers[1].coolBonus = -32767; },
       "CAREERS.DAT record 2 (\"Career 2\"): coolBonus -32767 is outside -200..1998"},
      {"coolBonus just below", [](DataSet& d) { d.careers[1].coolBonus = -201; },
       "CAREERS.DAT record 2 (\"Career 2\"): coolBonus -201 is outside -200..1998"},
      {"coolBonus just above", [](DataSet& d) { d.careers[2].coolBonus = 1999; },
       "CAREERS.DAT record 3 (\"Career 3\"): coolBonus 1999 is outside -200..1998"},
  };
  for (const Case& c : cases) {
    // A fresh set for each turn, so that the damage of one case does not reach the next.
    DataSet d = DataSet::Small();
    c.spoil(d);
    vt::RunError e = ReadError(d);
    // A set that is read without error comes back with code 0 and fails here, so the cases need no
    // separate check that something was thrown.
    EXPECT_EQ(e.code, 3) << c.what << ": " << e.what();
    EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.what;
  }
}

// The counterpart of the refusals above: values that look odd but lie within the rules, put
// together in one set that has to load.
TEST(ReadDataFiles, AcceptsLowerCaseKindsAndOddLettersInEmptyGroups) {
  DataSet d = DataSet::Small();
  for (auto& c : d.careers) {
    // Only the letters of groups 1 and 2 matter, p and t, and small ones will do. The question
    // mark, the blank and the rest belong to groups without skills.
    c.specKinds = "pt?Z xyq";
    c.specPoints = "21x? -q";  // groups 3 to 8 have no skills
  }
  d.careers[0].coolBonus = -200;  // the sheet's bounds themselves
  d.careers[1].coolBonus = 1998;
  // Language points with a sign, a leading zero or a leading blank.
  d.careers[0].langInfo = "-1 00 English";
  // A number with a leading zero, while the next career has a leading blank and no language named
  // after its points. All three forms are taken, unlike "1 " with its trailing blank in the table
  // above.
  d.careers[1].langInfo = "02 00 Hindi";
  d.careers[2].langInfo = " 2 00";
  vt::RunError e = ReadError(d);
  // 0 is the code ReadError gives when nothing was thrown; otherwise the refusal itself is printed
  // and names the value at fault.
  EXPECT_EQ(e.code, 0) << e.what();
}

}  // namespace
