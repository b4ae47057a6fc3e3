// The one filing path of a character's page and JSON line.
#include "app/sheet/filing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "app/core/sheet_date.h"
#include "app/data/game_data.h"
#include "app/sheet/character_code.h"
#include "app/sheet/character_json.h"
#include "console/prompts.h"

namespace vg {

namespace {

using vt::OpenRetrying;

// A file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// "-" names standard output.
constexpr std::string_view kStandardOutput = "-";

std::string Shown(std::string_view fileName) {
  return fileName == kStandardOutput ? std::string("standard output") : std::string(fileName);
}

std::string Reason(std::string_view fileName, int err) {
  const std::string name = Shown(fileName);
  struct stat st {};
  if (err == ENXIO && ::stat(std::string(fileName).c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    return "cannot write " + name + ": it is a named pipe that no program is reading";
  return "cannot write " + name + ": " + std::strerror(err);
}

// The kinds of file a page can go to: a file, a device such as a terminal,
// a pipe that a program reads.
bool Writable(mode_t mode) { return S_ISREG(mode) || S_ISCHR(mode) || S_ISFIFO(mode); }

constexpr const char* kWrongKind = "it is not a file, a character device or a pipe";

// Reads `count` bytes at `at` whole, through signals; false when the file
// could not give them.
bool ReadAt(int fd, char* bytes, std::size_t count, off_t at) {
  while (count > 0) {
    const ssize_t n = ::pread(fd, bytes, count, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

// The file a name leads to once its symbolic links are followed: a link to
// a file that is not there yet leads to where that file would be created.
std::string LinkTarget(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) throw vt::RunError(errno, Reason(name, errno));
    target.resize(static_cast<std::size_t>(n));
    if (!target.empty() && target[0] == '/') path = target;
    else path = (std::filesystem::path(path).parent_path() / target).string();
  }
  throw vt::RunError(ELOOP, Reason(name, ELOOP));
}

// The folder a new file of that name would be made in.
std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// What the check found of one output.
struct Checked {
  bool regular = true;  // it is, or would be made as, a regular file that a
                        // failed write can be cut back in
  bool there = false;   // it exists: `st` holds its status
  struct stat st {};
  std::string path;  // where its links lead (empty for standard output)
};

Checked CheckOutput(const std::string& name) {
  auto fail = [&](int err, const std::string& reason = {}) {
    throw vt::RunError(err, reason.empty() ? Reason(name, err) : reason);
  };
  Checked c;
  struct stat& st = c.st;
  // Standard output is another program's to open and to cut: it only
  // takes what it is given.
  if (name == kStandardOutput) {
    if (::fstat(STDOUT_FILENO, &st) != 0) fail(errno);
    if (!Writable(st.st_mode)) fail(EINVAL, "cannot write standard output: " + std::string(kWrongKind));
    c.regular = false;
    c.there = true;
    return c;
  }
  c.path = LinkTarget(name);
  const std::string& path = c.path;
  if (::stat(path.c_str(), &st) == 0) {
    c.there = true;
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!Writable(st.st_mode)) fail(EINVAL, "cannot write " + name + ": " + kWrongKind);
    // A pipe is not opened yet: a program reading it would take the close
    // for the end of its input.
    if (S_ISFIFO(st.st_mode)) {
      if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
      c.regular = false;
      return c;
    }
    const Descriptor fd(OpenRetrying(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) fail(errno);
    c.regular = S_ISREG(st.st_mode);
    return c;
  }
  if (errno != ENOENT) fail(errno);
  // Not there yet: the folder must take a new file.
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0) fail(errno);
  if (!S_ISDIR(st.st_mode)) fail(ENOTDIR);
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) fail(errno);
  return c;
}

// Where a file that may not be there yet is, as one absolute path.
std::string PlaceOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return std::filesystem::absolute(path).lexically_normal().string();
  std::string place = (std::filesystem::path(real) / std::filesystem::path(path).filename());
  std::free(real);
  return place;
}

std::string SameFile(const Outputs& o) {
  return "cannot write both " + Shown(o.pageFile) + " and " + Shown(o.jsonFile) +
         ": they are the same file, and the pages and the JSON lines need a file each";
}

}  // namespace

std::string SheetText(const vt::Screen& page) {
  std::string text;
  AppendSheetText(page, text);
  return text;
}

void AppendSheetText(const vt::Screen& page, std::string& out) {
  // Every row is copied whole into room kept for it and cut after.
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(vt::VHEIGHT) * (vt::TextInfo::visibleX + 2));
  for (int row = 1; row <= vt::VHEIGHT; ++row) {
    at += page.OutString(row, out.data() + at);
    out[at++] = '\r';
    out[at++] = '\n';
  }
  out.resize(at);
}

