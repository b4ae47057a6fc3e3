// Filing a character: its page and, when asked, its JSON line, as one
// record.  Every way of saving a character (a run on the terminal, a batch,
// the web page) files through the Filer below.
//
// A record goes into both files or into neither.  The order of the writes:
// the page file, then the JSON file, then (for a run's single character)
// the flush of both to the disk.  A file that cannot be cut back (a pipe or
// a device) is written after the ones that can, so that a failure there can
// still take the record out of the others.  A failure cuts each file back
// to its size before that record, never below what earlier records left in
// it, and a file the Filer created for a record that then failed is removed
// again while it is empty.  A crash between the two writes can leave a page
// without its JSON line, never a line without its page.
//
// Several programs may file into the same files at once.  Each regular file
// is locked (an advisory lock, which every program filing here takes, in one
// order) from before its end is measured until the records are in or cut
// out again: records never interleave, a page file and its JSON file hold
// their records in the same order, and a cut-back never takes what another
// program wrote.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/dice.h"
#include "app/core/record.h"
#include "base/file_writes.h"
#include "base/run_error.h"
#include "console/virtual_screen.h"

namespace vg {

struct SheetDate;

inline constexpr std::string_view OUTPUTFILE = "VRTLCHAR.TXT";

// Where a page went.
struct Filed {
  std::string file;          // the output file, as named
  std::optional<long> page;  // its page number in the file, when the file
                             // is a regular one that could be read
  std::string code;          // the character code (empty without a seed)
  std::string noCode;        // with a seed and no code: why there is none
                             // (CodeRefusalOf)
};

// What the line after a run says of its code: "code X", "no code: " and
// why, or nothing for a run without a seed.
std::string CodeWords(const Filed& filed);

// A save that failed: the record that was not saved travels with the
// error, so that it can still be shown to the user.
struct SaveError : vt::RunError {
  SaveError(int err, const std::string& reason, std::string unsavedPage,
            std::string unsavedLine = {})
      : vt::RunError(err, reason), page(std::move(unsavedPage)), line(std::move(unsavedLine)) {}
  std::string page;  // the bytes the output file should have received
  std::string line;  // the JSON line, when one was asked for
};

// The 66 rows of `page` as the file holds them: trailing blanks removed,
// a blank row as one blank, each line ended by CR LF.
std::string SheetText(const vt::Screen& page);
// The same appended to `out`.
void AppendSheetText(const vt::Screen& page, std::string& out);

// The files a character goes to.
struct Outputs {
  std::string pageFile = std::string(OUTPUTFILE);
  std::string jsonFile;  // empty: no JSON Lines
};

// Before the first record: that every output can be appended to, or
// created in its folder, without creating or changing anything.  A symbolic
// link is followed to its target.  Throws vt::RunError with the system's
// error number and the line a failed save would give, or with status 2 when
// both outputs are one file (the same name, or the same device and inode).
// Returns whether every output is (or would be created as) a regular file,
// which a failed write can be cut back in.
bool CheckOutputs(const Outputs& outputs);

// Records waiting to be filed together: the pages and the JSON lines are
// made straight into one text each, and the ends of each record's part kept.
class Records {
 public:
  // `write` appends the next record's page (or JSON line) to the text it
  // is given.
  template <class Writer>
  void addPage(Writer&& write) {
    write(pages_);
    pageEnds_.push_back(pages_.size());
  }
  template <class Writer>
  void addLine(Writer&& write) {
    write(lines_);
    lineEnds_.push_back(lines_.size());
  }
  std::size_t size() const { return pageEnds_.size(); }
  std::size_t pageBytes() const { return pages_.size(); }
  void clear();

 private:
  friend class Filer;
  std::string pages_, lines_;
  std::vector<std::size_t> pageEnds_, lineEnds_;
};

// The one filing path.  The files are opened (and created when missing)
// only when the first record is filed: nothing is created for nothing.
class Filer {
 public:
  struct Options {
    bool syncEach = false;    // flush both files before a record counts
    bool countPages = false;  // know each record's page number in its file
  };
  Filer(Outputs outputs, Options options);
  Filer(Outputs outputs, Options options, const vt::FileCalls& calls);
  ~Filer();
  Filer(const Filer&) = delete;
  Filer& operator=(const Filer&) = delete;

  const Outputs& outputs() const { return outputs_; }
  bool hasJson() const { return !outputs_.jsonFile.empty(); }

  // Files every waiting record whole in each file, in their order, and
  // forgets them.  When they cannot all go, as many as fit are filed one at
  // a time, the first that does not fit is taken out of every file again,
  // and vt::RunError is thrown with the error number.  A JSON file asked for
  // needs a line for every page.
  void file(Records& records);
  // Flushes both files to the disk (nothing to do for a pipe or a device).
  void sync();

  // The records filed so far, all in every file.
  long long filed() const { return filed_; }
  // The page number of the last record filed (with countPages, in a
  // regular file that could be read).
  std::optional<long> lastPage() const { return lastPage_; }

 private:
  struct Target;
  class Locked;
  void open();
  int fileRange(const Records& r, std::size_t from, std::size_t to);
  // Removes each file this Filer created while it is still empty.
  void removeMade();

  Outputs outputs_;
  Options options_;
  const vt::FileCalls& calls_;
  std::vector<Target> targets_;  // the page file first
  std::vector<std::size_t> order_;  // the order they are written in
  long long filed_ = 0;
  std::optional<long> lastPage_;
  int failedTarget_ = 0;
};

// A record made as a run files it, kept in memory instead: the bytes the
// page file and the JSON file would get, and what the filing returns.
struct KeptRecord {
  std::string page, line;
  Filed filed;
};

// One run's character: the page and its JSON line filed before the closing
// page, flushed to the disk.
class RunFiling {
 public:
  // `seed` (when given) tells the JSON line the seed its dice were given;
  // `version` is the program's.
  RunFiling(Outputs outputs, std::string version = {}, const SeededSource* seed = nullptr);
  // Writes no file: each record, its JSON line included, goes into `kept`.
  explicit RunFiling(KeptRecord& kept, std::string version = {},
                     const SeededSource* seed = nullptr);
  const Outputs& outputs() const { return filer_.outputs(); }

  // Files the character.  With a seed, its character code is made from the
  // seed, the date, `answers` (the keys read up to the sheet) and `data`
  // (the game data's fingerprint), and goes into the JSON line; answers
  // that the code's reader would refuse (more keys than a code holds, a
  // day it does not take) get none, a null code in the line.  Throws
  // SaveError with the page and the JSON line when they could not be filed.
  Filed file(const vt::Screen& page, const Character& ch, SheetDate date,
             std::span<const std::uint8_t> answers = {}, std::uint32_t data = 0);

  // Called around each filing: the web page takes its stored files afresh
  // under a lock first, and stores them after (whether the filing went).
  std::function<void()> before;
  std::function<void(bool filed)> after;

 private:
  Filer filer_;
  std::string version_;
  const SeededSource* seed_;
  KeptRecord* kept_ = nullptr;
};

}  // namespace vg
