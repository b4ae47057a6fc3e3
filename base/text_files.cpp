// Texts without their trailing blanks, and a file's bytes read whole.
#include "base/text_files.h"

#include <cerrno>
#include <fstream>

namespace vt {

std::string CEW(std::string_view text) { return std::string(TrimmedRight(text)); }

std::string_view TrimmedRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::optional<std::string> ReadWholeFile(const std::string& path, int* openError) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (openError) *openError = errno != 0 ? errno : ENOENT;
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace vt