bool CheckOutputs(const Outputs& outputs) {
  const Checked page = CheckOutput(outputs.pageFile);
  if (outputs.jsonFile.empty()) return page.regular;
  const Checked json = CheckOutput(outputs.jsonFile);
  // Two that are there are compared as files; a file not made yet by where
  // it would be made (standard output is always there).
  const bool same = page.there && json.there
                        ? page.st.st_dev == json.st.st_dev && page.st.st_ino == json.st.st_ino
                        : !page.path.empty() && !json.path.empty() &&
                              PlaceOf(page.path) == PlaceOf(json.path);
  if (same)
    throw vt::RunError(2, SameFile(outputs));
  return page.regular && json.regular;
}

void Records::clear() {
  pages_.clear();
  lines_.clear();
  pageEnds_.clear();
  lineEnds_.clear();
}

// One file the records go to.
struct Filer::Target {
  std::string name;  // as the user named it
  bool json = false;
  bool stream = false;  // standard output
  int fd = -1;
  int reader = -1;       // the same file open for reading its end (-1: it
                         // cannot be read)
  bool regular = false;  // a regular file: locked while records go in, and
                         // cut back when they fail
  bool created = false;  // by this Filer: removed again if no record stays
  dev_t dev = 0;
  ino_t ino = 0;
  // Measured under the lock, before the records being filed:
  off_t end = 0;              // its size, which a failure cuts it back to
  std::string lineEnd;        // goes first: the file's last line had no end
  std::optional<long> pages;  // with countPages: the whole pages it holds
  // How far the page count has read: the first `counted` bytes, holding
  // `lineEnds` line ends.
  off_t counted = 0;
  long lineEnds = 0;
  // Where the last records of this Filer ended, and their last byte.
  off_t ownEnd = -1;
  char ownLast = '\n';

  // Opens the file to append to, creating it when it is not there; 0 or
  // the error number.  Never waits: a pipe that no program reads is
  // refused at once (ENXIO).
  int open() {
    constexpr int kAppend = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    created = false;
    fd = stream ? ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0) : OpenRetrying(name, kAppend);
    if (fd < 0 && errno == ENOENT) {
      fd = OpenRetrying(name, kAppend | O_CREAT | O_EXCL);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, kAppend | O_CREAT);
    }
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
  }
  // Takes what `st` (the open file's status) says of it.
  void know(const struct stat& st) {
    regular = S_ISREG(st.st_mode) && !stream;
    dev = st.st_dev;
    ino = st.st_ino;
    counted = 0;
    lineEnds = 0;
    ownEnd = -1;
    if (!regular) return;
    reader = OpenRetrying(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat rs {};
    if (reader >= 0 && (::fstat(reader, &rs) != 0 || rs.st_dev != dev || rs.st_ino != ino)) {
      ::close(reader);
      reader = -1;
    }
  }
  // Under the lock, with the file's status `st`: where it ends now, and
  // how its last line ends; with `countPages`, the pages it holds.
  void measure(const struct stat& st, bool countPages) {
    end = st.st_size;
    lineEnd.clear();
    pages.reset();
    char last = '\n';  // also for an empty file
    // Where the last record of this Filer ended, nobody has written since.
    if (end > 0 && end == ownEnd) last = ownLast;
    else if (end > 0 && (reader < 0 || !ReadAt(reader, &last, 1, end - 1))) return;
    // The record starts on a line of its own: a page with CR LF, as its
    // lines end; a JSON line with the line feed of JSON Lines.
    if (last == '\r') lineEnd = "\n";
    else if (last != '\n') lineEnd = json ? "\n" : "\r\n";
    if (countPages && reader >= 0 && count())
      pages = (lineEnds + (lineEnd.empty() ? 0 : 1)) / vt::VHEIGHT;
  }
  // After `length` bytes went in whole, the last of them `lastByte`.
  void wrote(std::size_t length, char lastByte) {
    ownEnd = end + static_cast<off_t>(length);
    if (length > 0) ownLast = lastByte;
  }
  // Counts the line ends up to the end, reading only what was added since
  // the last count.  False when the file could not be read.
  bool count() {
    if (end < counted) counted = lineEnds = 0;  // cut short by someone else
    char buf[65536];
    while (counted < end) {
      const auto n = static_cast<std::size_t>(std::min<off_t>(end - counted, sizeof buf));
      if (!ReadAt(reader, buf, n, counted)) {
        counted = lineEnds = 0;
        return false;
      }
      lineEnds += static_cast<long>(std::count(buf, buf + n, '\n'));
      counted += static_cast<off_t>(n);
    }
    return true;
  }
  void close() {
    if (reader >= 0) ::close(reader);
    if (fd >= 0) ::close(fd);
    reader = fd = -1;
  }
};

