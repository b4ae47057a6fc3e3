// A file read through a window that moves with the reader.
#include "base/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "base/file_writes.h"

namespace vt {

namespace {
constexpr std::size_t kWindowBytes = std::size_t{256} * 1024;
}  // namespace

std::optional<FileBytes> FileBytes::Open(const std::string& path, int* openError) {
  const int fd = OpenRetrying(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    if (openError != nullptr) *openError = errno;
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  if (S_ISREG(st.st_mode)) return FileBytes(fd, path, static_cast<std::size_t>(st.st_size));
  // A pipe is read to its end from the one opening: a second one might
  // find its writer gone.
  std::string whole;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : 0;
      ::close(fd);
      if (err == 0) break;
      if (openError != nullptr) *openError = err;
      return std::nullopt;
    }
    whole.append(buf, static_cast<std::size_t>(n));
  }
  return FileBytes(std::move(whole));
}

FileBytes::FileBytes(std::string text) : size_(text.size()), window_(std::move(text)) {}

FileBytes::FileBytes(int fd, std::string name, std::size_t size)
    : fd_(fd), name_(std::move(name)), size_(size) {}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      size_(other.size_),
      window_(std::move(other.window_)),
      start_(other.start_) {}

FileBytes::~FileBytes() {
  if (fd_ >= 0) ::close(fd_);
}

void FileBytes::hold(std::size_t from, std::size_t count) const {
  from = std::min(from, size_);
  count = std::min(count, size_ - from);
  if (fd_ < 0 || (from >= start_ && from + count <= start_ + window_.size())) return;
  load(from, count);
}

void FileBytes::load(std::size_t from, std::size_t count) const {
  from = std::min(from, size_);
  const std::size_t length = std::min(std::max(count, kWindowBytes), size_ - from);
  window_.resize(length);
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd_, window_.data() + done, length - done,
                              static_cast<off_t>(from + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      window_.clear();
      start_ = 0;
      throw std::runtime_error("cannot read " + name_ + ": " +
                               (n < 0 ? std::strerror(errno) : "it was cut short while read"));
    }
    done += static_cast<std::size_t>(n);
  }
  start_ = from;
}

char FileBytes::operator[](std::size_t at) const {
  hold(at, 1);
  return window_[at - start_];
}

std::string_view FileBytes::substr(std::size_t from, std::size_t count) const {
  if (from > size_) throw std::out_of_range("FileBytes::substr");
  count = std::min(count, size_ - from);
  hold(from, count);
  return std::string_view(window_).substr(from - start_, count);
}

std::size_t FileBytes::find(char c, std::size_t from) const {
  return find(std::string_view(&c, 1), from);
}

std::size_t FileBytes::find(std::string_view text, std::size_t from) const {
  if (fd_ >= 0 && (from < start_ || from >= start_ + window_.size()))
    load(from, std::max(kWindowBytes, text.size()));
  while (from + text.size() <= size_) {
    const std::string_view in = std::string_view(window_).substr(from - start_);
    const std::size_t at = in.find(text);
    if (at != std::string_view::npos) return from + at;
    if (fd_ < 0 || start_ + window_.size() >= size_) break;
    // On from the last place where the text could begin within the window.
    from = start_ + window_.size() - (text.empty() ? 0 : text.size() - 1);
    load(from, std::max(kWindowBytes, text.size()));
  }
  return npos;
}

}  // namespace vt
