// The program's name for its messages, and the flush of its standard output.
#include "base/program.h"

#include <cerrno>
#include <cstring>

namespace vt {

namespace {
std::string& Name() {
  static std::string name = "vortelgen";
  return name;
}
}  // namespace

std::string BaseName(const char* argv0, std::string_view fallback) {
  std::string_view s = argv0 != nullptr ? argv0 : "";
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  const auto slash = s.rfind('/');
  if (slash != std::string_view::npos) s.remove_prefix(slash + 1);
  return std::string(s.empty() ? fallback : s);
}

void SetProgramName(std::string_view name) { Name() = std::string(name); }

const std::string& ProgramName() { return Name(); }

bool FlushOutput(std::FILE* out) {
  // A write that failed before (output longer than the stream's buffer)
  // left its reason in errno.
  const int earlier = std::ferror(out) != 0 ? errno : 0;
  errno = 0;
  if (std::fflush(out) == 0 && !std::ferror(out)) return true;
  const int err = errno != 0 ? errno : earlier;
  std::fprintf(stderr, "%s: write error%s%s\n", ProgramName().c_str(),
               err != 0 ? ": " : "", err != 0 ? std::strerror(err) : "");
  return false;
}

}  // namespace vt