// The regular files, locked in the order of their devices and inodes (the
// order every filing program shares, whichever file it names first) and
// measured, and unlocked when it goes.  A file that was removed while it
// was not locked (by a program whose first record failed in it) is opened
// again by its name.
class Filer::Locked {
 public:
  explicit Locked(Filer& filer) : filer_(filer) {}
  ~Locked() { release(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

  // 0 or the error number (the file it came from is `failed()`).
  int take() {
    for (int tries = 0;; ++tries) {
      held_.clear();
      for (Target& t : filer_.targets_)
        if (t.regular) held_.push_back(&t);
      std::sort(held_.begin(), held_.end(), [](const Target* a, const Target* b) {
        return std::pair(a->dev, a->ino) < std::pair(b->dev, b->ino);
      });
      Target* removed = nullptr;
      stats_.assign(held_.size(), {});
      for (std::size_t i = 0; i < held_.size(); ++i) {
        Target* t = held_[i];
        locked_.push_back(t);
        vt::LockFile(t->fd);
        if (::fstat(t->fd, &stats_[i]) != 0) return fault(t);
        if (stats_[i].st_nlink == 0 && tries < 8) {
          removed = t;
          break;
        }
      }
      if (removed == nullptr) break;
      release();
      removed->close();
      if (removed->open() != 0) return fault(removed);
      struct stat st {};
      if (::fstat(removed->fd, &st) != 0) return fault(removed);
      removed->know(st);
    }
    for (std::size_t i = 0; i < held_.size(); ++i)
      held_[i]->measure(stats_[i], filer_.options_.countPages && !held_[i]->json);
    return 0;
  }
  const Target* failed() const { return failed_; }

 private:
  int fault(const Target* t) {
    const int err = errno;
    failed_ = t;
    return err;
  }
  void release() {
    for (auto it = locked_.rbegin(); it != locked_.rend(); ++it) vt::UnlockFile((*it)->fd);
    locked_.clear();
  }
  Filer& filer_;
  std::vector<Target*> held_, locked_;
  std::vector<struct stat> stats_;
  const Target* failed_ = nullptr;
};

Filer::Filer(Outputs outputs, Options options)
    : Filer(std::move(outputs), options, vt::SystemFileCalls()) {}

Filer::Filer(Outputs outputs, Options options, const vt::FileCalls& calls)
    : outputs_(std::move(outputs)), options_(options), calls_(calls) {}

Filer::~Filer() {
  for (Target& t : targets_) t.close();
}

void Filer::removeMade() {
  for (Target& t : targets_) {
    if (!t.created || t.fd < 0) continue;
    // Under its lock, and only while it is empty: another program may have
    // opened it since, and files into it once it has the lock.
    vt::LockFile(t.fd);
    struct stat st {};
    if (::fstat(t.fd, &st) == 0 && st.st_size == 0 && st.st_nlink > 0 &&
        ::unlink(t.name.c_str()) == 0)
      t.created = false;
    vt::UnlockFile(t.fd);
  }
}

void Filer::open() {
  std::vector<std::string> names{outputs_.pageFile};
  if (hasJson()) names.push_back(outputs_.jsonFile);
  std::vector<struct stat> stats;
  // Takes back what the opening did so far, then reports.
  auto fail = [&](int err, const std::string& reason) {
    removeMade();
    for (Target& t : targets_) t.close();
    targets_.clear();
    throw vt::RunError(err, reason);
  };
  for (const std::string& name : names) {
    Target t;
    t.name = name;
    t.json = targets_.size() == 1;
    t.stream = name == kStandardOutput;
    const int err = t.open();
    if (t.fd >= 0) targets_.push_back(t);
    if (err != 0) fail(err, Reason(name, err));
    struct stat st {};
    if (::fstat(t.fd, &st) != 0) fail(errno, Reason(name, errno));
    if (!Writable(st.st_mode)) fail(EINVAL, "cannot write " + Shown(name) + ": " + kWrongKind);
    stats.push_back(st);
  }
  if (stats.size() == 2 && stats[0].st_dev == stats[1].st_dev &&
      stats[0].st_ino == stats[1].st_ino)
    fail(2, SameFile(outputs_));
  for (std::size_t i = 0; i < targets_.size(); ++i) targets_[i].know(stats[i]);
  // The files that can be cut back first, so that a failure in one that
  // cannot still takes the record out of the others.
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].regular) order_.push_back(i);
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (!targets_[i].regular) order_.push_back(i);
}

