// A command's output through a temporary file and a rename, or in place for
// standard output, a device or a pipe.
#include "base/whole_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/run_error.h"

namespace vt {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;
// The longest name of a file that most file systems take.
constexpr std::size_t kLongestName = 255;

// The temporary files being written, for the handler of the signals that end
// the program to remove: it may use nothing but these and unlink(2).
std::array<std::atomic<const char*>, 16> gTemporary{};
constexpr std::array<int, 4> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
std::array<struct sigaction, kEndingSignals.size()> gFormerActions{};

void RemoveTemporaryFiles(int sig) {
  for (std::atomic<const char*>& name : gTemporary)
    if (const char* p = name.load()) ::unlink(p);
  // Then the signal does what it did before, ending the program unless the
  // program's own handler says otherwise.
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == sig) ::sigaction(sig, &gFormerActions[i], nullptr);
  ::raise(sig);
}

void InstallHandlersOnce() {
  static const bool installed = [] {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
      struct sigaction former {};
      ::sigaction(kEndingSignals[i], nullptr, &former);
      gFormerActions[i] = former;
      // A signal ignored from the start (nohup) stays ignored.
      if ((former.sa_flags & SA_SIGINFO) == 0 && former.sa_handler == SIG_IGN) continue;
      struct sigaction remove {};
      remove.sa_handler = RemoveTemporaryFiles;
      sigemptyset(&remove.sa_mask);
      ::sigaction(kEndingSignals[i], &remove, nullptr);
    }
    return true;
  }();
  (void)installed;
}

int Register(const char* name) {
  InstallHandlersOnce();
  for (std::size_t i = 0; i < gTemporary.size(); ++i) {
    const char* none = nullptr;
    if (gTemporary[i].compare_exchange_strong(none, name)) return static_cast<int>(i);
  }
  return -1;  // too many at once: this one is not removed on a signal
}

void Unregister(int slot) {
  if (slot >= 0) gTemporary[static_cast<std::size_t>(slot)].store(nullptr);
}

// The file a name leads to once its symbolic links are followed: a link to
// a file that is not there yet leads to where that file would be made.
// The error number when a link cannot be read.
int FollowLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    target.resize(static_cast<std::size_t>(n));
    if (!target.empty() && target[0] == '/') path = target;
    else path = (std::filesystem::path(path).parent_path() / target).string();
  }
  return ELOOP;
}

std::string RandomLetters(std::size_t count) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s += kLetters[pick(device)];
  return s;
}

// Puts a folder's list of names on the disk, so that a rename in it lasts.
void SyncFolder(const std::string& folder) {
  const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

WholeOutput::WholeOutput(const std::string& name, const FileCalls& calls) : calls_(calls) {
  if (name.empty() || name == kStandardOutput) {
    shown_ = "standard output";
    fd_ = STDOUT_FILENO;
    return;
  }
  shown_ = name;
  target_ = name;
  if (const int err = FollowLinks(target_)) fail(err);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) fail(errno);
  if (exists && !S_ISREG(st.st_mode)) {
    // Never waits: a pipe that no program reads is refused at once (ENXIO).
    fd_ = OpenRetrying(target_, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) fail(errno);
    ownsFd_ = true;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno);
    return;
  }
  const std::filesystem::path target(target_);
  std::string folder = target.parent_path().string();
  if (folder.empty()) folder = ".";
  const std::string base = target.filename().string().substr(0, kLongestName - 8);
  // Made with the mode a new file would get (the umask applies); an
  // existing file's mode and owners are kept.
  for (int tries = 0; fd_ < 0; ++tries) {
    temp_ = folder + "/." + base + "." + RandomLetters(6);
    fd_ = OpenRetrying(temp_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
    if (fd_ < 0 && (errno != EEXIST || tries == 100)) {
      temp_.clear();
      fail(errno);
    }
  }
  ownsFd_ = true;
  slot_ = Register(temp_.c_str());
  if (exists) {
    struct stat mine {};
    if (::fstat(fd_, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Another owner is for root to give; the file is then the writer's.
    }
    if (::fchmod(fd_, st.st_mode & 07777) != 0) fail(errno);
  }
}

WholeOutput::~WholeOutput() { abandon(); }

void WholeOutput::abandon() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  Unregister(slot_);
  slot_ = -1;
  temp_.clear();
}

void WholeOutput::fail(int err) {
  abandon();
  error_ = err;
  std::string why = std::strerror(err);
  struct stat st {};
  if (err == ENXIO && ::stat(target_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
    why = "it is a named pipe that no program is reading";
  throw RunError(err, target_.empty() ? "write error: " + why : "cannot write " + shown_ + ": " + why);
}

bool WholeOutput::flush() {
  if (error_ == 0 && !buffer_.empty()) error_ = WriteAll(fd_, buffer_, calls_);
  buffer_.clear();
  return error_ == 0;
}

bool WholeOutput::write(std::string_view bytes) {
  if (error_ != 0 || fd_ < 0) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBufferBytes || flush();
}

void WholeOutput::finish() {
  if (finished_) return;
  if (fd_ < 0 && error_ == 0) error_ = EBADF;  // given up already
  if (!flush()) fail(error_);
  finished_ = true;
  if (!ownsFd_) return;
  if (const int err = Sync(fd_, calls_)) fail(err);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno);
}

void WholeOutput::commit() {
  finish();
  if (temp_.empty()) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  Unregister(slot_);
  slot_ = -1;
  temp_.clear();
  const std::string folder = std::filesystem::path(target_).parent_path().string();
  SyncFolder(folder.empty() ? "." : folder);
}

}  // namespace vt
