// A run made again from its character code, with no screen: the run's
// answers are played into Generate through the scripted backend, with the
// code's seed and day, and the character is filed as the run filed it.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/core/record.h"
#include "app/data/game_data.h"
#include "app/run/driver.h"
#include "app/sheet/character_code.h"
#include "app/sheet/filing.h"
#include "base/run_error.h"
#include "console/console.h"

namespace vg {

// A code refused: status 2 and the one line that says why.
struct CodeRefused : vt::RunError {
  explicit CodeRefused(const std::string& why) : vt::RunError(2, why) {}
};

// Why the code cannot be made again on `data` (read from `folder`), in one
// line; empty when it can.
std::string ReplayRefusal(const CodeContent& code, const GameData& data,
                          const std::string& folder);

// Before a run of `code`'s answers: a table's dice are told where their
// seed came from, and the player's name field starts with its name.
void StartFromCode(const CodeHead& code, SeededSource& source, Character& ch);

// Makes the run of `code` again into `ch` and files it through `filing`.
// `source` is SeededSource(code.seed), the one `filing` was given.  Throws
// CodeRefused when the answers do not make one whole run (too few of them,
// or some left over, or a code of an unfinished run), SaveError and
// vt::RunError as a run does.  With
// vt::Cells::NotDrawn the screens are gone through without being drawn:
// the same keys make the same character and the same record.
RunEnd Replay(const CodeContent& code, const GameData& data, SeededSource& source,
              RunFiling& filing, Character& ch, vt::Cells cells = vt::Cells::Drawn);

// Where each answer of the code begins among its keys (an answer: a
// menu's or a list's Enter, a field's Enter, a spending screen's confirmed
// end), found by playing the answers with no screen and nothing filed; of
// an unfinished run's code, the answers given before its keys end.  Throws
// CodeRefused as Replay does.
std::vector<std::size_t> AnswerStarts(const CodeContent& code, const GameData& data);

// How many answers the code of a character filed holds (AnswerStarts'
// count): the most that --take-back takes back.  Nothing for a filing with
// no code, or with one that does not make a run on `data`.
std::optional<std::size_t> AnswersHeld(const Filed& filed, const GameData& data);

// The line after a run's words for that count: "27 answers".
std::string AnswerWords(std::size_t count);

// `--take-back`: the keys given are played into the run without showing
// anything; then the terminal takes over, showing the screen as it is, as
// if just reached, and giving the user's keys.
class TakeBackBackend : public vt::Backend {
 public:
  TakeBackBackend(std::span<const std::uint8_t> keys, vt::Backend& terminal);
  ~TakeBackBackend() override;
  TakeBackBackend(const TakeBackBackend&) = delete;
  TakeBackBackend& operator=(const TakeBackBackend&) = delete;

  void present(vt::Console& con) override;
  bool nextKey(std::deque<std::uint8_t>& out, bool block) override;
  void modeChanged(vt::Console& con) override { terminal_.modeChanged(con); }
  int shownRows() const override { return terminal_.shownRows(); }
  bool handedOver() const { return next_ >= keys_.size(); }

 private:
  std::vector<std::uint8_t> keys_;
  std::size_t next_ = 0;
  vt::Backend& terminal_;
};

}  // namespace vg
