// A whole run through the driver with everything taken from the input: the
// dice seed, one data file in place of the shipped one, and the bytes a
// terminal sends, read through the key decoder one byte at a time.
//
// Input: 8 bytes of seed (little-endian); 1 byte choosing the file to
// replace (0..6 in the order SKILLS.DAT SKILLSX.DAT CAREERS.DAT
// CAREERSX.DAT LANGS.DAT CLNYLIST.DAT EARTHNAT.DAT, any other value: none);
// 2 bytes of that file's length (little-endian) and its bytes; then the
// terminal's bytes.  The run ends when they are used up.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "app/data/colony_records.h"
#include "app/data/game_data.h"
#include "app/data/nation_records.h"
#include "app/run/driver.h"
#include "base/run_error.h"
#include "console/console.h"
#include "console/key_decoder.h"
#include "console/scripted_backend.h"
#include "fuzz/fuzz_input.h"

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"SKILLS.DAT", "SKILLSX.DAT", "CAREERS.DAT", "CAREERSX.DAT",
                              "LANGS.DAT",  "CLNYLIST.DAT", "EARTHNAT.DAT"};

// Key strings of a common terminal.
std::vector<vt::KeyString> KeyStrings() {
  using namespace vt::keys;
  return {{"\x1b[A", Up},     {"\x1b[B", Down},  {"\x1b[C", Right},  {"\x1b[D", Left},
          {"\x1b[H", Home},   {"\x1b[F", End},   {"\x1b[5~", PgUp},  {"\x1b[6~", PgDn},
          {"\x1b[2~", Insert}, {"\x1b[3~", Delete}, {"\x1bOP", F(1)}, {"\x7f", Backspace}};
}

// Keys from the terminal's bytes, fed to the decoder one at a time as the
// program waits; when they are used up the run ends.
class Terminal : public vt::Backend {
 public:
  explicit Terminal(std::string_view bytes) : bytes_(bytes), decoder_(KeyStrings()) {}

  void present(vt::Console&) override {}

  bool nextKey(std::deque<std::uint8_t>& out, bool block) override {
    for (;;) {
      if (vt::DeliverKey(decoder_, true, out)) return true;
      if (at_ < bytes_.size()) {
        decoder_.feed(static_cast<std::uint8_t>(bytes_[at_++]));
      } else if (decoder_.waiting()) {
        decoder_.expire();
      } else if (!block) {
        return false;
      } else {
        throw vt::ScriptExhausted();
      }
    }
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  vt::KeyDecoder decoder_;
};

vg::SheetDate FixedDay() { return vg::SheetDate{24, 12, 2026}; }

// The game data with file `replaced` (an index of kFiles) made of `bytes`.
std::unique_ptr<vg::GameData> Data(int replaced, std::string_view bytes) {
  std::array<std::string_view, 7> files;
  for (int i = 0; i < 7; ++i)
    files[static_cast<std::size_t>(i)] = i == replaced ? bytes : std::string_view(vfuzz::Shipped(kFiles[i]));
  auto data = std::make_unique<vg::GameData>();
  data->editions[0] = vg::ParseEdition(files[0], files[2]);
  data->editions[1] =
      vg::ParseEdition(files[1], files[3], vg::EXTENDEDSKILLS, vg::EXTENDEDCAREERS);
  data->languages = vg::ParseLanguages(files[4]);
  data->colonies = vg::ColonyList::from(vg::ParseColonies(files[5]));
  data->nations = vg::NationList::from(vg::ParseNations(files[6]));
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vfuzz::Folder folder;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::uint64_t seed = 0;
  for (int i = 0; i < 8 && !in.empty(); ++i, in.remove_prefix(1))
    seed |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in[0])) << (8 * i);
  int replaced = -1;
  std::string_view file;
  if (!in.empty()) {
    replaced = static_cast<std::uint8_t>(in[0]);
    in.remove_prefix(1);
    if (replaced < 7) {
      std::size_t length = 0;
      for (int i = 0; i < 2 && !in.empty(); ++i, in.remove_prefix(1))
        length |= static_cast<std::size_t>(static_cast<std::uint8_t>(in[0])) << (8 * i);
      file = in.substr(0, length);
      in.remove_prefix(file.size());
    }
  }
  std::unique_ptr<vg::GameData> game;
  try {
    game = Data(replaced, file);
  } catch (const vt::RunError&) {
    return 0;  // refused before the first page, as the program does
  }
  Terminal terminal(in);
  vt::Console con(&terminal);
  vg::SeededSource source(seed);
  vg::Dice dice(source);
  auto character = std::make_unique<vg::Character>();
  const fs::path output = folder.path / std::string(vg::OUTPUTFILE);
  try {
    vg::RunFiling filing(vg::Outputs{output.string(), {}});
    vg::Generate(con, dice, *character, *game, filing, FixedDay);
  } catch (const vt::ScriptExhausted&) {
  } catch (const vt::Interrupted&) {
  } catch (const vt::RunError&) {
  }
  std::error_code ec;
  fs::remove(output, ec);
  return 0;
}