int Filer::fileRange(const Records& r, std::size_t from, std::size_t to) {
  auto textOf = [&](const Target& t) {
    const std::string& all = t.json ? r.lines_ : r.pages_;
    const std::vector<std::size_t>& ends = t.json ? r.lineEnds_ : r.pageEnds_;
    const std::size_t begin = from == 0 ? 0 : ends[from - 1];
    return std::string_view(all).substr(begin, ends[to - 1] - begin);
  };
  // Every regular file is held from before its end is measured until the
  // records are in, or cut out again.
  Locked locked(*this);
  if (const int err = locked.take(); err != 0) {
    failedTarget_ = static_cast<int>(locked.failed() - targets_.data());
    return err;
  }
  std::vector<std::size_t> written;
  auto undo = [&](std::size_t failed, int err) {
    failedTarget_ = static_cast<int>(failed);
    for (std::size_t i : written) {
      const Target& t = targets_[i];
      if (t.regular) vt::CutBack(t.fd, t.end);
    }
    return err;
  };
  // A pipe whose reader has gone fails the record; it does not end the
  // process.  (A regular file raises no such signal.)
  std::optional<vt::PipeSignalHeld> pipeSignal;
  if (!targets_[order_.back()].regular) pipeSignal.emplace();
  std::vector<std::pair<std::size_t, char>> wrote(targets_.size());
  bool synced = !options_.syncEach;
  for (std::size_t i : order_) {
    Target& t = targets_[i];
    if (!t.regular && !synced) {
      // What can be cut back is on the disk before what cannot goes.
      for (std::size_t j : written)
        if (const int err = vt::Sync(targets_[j].fd, calls_); err != 0) {
          written.push_back(i);
          return undo(j, err);
        }
      synced = true;
    }
    std::string_view text = textOf(t);
    std::string joined;
    if (!t.lineEnd.empty()) {
      joined = t.lineEnd;
      joined += text;
      text = joined;
    }
    written.push_back(i);
    if (const int err = vt::WriteAll(t.fd, text, calls_); err != 0) {
      if (err == EPIPE && pipeSignal) pipeSignal->raised();
      return undo(i, err);
    }
    wrote[i] = {text.size(), text.empty() ? '\n' : text.back()};
  }
  if (!synced)
    for (std::size_t j : written)
      if (const int err = vt::Sync(targets_[j].fd, calls_); err != 0) return undo(j, err);
  for (std::size_t i : written) targets_[i].wrote(wrote[i].first, wrote[i].second);
  const Target& page = targets_[0];
  if (page.pages) lastPage_ = *page.pages + static_cast<long>(to - from);
  else lastPage_.reset();
  return 0;
}

