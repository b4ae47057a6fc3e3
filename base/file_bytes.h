// A file's bytes read a window at a time, for a reader that goes through a
// file of any length once: it answers the calls a reader makes of a text
// held whole (size, find, substr, a byte by its place) while holding only
// the part of the file it is at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class FileBytes {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  // The bytes of the file `path` as it is when opened (what is appended
  // later is not read); nothing when it cannot be opened, `openError` then
  // receiving the reason.  A file that is not a regular one (a pipe) is
  // read whole at once.
  static std::optional<FileBytes> Open(const std::string& path, int* openError = nullptr);
  // The bytes of a text, held whole.
  explicit FileBytes(std::string text);
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&&) = delete;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t at) const;
  std::size_t find(char c, std::size_t from = 0) const;
  std::size_t find(std::string_view text, std::size_t from = 0) const;
  // The view is good until the next call.
  std::string_view substr(std::size_t from, std::size_t count = npos) const;

 private:
  FileBytes(int fd, std::string name, std::size_t size);
  // Makes the window hold [from, from + count) (count cut at the end).
  void hold(std::size_t from, std::size_t count) const;
  // Reads the window afresh from `from`, at least `count` bytes of it.
  void load(std::size_t from, std::size_t count) const;

  int fd_ = -1;  // -1: the text is held whole
  std::string name_;
  std::size_t size_ = 0;
  mutable std::string window_;
  mutable std::size_t start_ = 0;  // where the window starts in the file
};

}  // namespace vt
