// Names for the cases of parameterised suites, made from each case's own
// description so that they read well and stay the same from build to build.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace vgtest {

// The text as a test name: letters and digits kept, a minus sign spelt
// "Minus", every other run of characters one '_'; "Empty" for nothing.
inline std::string CaseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += c;
    } else if (c == '-') {
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += "Minus";
    } else {
      gap = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

// Names each case by its `what`.
struct ByWhat {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return CaseName(param.param.what);
  }
};

}  // namespace vgtest
