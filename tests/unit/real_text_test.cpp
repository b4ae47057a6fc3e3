// The real numbers written and read digit by digit (the web page's, which
// has neither printf nor strtod) are exactly what the C library writes and
// reads: ties, signs, the smallest and largest doubles, long digit runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/real_text.h"
#include "case_names.h"

namespace {

// The digit-by-digit writer and reader are held against snprintf and strtod, which serve as the
// reference. For writing, the same double is turned into text both ways and the texts must match.
// For reading, the same text is turned into a double both ways and the bits must match. Each
// direction runs through chosen edge cases and then through random values from a fixed seed, so a
// failure can be repeated.
std::string Printed(double value, int decimals) {
  std::vector<char> buf(vt::kFixedRoom + 10);
  std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
  return buf.data();
}

// The text's length comes from the returned count, not from a closing zero. The longest text here
// has a sign, 309 digits, a point and 30 decimals, 341 characters, and the buffer must hold it.
std::string ByDigits(double value, int decimals) {
  char buf[vt::kFixedRoom];
  return std::string(buf, vt::WriteFixedByDigits(value, decimals, buf));
}

// Comparing bits tells 0 from -0, which == would call equal.
std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct FixedCase {
  const char* what;
  double value;
};

class FixedByDigits : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedByDigits, IsWhatPrintfWritesWithEachNumberOfDecimals) {
  const double v = GetParam().value;
  for (int d = 0; d <= 30; ++d) EXPECT_EQ(ByDigits(v, d), Printed(v, d)) << d << " decimals";
}

INSTANTIATE_TEST_SUITE_P(
    Reals, FixedByDigits,
    testing::Values(FixedCase{"zero", 0.0}, FixedCase{"minus zero", -0.0},
                    FixedCase{"a tie rounded down to even", 0.125},
                    FixedCase{"a tie rounded up to even", 0.375}, FixedCase{"two and a half", 2.5},
                    FixedCase{"just under a printed tie", 1.005},
                    FixedCase{"a small negative", -0.001}, FixedCase{"a gravity", 0.85},
                    FixedCase{"ten to the 22", 1e22}, FixedCase{"two to the 53 and one", 9007199254740993.0},
                    FixedCase{"ten to the 300", 1e300},
                    FixedCase{"the largest double", std::numeric_limits<double>::max()},
                    FixedCase{"the least normal double", std::numeric_limits<double>::min()},
                    FixedCase{"the least double", std::numeric_limits<double>::denorm_min()},
                    FixedCase{"infinity", std::numeric_limits<double>::infinity()},
                    FixedCase{"minus infinity", -std::numeric_limits<double>::infinity()},
                    FixedCase{"not a number", std::numeric_limits<double>::quiet_NaN()}),
    vgtest::ByWhat());

TEST(FixedByDigits, RandomDoublesAndDecimalsAreWhatPrintfWrites) {
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 20000; ++i) {
    // Any bit pattern is let through, so infinities, NaNs and subnormal numbers can turn up too.
    const double v = FromBits(random());
    const int d = static_cast<int>(random() % 31);
    ASSERT_EQ(ByDigits(v, d), Printed(v, d)) << std::hexfloat << v << " with " << d;
  }
  // Hundredths and thousandths, the data's kind of numbers.
  for (int i = 0; i < 20000; ++i) {
    // Odd rounds give hundredths up to 19999.99, even ones thousandths up to 1999.999. Some are
    // exact ties, such as 125/1000 at two decimals.
    const double v = static_cast<double>(random() % 2000000) / (i % 2 != 0 ? 100.0 : 1000.0);
    for (int d : {1, 2}) ASSERT_EQ(ByDigits(v, d), Printed(v, d)) << v << " with " << d;
  }
}

void ExpectReadAsStrtod(const std::string& text) {
  const double expected = std::strtod(text.c_str(), nullptr);
  EXPECT_EQ(Bits(vt::DecimalValueByDigits(text)), Bits(expected)) << text;
  EXPECT_EQ(Bits(vt::DecimalValue(text)), Bits(expected)) << "as the library reads it: " << text;
}

// Neighbouring texts stand on either side of a rounding limit: 2.4703282292062327e-324 is just
// under half the least double and reads as 0, but with a final 8 it reads as the least double.
// 9007199254740993 is a tie that goes to the even ...992, and the long form with a far 1 goes up
// to ...994.
TEST(DecimalValue, ReadsAsStrtodAtTheEdges) {
  for (const char* text :
       {"0", "0.0", "-0", "+1.5", "1.", "0.35", "1e-400", "1e99999", "0e99999", "1e-99999",
        "2.4703282292062327e-324", "2.4703282292062328e-324", "4.9406564584124654e-324",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "1.7976931348623157e308",
        "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "9007199254740993",
        "9007199254740993.000000000000000000000000000000001",
        "123456789012345678901234567890", "0.000000000000000000000000000001"})
    ExpectReadAsStrtod(text);
}

TEST(DecimalValue, MidpointsWrittenInFullAndJustPast) {
  // Halfway between two doubles, every digit written (hundreds of them),
  // then a last 1 hundreds of digits further on that tips it over.
  // (long double holds them where the library's is wider than a double.)
  for (const long double midpoint : {std::ldexp(1.0L, -1075), 1.0L + std::ldexp(1.0L, -53),
                                     std::ldexp(3.0L, -1075), 1e22L + 1048576.0L}) {
    // The smallest midpoints need 1075 decimals, so 1100 write them in full, and 2000 characters
    // leave room to spare.
    std::vector<char> buf(2000);
    std::snprintf(buf.data(), buf.size(), "%.1100Lf", midpoint);
    const std::string full = buf.data();
    ExpectReadAsStrtod(full);
    ExpectReadAsStrtod(full + "1");
    // Here the deciding 1 is the 1501st decimal, so a reader that drops late digits would still
    // see a tie and round to even.
    ExpectReadAsStrtod(full + std::string(400, '0') + "1");
  }
}

TEST(DecimalValue, RandomDoublesWrittenAnyHowReadBackAsStrtodReadsThem) {
  std::mt19937_64 random(1225);
  char text[64];
  for (int i = 0; i < 20000; ++i) {
    const double v = FromBits(random());
    // Infinities and NaNs are skipped because they would not print as decimal numbers.
    if (!std::isfinite(v)) continue;
    // With few decimals the text no longer stands for v itself, so the result is compared with
    // strtod's reading and not with v.
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 25), v);
    ExpectReadAsStrtod(text);
    std::snprintf(text, sizeof text, "%.17g", v);
    ExpectReadAsStrtod(text);
  }
}

}  // namespace
