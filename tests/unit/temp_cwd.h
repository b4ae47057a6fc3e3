// Runs a test inside a fresh temporary directory holding copies of chosen
// fixture files under the names the program opens; the old working directory
// comes back at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <initializer_list>

namespace vgtest {

class TempCwd {
 public:
  // (fixture path relative to the fixtures folder, name in the directory)
  explicit TempCwd(
      std::initializer_list<std::pair<std::string, std::string>> files) {
    namespace fs = std::filesystem;
    old_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "vortel-unit-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    for (const auto& [from, to] : files) {
      fs::copy_file(fs::path(VORTEL_TEST_FIXTURES) / from, dir_ / to);
    }
    fs::current_path(dir_);
  }
  ~TempCwd() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  TempCwd(const TempCwd&) = delete;
  TempCwd& operator=(const TempCwd&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

}  // namespace vgtest
