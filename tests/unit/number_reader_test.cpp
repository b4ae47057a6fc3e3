// Reading whole and real numbers from text, as the fields and the data files
// give them.
#include <gtest/gtest.h>

#include "base/number_reader.h"

namespace {

// Tables of texts pin down what the integer and real readers accept: blanks may come before a
// number but not after it, and a text that fails gives the value zero.
struct IntCase {
  const char* text;
  int value;
  // Zero means success. Otherwise it is the position, counted from 1, where reading failed: "7 "
  // gives 2, two blanks give 3, one past the end, and "32768" gives 5, the digit that leaves the
  // 16-bit range.
  int code;
};

TEST(NumberReader, WholeNumbersOnly) {
  const IntCase cases[] = {
      {"7", 7, 0},     {" 7", 7, 0},   {"+7", 7, 0},     {"-1", -1, 0},
      {"02", 2, 0},    {"7 ", 0, 2},   {"", 0, 1},       {"  ", 0, 3},
      {"ab", 0, 1},    {"1.", 0, 2},   {"+", 0, 2},      {"++1", 0, 2},
      {"32767", 32767, 0}, {"-32768", -32768, 0}, {"32768", 0, 5}, {"2338", 2338, 0},
  };
  for (const auto& c : cases) {
    vt::IntRead r = vt::ReadInt(c.text);
    EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(r.code, c.code) << '"' << c.text << '"';
  }
  EXPECT_EQ(vt::WholeNumberOrZero("3 "), 0);
  EXPECT_EQ(vt::WholeNumberOrZero(" 3"), 3);
}

TEST(NumberReader, RealsReadWholeOrNotAtAll) {
  struct RealCase {
    const char* text;
    double value;
    bool ok;
  };
  const RealCase cases[] = {
      {" 1.2", 1.2, true}, {"1.2 ", 0.0, false}, {"0.35", 0.35, true}, {"1", 1.0, true},
      {"", 0.0, false},    {"1.", 0.0, false},   {"x.5", 0.0, false},  {"2.1e1", 21.0, true},
  };
  for (const auto& c : cases) {
    vt::RealRead r = vt::ReadReal(c.text);
    EXPECT_DOUBLE_EQ(r.value, c.value) << '"' << c.text << '"';
    // For reals only success or failure is compared, not the position.
    EXPECT_EQ(r.code == 0, c.ok) << '"' << c.text << '"';
  }
}

}  // namespace
