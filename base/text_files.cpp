// Texts without their blanks, names compared in any case, and a file's
// bytes read whole.
#include "base/text_files.h"

#include <cctype>
#include <cerrno>
#include <fstream>

namespace vt {

// Trims by shrinking a view, which one function copies into a string, and reads files in binary
// mode so the stream translates no bytes.
std::string CEW(std::string_view text) { return std::string(TrimmedRight(text)); }

std::string_view TrimmedRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trimmed(a);
  b = Trimmed(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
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
