// What a call throws, for the tables of refused inputs.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vgtest {

// The message of the `Error` that `call` throws; "(accepted)" when it
// throws none.
template <class Error, class Call>
std::string Thrown(Call call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(accepted)";
}

// Expects `text` to hold `part`.
inline void ExpectHas(const std::string& text, const std::string& part) {
  EXPECT_NE(text.find(part), std::string::npos) << "\"" << text << "\" lacks \"" << part << "\"";
}

}  // namespace vgtest