void Filer::file(Records& records) {
  const std::size_t n = records.size();
  if (n == 0) return;
  if (hasJson() && records.lineEnds_.size() != n)
    throw vt::RunError(70, "a record without its JSON line");
  // A write past the file size limit fails rather than ending the process.
  const vt::FileSizeSignalIgnored sizeSignal;
  if (targets_.empty()) open();
  int err = fileRange(records, 0, n);
  std::size_t done = err == 0 ? n : 0;
  // Cut back: the records go again one at a time, so that the files keep
  // all that fit, as when each goes alone.
  if (err != 0 && n > 1)
    for (; done < n; ++done)
      if ((err = fileRange(records, done, done + 1)) != 0) break;
  filed_ += static_cast<long long>(done);
  records.clear();
  if (err == 0) return;
  // A file made for records that did not go is taken away again.
  if (filed_ == 0) removeMade();
  throw vt::RunError(err, Reason(targets_[static_cast<std::size_t>(failedTarget_)].name, err));
}

void Filer::sync() {
  for (const Target& t : targets_)
    if (const int err = vt::Sync(t.fd, calls_); err != 0) throw vt::RunError(err, Reason(t.name, err));
}

RunFiling::RunFiling(Outputs outputs, std::string version, const SeededSource* seed)
    : filer_(std::move(outputs), Filer::Options{true, true}), version_(std::move(version)),
      seed_(seed) {}

RunFiling::RunFiling(KeptRecord& kept, std::string version, const SeededSource* seed)
    : RunFiling(Outputs{{}, {}}, std::move(version), seed) {
  kept_ = &kept;
}

Filed RunFiling::file(const vt::Screen& page, const Character& ch, SheetDate date,
                      std::span<const std::uint8_t> answers, std::uint32_t data) {
  const std::string text = SheetText(page);
  std::string line;
  std::string code, noCode;
  if (seed_ != nullptr) {
    CodeHead head;
    head.seed = seed_->lastSeed();
    head.day = date;
    head.data = data;
    head.slowBuild = vt::BuildWord() == "SLOW";
    head.table = seed_->table();
    noCode = CodeRefusalOf(head, answers.size());
    if (noCode.empty()) code = MakeCharacterCode(head, answers);
  }
  Records record;
  record.addPage([&](std::string& pages) { pages += text; });
  if (filer_.hasJson() || kept_ != nullptr) {
    RunFacts facts;
    facts.date = date;
    facts.edition = ch.skillFileName == EXTENDEDSKILLS ? 2 : 1;
    if (seed_ != nullptr) {
      facts.seed = seed_->lastSeed();
      if (!code.empty()) facts.code = code;
      if (seed_->table()) facts.phraseMark = seed_->table()->phraseMark;
    }
    if (!version_.empty()) facts.version = version_;
    line = CharacterJsonLine(ch, facts);
    record.addLine([&](std::string& lines) { lines += line; });
  }
  if (kept_ != nullptr) {
    *kept_ = KeptRecord{text, line, Filed{{}, std::nullopt, code, noCode}};
    return kept_->filed;
  }
  if (before) before();
  try {
    filer_.file(record);
  } catch (const vt::RunError& e) {
    if (after) after(false);
    throw SaveError(e.code, e.what(), text, line);
  }
  if (after) after(true);
  return Filed{outputs().pageFile, filer_.lastPage(), code, noCode};
}

std::string CodeWords(const Filed& filed) {
  if (!filed.code.empty()) return "code " + filed.code;
  if (!filed.noCode.empty()) return "no code: " + filed.noCode;
  return {};
}

}  // namespace vg
